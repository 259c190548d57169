/*
 * Copies a pose onto the camera at each update without easing; the attach point wins over the
 * target and works even when the target is null.
 */
#include "vehicle/CameraAttachTo.h"

#include "platform/core/Transform.h"
#include "vehicle/VehicleViewConfig.h"

namespace torvalo::vehicle {

void CameraAttachTo::Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                            float deltaTime) {
    (void)targetOffset, (void)deltaTime;
    const VehicleViewConfig* cfg = viewConfig();
    if (cfg && cfg->attachPoint) {
        self.SetPositionAndRotation(cfg->attachPoint->position(), cfg->attachPoint->rotation());
        return;
    }
    // With neither source the camera keeps its last pose.
    if (!target) return;
    self.SetPositionAndRotation(target->TransformPoint(attachOffset), target->rotation());
}

}  // namespace torvalo::vehicle
