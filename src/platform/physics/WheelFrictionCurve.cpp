/*
 * Evaluates a tyre grip curve in three pieces that join up: a cubic rise, a smooth fall and a
 * constant tail.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    const float ext = std::max(extremumSlip, 1e-4f);
    if (s <= ext) {
        // Steepest at zero slip, flat at the extremum.
        const float t = s / ext;
        // Halfway up (t = 0.5) this gives 0.75 - 0.0625 = 0.6875 of extremumValue.
        return extremumValue * (1.5f * t - 0.5f * t * t * t);
    }
    const float asym = std::max(asymptoteSlip, ext + 1e-4f);
    if (s >= asym) return asymptoteValue;
    const float t = (s - ext) / (asym - ext);
    return extremumValue + (asymptoteValue - extremumValue) * (t * t * (3.0f - 2.0f * t));
}

}  // namespace platform
