#pragma once
// A keyboard freeze of the player car for testing: the key stops it in mid-air and lets it go on
// with the speed it had.
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/MathTypes.h"

namespace platform {
class Rigidbody;
}

namespace torvalo::vehicle {

class VehicleController;

class RigidbodyPause : public platform::Behaviour {
public:
    bool pause = false;
    platform::Key key = platform::Key::P;
    platform::Rigidbody* rbody = nullptr;
    /// True while frozen.
    bool pausedState = false;
    platform::Vec3 velocity{0.0f};         ///< m/s, kept while frozen
    platform::Vec3 angularVelocity{0.0f};  ///< rad/s
    VehicleController* vehicle = nullptr;

    void OnEnabled(VehicleController* controller, platform::Rigidbody* body);
    /// Each frame: the key toggles the pause.
    void OnUpdate();
    /// Each physics step: freezes or releases the car.
    void OnFixedUpdate();
};

}  // namespace torvalo::vehicle
