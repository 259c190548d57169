#pragma once
// The player car's driving: engine, automatic gearbox, brakes, steering and the helpers that keep
// it drivable, on top of the wheel colliders. The player vehicle manager drives it through
// OnAwake, OnEnabled, OnUpdate (each frame), OnFixedUpdate (each physics step) and OnDisabled.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/GroundMaterial.h"
#include "vehicle/Wheel.h"

namespace platform {
class Rigidbody;
}

namespace torvalo::vehicle {

class VehicleDamage;

class VehicleController : public platform::Behaviour {
public:
    /// mph per m/s.
    static constexpr float kMphPerMetrePerSecond = 2.237f;

    /// -1 full left .. 1 full right.
    float steerInput = 0.0f;
    /// -1..1; negative drives backwards.
    float throttleInput = 0.0f;
    /// 0..1.
    float brakeInput = 0.0f;
    /// 0..1; locks the rear and lets it slide.
    float handbrakeInput = 0.0f;

    bool IsInputEnabled() const { return inputEnabled_; }
    /// Inputs count as 0 until EnableInput (events, menus).
    void DisableInput() { inputEnabled_ = false; }
    void EnableInput() { inputEnabled_ = true; }

    /// Along the car's heading (m/s, negative in reverse).
    float speed() const { return speed_; }
    /// |speed| in mph.
    float RealisticSpeed() const;
    /// Current steering angle of the front wheels (degrees).
    float steerAngle() const { return steerAngle_; }
    /// Steering lock at standstill (degrees).
    float maxSteerAngle = 35.0f;
    /// 0..1: how much the car's yaw is held to what the steering asks.
    float steeringAssist = 0.3f;
    /// Forward limiter (km/h).
    float maxForwardSpeed = 240.0f;
    /// Total drive force the tyres may get (N).
    float maxDriveForce = 10000.0f;
    /// Share of the grip on the front axle (0.5 balanced, lower understeers).
    float tireFrictionBalance = 0.5f;
    /// How far the tyre's force falls past its peak (0 not at all .. 1 to nothing).
    float forceCurveShape = 0.2f;
    std::vector<Wheel> wheels;
    /// Grounds with their own grip and drag, matched by physics material name.
    std::vector<GroundMaterial> groundMaterials;

    /// Gear for the HUD: -1 reverse, 0 neutral, 1.. forward.
    int gear() const { return gear_; }
    /// "R", "N", "1", "2" ...
    std::string GearText() const;
    /// Engine speed (rpm).
    float engineRpm() const { return engineRpm_; }
    /// Last throttle actually applied, 0..1 (for the sound).
    float engineLoad() const { return engineLoad_; }
    /// Traction control's share of the drive torque left (1 = no cut).
    float tractionFactor() const { return tractionFactor_; }
    const CarTemplate& carTemplate() const { return template_; }
    platform::Rigidbody* rigidbody() const { return body_; }
    VehicleDamage* damage = nullptr;

    /// Raised when the vehicle camera should snap behind the car again.
    platform::Event<> onResetCamera;

    /// Wires the car built from a template (called by the builder before OnAwake).
    void Setup(const CarTemplate& carTemplate, platform::Rigidbody* body, std::vector<Wheel> carWheels);

    void OnAwake();
    void OnEnabled();
    void OnUpdate();
    void OnFixedUpdate();
    void OnDisabled();

    /// Zeroes linear and angular velocity.
    void StopCar();
    /// An active car only: after two frames takes the pose, zeroes its velocity the next frame and
    /// resets the camera the frame after.
    void StopCarAndSetPosition(const platform::Vec3& position, const platform::Quat& rotation);
    /// Lifts the car 1.6 m, keeps only its heading, zeroes vertical and angular velocity.
    void ResetVehicle();
    /// Back to the pose of OnAwake, repaired.
    void ResetVehicleToStart();
    /// Steerable wheels take the angle at once (those behind the middle turn the other way).
    void ForceSteeringAngle(float degrees);
    /// Suspension travel of every wheel (m).
    void SetRideHeight(float distance);
    /// Rolls each wheel holder about the forward axis (degrees; mirrored on the left).
    void SetWheelCamber(float degrees);
    /// Replaces every rim with a copy of the rim prefab at this asset address.
    void SetRims(const std::string& rimAddress);

    /// The start pose held at OnAwake.
    const platform::Vec3& startPosition() const { return startPosition_; }
    const platform::Quat& startRotation() const { return startRotation_; }
    float wheelCamber() const { return camber_; }

private:
    platform::Routine ISetPosition(platform::Vec3 position, platform::Quat rotation, bool repair);
    void PoseWheels();
    void ApplyFriction();
    void UpdateGearbox(float throttle, float dt);
    const GroundMaterial* GroundOf(const platform::WheelCollider& wheel) const;
    void ForgetLastPosition();
    /// The part of a frame's movement (m) that counts as driven: none below walking pace, and no
    /// more than the body's speed (m/s) explains over the frame (s).
    static float DrivenMetres(float moved, float speed, float frameSeconds);
    /// Below this speed (m/s) the car is at rest and its jitter is not distance.
    static constexpr float kRestingSpeed = 0.5f;
    /// How much more than speed × frame time a frame may add (the speed is sampled once a frame).
    static constexpr float kDrivenSlack = 1.5f;

    CarTemplate template_;
    platform::Rigidbody* body_ = nullptr;
    bool inputEnabled_ = true;
    float speed_ = 0.0f;
    float steerAngle_ = 0.0f;
    float forcedSteer_ = 0.0f;
    bool steerForced_ = false;
    int gear_ = 1;
    float shiftTimer_ = 0.0f;
    float engineRpm_ = 0.0f;
    float engineLoad_ = 0.0f;
    float tractionFactor_ = 1.0f;
    float camber_ = 0.0f;
    bool frictionHandbrake_ = false;
    std::vector<float> holderNudge_;          // sideways nudge toward the centre line (m)
    platform::Vec3 startPosition_{0.0f};
    platform::Quat startRotation_{1, 0, 0, 0};
    platform::Vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
};

}  // namespace torvalo::vehicle
