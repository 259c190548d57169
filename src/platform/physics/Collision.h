#pragma once
// What a behaviour learns when its collider starts touching another one.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/physics/ContactPoint.h"

namespace platform {

class Collider;
class Rigidbody;

struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigid body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    /// The receiving side's own collider.
    Collider* thisCollider = nullptr;
    /// Velocity of the other side relative to this one just before the impact (m/s).
    Vec3 relativeVelocity{0.0f};
    /// Total impulse the contact applied to the receiving side during the step (N s).
    Vec3 impulse{0.0f};
    std::vector<ContactPoint> contacts;
};

}  // namespace platform
