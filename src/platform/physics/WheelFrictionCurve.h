#pragma once

namespace platform {

/// Tyre grip against slip: rises from 0 to the extremum, falls to the asymptote, then stays.
/// Values are friction coefficients: the force is value x stiffness x ground grip x load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    /// Multiplies both values (1 normal grip).
    float stiffness = 1.0f;

    /// The curve's value (without stiffness) at a slip magnitude.
    float Evaluate(float slip) const;
    /// The defaults for rolling direction slip (slip ratio).
    static WheelFrictionCurve Forward() { return {}; }
    /// The defaults for sideways slip (lateral over forward speed).
    static WheelFrictionCurve Sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
};

}  // namespace platform
