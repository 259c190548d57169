#pragma once
// The driving numbers of one traffic car template.
namespace platform {
class Transform;
}

namespace Zebrik::Traffic {

struct CarSetting {
    /// The steering wheel, turned with the front wheels (may be absent).
    platform::Transform* carSteer = nullptr;
    /// Suspension spring (N/m) and damper (N s/m) of each wheel.
    float springs = 25000.0f;
    float dampers = 1500.0f;
    /// Front-wheel drive torque is carPower x 30 (N m) from standstill, fading to 0 at limitSpeed.
    float carPower = 120.0f;
    /// Brake torque per unit of brake command (N m).
    float brakePower = 8.0f;
    /// km/h
    float limitSpeed = 30.0f;
    /// degrees
    float maxSteerAngle = 40.0f;
    /// Kept with the template; the driving code does not read it.
    float curveAdjustment = 0.0f;
};

}  // namespace Zebrik::Traffic
