/*
 * Takes the player's car into the garage from OnTriggerStay, not on entry, so a car that drives in
 * fast and stops later is still taken. hasTriggered keeps further stay calls from doing it again.
 */
#include "garage/GarageTrigger.h"

#include <cmath>

#include "data/TempData.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

bool GarageTrigger::IsPlayer(platform::Collider& other) {
    if (other.sceneObject().tag == "Player") return true;
    platform::Rigidbody* body = other.attachedRigidbody();
    return body && body->sceneObject().tag == "Player";
}

void GarageTrigger::OnTriggerStay(platform::Collider& other) {
    if (hasTriggered || TempData::inGarage || !IsPlayer(other)) return;
    // An unset isEventRunning counts as no event.
    if (GameController::isEventRunning && GameController::isEventRunning()) return;
    // Without a world, a current car or its controller nothing happens, and the next stay call
    // tries again. A speed of -1.5 passes the test below, -3 does not.
    WorldController* world = WorldController::Instance;
    vehicle::VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
    vehicle::VehicleController* control = car ? car->vehicleControl : nullptr;
    // Reversing counts as moving too: only a car standing (nearly) still is taken in.
    if (!control || std::abs(control->speed()) >= kMaxEntrySpeed) return;
    hasTriggered = true;
    world->MovePlayIntoGarage();
    if (respawnPoint) control->StopCarAndSetPosition(respawnPoint->position(), respawnPoint->rotation());
}

void GarageTrigger::OnTriggerExit(platform::Collider&) { hasTriggered = false; }

}  // namespace torvalo
