/*
 * Works out a camera placement on demand and keeps the enabled cameras in a shared list. No
 * placement is cached: State reads the targets, or the camera's own transform, at each call.
 * Enabling a camera gives it a fresh stamp from a common counter before it is listed; disabling or
 * removing it takes it out.
 */
#include "platform/render/VirtualCamera.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {
LiveList<VirtualCamera>& List() {
    static LiveList<VirtualCamera> list;
    return list;
}
std::uint64_t g_nextStamp = 1;
}  // namespace

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    // The weight is not clamped here, so a t outside 0..1 extrapolates.
    s.position = glm::mix(a.position, b.position, t);
    s.rotation = glm::slerp(a.rotation, b.rotation, t);
    s.fieldOfView = glm::mix(a.fieldOfView, b.fieldOfView, t);
    s.nearClipPlane = glm::mix(a.nearClipPlane, b.nearClipPlane, t);
    s.farClipPlane = glm::mix(a.farClipPlane, b.farClipPlane, t);
    return s;
}

void VirtualCamera::SetFollow(Transform* target) { follow_ = target ? &target->sceneObject() : nullptr; }
void VirtualCamera::SetLookAt(Transform* target) { lookAt_ = target ? &target->sceneObject() : nullptr; }
Transform* VirtualCamera::follow() const { return follow_ ? &follow_->transform() : nullptr; }
Transform* VirtualCamera::lookAt() const { return lookAt_ ? &lookAt_->transform() : nullptr; }

CameraState VirtualCamera::State() const {
    CameraState s;
    s.fieldOfView = fieldOfView;
    s.nearClipPlane = nearClipPlane;
    s.farClipPlane = farClipPlane;
    const Transform* f = follow();
    if (f) {
        s.position = f->position() + f->rotation() * followOffset;
        s.rotation = f->rotation();
    } else {
        s.position = transform().position();
        s.rotation = transform().rotation();
    }
    // Aiming comes after the follow step because it needs the final position, and it replaces the
    // rotation chosen there. A target within 0.1 mm gives no usable direction, so the earlier
    // rotation stays.
    if (const Transform* l = lookAt()) {
        const Vec3 target = l->position() + l->rotation() * lookAtOffset;
        const Vec3 dir = target - s.position;
        if (glm::length(dir) > 1e-4f) s.rotation = LookRotation(dir, kUp);
    }
    return s;
}

// Taking the next stamp ranks this camera as the newest without touching its priority or its place
// in the list.
void VirtualCamera::MoveToTopOfPrioritySubqueue() { stamp_ = g_nextStamp++; }

const std::vector<VirtualCamera*>& VirtualCamera::Live() { return List().items(); }

void VirtualCamera::OnEnable() {
    stamp_ = g_nextStamp++;
    List().Add(this);
}

void VirtualCamera::OnDisable() { List().Remove(this); }

void VirtualCamera::OnRemoved() { List().Remove(this); }

}  // namespace platform
