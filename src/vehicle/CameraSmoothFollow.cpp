#include "vehicle/CameraSmoothFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "vehicle/VehicleViewConfig.h"

namespace torvalo::vehicle {

using platform::Transform;
using platform::Vec3;

namespace {
/// A car pointing nearly straight up or down has no heading worth following.
constexpr float kMinFlatForward = 0.2f;

/// Heading of the target, or the fallback when it points up or down.
float TargetHeading(const Transform& target, float fallback) {
    Vec3 f = target.forward();
    f.y = 0.0f;
    if (glm::length(f) < kMinFlatForward) return fallback;
    return platform::HeadingOf(f);
}

Vec3 HeadingDirection(float yawDegrees) {
    const float r = glm::radians(yawDegrees);
    return Vec3(std::sin(r), 0.0f, std::cos(r));
}
}  // namespace

float CameraSmoothFollow::EffectiveDistance() const {
    const VehicleViewConfig* cfg = viewConfig();
    return cfg && cfg->viewDistance > 0.0f ? cfg->viewDistance : distance;
}

float CameraSmoothFollow::EffectiveHeight() const {
    const VehicleViewConfig* cfg = viewConfig();
    return cfg && cfg->viewHeight > 0.0f ? cfg->viewHeight : height;
}

void CameraSmoothFollow::Reset(Transform& self, Transform* target, const Vec3& targetOffset) {
    (void)self;
    placed_ = false;
    if (!target) return;
    yaw_ = TargetHeading(*target, yaw_);
    cameraY_ = Focus(*target, targetOffset).y + EffectiveHeight();
    placed_ = true;
    reach_ = -1.0f;  // the next update takes whatever reach is clear, without easing
}

void CameraSmoothFollow::Update(Transform& self, Transform* target, const Vec3& targetOffset, float deltaTime) {
    if (!target) return;
    if (!placed_) Reset(self, target, targetOffset);
    const Vec3 focus = Focus(*target, targetOffset);

    const float heading = TargetHeading(*target, yaw_);
    float lag = platform::DeltaAngle(heading, yaw_);
    lag -= lag * Damp(rotationDamping, deltaTime);
    yaw_ = heading + std::clamp(lag, -maxYawLag, maxYawLag);
    const float wantedY = focus.y + EffectiveHeight();
    cameraY_ += (wantedY - cameraY_) * Damp(heightDamping, deltaTime);

    Vec3 wanted = focus - HeadingDirection(yaw_) * EffectiveDistance();
    wanted.y = cameraY_;
    const Vec3 aim = focus + platform::kUp * lookAtHeight;
    const Vec3 toCamera = wanted - aim;
    const float full = glm::length(toCamera);
    if (full < 1e-4f) return;
    const Vec3 dir = toCamera / full;

    // Pull in at once (never show the inside of a wall), back out gently.
    const float clear = ClearDistance(aim, dir, full, target);
    if (reach_ < 0.0f || clear < reach_)
        reach_ = clear;
    else
        reach_ += (clear - reach_) * Damp(collisionReturnRate, deltaTime);

    const Vec3 position = aim + dir * reach_;
    self.SetPositionAndRotation(position, platform::LookRotation(aim - position));
}

}  // namespace torvalo::vehicle
