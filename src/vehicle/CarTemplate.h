#pragma once
// A car's driving and body set-up as data: read from "cars/NAME.json" in the asset folder.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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

/// The family a body's shape comes from; each adds the parts that make it what it is.
enum class BodyStyle {
    Sedan,      ///< three boxes: bonnet, cabin, boot
    Coupe,      ///< two doors, a sloping roof
    Hatchback,  ///< short, the roof runs to the tail
    Sports,     ///< low with a fastback roof
    Supercar,   ///< a low wedge, cab forward, side intakes and an engine cover
    Muscle,     ///< long bonnet with a scoop, short boot
    Classic,    ///< narrow body, separate mudguards, running boards, upright grille
    Suv,        ///< tall, upright, high off the ground
    Pickup,     ///< cab and an open load bed
    Truck,      ///< a road tractor: long bonnet, tall sleeper cab, chrome stacks, open chassis
    Monster,    ///< a pickup on a bare frame high above huge wheels
    OpenWheel,  ///< a racer: nose cone, side pods, wings, the driver in the open
};

/// The body's shape: its style and the numbers that bend the profile.
struct CarBodyShape {
    BodyStyle style = BodyStyle::Sedan;
    float roofLength = 0.6f;   ///< roof length as a share of the cabin's base length
    float roofShift = 0.0f;    ///< roof centre ahead of the cabin base's centre (m; negative: fastback)
    float roofTaper = 0.85f;   ///< roof width as a share of the cabin's base width
    float wedge = 0.08f;       ///< how much lower the body's top is at the nose than at the tail (m)
    float noseSlope = 0.3f;    ///< how far back the nose's top edge sits from its face (m)
    float tailSlope = 0.15f;   ///< the same at the tail (m)
    float bedLength = 0.0f;    ///< open bed or bare chassis behind the cabin (m; 0 none)
    float archFlare = 0.03f;   ///< wheel arch lips standing out of the sides (m)
    float spoiler = 0.0f;      ///< rear wing height above the tail (m; 0 none)
    bool bullBar = false;      ///< tubular guard across the nose
    bool lightBar = false;     ///< roof light bar with alternating lamps
    bool roofRack = false;
    bool hoodScoop = false;
    bool openCockpit = false;  ///< no roof: the driver sits in the open
    bool roundLamps = false;   ///< round headlamps instead of slim ones
};

/// The style's name in templates ("sedan", "openwheel", ...).
std::string_view BodyStyleName(BodyStyle style);
/// The style with that name, or nullopt.
std::optional<BodyStyle> BodyStyleFromName(std::string_view name);

/// How a traffic or chased car drives the roads, for the template's own mass: the numbers the
/// traffic car's preparation scales when it makes the body heavier.
struct CarTrafficSetting {
    float limitSpeed = 30.0f;  ///< km/h
    float carPower = 120.0f;   ///< front-wheel drive torque is carPower x 30 (N m) from standstill
    float brakePower = 8.0f;   ///< brake torque per unit of brake command (N m)
    float springs = 25000.0f;  ///< suspension spring (N/m)
    float dampers = 1500.0f;   ///< suspension damper (N s/m)
    /// A livery the car always wears (a taxi's yellow); without one each copy draws its paint.
    std::optional<platform::Vec3> paint;
};

struct CarTemplate {
    std::string name;
    float mass = 1500.0f;                          ///< kg
    platform::Vec3 centerOfMass{0.0f, 0.4f, 0.0f};  ///< car space (m)
    platform::Vec3 bodySize{1.9f, 0.8f, 4.6f};      ///< lower body box (m)
    float bodyHeight = 0.35f;                        ///< underside above the car origin (m)
    platform::Vec3 cabinSize{1.6f, 0.55f, 2.2f};    ///< cabin on top of the body (m)
    float cabinOffset = -0.2f;                       ///< cabin centre along the car (m)
    CarBodyShape bodyShape;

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

    /// Present on templates that drive the roads (traffic cars, the chased car).
    std::optional<CarTrafficSetting> traffic;

    CameraRig camera;
    CameraRig closeCamera{{0.0f, 1.6f, -4.5f}, {0.0f, 0.9f, 0.0f}, 60.0f};

    /// Reads a template from JSON text; throws CarTemplateError naming the source, the field and
    /// the reason. A catalogue car's name must be a car id; other cars (traffic, the chased car)
    /// need only a name.
    static CarTemplate Parse(const std::string& text, const std::string& source, bool catalogueCar = true);
    /// Reads a template that is not a catalogue car ("cars/ChaseCar.json", "cars/traffic/Van.json");
    /// its name must match the file's. nullopt with the reason when missing or bad.
    static std::optional<CarTemplate> LoadFile(const std::string& address, std::string& error);
    /// The chased car's template.
    static constexpr std::string_view kChaseCarAddress = "cars/ChaseCar.json";
    /// Every traffic car template there is ("cars/traffic/NAME.json"); a map names the ones its
    /// traffic uses.
    static const std::vector<std::string>& TrafficAddresses();
    /// Every template that is not a catalogue car: the chased car, then the traffic cars.
    static std::vector<std::string> ExtraAddresses();
    /// The asset address of a car's template.
    static std::string AddressOf(VehicleIds::Ids id);
    /// Reads the car's template from the asset folder; nullopt with the reason when missing or bad.
    static std::optional<CarTemplate> Load(VehicleIds::Ids id, std::string& error);
    /// The car's template, else the starter car's (logging why); throws only when even that is bad.
    static CarTemplate LoadOrDefault(VehicleIds::Ids id);
    /// Reads the templates the game cannot do without (the listed cars' and the chased car's);
    /// the first fault's message, or nullopt when all are sound. Traffic cars are not among them:
    /// a bad one is left out of the traffic.
    static std::optional<std::string> CheckOwnTemplates(const std::vector<VehicleIds::Ids>& cars);
    /// Engine torque at an rpm (N m), linear between the curve's points, 0 outside them.
    float TorqueAt(float rpm) const;
};

/// A template that cannot be used: the message names the file, the field and the fault.
class CarTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace torvalo::vehicle
