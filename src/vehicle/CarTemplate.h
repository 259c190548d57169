#pragma once
// A car's driving and body set-up as data: read from "cars/NAME.json" in the asset folder.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/VehicleIds.h"
#include "platform/core/MathTypes.h"

namespace torvalo::vehicle {

/// One wheel of a template.
struct CarTemplateWheel {
    /// Mount point in the car's space (m): the wheel centre at full compression.
    platform::Vec3 position{0.0f};
    bool steer = false;
    bool drive = false;
    bool brake = true;
    bool handbrake = false;
};

/// One point of the engine's torque curve.
struct TorquePoint {
    float rpm = 0.0f;
    float torque = 0.0f;  ///< N m
};

/// A camera placement relative to the car (m, car axes).
struct CameraRig {
    platform::Vec3 followOffset{0.0f, 2.4f, -6.5f};
    platform::Vec3 lookAtOffset{0.0f, 1.0f, 0.0f};
    float fieldOfView = 60.0f;  ///< degrees
};

struct CarTemplate {
    std::string name;
    float mass = 1500.0f;                          ///< kg
    platform::Vec3 centerOfMass{0.0f, 0.4f, 0.0f};  ///< car space (m)
    platform::Vec3 bodySize{1.9f, 0.8f, 4.6f};      ///< lower body box (m)
    float bodyHeight = 0.35f;                        ///< underside above the car origin (m)
    platform::Vec3 cabinSize{1.6f, 0.55f, 2.2f};    ///< cabin on top of the body (m)
    float cabinOffset = -0.2f;                       ///< cabin centre along the car (m)

    float wheelRadius = 0.34f;  ///< m
    float wheelWidth = 0.25f;   ///< m
    float wheelMass = 20.0f;    ///< kg
    std::vector<CarTemplateWheel> wheels;

    float suspensionDistance = 0.2f;  ///< m
    float spring = 35000.0f;          ///< N/m
    float damper = 4500.0f;           ///< N s/m
    float targetPosition = 0.5f;      ///< rest point, fraction of travel
    float antiRoll = 8000.0f;         ///< N/m per axle

    std::vector<TorquePoint> torqueCurve;  ///< rising rpm
    float idleRpm = 900.0f;
    float redlineRpm = 6500.0f;
    float shiftUpRpm = 6000.0f;
    float shiftDownRpm = 2800.0f;
    std::vector<float> gearRatios;  ///< forward gears, first gear first
    float reverseRatio = 3.2f;
    float finalDrive = 3.2f;
    float drivetrainEfficiency = 0.85f;
    float topSpeedKmh = 240.0f;       ///< forward limiter (km/h)
    float reverseSpeedKmh = 40.0f;    ///< km/h
    float maxDriveForce = 12000.0f;   ///< total drive force at the tyres (N)

    float brakeTorque = 3000.0f;      ///< per wheel at full brake (N m)
    float handbrakeTorque = 4000.0f;  ///< per handbrake wheel (N m)
    float maxSteerAngle = 35.0f;      ///< degrees, at standstill
    float highSpeedSteerFactor = 0.3f;  ///< share of the angle left at top speed
    float steeringSpeed = 4.0f;       ///< full locks per second
    float steeringAssist = 0.3f;      ///< 0..1 yaw damping that keeps slides catchable
    float tireGrip = 1.0f;            ///< friction curve stiffness
    float dragCoefficient = 0.45f;    ///< air drag force = this x v² (N)
    float downforce = 0.6f;           ///< downward force = this x v² (N)

    CameraRig camera;
    CameraRig closeCamera{{0.0f, 1.6f, -4.5f}, {0.0f, 0.9f, 0.0f}, 60.0f};

    /// Reads a template from JSON text; throws CarTemplateError naming the source, the field and
    /// the reason.
    static CarTemplate Parse(const std::string& text, const std::string& source);
    /// The asset address of a car's template.
    static std::string AddressOf(VehicleIds::Ids id);
    /// Reads the car's template from the asset folder; nullopt with the reason when missing or bad.
    static std::optional<CarTemplate> Load(VehicleIds::Ids id, std::string& error);
    /// The car's template, else the starter car's (logging why); throws only when even that is bad.
    static CarTemplate LoadOrDefault(VehicleIds::Ids id);
    /// Engine torque at an rpm (N m), linear between the curve's points, 0 outside them.
    float TorqueAt(float rpm) const;
};

/// A template that cannot be used: the message names the file, the field and the fault.
class CarTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace torvalo::vehicle
