#include "world/BillBoard.h"

#include <cmath>

#include "data/TempData.h"
#include "platform/core/Transform.h"

namespace torvalo {

void BillBoard::Awake() {
    if (!thisTransform) thisTransform = &transform();
}

void BillBoard::LateUpdate() { Face(TempData::playersPos); }

void BillBoard::Face(const platform::Vec3& target) {
    if (!thisTransform) return;
    platform::Vec3 flat = target - thisTransform->position();
    flat.y = 0.0f;
    // Straight above or below (or at) the car there is no direction to face: keep the last angles.
    if (glm::dot(flat, flat) < 1e-8f) return;
    thisTransform->LookAt(target, platform::Vec3(0.0f, 1.0f, 0.0f));
    float yaw = std::fmod(thisTransform->localEulerAngles().y, 360.0f);
    if (yaw < 0.0f) yaw += 360.0f;
    localEulerAngles = platform::Vec3(forceOffset > 0.0f ? forceOffset : 0.0f, yaw + offset, 0.0f);
    thisTransform->SetLocalEulerAngles(localEulerAngles);
}

}  // namespace torvalo
