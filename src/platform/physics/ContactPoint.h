#pragma once
// One point where two colliders touch.
#include "platform/core/MathTypes.h"

namespace platform {

struct ContactPoint {
    /// World position of the contact (m).
    Vec3 point{0.0f};
    /// Unit normal at the contact, pointing from the other collider toward the receiving one.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance between the surfaces (m); negative when they overlap.
    float separation = 0.0f;
};

}  // namespace platform
