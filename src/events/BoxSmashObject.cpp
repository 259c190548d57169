/*
 * Turns a touch by the player's car into one score and a shrink animation. OnTriggerEnter latches
 * isHit and starts the routine, which ends by deactivating the object; OnReset undoes this for the
 * next attempt.
 */
#include "events/BoxSmashObject.h"

#include "events/BoxSmashEvent.h"
#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace torvalo {

void BoxSmashObject::OnReset() {
    // Stopped first, since a shrink still running would overwrite the full scale and hide the box
    // again.
    StopAllRoutines();
    sceneObject().SetActive(true);
    if (box) box->SetLocalScale(platform::Vec3(1.0f));
    isHit = false;
}

void BoxSmashObject::OnTriggerEnter(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other) || isHit) return;
    UserEventController* controller = UserEventController::Instance;
    auto* event = controller ? dynamic_cast<BoxSmashEvent*>(controller->CurrentEvent()) : nullptr;
    if (!event) return;
    // Latched only once a box smash is found as the current event, so an earlier touch doesn't use
    // up the box.
    isHit = true;
    event->AddScore(score, false);
    if (hitExplostion) hitExplostion->Play();
    EventHooks::Call(EventHooks::playEventSound);
    StartRoutine(PlayHitAnimation());
}

platform::Routine BoxSmashObject::PlayHitAnimation() {
    co_await platform::NextFrame();
    if (hitExplostion) hitExplostion->Play();
    float s = 1.0f;
    for (;;) {
        if (s <= 0.0f) break;
        s -= kShrinkRate * platform::Time::deltaTime();
        // The last step can pass zero: 0.02 less 0.05 is -0.03, drawn as 0.
        if (box) box->SetLocalScale(platform::Vec3(std::max(s, 0.0f)));
        co_await platform::NextFrame();
    }
    sceneObject().SetActive(false);
}

}  // namespace torvalo
