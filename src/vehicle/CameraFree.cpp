/*
 * Flies the camera by keys and pointer drag, independent of the car except on a reset. Yaw and
 * pitch are kept as separate angles and the rotation is rebuilt from them each update, so whatever
 * else sets the pose must be followed by TakePose, or the next update would snap back to the old
 * angles.
 */
#include "vehicle/CameraFree.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace torvalo::vehicle {

using platform::Input;
using platform::Transform;
using platform::Vec3;

namespace {
/// The view never tips over the vertical (degrees).
constexpr float kMaxPitch = 85.0f;

// Opposite keys held together cancel to 0.
float Axis(platform::Key plus, platform::Key minus) {
    return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
}

/// Euler pitch in [0, 360) as a signed tilt.
float SignedPitch(float pitch) { return pitch > 180.0f ? pitch - 360.0f : pitch; }
}  // namespace

void CameraFree::TakePose(const Transform& self) {
    const Vec3 euler = self.eulerAngles();
    yaw_ = euler.y;
    // Euler pitch 350 becomes -10 before clamping; unconverted it would clamp to 85.
    pitch_ = std::clamp(SignedPitch(euler.x), -kMaxPitch, kMaxPitch);
}

void CameraFree::OnEnable(Transform& self, Transform* target, const Vec3& targetOffset) {
    (void)target, (void)targetOffset;
    ReleasePointer();
    TakePose(self);
}

void CameraFree::Reset(Transform& self, Transform* target, const Vec3& targetOffset) {
    if (target) {
        const Vec3 focus = Focus(*target, targetOffset);
        const Vec3 position = target->TransformPoint(resetOffset) + targetOffset;
        const Vec3 view = focus - position;
        // Skipped when camera and focus coincide, as there is no direction to look along.
        if (glm::length(view) > 1e-4f) self.SetPositionAndRotation(position, platform::LookRotation(view));
    }
    TakePose(self);
}

void CameraFree::Update(Transform& self, Transform* target, const Vec3& targetOffset, float deltaTime) {
    (void)target, (void)targetOffset;
    const platform::Vec2 drag = PointerDrag();
    // Adding 360 keeps small left turns positive, since fmod keeps the sign: 10 - 20 + 360 gives
    // 350.
    yaw_ = std::fmod(yaw_ + drag.x * lookSpeed + 360.0f, 360.0f);
    pitch_ = std::clamp(pitch_ + drag.y * lookSpeed, -kMaxPitch, kMaxPitch);
    const platform::Quat look = platform::EulerToQuat({pitch_, yaw_, 0.0f});

    // Ahead and sideways follow the view, tilt included; up and down stay vertical in the world.
    const Vec3 move = look * Vec3(Axis(rightKey, leftKey), 0.0f, Axis(forwardKey, backKey)) +
                      platform::kUp * Axis(upKey, downKey);
    const float speed = moveSpeed * (Input::GetKey(fastKey) ? fastMultiplier : 1.0f);
    const float length = glm::length(move);
    // Normalised so that two keys together fly no faster than one.
    const Vec3 step = length > 1e-4f ? move / length * speed * deltaTime : Vec3(0.0f);
    self.SetPositionAndRotation(self.position() + step, look);
}

}  // namespace torvalo::vehicle
