/*
 * Narrows trigger entries down to the player's car during an event, then uses dynamic_cast to pick
 * out sprints, so other event kinds ignore the trigger.
 */
#include "events/RespawnCarDuringEvent.h"

#include "events/SprintEvent.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"

namespace torvalo {

void RespawnCarDuringEvent::OnTriggerEnter(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other)) return;
    UserEventController* controller = UserEventController::Instance;
    if (!controller || !controller->IsInEvent()) return;
    if (auto* sprint = dynamic_cast<SprintEvent*>(controller->CurrentEvent())) sprint->RespawnCar();
}

}  // namespace torvalo
