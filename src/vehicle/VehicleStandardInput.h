#pragma once
// Turns the HUD's driving buttons and the keyboard into the car's four inputs.
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"

namespace torvalo::vehicle {

class VehicleController;

class VehicleStandardInput : public platform::Behaviour {
public:
    VehicleController* target = nullptr;
    platform::Key resetVehicleKey = platform::Key::Return;
    /// A reset waits for the next physics step.
    bool doReset = false;

    /// Takes the controller unless a target is already set.
    void OnEnabled(VehicleController* controller);
    /// Each frame: the reset key.
    void OnUpdate();
    /// Each physics step: writes the inputs and runs a pending reset.
    void OnFixedUpdate();
    /// Leaves the target with every input at 0.
    void OnDisabled();
};

}  // namespace torvalo::vehicle
