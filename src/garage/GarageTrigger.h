#pragma once
// The trigger volume of a garage entrance in the driving world: once the player's car has stopped
// in it, the player is taken into the garage and the world car is parked at respawnPoint.
#include "platform/core/Behaviour.h"

namespace platform {
class Collider;
class Transform;
}  // namespace platform

namespace torvalo {

class GarageTrigger : public platform::Behaviour {
public:
    /// The world car must be slower than this to be taken in (m/s).
    static constexpr float kMaxEntrySpeed = 2.0f;

    /// Set once the player was taken in; cleared when something leaves the volume.
    bool hasTriggered = false;
    /// Where the world car is parked when the player goes in.
    platform::Transform* respawnPoint = nullptr;

    /// A collider of the player's car (tagged "Player", itself or through its body).
    static bool IsPlayer(platform::Collider& other);

    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace torvalo
