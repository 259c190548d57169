#pragma once
// Where a ray or a swept shape met a collider.
#include "platform/core/MathTypes.h"

namespace platform {

class Collider;
class Rigidbody;

struct RaycastHit {
    /// World position of the hit (m).
    Vec3 point{0.0f};
    /// Unit surface normal at the hit.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance from the ray origin along the ray (m).
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The collider's rigid body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
};

}  // namespace platform
