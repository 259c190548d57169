/*
 * Shared base of the camera modes: no-op defaults for the optional hooks, plus helpers for easing,
 * the followed point, scenery checks and pointer drags. The drag helper keeps state between calls,
 * so a mode should call it once per update and release the pointer when it resets or is switched
 * off.
 */
#include "vehicle/CameraMode.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleViewConfig.h"

namespace torvalo::vehicle {

using platform::Transform;
using platform::Vec2;
using platform::Vec3;

namespace {
/// Kept between the camera and anything it would otherwise touch (m): a little over the near clip.
constexpr float kClearance = 0.35f;
/// The camera never comes closer to the followed point than this (m).
constexpr float kMinClearDistance = 0.6f;
}  // namespace

void CameraMode::OnEnable(Transform& self, Transform* target, const Vec3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
}

void CameraMode::OnDisable(Transform& self, Transform* target, const Vec3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
    ReleasePointer();
}

void CameraMode::Reset(Transform& self, Transform* target, const Vec3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
}

void CameraMode::SetViewConfig(VehicleViewConfig& config) { viewConfig_ = &config; }

float CameraMode::Damp(float rate, float dt) {
    // Zero rate or time means no movement.
    if (rate <= 0.0f || dt <= 0.0f) return 0.0f;
    // Independent of frame rate: rate 5 over 0.02 s covers about 9.5% of the way, and two such
    // steps equal one of 0.04 s.
    return 1.0f - std::exp(-rate * dt);
}

Vec3 CameraMode::Focus(const Transform& target, const Vec3& targetOffset) { return target.position() + targetOffset; }

float CameraMode::ClearDistance(const Vec3& from, const Vec3& dir, float wanted, const Transform* target) const {
    if (!controller || !controller->cameraCollisions || wanted <= 0.0f) return wanted;
    const platform::Rigidbody* ownBody =
        target ? target->sceneObject().GetComponentInParent<platform::Rigidbody>() : nullptr;
    // The ray runs past the wanted distance so that a wall just behind the camera still pushes it
    // in: wanted 8, hit at 8.2, result 7.85.
    const auto hits = platform::Physics::RaycastAll(from, dir, wanted + kClearance, controller->collisionMask);
    for (const auto& hit : hits) {
        if (!hit.collider) continue;
        if (ownBody && hit.rigidbody == ownBody) continue;
        // Catches colliders below the target in the hierarchy that the body test did not match.
        if (target && hit.collider->transform().IsChildOf(*target)) continue;
        // A hit at 0.5 m would leave 0.15 and is raised to 0.6. The inner min keeps the clamp
        // bounds in order when wanted itself is below 0.6.
        return std::clamp(hit.distance - kClearance, std::min(kMinClearDistance, wanted), wanted);
    }
    return wanted;
}

Vec2 CameraMode::PointerDrag() {
    const auto& pointers = platform::Input::pointers();
    const platform::Pointer* tracked = nullptr;
    for (const auto& p : pointers)
        if (p.id == dragPointer_) tracked = &p;
    // A new drag starts only from a pointer that began this frame, and that frame yields zero
    // because there is no earlier position to compare with.
    if (!tracked) {
        dragPointer_ = -1;
        for (const auto& p : pointers) {
            if (p.phase != platform::PointerPhase::Began) continue;
            dragPointer_ = p.id;
            lastPointer_ = p.position;
            break;
        }
        return Vec2(0.0f);
    }
    const Vec2 delta = tracked->position - lastPointer_;
    lastPointer_ = tracked->position;
    // Released after the delta is taken, so the last movement still counts.
    if (tracked->phase == platform::PointerPhase::Ended) dragPointer_ = -1;
    return delta;
}

}  // namespace torvalo::vehicle
