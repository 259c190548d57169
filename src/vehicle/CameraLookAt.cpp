#include "vehicle/CameraLookAt.h"

#include "platform/core/Transform.h"

namespace torvalo::vehicle {

using platform::Transform;
using platform::Vec3;

void CameraLookAt::PlaceSpot(const Transform& target, const Vec3& targetOffset) {
    // Level with the road: only the car's heading turns the offset, so a car on its roof or
    // climbing a ramp does not plant the camera in the sky or the ground.
    Vec3 f = target.forward();
    f.y = 0.0f;
    const platform::Quat heading =
        glm::length(f) > 1e-3f ? platform::LookRotation(glm::normalize(f)) : platform::Quat(1, 0, 0, 0);
    const Vec3 focus = Focus(target, targetOffset);
    const Vec3 wanted = focus + heading * spotOffset;
    const Vec3 toSpot = wanted - focus;
    const float full = glm::length(toSpot);
    spot_ = full > 1e-4f ? focus + toSpot / full * ClearDistance(focus, toSpot / full, full, &target) : wanted;
    placed_ = true;
}

void CameraLookAt::Reset(Transform& self, Transform* target, const Vec3& targetOffset) {
    (void)self;
    placed_ = false;
    if (target) PlaceSpot(*target, targetOffset);
}

void CameraLookAt::Update(Transform& self, Transform* target, const Vec3& targetOffset, float deltaTime) {
    (void)deltaTime;
    if (!target) return;
    const Vec3 focus = Focus(*target, targetOffset);
    if (!placed_ || glm::length(focus - spot_) > maxDistance) PlaceSpot(*target, targetOffset);
    const Vec3 aim = focus + platform::kUp * lookAtHeight;
    const Vec3 view = aim - spot_;
    self.SetPositionAndRotation(spot_, glm::length(view) > 1e-4f ? platform::LookRotation(view) : self.rotation());
}

}  // namespace torvalo::vehicle
