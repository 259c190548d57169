/*
 * Turns a trigger contact with the player's car into a push on this object's rigid body, then
 * settles it. OnTriggerEnter gathers the car's position and speed, Hit frees and launches the
 * body, and IAfterHit finishes after a short wait, by one of two paths chosen by canRestart.
 */
#include "world/SceneryBreakable.h"

#include <cmath>
#include <utility>

#include "data/TempData.h"
#include "game/MapHooks.h"
#include "game/WorldController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "services/AudioController.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

void SceneryBreakable::OnTriggerEnter(platform::Collider& other) {
    if (!MapHooks::isPlayerCar || !MapHooks::isPlayerCar(other)) return;
    platform::Rigidbody* carBody = other.attachedRigidbody();
    const platform::Vec3 carPosition = carBody ? carBody->transform().position() : other.transform().position();
    // Stays 0 without a current vehicle or its control: the object still comes loose, but gets no
    // push.
    float speed = 0.0f;
    if (WorldController* world = WorldController::Instance)
        if (vehicle::VehicleManager* car = world->currentVehicle.Get())
            if (car->vehicleControl) speed = car->vehicleControl->speed();
    Hit(carPosition, speed);
}

void SceneryBreakable::Hit(const platform::Vec3& carPosition, float carSpeed) {
    platform::Rigidbody* body = sceneObject().GetComponent<platform::Rigidbody>();
    if (!body) return;
    // The callback is emptied before it runs, so an object hit several times reports only the
    // first hit.
    if (onKnockedLoose) std::exchange(onKnockedLoose, {})();
    body->SetIsKinematic(false);
    // One that can be hit again must land on the ground rather than fall through it as a
    // trigger would: it is solid while it flies and a trigger again once it rests.
    if (canRestart)
        if (auto* box = sceneObject().GetComponent<platform::BoxCollider>()) box->SetTrigger(false);
    // Away from the car whichever way it drives: a car reversing into the object pushes it too.
    const platform::Vec3 from = transform().position() + platform::Vec3(0.0f, 1.5f, 0.0f) - carPosition;
    // The offset is not normalised, so distance adds to the push. For a car 2 m behind at the same
    // height, going -10 m/s with multiplier 0.22, the offset (0, 1.5, 2) times 2.2 adds a velocity
    // of (0, 3.3, 4.4).
    body->AddForce(from * std::abs(carSpeed) * forceMultiplier, platform::ForceMode::VelocityChange);
    if (playSoundOnHit) AudioController::PlayCarSound(playSoundOnHit);
    StartRoutine(IAfterHit());
}

platform::Routine SceneryBreakable::IAfterHit() {
    co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
    platform::Rigidbody* body = sceneObject().GetComponent<platform::Rigidbody>();
    if (!canRestart) {
        if (auto* box = sceneObject().GetComponent<platform::BoxCollider>()) box->SetTrigger(false);
        sceneObject().SetLayer(kKnockedDownLayer);
        if (playHitEffect)
            if (WorldController* world = WorldController::Instance)
                if (world->carHitParticle)
                    if (auto* fx = world->carHitParticle->GetComponent<platform::ParticleSystem>()) fx->Play();
        co_return;
    }
    // The body is fetched again after each wait because it may be gone by then; null ends the
    // loop.
    while (body && glm::length(body->velocity()) > 0.2f) {
        co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
        body = sceneObject().GetComponent<platform::Rigidbody>();
    }
    if (!body) co_return;
    body->SetVelocity(platform::Vec3(0.0f));
    body->SetIsKinematic(true);
    // A trigger again, so the next car contact reaches OnTriggerEnter.
    if (auto* box = sceneObject().GetComponent<platform::BoxCollider>()) box->SetTrigger(true);
}

}  // namespace torvalo
