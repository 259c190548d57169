/*
 * Wraps hooks so that the pickups can call them without testing them first; calling an empty
 * std::function would throw.
 */
#include "pickups/PickupHooks.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace torvalo {

bool PickupHooks::IsPlayer(platform::Collider& other) {
    if (other.sceneObject().tag == "Player") return true;
    // A hit on an untagged part of the car still counts when the body it is attached to carries
    // the tag.
    platform::Rigidbody* body = other.attachedRigidbody();
    return body && body->sceneObject().tag == "Player";
}

std::optional<platform::Vec3> PickupHooks::PlayerPosition() {
    return playerPosition ? playerPosition() : std::nullopt;
}

bool PickupHooks::EventRunning() { return isEventRunning && isEventRunning(); }

bool PickupHooks::HudShowing() { return isHudShowing && isHudShowing(); }

void PickupHooks::CoinPopup(const std::string& message) {
    if (showCoinPopup) showCoinPopup(message);
}

void PickupHooks::Reset() {
    // After this the helpers answer as if there were no car, event or HUD until the hooks are set
    // again.
    playerPosition = {};
    playerCar = {};
    isEventRunning = {};
    isHudShowing = {};
    showCoinCollected = {};
    showGemCollected = {};
    showCoinPopup = {};
    movePlayerTo = {};
}

}  // namespace torvalo
