/*
 * Keeps a body's settings in plain fields and passes motion to the Bullet body held in record_,
 * which exists while the component is live in the physics world. Mass, kinematic, gravity,
 * constraint and centre-of-mass setters store the value and request a rebuild. Code that depends
 * on the resulting mass or inertia goes through Built, which flushes a dirty record first. Without
 * a record, velocities and poses fall back to the fields and the transform, while pushes do
 * nothing. The constructor's hold on the shared world must be given back exactly once, by
 * OnRemoved or the destructor.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using detail::PhysicsWorld;
using detail::ToBt;
using detail::ToVec;

namespace {

PhysicsWorld* World() { return PhysicsWorld::Get(); }

/// Makes sure a body that just joined has its real mass before a push is measured against it.
btRigidBody* Built(detail::BodyRecord* rec) {
    // Null means the component has no record, so callers must test the result before using it.
    if (!rec) return nullptr;
    if (rec->dirty)
        if (PhysicsWorld* w = World()) w->Flush();
    return rec->body.get();
}

}  // namespace

Rigidbody::Rigidbody() {
    PhysicsWorld::Acquire();
    acquired_ = true;
}

Rigidbody::~Rigidbody() {
    // The record goes before the hold on the world is released, since the last release destroys
    // the world that owns it.
    if (record_)
        if (PhysicsWorld* w = World()) w->RemoveBody(*this);
    if (acquired_) PhysicsWorld::Release();
}

void Rigidbody::OnLiveChanged(bool live) {
    PhysicsWorld* w = World();
    if (!w) return;
    // Testing record_ makes repeated notifications harmless: a second live call adds no second
    // body.
    if (live && !record_)
        w->AddBody(*this);
    else if (!live && record_)
        w->RemoveBody(*this);
}

void Rigidbody::OnRemoved() {
    if (PhysicsWorld* w = World(); w && record_) w->RemoveBody(*this);
    if (acquired_) {
        // Clearing the flag stops the destructor from releasing the same hold again.
        acquired_ = false;
        PhysicsWorld::Release();
    }
}

static void RequestRebuild(Rigidbody& rb) {
    if (PhysicsWorld* w = World()) w->RebuildBody(rb);
}

void Rigidbody::SetMass(float kg) {
    // Non-finite input becomes 1 kg, and zero or negative input becomes 1e-7, so the inverse mass
    // stays finite. Clamping comes before the comparison, so calling SetMass(0) twice requests
    // only one rebuild.
    kg = std::isfinite(kg) ? std::max(kg, 1e-7f) : 1.0f;
    if (kg == mass_) return;
    mass_ = kg;
    RequestRebuild(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    RequestRebuild(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    RequestRebuild(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == constraints_) return;
    constraints_ = constraints;
    RequestRebuild(*this);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    // The flag is tested too, so a first call counts even when the value equals the stored one: it
    // still switches from the computed centre to a custom one.
    if (customCenterOfMass_ && local == centerOfMass_) return;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    RequestRebuild(*this);
}

void Rigidbody::ResetCenterOfMass() {
    if (!customCenterOfMass_) return;
    customCenterOfMass_ = false;
    RequestRebuild(*this);
}

// With 0 as the first argument, std::max turns NaN into 0 as well as negative values.
void Rigidbody::SetDrag(float perSecond) { drag_ = std::max(0.0f, perSecond); }
void Rigidbody::SetAngularDrag(float perSecond) { angularDrag_ = std::max(0.0f, perSecond); }
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = std::max(0.0f, radiansPerSecond); }

Vec3 Rigidbody::velocity() const { return record_ ? ToVec(record_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!record_) {
        velocity_ = v;
        return;
    }
    // A body built as kinematic ignores the call, unless a rebuild is waiting that may make it
    // dynamic.
    if (record_->kinematicBuilt && !record_->dirty) return;
    record_->body->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a non-zero velocity must wake it. Zero leaves a
    // resting body asleep.
    if (v != Vec3(0.0f)) record_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return record_ ? ToVec(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!record_) {
        angularVelocity_ = w;
        return;
    }
    if (record_->kinematicBuilt && !record_->dirty) return;
    record_->body->setAngularVelocity(ToBt(w));
    if (w != Vec3(0.0f)) record_->body->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    btRigidBody* body = Built(record_);
    if (!body) return velocity_;
    // Bullet wants the lever from the centre of mass in world axes and adds spin × lever. A spin
    // of (0,2,0) with a lever of (1,0,0) adds (0,0,-2).
    return ToVec(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

Vec3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) return centerOfMass_;
    if (!Built(record_)) return Vec3(0.0f);
    return ToVec(record_->com.getOrigin());
}

Vec3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* body = Built(record_);
    if (!body) return transform().TransformPoint(centerOfMass());
    return ToVec(body->getCenterOfMassPosition());
}

Vec3 Rigidbody::inertiaTensor() const {
    btRigidBody* body = Built(record_);
    if (!body) return Vec3(0.0f);
    const btVector3 inv = body->getInvInertiaDiagLocal();
    // Bullet stores inverses, so 0.5 reads back as 2. A zero inverse means the axis cannot be
    // turned, and is reported as 0 rather than divided by.
    return {inv.x() > 0 ? float(1 / inv.x()) : 0.0f, inv.y() > 0 ? float(1 / inv.y()) : 0.0f,
            inv.z() > 0 ? float(1 / inv.z()) : 0.0f};
}

// Gives the pose of the latest step, which can differ from the transform while that shows a blend
// of two steps.
Vec3 Rigidbody::position() const { return record_ ? record_->curPos : transform().position(); }
Quat Rigidbody::rotation() const { return record_ ? record_->curRot : transform().rotation(); }

void Rigidbody::SetPosition(const Vec3& p) {
    if (!record_) {
        transform().SetPosition(p);
        return;
    }
    PhysicsWorld* w = World();
    const Quat q = record_->curRot;
    // Drops a queued kinematic move, which would otherwise pull the body away from its new place.
    record_->movePending = false;
    w->TeleportBody(*record_, p, q);
    w->WriteTransform(*record_, p, q);
}

void Rigidbody::SetRotation(const Quat& q) {
    if (!record_) {
        transform().SetRotation(q);
        return;
    }
    PhysicsWorld* w = World();
    const Vec3 p = record_->curPos;
    record_->movePending = false;
    w->TeleportBody(*record_, p, q);
    w->WriteTransform(*record_, p, glm::normalize(q));
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!record_ || !kinematic_) {
        SetPosition(p);
        return;
    }
    // The first move queued fills the other half of the target with the current pose. A later
    // MoveRotation finds movePending set and keeps this position, so the two calls combine in
    // either order.
    if (!record_->movePending) record_->moveRot = record_->curRot;
    record_->movePending = true;
    record_->movePos = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!record_ || !kinematic_) {
        SetRotation(q);
        return;
    }
    if (!record_->movePending) record_->movePos = record_->curPos;
    record_->movePending = true;
    record_->moveRot = glm::normalize(q);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* body = Built(record_);
    if (!body || record_->kinematicBuilt) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Multiplying by mass cancels Bullet's division by it: 3 m/s² on 2 kg is applied as a
        // force of 6.
        case ForceMode::Acceleration: body->applyCentralForce(f * btScalar(mass_)); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body->applyCentralImpulse(f * btScalar(mass_)); break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* body = Built(record_);
    if (!body || record_->kinematicBuilt) return;
    const btVector3 f = ToBt(force);
    // The lever runs from the centre of mass, so a push through that point causes no spin.
    const btVector3 at = ToBt(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body->applyForce(f, at); break;
        // Only mass is cancelled here; the spin gained still depends on the body's inertia.
        case ForceMode::Acceleration: body->applyForce(f * btScalar(mass_), at); break;
        case ForceMode::Impulse: body->applyImpulse(f, at); break;
        case ForceMode::VelocityChange: body->applyImpulse(f * btScalar(mass_), at); break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* body = Built(record_);
    if (!body || record_->kinematicBuilt) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        // Inverting the world inverse inertia gives the inertia itself, so the torque yields the
        // requested angular acceleration whatever the body's shape.
        case ForceMode::Acceleration: body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the angular factor that Bullet's torque calls
            // apply, so it is multiplied in here to keep locked axes still.
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::Sleep() {
    if (!record_ || record_->kinematicBuilt) return;
    btRigidBody& body = *record_->body;
    // Velocities are cleared so that the body does not resume its old motion when woken.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (record_) record_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body awaiting a rebuild counts as awake, and so does a kinematic one.
    return record_ && !record_->kinematicBuilt && !record_->dirty && !record_->body->isActive();
}

}  // namespace platform
