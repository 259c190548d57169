/*
 * Keeps a collider's place in the shared physics world in step with its live and enabled state,
 * and answers geometric questions about it. A non-null record_ means the world holds the collider;
 * changes are passed on only then. Each collider also keeps a hold on the world itself from
 * construction until it is removed or destroyed. Queries flush the world first, so they work on
 * its current records.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using detail::PhysicsWorld;

Collider::Collider() {
    PhysicsWorld::Acquire();
    acquired_ = true;
}

// The collider leaves the world before giving up its hold, because the last release may take the
// world away.
Collider::~Collider() {
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(*this);
    if (acquired_) PhysicsWorld::Release();
}

void Collider::OnLiveChanged(bool) { Refresh(); }

void Collider::OnRemoved() {
    if (PhysicsWorld* w = PhysicsWorld::Get(); w && record_) w->RemoveCollider(*this);
    if (acquired_) {
        // Clearing the flag keeps the destructor from releasing the same hold a second time.
        acquired_ = false;
        PhysicsWorld::Release();
    }
}

// Compares the wanted state with the actual one, so repeated calls neither add nor remove the
// collider twice.
void Collider::Refresh() {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return;
    const bool wanted = isLive() && enabled_ && !IsDestroying();
    if (wanted && !record_)
        w->AddCollider(*this);
    else if (!wanted && record_)
        w->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (PhysicsWorld* w = PhysicsWorld::Get(); w && record_) w->RefreshCollider(*this);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    // Surface values go straight into the existing record, so a material change needs no shape
    // refresh.
    if (record_) {
        record_->friction = material.friction;
        record_->restitution = material.bounciness;
    }
}

void Collider::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Refresh();
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* w = PhysicsWorld::Get(); w && record_) w->RefreshCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w || !record_) return nullptr;
    w->Flush();
    // record_ is tested again because the flush ran after the first test.
    return record_ && record_->body ? record_->body->rb : nullptr;
}

namespace {

// A record with its own collision object uses that object's pose; otherwise rec.body must be set.
// The collider's offset is applied before the body's pose: an offset of (1,0,0) on a body at
// (5,0,0) turned 90 degrees about y lands at (5,0,-1).
btTransform WorldPoseOf(const detail::ColliderRecord& rec) {
    if (rec.object) return rec.object->getWorldTransform();
    const detail::BodyRecord& b = *rec.body;
    return btTransform(detail::ToBt(b.curRot), detail::ToBt(b.curPos)) * rec.localToBody;
}

}  // namespace

Bounds Collider::bounds() const {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (w) w->Flush();
    // Until a built shape is available, the answer is a box of zero size at the object's position.
    if (!record_ || record_->pending || !record_->shape) {
        return {transform().position(), Vec3(0.0f)};
    }
    btVector3 lo, hi;
    record_->shape->getAabb(WorldPoseOf(*record_), lo, hi);
    return Bounds::FromMinMax(detail::ToVec(lo), detail::ToVec(hi));
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (w) w->Flush();
    if (!record_ || record_->pending || !record_->shape) return transform().position();
    const btTransform pose = WorldPoseOf(*record_);
    // In the shape's own space the box and the capsule axis line up with the coordinate axes, so
    // simple clamping is enough.
    const Vec3 local = detail::ToVec(pose.invXform(detail::ToBt(point)));
    Vec3 nearest = local;
    const btCollisionShape* shape = record_->shape.get();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const Vec3 half = detail::ToVec(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            nearest = glm::clamp(local, -half, half);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = float(static_cast<const btSphereShape*>(shape)->getRadius());
            const float d = glm::length(local);
            // Points inside stay as they are, and the test also keeps a zero distance out of the
            // division.
            if (d > r) nearest = local * (r / d);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const int axis = capsule->getUpAxis();
            const float half = float(capsule->getHalfHeight()), r = float(capsule->getRadius());
            Vec3 onAxis(0.0f);
            // Finds the nearest point on the capsule's core segment, then moves outward by at most
            // the radius. For half 0.5 and r 0.5 along y, local (3,0.2,0) gives onAxis (0,0.2,0)
            // and nearest (0.5,0.2,0).
            onAxis[axis] = std::clamp(local[axis], -half, half);
            const Vec3 away = local - onAxis;
            const float d = glm::length(away);
            if (d > r) nearest = onAxis + away * (r / d);
            break;
        }
        // This result is already in world space, so it skips the conversion below.
        default: return bounds().ClosestPoint(point);
    }
    return detail::ToVec(pose(detail::ToBt(nearest)));
}

}  // namespace platform
