#pragma once
// Skid marks and tyre smoke: a tyre that slides on hard ground lays a mark and smokes.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace torvalo::vehicle {

class VehicleController;

class VehicleTireEffects : public platform::Behaviour {
public:
    /// Combined slip where marks start and where they are at full strength.
    float markStartSlip = 0.3f;
    float markFullSlip = 0.9f;
    /// Smoke particles per second at full slip.
    float smokeRate = 60.0f;
    /// sRGB colour of the smoke (the customisation sets it).
    platform::Vec4 smokeColor{0.85f, 0.85f, 0.85f, 0.6f};

    /// Makes a skid trail (world-space points) and a smoke emitter for each wheel.
    void Setup(VehicleController& controller);
    /// Each physics step: marks and smoke from the tyres' slip.
    void OnFixedUpdate();
    void OnDisabled();
    /// Wheels sliding hard enough to mark in the last step.
    int slidingWheels() const { return sliding_; }

private:
    VehicleController* controller_ = nullptr;
    int sliding_ = 0;
};

}  // namespace torvalo::vehicle
