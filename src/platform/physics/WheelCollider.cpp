#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"

namespace platform {

using detail::PhysicsWorld;

namespace {

constexpr float kTwoPi = 6.28318531f;
/// Below this speed (m/s) the tyre blends into static grip: a parked car neither creeps nor jitters.
constexpr float kStaticGripSpeed = 1.5f;
/// Slips are measured against at least this speed (m/s), so they stay finite near standstill.
constexpr float kSlipSpeedFloor = 0.5f;
/// Rolling resistance: torque = this x load x radius.
constexpr float kRollingResistance = 0.012f;
/// Bearing drag on a wheel in the air (N m).
constexpr float kBearingTorque = 2.0f;
/// The fastest a wheel may spin (rad/s, about 3800 rpm).
constexpr float kMaxSpin = 400.0f;
/// The friction load never counts more than this many times the wheel's static share.
constexpr float kMaxLoadFactor = 3.0f;

/// Slows a spin toward zero by at most `cap` (rad/s), never past it: how a brake acts in one step.
float BrakeSpin(float w, float cap) {
    if (std::fabs(w) <= cap) return 0.0f;
    return w > 0 ? w - cap : w + cap;
}

/// Grip the curve allows at a slip: its peak while below the extremum, else the curve itself.
float GripLimit(const WheelFrictionCurve& c, float slip) {
    const float s = std::fabs(slip);
    const float peak = std::max(c.extremumValue, c.asymptoteValue);
    return s <= c.extremumSlip ? peak : c.Evaluate(s);
}

/// Slope of the curve at zero slip.
float InitialSlope(const WheelFrictionCurve& c) { return 1.5f * c.extremumValue / std::max(c.extremumSlip, 1e-4f); }

}  // namespace

WheelCollider::WheelCollider() {
    PhysicsWorld::Acquire();
    acquired_ = true;
}

WheelCollider::~WheelCollider() {
    Leave();
    if (acquired_) PhysicsWorld::Release();
}

void WheelCollider::OnLiveChanged(bool live) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return;
    if (live)
        w->AddWheel(*this);
    else
        w->RemoveWheel(*this);
}

void WheelCollider::OnRemoved() {
    Leave();
    if (acquired_) {
        acquired_ = false;
        PhysicsWorld::Release();
    }
}

void WheelCollider::Leave() {
    if (PhysicsWorld* w = PhysicsWorld::Get(); w && inWorld_) w->RemoveWheel(*this);
}

void WheelCollider::ResetState() {
    motorTorque_ = brakeTorque_ = steerAngle_ = 0.0f;
    omega_ = spin_ = prevSpin_ = 0.0f;
    compression_ = prevCompression_ = 0.0f;
    ClearContact();
}

void WheelCollider::ClearContact() {
    grounded_ = false;
    hit_ = WheelHit{};
}

void WheelCollider::SetRadius(float metres) { radius_ = std::max(std::fabs(metres), 0.01f); }
void WheelCollider::SetMass(float kg) { mass_ = std::max(std::fabs(kg), 0.01f); }
void WheelCollider::SetSuspensionDistance(float metres) { suspensionDistance_ = std::max(metres, 0.0f); }

void WheelCollider::SetSuspensionSpring(const JointSpring& spring) {
    spring_.spring = std::max(spring.spring, 0.0f);
    spring_.damper = std::max(spring.damper, 0.0f);
    spring_.targetPosition = std::clamp(spring.targetPosition, 0.0f, 1.0f);
}

void WheelCollider::SetMotorTorque(float newtonMetres) {
    if (!std::isfinite(newtonMetres)) newtonMetres = 0;
    if (newtonMetres != motorTorque_ && newtonMetres != 0) wakeRequest_ = true;
    motorTorque_ = newtonMetres;
}

void WheelCollider::SetBrakeTorque(float newtonMetres) {
    newtonMetres = std::isfinite(newtonMetres) ? std::max(newtonMetres, 0.0f) : 0.0f;
    if (newtonMetres < brakeTorque_) wakeRequest_ = true;
    brakeTorque_ = newtonMetres;
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (!std::isfinite(degrees)) degrees = 0;
    if (degrees != steerAngle_) wakeRequest_ = true;
    steerAngle_ = degrees;
}

float WheelCollider::rpm() const { return omega_ * 60.0f / kTwoPi; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w || !inWorld_) return nullptr;
    w->Flush();
    if (w->wheelsDirty()) w->ResolveWheels();
    return body_ ? body_->rb : nullptr;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    // The transform shows the body's interpolated pose: blend the wheel's own state alike.
    float a = 1.0f;
    if (PhysicsWorld* w = PhysicsWorld::Get(); w && body_ && body_->rb->interpolation() == RigidbodyInterpolation::Interpolate)
        a = w->alpha();
    const float compression = prevCompression_ + (compression_ - prevCompression_) * a;
    const float spin = prevSpin_ + (spin_ - prevSpin_) * a;
    const Transform& t = transform();
    const Vec3 up = glm::normalize(t.up());
    position = t.TransformPoint(center_) - up * (suspensionDistance_ - compression);
    rotation = glm::normalize(t.rotation() * glm::angleAxis(glm::radians(steerAngle_), kUp) * glm::angleAxis(spin, kRight));
}

void WheelCollider::SetGroundGrip(const std::string& materialName, float factor) {
    grip_[materialName] = std::max(factor, 0.0f);
}

float WheelCollider::GroundGrip(std::string_view materialName) const {
    auto it = grip_.find(materialName);
    return it == grip_.end() ? 1.0f : it->second;
}

void WheelCollider::GroundRay(const Mat4& wheelToWorld, Vec3& from, Vec3& to) const {
    const float r = std::max(radius_, 0.01f);
    const float travel = std::max(suspensionDistance_, 0.0f);
    const Vec3 up = glm::normalize(Vec3(wheelToWorld[1]));
    const Vec3 mount = Vec3(wheelToWorld * Vec4(center_, 1.0f));
    from = mount + up * r;
    to = from - up * (2 * r + travel);
}

void WheelCollider::Sense(PhysicsWorld& world, detail::BodyRecord& body, const Mat4& wheelToWorld, float dt,
                          detail::WheelContact& c, const detail::RayArea* area) {
    prevSpin_ = spin_;
    prevCompression_ = compression_;
    const float r = std::max(radius_, 0.01f);
    const float travel = std::max(suspensionDistance_, 0.0f);
    c = detail::WheelContact{};
    c.radius = r;
    c.inertia = std::max(0.5f * mass_ * r * r, 1e-3f);
    // Drive torque goes in first; brake and road act on what it leaves.
    c.omega = omega_ + motorTorque_ * dt / c.inertia;
    const Vec3 up = glm::normalize(Vec3(wheelToWorld[1]));
    const Vec3 heading = glm::angleAxis(glm::radians(steerAngle_), up) * glm::normalize(Vec3(wheelToWorld[2]));
    const Vec3 mount = Vec3(wheelToWorld * Vec4(center_, 1.0f));
    const Vec3 g = world.gravity();

    // Cast from a radius above the mount so a wheel pushed past full compression still finds the
    // ground; the reach ends with the wheel hanging at full travel.
    PhysicsWorld::Filter filter;
    filter.mask = PhysicsWorld::CollisionMask(sceneObject().layer());
    filter.ignore = &body;
    RaycastHit ray;
    if (!world.Raycast(mount + up * r, -up, 2 * r + travel, filter, ray, &c.ground, area)) {
        c.ground = nullptr;
        c.brakeImpulse = (brakeTorque_ + kBearingTorque) * dt;
        return;
    }
    c.grounded = true;
    const float drop = ray.distance - 2 * r;  // wheel centre below the mount
    const float x = travel - drop;               // compression, past travel when bottomed out
    c.normal = ray.normal;
    c.point = ray.point;
    c.app = ray.point + up * forceAppPointDistance_;
    c.groundVelocity = world.GroundVelocity(c.ground, c.point);
    const Vec3 vRel = world.PointVelocity(body, c.point) - c.groundVelocity;
    const float ms = std::max(sprungMass_, 1e-3f);
    compression_ = std::clamp(x, 0.0f, travel);

    // Suspension: the spring holds the sprung weight at the rest point, the damper never reverses
    // the motion within one step, and a bump stop catches the wheel at full compression.
    // Compression rate: how fast the mount closes on the ground plane, along the suspension (a
    // pitched car driving over flat ground does not compress).
    const float xdot = -glm::dot(vRel, c.normal) / std::max(glm::dot(up, c.normal), 0.2f);
    const float gUp = std::max(0.0f, -glm::dot(g, up));
    float load = ms * gUp + spring_.spring * (std::min(x, travel) - spring_.targetPosition * travel);
    const float dampCap = ms * std::fabs(xdot) / dt;
    load += std::clamp(spring_.damper * xdot, -dampCap, dampCap);
    if (x > travel) load += ms * (0.5f * std::max(xdot, 0.0f) / dt + 0.1f * (x - travel) / (dt * dt));
    c.load = std::max(load, 0.0f);

    // Tyre frame on the ground.
    Vec3 fwd = heading - c.normal * glm::dot(heading, c.normal);
    if (glm::dot(fwd, fwd) < 1e-8f) fwd = glm::cross(glm::normalize(Vec3(wheelToWorld[0])), c.normal);
    c.fwd = glm::normalize(fwd);
    c.side = glm::normalize(glm::cross(c.normal, c.fwd));
    const float vx = glm::dot(vRel, c.fwd);
    const float denom = std::max(std::fabs(vx), kSlipSpeedFloor);

    // Grip scales with the load (capped for hard landings), the ground and the curves' stiffness.
    float grip = 1.0f;
    if (const Collider* ground = c.ground ? c.ground->collider : nullptr) grip = GroundGrip(ground->material().name);
    const float frictionLoad = std::min(c.load, kMaxLoadFactor * ms * std::max(glm::length(g), 1.0f));
    const float muX = forwardFriction_.stiffness * grip * frictionLoad;
    const float muY = sidewaysFriction_.stiffness * grip * frictionLoad;
    const float peakX = muX * std::max(forwardFriction_.extremumValue, forwardFriction_.asymptoteValue);
    const float peakY = muY * std::max(sidewaysFriction_.extremumValue, sidewaysFriction_.asymptoteValue);
    c.still = std::clamp(1.0f - std::max(std::fabs(vx), std::fabs(c.omega * r)) / kStaticGripSpeed, 0.0f, 1.0f);
    // A tyre that slid last step keeps sliding on the curve's falling side; standing still it
    // holds up to its peak.
    const float slidX = grounded_ ? hit_.forwardSlip : 0.0f;
    const float slidY = grounded_ ? hit_.sidewaysSlip : 0.0f;
    c.boundX = peakX * c.still + muX * GripLimit(forwardFriction_, slidX) * (1.0f - c.still);
    c.boundY = peakY * c.still + muY * GripLimit(sidewaysFriction_, slidY) * (1.0f - c.still);
    c.cx = muX * InitialSlope(forwardFriction_) / denom;
    c.cy = muY * InitialSlope(sidewaysFriction_) / denom;
    c.brakeImpulse = (brakeTorque_ + kRollingResistance * c.load * r) * dt;
}

void WheelCollider::Apply(PhysicsWorld& world, detail::BodyRecord& body, const detail::WheelContact& c, float dt) {
    float w = c.omega;
    if (!c.grounded) w = BrakeSpin(w, c.brakeImpulse / c.inertia);
    omega_ = std::clamp(w, -kMaxSpin, kMaxSpin);
    spin_ += omega_ * dt;
    const float turns = std::floor(spin_ / kTwoPi);
    spin_ -= turns * kTwoPi;
    prevSpin_ -= turns * kTwoPi;
    if (!c.grounded) {
        ClearContact();
        compression_ = 0.0f;
        return;
    }
    const Vec3 force = c.normal * c.load + c.fwd * c.fx + c.side * c.fy;
    world.ApplyForce(body, force, c.app);
    world.ApplyGroundReaction(c.ground, -force, c.point);

    // Slips as the tyre leaves the step.
    const float denom = std::max(std::fabs(c.vx), kSlipSpeedFloor);
    grounded_ = true;
    hit_.point = c.point;
    hit_.normal = c.normal;
    hit_.forwardDir = c.fwd;
    hit_.sidewaysDir = c.side;
    hit_.force = c.load;
    hit_.forwardSlip = (omega_ * c.radius - c.vx) / denom;
    hit_.sidewaysSlip = c.vy / denom;
    hit_.collider = c.ground ? c.ground->collider : nullptr;
}

}  // namespace platform
