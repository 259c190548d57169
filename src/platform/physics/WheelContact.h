#pragma once
// Internal: what one wheel found under it this step and what the tyre solve gave back.
#include "platform/core/MathTypes.h"

namespace platform::detail {

struct ColliderRecord;

struct WheelContact {
    bool grounded = false;
    ColliderRecord* ground = nullptr;
    Vec3 point{0.0f};       ///< contact on the ground (m)
    Vec3 normal{0, 1, 0};
    Vec3 fwd{0, 0, 1};      ///< rolling direction along the ground
    Vec3 side{1, 0, 0};     ///< toward the wheel's right along the ground
    Vec3 app{0.0f};         ///< where the forces act (m)
    Vec3 groundVelocity{0.0f};
    float load = 0;         ///< suspension force (N)
    float radius = 0.5f;    ///< m
    float inertia = 1;      ///< spin inertia (kg m²)
    float omega = 0;        ///< spin (rad/s): after the motor going in, the solved spin coming out
    float brakeImpulse = 0; ///< most the brake and rolling resistance can hold this step (N m s)
    float cx = 0, cy = 0;   ///< tyre stiffness against slip speed (N per m/s), rolling and sideways
    float boundX = 0, boundY = 0;  ///< most force the tyre gives (N)
    float still = 0;        ///< 0 rolling .. 1 standing: how far the tyre acts as static grip
    float fx = 0, fy = 0;   ///< solved tyre forces (N)
    float vx = 0, vy = 0;   ///< contact speed over the ground after the step, rolling and sideways (m/s)
};

}  // namespace platform::detail
