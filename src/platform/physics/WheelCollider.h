#pragma once
// A ray-cast suspension wheel. It sits on a child of a car body and each physics step pushes the
// parent Rigidbody with its spring, damper and tyre forces.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

namespace platform {

class Rigidbody;
class Collider;

namespace detail {
class PhysicsWorld;
struct RayArea;
struct BodyRecord;
struct WheelContact;
}  // namespace detail

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    /// Tyre radius (m).
    float radius() const { return radius_; }
    void SetRadius(float metres);
    /// Mass of the wheel (kg): sets its spin inertia, 0.5 m r².
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Travel of the suspension (m): the wheel hangs up to this far below its mount.
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float metres);
    const JointSpring& suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& spring);
    /// Height above the contact where the forces act (m); near the centre of mass rolls less.
    float forceAppPointDistance() const { return forceAppPointDistance_; }
    void SetForceAppPointDistance(float metres) { forceAppPointDistance_ = metres; }
    /// The mount, in the object's local space (m): the wheel centre when fully compressed.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& local) { center_ = local; }
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

    /// Drive torque on the axle (N m); negative drives backwards.
    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float newtonMetres);
    /// Brake torque (N m, at least 0).
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float newtonMetres);
    /// Steering angle about the mount's up axis (degrees; positive turns right).
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);

    /// Spin speed (revolutions per minute; positive rolls forward).
    float rpm() const;
    /// Puts the wheel at rest: no drive, brake or steer, no spin, the suspension relaxed (a
    /// car placed somewhere anew).
    void ResetState();
    bool isGrounded() const { return grounded_; }
    /// The contact of the last step; false (hit untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// The wheel centre after the suspension, and its steer and spin, for posing the wheel mesh;
    /// it follows the body's interpolated pose.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    /// The part of the body's weight this wheel carries (kg).
    float sprungMass() const { return sprungMass_; }
    /// Current compression of the suspension (m, 0 fully extended).
    float compression() const { return compression_; }
    /// The body this wheel pushes, or null.
    Rigidbody* attachedRigidbody() const;

    /// Grip multiplier on grounds whose material has this name (1 for names not listed).
    void SetGroundGrip(const std::string& materialName, float factor);
    float GroundGrip(std::string_view materialName) const;

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    friend class detail::PhysicsWorld;
    /// One physics step, first half: find the ground, the suspension force and the tyre's limits.
    void Sense(detail::PhysicsWorld& world, detail::BodyRecord& body, const Mat4& wheelToWorld, float dt,
               detail::WheelContact& contact, const detail::RayArea* area = nullptr);
    /// The ground ray: from one radius above the mount down to the tyre hanging at full travel.
    void GroundRay(const Mat4& wheelToWorld, Vec3& from, Vec3& to) const;
    /// Second half, once the car's tyre forces are solved: spin the wheel and push the body.
    void Apply(detail::PhysicsWorld& world, detail::BodyRecord& body, const detail::WheelContact& contact, float dt);
    void ClearContact();
    void Leave();

    float radius_ = 0.5f;
    float mass_ = 20.0f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_;
    float forceAppPointDistance_ = 0.0f;
    Vec3 center_{0.0f};
    WheelFrictionCurve forwardFriction_ = WheelFrictionCurve::Forward();
    WheelFrictionCurve sidewaysFriction_ = WheelFrictionCurve::Sideways();
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    std::map<std::string, float, std::less<>> grip_;

    // State of the last steps.
    detail::BodyRecord* body_ = nullptr;
    bool inWorld_ = false;
    bool acquired_ = false;
    bool wakeRequest_ = false;
    bool grounded_ = false;
    WheelHit hit_;
    float omega_ = 0.0f;            // rad/s
    float spin_ = 0.0f, prevSpin_ = 0.0f;  // rad
    float compression_ = 0.0f, prevCompression_ = 0.0f;
    float sprungMass_ = 0.0f;
};

}  // namespace platform
