#pragma once
#include "platform/core/MathTypes.h"

namespace platform {

class Collider;

/// Where a wheel touches the ground and what the tyre does there.
struct WheelHit {
    /// Contact point on the ground (m).
    Vec3 point{0.0f};
    /// Ground normal at the contact.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Rolling direction along the ground (the wheel's heading, steer included).
    Vec3 forwardDir{0.0f, 0.0f, 1.0f};
    /// Sideways direction along the ground (toward the wheel's right).
    Vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
    /// Suspension force pressing the tyre on the ground (N).
    float force = 0.0f;
    /// Slip ratio: tread speed minus ground speed over ground speed (positive when spinning up).
    float forwardSlip = 0.0f;
    /// Sideways slip: lateral speed over rolling speed (positive when sliding to the right).
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

}  // namespace platform
