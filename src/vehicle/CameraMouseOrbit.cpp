/*
 * Circles the car on yaw and pitch that change only through drags and resets, so the view does not
 * turn with the car. Each update builds a rotation from the angles and backs away from the aim
 * point along it, as far as scenery allows.
 */
#include "vehicle/CameraMouseOrbit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "vehicle/VehicleViewConfig.h"

namespace torvalo::vehicle {

using platform::Vec3;

void CameraMouseOrbit::Reset(platform::Transform& self, platform::Transform* target, const Vec3& targetOffset) {
    (void)self, (void)targetOffset;
    ReleasePointer();
    pitch_ = std::clamp(defaultPitch, minPitch, maxPitch);
    // Facing the car's heading puts the camera behind it.
    if (target) yaw_ = platform::HeadingOf(target->forward());
}

void CameraMouseOrbit::Update(platform::Transform& self, platform::Transform* target, const Vec3& targetOffset,
                              float deltaTime) {
    (void)deltaTime;
    const platform::Vec2 drag = PointerDrag();
    // Screen y grows downwards: dragging down lifts the camera over the car.
    yaw_ = std::fmod(yaw_ + drag.x * yawSpeed + 360.0f, 360.0f);
    pitch_ = std::clamp(pitch_ + drag.y * pitchSpeed, minPitch, maxPitch);
    // The drag is read before this exit, so the angles keep following the pointer without a
    // target.
    if (!target) return;

    const VehicleViewConfig* cfg = viewConfig();
    const float reach = cfg && cfg->viewDistance > 0.0f ? cfg->viewDistance : distance;
    const platform::Quat look = platform::EulerToQuat({pitch_, yaw_, 0.0f});
    const Vec3 aim = Focus(*target, targetOffset) + platform::kUp * lookAtHeight;
    const Vec3 dir = look * -platform::kForward;
    // At pitch 15 and a clear 8 m, the camera sits about 2.1 m above the aim point and 7.7 m back.
    const Vec3 position = aim + dir * ClearDistance(aim, dir, reach, target);
    self.SetPositionAndRotation(position, look);
}

}  // namespace torvalo::vehicle
