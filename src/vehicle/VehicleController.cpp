/*
 * Turns steering, throttle, brake and handbrake inputs into wheel collider torques and body forces
 * each physics step, and poses the visible wheels and counts distance each frame. Setup stores the
 * template values that OnAwake may then override from remote settings, so a Setup run afterwards
 * would undo that tuning. In a physics step the forward speed comes first, because the steering
 * lock, gearbox, limiters and assist read it; the gearbox then fixes the gear and engine speed
 * that the torque is built from. Code that teleports the car also renews the last position, so the
 * jump does not count as distance.
 */
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "data/ColorIds.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "platform/assets/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleDamage.h"

namespace torvalo::vehicle {

using platform::Quat;
using platform::Vec3;

namespace {

constexpr float kKmhPerMs = 3.6f;
/// Rolling slower than this counts as standing (m/s): the gearbox may pick reverse.
constexpr float kStandingSpeed = 1.0f;
/// Drive-wheel slip above which traction control cuts the torque.
constexpr float kTractionSlip = 0.12f;
/// Brake slip beyond which the anti-lock eases the brake.
constexpr float kLockSlip = 0.15f;
/// Time between two shifts (s).
constexpr float kShiftTime = 0.25f;
/// Engine braking on the driven wheels with the throttle off (N m each).
constexpr float kEngineBrake = 80.0f;
/// Brake held on every wheel while standing with no pedal pressed (N m).
constexpr float kParkingHold = 400.0f;
/// Rear sideways grip left with the handbrake pulled.
constexpr float kHandbrakeSideGrip = 0.55f;
/// Lift of ResetVehicle (m).
constexpr float kResetLift = 1.6f;
/// Wheels turned by ForceSteeringAngle move this far toward the centre line (m).
constexpr float kForcedSteerNudge = 0.05f;

// Returning the target itself once it is within reach stops the value from swinging around it.
// From 10 toward 12 with a maxDelta of 0.5 the result is 10.5. maxDelta must not be negative, or
// the value moves away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

/// Snaps the follow camera behind the car again, when there is one.
void ResetFollowCamera() {
    if (VehicleCameraController::Instance) VehicleCameraController::Instance->ResetAndUpdateCamera();
}

/// The heading-only rotation of a rotation (yaw about world up).
Quat HeadingOnly(const Quat& q) {
    // The turned forward vector is projected on the ground plane: (0, 0, 1) gives yaw 0 and (1, 0,
    // 0) gives 90 degrees. Pitch and roll drop out. With the nose straight up or down x and z are
    // close to zero, so the heading then means little.
    const Vec3 f = q * platform::kForward;
    const float yaw = std::atan2(f.x, f.z);
    return glm::angleAxis(yaw, platform::kUp);
}

}  // namespace

// Built on the forward component of the velocity, so a sideways slide adds nothing and reversing
// reads as a positive number.
float VehicleController::RealisticSpeed() const { return std::fabs(speed_) * kMphPerMetrePerSecond; }

std::string VehicleController::GearText() const {
    if (gear_ < 0) return "R";
    if (gear_ == 0) return "N";
    return std::to_string(gear_);
}

// The template and wheels must be stored before ApplyFriction, which reads both. The nudge list
// gets one zero per wheel, because PoseWheels indexes it in step with the wheels.
void VehicleController::Setup(const CarTemplate& carTemplate, platform::Rigidbody* body, std::vector<Wheel> carWheels) {
    template_ = carTemplate;
    body_ = body;
    wheels = std::move(carWheels);
    maxSteerAngle = template_.maxSteerAngle;
    steeringAssist = template_.steeringAssist;
    maxForwardSpeed = template_.topSpeedKmh;
    maxDriveForce = template_.maxDriveForce;
    holderNudge_.assign(wheels.size(), 0.0f);
    ApplyFriction();
}

void VehicleController::OnAwake() {
    // The pose at this moment is the one ResetVehicleToStart returns to.
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
    SaveData::onCarChange.Invoke();
    // Remote tuning: a sharper, unassisted car while steering, or the slower alternative set-up.
    if (ZBRemoteConfigData::UseAltCarSettings()) {
        maxSteerAngle = 30.0f;
        steeringAssist = 0.0f;
    }
    if (ZBRemoteConfigData::UseAltCarSpeed()) {
        // The speed is in km/h (125 is about 34.7 m/s). The force is in newtons and becomes a
        // torque cap through the wheel radius: 3500 N on a 0.35 m wheel allows 1225 N m in total.
        maxForwardSpeed = 125.0f;
        maxDriveForce = 3500.0f;
    }
    tireFrictionBalance = ZBRemoteConfigData::TireFriction();
    forceCurveShape = std::clamp(ZBRemoteConfigData::ForceCurve(), 0.0f, 1.0f);
    // The balance and curve shape just read have no effect until they are written into the
    // colliders' friction curves.
    ApplyFriction();
    ForgetLastPosition();
}

void VehicleController::OnEnabled() { ForgetLastPosition(); }

void VehicleController::OnDisabled() {
    // Clears what the last physics step set, so a disabled controller does not leave its wheels
    // driven or braked.
    for (Wheel& w : wheels) {
        if (!w.wheelCollider) continue;
        w.wheelCollider->SetMotorTorque(0);
        w.wheelCollider->SetBrakeTorque(0);
    }
}

void VehicleController::ForgetLastPosition() {
    lastPosition_ = transform().position();
    hasLastPosition_ = true;
}

void VehicleController::OnUpdate() {
    PoseWheels();
    // Distance driven (km) counts into the save; the garage turntable does not count.
    const Vec3 p = transform().position();
    if (!hasLastPosition_) ForgetLastPosition();
    const float moved = glm::length(p - lastPosition_);
    // The last position moves on only past this millimetre, so a slow creep adds up over frames
    // instead of being lost: at 0.4 mm a frame the third frame passes with 1.2 mm.
    if (moved > 0.001f) {
        const float speed = body_ ? glm::length(body_->velocity()) : 0.0f;
        const float driven = DrivenMetres(moved, speed, platform::Time::deltaTime());
        if (!TempData::inGarage && driven > 0.0f)
            SaveData::SetDistanceTravelled(SaveData::DistanceTravelled() + driven * 0.001f);
        // Renewed in the garage too, so what the turntable did there is not counted on leaving.
        lastPosition_ = p;
    }
}

float VehicleController::DrivenMetres(float moved, float speed, float frameSeconds) {
    // A car at rest still shivers on its springs; and a jump in position the body's speed cannot
    // explain is a teleport (a map switch, a reset), not driving.
    if (speed < kRestingSpeed) return 0.0f;
    // Caps the movement by what the speed allows in this frame. At 20 m/s and 0.02 s that is 0.4 m
    // times the slack, so a 500 m jump adds no more than that. A negative frame time counts as
    // zero.
    return std::min(moved, speed * std::max(frameSeconds, 0.0f) * kDrivenSlack);
}

void VehicleController::ApplyFriction() {
    // The front/rear balance shares the grip between the axles; the curve shape says how much of
    // the peak is left once a tyre slides.
    const float balance = std::clamp(tireFrictionBalance, 0.05f, 0.95f);
    // A higher shape means less grip when sliding: 0.3 leaves 70% of the peak. The clamp at 0.9
    // keeps at least 10%, even though OnAwake lets the shape reach 1.
    const float falloff = 1.0f - std::clamp(forceCurveShape, 0.0f, 0.9f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        platform::WheelCollider* wc = wheels[i].wheelCollider;
        if (!wc) continue;
        const bool front = wc->center().z >= 0.0f;
        // The two axle factors add up to 2, so grip moves between the axles: a balance of 0.5
        // gives 1 and 1, while 0.6 gives 1.2 in front and 0.8 behind. It scales sideways grip and
        // leaves the forward curve alone.
        const float axle = front ? 2.0f * balance : 2.0f * (1.0f - balance);
        platform::WheelFrictionCurve fwd = platform::WheelFrictionCurve::Forward();
        fwd.extremumSlip = 0.2f;
        fwd.asymptoteSlip = 0.8f;
        fwd.asymptoteValue = fwd.extremumValue * falloff;
        fwd.stiffness = template_.tireGrip;
        platform::WheelFrictionCurve side = platform::WheelFrictionCurve::Sideways();
        side.asymptoteValue = side.extremumValue * falloff;
        side.stiffness = template_.tireGrip * axle;
        // The curves are rebuilt from the template on each call, so this cut does not pile up over
        // repeated calls and disappears at the first call after the handbrake is released.
        if (frictionHandbrake_ && wheels[i].handbrake) side.stiffness *= kHandbrakeSideGrip;
        wc->SetForwardFriction(fwd);
        wc->SetSidewaysFriction(side);
        for (const GroundMaterial& g : groundMaterials)
            if (!g.physicMaterial.name.empty()) wc->SetGroundGrip(g.physicMaterial.name, g.grip);
    }
}

// Null means no grounds are set, the wheel is in the air or the surface is not listed; the caller
// then adds no ground drag. With duplicate names the first entry wins. The pointer leads into
// groundMaterials and is good until that list changes.
const GroundMaterial* VehicleController::GroundOf(const platform::WheelCollider& wheel) const {
    platform::WheelHit hit;
    if (groundMaterials.empty() || !wheel.GetGroundHit(hit) || !hit.collider) return nullptr;
    const std::string& name = hit.collider->material().name;
    for (const GroundMaterial& g : groundMaterials)
        if (g.physicMaterial.name == name) return &g;
    return nullptr;
}

void VehicleController::UpdateGearbox(float throttle, float dt) {
    const int gears = int(template_.gearRatios.size());
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    // Direction is settled before engine speed and shifts. Throttle back at 5 m/s leaves the
    // forward gear in, and OnFixedUpdate passes no torque until the car is slower than 1 m/s. The
    // last two branches correct a gear that disagrees with the way the car is rolling.
    if (throttle < 0.0f && speed_ < kStandingSpeed) gear_ = -1;
    else if (throttle > 0.0f && (gear_ <= 0) && speed_ > -kStandingSpeed) gear_ = 1;
    else if (gear_ == -1 && speed_ > kStandingSpeed) gear_ = 1;
    else if (gear_ == 0 && std::fabs(speed_) > kStandingSpeed) gear_ = speed_ > 0 ? 1 : -1;

    // Engine speed follows the driven wheels through the current gear.
    float wheelRpm = 0.0f;
    int driven = 0;
    for (const Wheel& w : wheels)
        if (w.drive && w.wheelCollider) {
            wheelRpm += std::fabs(w.wheelCollider->rpm());
            ++driven;
        }
    // Without a driven wheel the mean is 0 rather than a division by zero, and the engine idles.
    wheelRpm = driven ? wheelRpm / float(driven) : 0.0f;
    auto ratioOf = [&](int g) {
        if (g < 0) return template_.reverseRatio;
        if (g == 0) return 0.0f;
        // Gear 3 reads index 2, and a gear above the list uses the last ratio. The template needs
        // at least one forward ratio, since gear 1 would otherwise have no entry to read.
        return template_.gearRatios[std::size_t(std::min(g, gears) - 1)];
    };
    const float ratio = ratioOf(gear_) * template_.finalDrive;
    // With the wheels at 600 rpm, a ratio of 2 and a final drive of 3.5 the engine turns at 4200
    // rpm. Neutral has ratio 0 and so gives idle speed.
    engineRpm_ = std::max(template_.idleRpm, wheelRpm * ratio);
    if (gear_ >= 1 && shiftTimer_ <= 0.0f) {
        // The timer keeps shifts apart. A downshift also needs the lower gear to stay under 1.6
        // times the shift-down speed, so the engine is not thrown to high revs. With a limit of
        // 2000, an engine at 1900 rpm going from ratio 1.5 to 2 would reach 2533, under 3200, and
        // shifts; going to ratio 3 would reach 3800, and it stays.
        if (engineRpm_ > template_.shiftUpRpm && gear_ < gears) {
            ++gear_;
            shiftTimer_ = kShiftTime;
        } else if (gear_ > 1 && wheelRpm * ratioOf(gear_ - 1) * template_.finalDrive < template_.shiftDownRpm * 1.6f &&
                   engineRpm_ < template_.shiftDownRpm) {
            --gear_;
            shiftTimer_ = kShiftTime;
        }
        // Worked out again because the gear may have changed; the torque of this same step has to
        // match the new gear.
        engineRpm_ = std::max(template_.idleRpm, wheelRpm * ratioOf(gear_) * template_.finalDrive);
    }
    // Held exactly at the redline, which is the value OnFixedUpdate tests for when it cuts the
    // torque.
    engineRpm_ = std::min(engineRpm_, template_.redlineRpm);
}

void VehicleController::OnFixedUpdate() {
    // A kinematic body takes no forces, so the whole step is skipped and speed, gear and wheel
    // torques keep their last values.
    if (!body_ || body_->isKinematic()) return;
    const float dt = platform::Time::fixedDeltaTime();
    // Disabled input counts as released controls rather than the last ones held: the wheels
    // straighten and engine braking slows the car.
    const float steer = inputEnabled_ ? std::clamp(steerInput, -1.0f, 1.0f) : 0.0f;
    const float throttle = inputEnabled_ ? std::clamp(throttleInput, -1.0f, 1.0f) : 0.0f;
    const float brake = inputEnabled_ ? std::clamp(brakeInput, 0.0f, 1.0f) : 0.0f;
    const float handbrake = inputEnabled_ ? std::clamp(handbrakeInput, 0.0f, 1.0f) : 0.0f;

    const Quat rot = body_->rotation();
    const Vec3 fwd = rot * platform::kForward;
    const Vec3 up = rot * platform::kUp;
    const Vec3 v = body_->velocity();
    speed_ = glm::dot(v, fwd);
    // At least 1 km/h, so the speed share below does not divide by zero.
    const float topSpeed = std::max(maxForwardSpeed, 1.0f) / kKmhPerMs;

    // Steering: the lock narrows with speed so a full turn at speed stays a sweep, not a spin.
    const float speedShare = std::clamp(std::fabs(speed_) / topSpeed, 0.0f, 1.0f);
    // The root narrows the lock early. With 35 degrees and a factor of 0.4, a quarter of top speed
    // gives 35 * (1 - 0.6 * 0.5) = 24.5 degrees, and top speed gives 14.
    const float lock = maxSteerAngle * (1.0f + (template_.highSpeedSteerFactor - 1.0f) * std::sqrt(speedShare));
    // An angle set by ForceSteeringAngle holds until the first steering input; after that, letting
    // go centres the wheels.
    if (steer != 0.0f) steerForced_ = false;
    const float target = steerForced_ ? forcedSteer_ : steer * lock;
    // The steering speed is in full locks per second: 2 with a 35 degree lock moves at most 1.4
    // degrees in a 0.02 s step.
    steerAngle_ = MoveTowards(steerAngle_, target, template_.steeringSpeed * maxSteerAngle * dt);

    // Handbrake: the rear tyres let go sideways while it is pulled.
    const bool hb = handbrake > 0.1f;
    // The friction curves are rewritten just when the handbrake passes the threshold, not on each
    // step.
    if (hb != frictionHandbrake_) {
        frictionHandbrake_ = hb;
        ApplyFriction();
    }

    UpdateGearbox(throttle, dt);
    const int gears = int(template_.gearRatios.size());
    const float ratio = gear_ < 0   ? template_.reverseRatio
                        : gear_ == 0 ? 0.0f
                                     : template_.gearRatios[std::size_t(std::min(gear_, gears) - 1)];
    float pedal = std::fabs(throttle);
    if ((throttle > 0 && gear_ < 0) || (throttle < 0 && gear_ > 0)) pedal = 0.0f;  // waits for the gear
    const float wheelRadius = std::max(template_.wheelRadius, 0.05f);
    float driveTorque = template_.TorqueAt(engineRpm_) * pedal * ratio * template_.finalDrive * template_.drivetrainEfficiency;
    // Caps the push at the road, force times radius being torque, so a low gear's large ratio
    // cannot exceed the drive force limit.
    driveTorque = std::min(driveTorque, maxDriveForce * wheelRadius);
    // Limiters: forward top speed and the slower reverse.
    const float limit = gear_ < 0 ? template_.reverseSpeedKmh / kKmhPerMs : topSpeed;
    // Full torque up to half a m/s under the limit, none from half a m/s over it.
    driveTorque *= std::clamp(limit + 0.5f - std::fabs(speed_), 0.0f, 1.0f);
    if (engineRpm_ >= template_.redlineRpm) driveTorque = 0.0f;

    // Traction control eases the torque while a driven wheel spins up.
    float maxSlip = 0.0f;
    int driven = 0;
    for (const Wheel& w : wheels) {
        if (!w.drive || !w.wheelCollider) continue;
        ++driven;
        platform::WheelHit hit;
        // A wheel in the air has no ground hit and so does not trigger traction control.
        if (w.wheelCollider->GetGroundHit(hit)) maxSlip = std::max(maxSlip, std::fabs(hit.forwardSlip));
    }
    if (TempData::tractionControlEnabled && pedal > 0.0f) {
        // Torque is cut twice as fast as it returns. In a 0.02 s step the factor falls by 0.1 or
        // rises by 0.05, so it goes from 1 to the floor of 0.25 in eight steps. The floor keeps
        // the car pulling on slippery ground.
        tractionFactor_ = maxSlip > kTractionSlip ? std::max(0.25f, tractionFactor_ - 5.0f * dt)
                                                  : std::min(1.0f, tractionFactor_ + 2.5f * dt);
    } else {
        tractionFactor_ = 1.0f;
    }
    driveTorque *= tractionFactor_;
    // The load drops to 0 when a limiter removes the torque, even with the pedal down. Traction
    // control lowers the torque but not the load.
    engineLoad_ = driveTorque > 0.0f ? pedal : 0.0f;
    const float sign = gear_ < 0 ? -1.0f : 1.0f;

    const bool standing = std::fabs(speed_) < 0.3f && pedal == 0.0f;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Wheel& w = wheels[i];
        platform::WheelCollider* wc = w.wheelCollider;
        if (!wc) continue;
        const bool front = wc->center().z >= 0.0f;
        // Steered wheels behind the centre turn the opposite way, which tightens the turn.
        if (w.steer) wc->SetSteerAngle(front ? steerAngle_ : -steerAngle_);
        float motor = 0.0f;
        // A driven wheel held by the handbrake loses its share, and the others do not take it
        // over: 800 N m over four wheels stays 200 each on the free ones.
        if (w.drive && driven > 0 && !(hb && w.handbrake)) motor = sign * driveTorque / float(driven);
        wc->SetMotorTorque(motor);

        float brakeTorque = 0.0f;
        if (w.brake) brakeTorque = brake * template_.brakeTorque * (front ? 1.0f : 0.75f);
        // Anti-lock: never more than the tyre can pass to the road, less while it locks.
        platform::WheelHit hit;
        if (brakeTorque > 0.0f && wc->GetGroundHit(hit)) {
            const float grip = wc->forwardFriction().extremumValue * wc->forwardFriction().stiffness;
            // Load times grip times radius is the torque the tyre can hold, plus a tenth: 4000 N
            // with grip 1 and a 0.35 m radius allows 1540 N m. Braking slip is negative, hence the
            // sign in the next test.
            brakeTorque = std::min(brakeTorque, hit.force * grip * wc->radius() * 1.1f);
            if (hit.forwardSlip < -kLockSlip) brakeTorque *= 0.5f;
        }
        // Comes after the anti-lock on purpose, so the handbrake can still lock its wheels.
        if (hb && w.handbrake) brakeTorque = std::max(brakeTorque, handbrake * template_.handbrakeTorque);
        if (w.drive && pedal == 0.0f) brakeTorque += kEngineBrake;
        // Takes the larger value instead of adding, so a driven wheel with 80 N m of engine
        // braking is held with 400, not 480.
        if (standing && brake == 0.0f) brakeTorque = std::max(brakeTorque, kParkingHold);
        wc->SetBrakeTorque(brakeTorque);
    }

    // Anti-roll bars: each axle's pair shares its compression difference.
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        for (std::size_t j = i + 1; j < wheels.size(); ++j) {
            platform::WheelCollider* a = wheels[i].wheelCollider;
            platform::WheelCollider* b = wheels[j].wheelCollider;
            // Wheels within 5 cm of each other along the car form an axle. As j starts after i, a
            // pair is handled once.
            if (!a || !b || std::fabs(a->center().z - b->center().z) > 0.05f) continue;
            // A wheel in the air counts as fully extended.
            const float ca = a->isGrounded() ? a->compression() : 0.0f;
            const float cb = b->isGrounded() ? b->compression() : 0.0f;
            // Positive when a is the more compressed: a difference of 0.05 with a bar of 8000
            // gives 400 N. With both wheels down the two forces cancel and leave a pure roll
            // moment; a wheel in the air gets none.
            const float f = (ca - cb) * template_.antiRoll;
            // The more compressed side is lifted, the other pulled down: the body rolls less.
            if (a->isGrounded()) body_->AddForceAtPosition(up * f, a->transform().TransformPoint(a->center()));
            if (b->isGrounded()) body_->AddForceAtPosition(-up * f, b->transform().TransformPoint(b->center()));
        }
    }

    // Air: drag against the motion and a little downforce.
    const float vv = glm::length(v);
    int grounded = 0;
    float groundDrag = 0.0f;
    for (const Wheel& w : wheels)
        if (w.wheelCollider && w.wheelCollider->isGrounded()) {
            ++grounded;
            if (const GroundMaterial* g = GroundOf(*w.wheelCollider)) groundDrag += g->drag;
        }
    // Grows with the square of speed: a coefficient of 0.4 gives 360 N at 30 m/s and 1440 N at 60.
    if (vv > 0.01f) body_->AddForce(-v * vv * template_.dragCoefficient);
    if (grounded > 0) {
        body_->AddForce(-up * template_.downforce * speed_ * speed_);
        // Dividing by the full wheel count weights the drag by the wheels touching. Two of four
        // wheels on a ground with drag 0.4 give 0.2 per second, which for 1200 kg at 10 m/s is
        // 2400 N.
        if (groundDrag > 0.0f && vv > 0.5f) body_->AddForce(-v * body_->mass() * groundDrag / float(wheels.size()));
    }

    // Steering assist: holds the yaw rate near what the steering asks, so slides stay catchable.
    if (steeringAssist > 0.0f && grounded >= 2 && std::fabs(speed_) > 3.0f) {
        float wheelbase = 2.5f;
        float zMin = 1e9f, zMax = -1e9f;
        for (const Wheel& w : wheels)
            if (w.wheelCollider) {
                zMin = std::min(zMin, w.wheelCollider->center().z);
                zMax = std::max(zMax, w.wheelCollider->center().z);
            }
        if (zMax > zMin) wheelbase = zMax - zMin;
        // The yaw rate of a car that rolls without sliding: 10 m/s with 10 degrees of lock and a
        // 2.5 m wheelbase gives about 0.71 rad/s. In reverse the negative speed flips the sign, as
        // it should.
        const float wanted = speed_ * std::tan(glm::radians(steerAngle_)) / wheelbase;
        const float yawRate = glm::dot(body_->angularVelocity(), up);
        const float inertia = body_->inertiaTensor().y;
        // Multiplying by the inertia makes the correction an angular acceleration, alike for light
        // and heavy cars: an error of 0.4 rad/s with an assist of 0.5 gives 0.4 rad/s².
        body_->AddTorque(up * (-(yawRate - wanted) * inertia * steeringAssist * 2.0f));
    }
}

void VehicleController::PoseWheels() {
    holderNudge_.resize(wheels.size(), 0.0f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Wheel& w = wheels[i];
        if (!w.wheelCollider || !w.wheelHolder) continue;
        Vec3 pos;
        Quat rot;
        w.wheelCollider->GetWorldPose(pos, rot);
        const float side = w.wheelCollider->center().x < 0.0f ? -1.0f : 1.0f;
        // Camber: the top of the wheel leans toward the car on both sides.
        const Quat camber = glm::angleAxis(glm::radians(-camber_ * side), platform::kForward);
        // Minus the side sign points toward the centre line: a left wheel moves right and a right
        // wheel moves left.
        const Vec3 nudge = transform().right() * (-side * holderNudge_[i]);
        w.wheelHolder->SetPositionAndRotation(pos + nudge, rot * camber);
        if (w.caliperTransform) {
            // Built from the car's rotation and the steer angle instead of the collider's pose, so
            // the caliper steers with the wheel but does not spin with it.
            const Quat steerOnly = transform().rotation() * glm::angleAxis(glm::radians(w.wheelCollider->steerAngle()), platform::kUp);
            w.caliperTransform->SetPositionAndRotation(pos + nudge, steerOnly * camber);
        }
    }
}

void VehicleController::StopCar() {
    if (!body_) return;
    body_->SetVelocity(Vec3(0.0f));
    body_->SetAngularVelocity(Vec3(0.0f));
}

void VehicleController::StopCarAndSetPosition(const Vec3& position, const Quat& rotation) {
    // An inactive car ignores the request and stays where it is.
    if (!sceneObject().activeInHierarchy()) return;
    StartRoutine(ISetPosition(position, rotation, false));
}

// Position and rotation are taken by value because the routine outlives the call; references could
// dangle after the first wait.
platform::Routine VehicleController::ISetPosition(Vec3 position, Quat rotation, bool repair) {
    co_await platform::NextFrame();
    co_await platform::NextFrame();
    transform().SetPositionAndRotation(position, rotation);
    // The body gets the same pose as the transform, so the two agree before physics runs again.
    if (body_) {
        body_->SetPosition(position);
        body_->SetRotation(rotation);
    }
    ForgetLastPosition();
    if (repair && damage) damage->RepairImmediate();
    co_await platform::NextFrame();
    // The speed is cleared a frame after the move and the camera snaps a frame later still, when
    // the new pose and the stop are both in place.
    StopCar();
    co_await platform::NextFrame();
    onResetCamera.Invoke();
    ResetFollowCamera();
}

// Rights the car where it is: it is lifted, keeps its heading and horizontal speed, and loses
// roll, pitch, vertical speed and spin.
void VehicleController::ResetVehicle() {
    if (!body_) return;
    const Vec3 p = body_->position() + platform::kUp * kResetLift;
    const Quat q = HeadingOnly(body_->rotation());
    transform().SetPositionAndRotation(p, q);
    body_->SetPosition(p);
    body_->SetRotation(q);
    Vec3 v = body_->velocity();
    v.y = 0.0f;
    body_->SetVelocity(v);
    body_->SetAngularVelocity(Vec3(0.0f));
    ForgetLastPosition();
    onResetCamera.Invoke();
    ResetFollowCamera();
}

void VehicleController::ResetVehicleToStart() {
    // Clears held steering buttons, so the car does not start again already turning.
    TempData::steerLeftPressed = false;
    TempData::steerRightPressed = false;
    if (damage) damage->RepairImmediate();
    if (sceneObject().activeInHierarchy()) {
        StartRoutine(ISetPosition(startPosition_, startRotation_, true));
    } else {
        transform().SetPositionAndRotation(startPosition_, startRotation_);
        ForgetLastPosition();
    }
    // For an active car the routine has not moved it yet at this point; it resets the camera again
    // once the car is at the start.
    onResetCamera.Invoke();
    ResetFollowCamera();
}

void VehicleController::ForceSteeringAngle(float degrees) {
    forcedSteer_ = degrees;
    steerForced_ = true;
    // Set along with the target so the wheels jump to the angle instead of turning there over
    // several steps. The angle is not limited to the steering lock.
    steerAngle_ = degrees;
    holderNudge_.resize(wheels.size(), 0.0f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Wheel& w = wheels[i];
        if (!w.wheelCollider) continue;
        if (w.steer) w.wheelCollider->SetSteerAngle(w.wheelCollider->center().z >= 0.0f ? degrees : -degrees);
        holderNudge_[i] = w.steer ? kForcedSteerNudge : 0.0f;
    }
    // Posing at once shows the new angle without waiting for the next frame.
    PoseWheels();
}

void VehicleController::SetRideHeight(float distance) {
    for (Wheel& w : wheels)
        if (w.wheelCollider) w.wheelCollider->SetSuspensionDistance(distance);
}

// Affects the visible wheels and calipers; the colliders keep their pose, so handling does not
// change.
void VehicleController::SetWheelCamber(float degrees) {
    camber_ = degrees;
    PoseWheels();
}

void VehicleController::SetRims(const std::string& rimAddress) {
    platform::Vec4 color{1.0f};
    if (VehicleData::Instance)
        if (VehicleData::Data* data = VehicleData::Instance->GetDataForId(SaveData::CurrentVehicle()))
            color = ColorIds::GetColorForRims(data->CurrentRimColor());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Wheel& w = wheels[i];
        // The old rim goes before the new one has loaded, so the wheel is bare in between. A wheel
        // without a wheelTransform gets no new rim.
        if (platform::SceneObject* old = w.wheelMeshObject.Get()) platform::Assets::ReleaseInstance(old);
        w.wheelMeshObject.Reset();
        if (!w.wheelTransform) continue;
        platform::Ref<platform::SceneObject> self(&sceneObject());
        platform::Transform* parent = w.wheelTransform;
        const bool left = w.wheelCollider && w.wheelCollider->center().x < 0.0f;
        auto op = platform::Assets::InstantiateAsync(rimAddress, {parent, std::nullopt, std::nullopt});
        // Loading may finish after the car is gone. The self reference is tested before this is
        // used, and a rim that arrives too late is released so it does not leak. The colour is
        // captured by value and stays white when the vehicle has no data.
        op->OnCompleted([this, self, i, parent, left, color](platform::AsyncOperation& done) {
            platform::SceneObject* rim = static_cast<platform::InstantiateOperation&>(done).result.Get();
            if (!rim) return;
            if (!self) {
                platform::Assets::ReleaseInstance(rim);
                return;
            }
            rim->transform().SetParent(parent, false);
            rim->transform().SetLocalPosition(Vec3(0.0f));
            rim->transform().SetLocalScale(Vec3(1.0f));
            // The same rim model serves both sides; half a turn about the vertical makes its outer
            // face point outward on the left.
            rim->transform().SetLocalRotation(left ? glm::angleAxis(glm::pi<float>(), platform::kUp) : Quat(1, 0, 0, 0));
            for (platform::MeshRenderer* r : rim->GetComponentsInChildren<platform::MeshRenderer>())
                for (const auto& m : r->materials())
                    if (m) m->SetColor("_Color", color);
            // The wheel list may have become shorter during loading, so the index is checked
            // again.
            if (i < wheels.size()) wheels[i].wheelMeshObject = rim;
        });
    }
}

}  // namespace torvalo::vehicle
