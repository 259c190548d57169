#pragma once
// A trigger volume near a garage entrance: the first time in the installation's life that the
// player drives in after the first five minutes of play, the spinning garage marker shows over it.
#include "platform/core/Behaviour.h"

namespace platform {
class Collider;
}

namespace torvalo {

class GarageNavTrigger : public platform::Behaviour {
public:
    /// Game time that must have passed since launch before the marker may show (s).
    static constexpr double kMinPlayTime = 300.0;

    /// Set while the marker shows for this trigger.
    bool hasTriggered = false;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace torvalo
