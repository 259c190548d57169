#pragma once
// Drives a car's components from the engine's calls, in the order the car needs them: input
// first, then the freeze, then the physics component and its companions. The player vehicle
// manager takes this role in the game; the test track and tools use this one.
#include "platform/core/Behaviour.h"

namespace torvalo::vehicle {

class VehicleController;
class VehicleDamage;
class VehicleAudio;
class VehicleTireEffects;
class VehicleStandardInput;
class RigidbodyPause;

class VehicleRunner : public platform::Behaviour {
public:
    VehicleController* controller = nullptr;
    VehicleDamage* damage = nullptr;
    VehicleAudio* audio = nullptr;
    VehicleTireEffects* tireEffects = nullptr;
    VehicleStandardInput* input = nullptr;
    RigidbodyPause* pause = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
};

}  // namespace torvalo::vehicle
