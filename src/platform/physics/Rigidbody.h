#pragma once
// A body moved by the physics world; its colliders are those on its object and its children.
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/RigidbodyInterpolation.h"

namespace platform {

namespace detail {
struct BodyRecord;
class PhysicsWorld;
}  // namespace detail

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass (kg), at least 1e-7.
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// A kinematic body is moved only by its transform or MovePosition/MoveRotation; it pushes
    /// dynamic bodies and is not pushed.
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    /// Linear velocity of the centre of mass (m/s, world).
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    /// Angular velocity (rad/s, world axes).
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    /// Velocity of a world point moving with the body (m/s).
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    /// Linear damping (1/s): velocity shrinks by 1/(1 + drag dt) each step.
    float drag() const { return drag_; }
    void SetDrag(float perSecond);
    /// Angular damping (1/s), as drag.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float perSecond);
    /// The fastest the body may spin (rad/s).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    /// Centre of mass in the object's local space (m): from the colliders unless set.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    /// Goes back to the centre of mass the colliders give.
    void ResetCenterOfMass();
    /// Centre of mass in world space (m).
    Vec3 worldCenterOfMass() const;
    /// Principal moments of inertia (kg m²).
    Vec3 inertiaTensor() const;

    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// The body's pose in the physics world after the last step (not interpolated).
    Vec3 position() const;
    Quat rotation() const;
    /// Teleports the body (and its transform) at once, keeping its velocity.
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    /// Kinematic bodies: glide to this pose during the next step, pushing what is in the way.
    /// Dynamic bodies: teleport.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    /// Adds a force through the centre of mass (world).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's local axes.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point (it also turns the body).
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Adds a torque (N m for Force; world axes).
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Puts the body to sleep until something touches or pushes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// True while the body takes part in the physics world.
    bool inWorld() const { return record_ != nullptr; }

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    friend class detail::PhysicsWorld;

    detail::BodyRecord* record_ = nullptr;
    bool acquired_ = false;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0.0f};
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Kept while the body is out of the world, handed to it when it joins.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
};

}  // namespace platform
