/*
 * Builds a traffic car's physics parts and drives it along road lanes and junction curves.
 * Configure makes the wheel colliders and ray origins and must come before Init, which applies the
 * centre of mass it works out; SetUp then puts the car on a road. From there each MoveCar call
 * advances along the route, steers at Target, looks ahead with rays, and turns the strongest brake
 * request and the drive into wheel torques. currentNodeIndex counts road nodes, or curve points
 * while isInJunction is set. A car with no way on, or standing too long, goes through Recycle back
 * to its controller, and ResetCar clears it for reuse.
 */
#include "traffic/TrafficAICar.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "data/TempData.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/Road.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidbodyInterpolation.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"

namespace Zebrik::Traffic {

using platform::Physics;
using platform::RaycastHit;
using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

namespace {

/// A node or curve point counts as reached within this distance (m).
constexpr float kNodeReached = 0.5f;
constexpr float kCurvePointReached = 3.0f;
/// Ray lengths (m): the car-ahead check, its side rays, and the obstacle probe slow and fast.
constexpr float kAheadRay = 7.0f;
constexpr float kAheadSideRay = 5.0f;
constexpr float kProbeSlow = 2.0f;
constexpr float kProbeFast = 3.0f;
constexpr float kCarAheadBrake = 2000.0f;
// The brake constants are commands, not torques: MoveCar keeps the largest one and multiplies it
// by brakePower for each wheel.
constexpr float kObstacleBrake = 20000.0f;
/// Slow checks run every this many steps.
constexpr int kSlowCheckSteps = 8;
/// Indicator blink half-period (steps).
constexpr int kSignalSteps = 16;
/// Speed the car is sent off with (m/s).
constexpr float kStartSpeed = 5.0f;
/// Sight line reach (m).
constexpr float kSightDistance = 200.0f;
// OverspeedBrake starts at 100 and passes 200 at about 1.1 km/h over the limit, so a very slight
// excess does not light the lamps.
constexpr float kBrakeLampBrake = 200.0f;
/// A rammed car holds this brake command.
constexpr float kRammedBrake = 1000.0f;

float Now() { return float(platform::Time::time()); }

/// The object a collider stands for: its body's object when it has one.
SceneObject& OwnerOf(platform::Collider& collider) {
    // Hits often land on a child collider, while the tag and the components looked for sit on the
    // body's object.
    if (platform::Rigidbody* body = collider.attachedRigidbody()) return body->sceneObject();
    return collider.sceneObject();
}

bool IsPartOf(const Transform& part, const Transform& whole) { return &part == &whole || part.IsChildOf(whole); }

/// The first object of that name below `root` (depth first), or null.
Transform* FindBelow(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->sceneObject().name == name) return child;
        if (Transform* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

/// The nose probe: from this far ahead of the front wheels, back toward the car (m).
constexpr float kProbeReach = 4.0f;
constexpr float kRayHeight = 0.8f;
/// The ray origins stand this far inside the nose (m).
constexpr float kRayInset = 0.15f;
/// Without a collider to probe, the origins stand this far ahead of the front wheels (m).
constexpr float kRayFallback = 0.6f;
/// The probe runs on a layer nothing else uses, far below the world.
constexpr int kProbeLayer = 31;
/// Steering lock from the wheelbase (degrees per metre) and its bounds.
constexpr float kSteerPerWheelbase = 12.0f;

/// Distance from `from` along `direction` to the car's hull, laid out alone (none without a hull).
std::optional<float> ProbeHull(const SceneObject& car, const Vec3& from, const Vec3& direction, float reach) {
    const auto* hull = car.GetComponent<platform::MeshCollider>();
    if (!hull || hull->vertices().empty()) return std::nullopt;
    // The copy stands alone and unrotated, so a car-local point and direction become world values
    // by adding this offset alone.
    const Vec3 away(0.0f, -10000.0f, 0.0f);
    SceneObject* probe = SceneObject::Create("ConfigureProbe");
    probe->SetLayer(kProbeLayer);
    probe->transform().SetPosition(away);
    auto* copy = probe->AddComponent<platform::MeshCollider>();
    if (hull->convex()) copy->SetConvexPoints(hull->vertices());
    else copy->SetTriangles(hull->vertices(), hull->indices());
    RaycastHit hit;
    const bool found = Physics::Raycast(away + from, direction, reach, hit, 1u << kProbeLayer);
    // Disabled right away, so that another car probed at the same spot cannot hit this copy even
    // if its destruction takes effect later.
    copy->SetEnabled(false);
    SceneObject::Destroy(probe);
    if (!found) return std::nullopt;
    return hit.distance;
}

}  // namespace

// Returns false before touching the physics when one of the four main wheels cannot be found. It
// can be run again: the body is then already heavy, so the scale is 1 and the settings are not
// multiplied twice, and rays and wheel colliders are reused or replaced by name.
bool TrafficAICar::Configure(const torvalo::vehicle::CarTemplate& wheelShape) {
    CarWheelsTransform& w = wheelsTransforms;
    struct Slot {
        Transform** mesh;
        const char* name;
    };
    // Only empty slots are searched for, so wheels assigned beforehand are kept.
    for (const Slot& slot : {Slot{&w.frontRight, "FR"}, Slot{&w.frontLeft, "FL"}, Slot{&w.backRight, "BR"}, Slot{&w.backLeft, "BL"}})
        if (!*slot.mesh) *slot.mesh = FindBelow(transform(), slot.name);
    // The second rear axle is optional; MoveCar turns its wheels only when both are present.
    if (!w.backRight2) w.backRight2 = transform().Find("BR2");
    if (!w.backLeft2) w.backLeft2 = transform().Find("BL2");
    if (!w.frontRight || !w.frontLeft || !w.backRight || !w.backLeft) {
        platform::Log::Error("wheelsTransforms absent in inspector");
        return false;
    }

    // A heavy body sits steady when rammed; the numbers that move it grow with it.
    auto* body = sceneObject().GetComponent<platform::Rigidbody>();
    if (!body) body = sceneObject().AddComponent<platform::Rigidbody>();
    // The lower bound of 1 keeps the division below from failing on a massless body.
    const float templateMass = std::max(body->mass(), 1.0f);
    const float heavy = std::max(templateMass, kMinMass);
    // If the mass has to be doubled, the scale is 2, and power, brakes, springs and dampers double
    // with it. Acceleration and ride height then stay as they were set for the lighter body.
    const float scale = heavy / templateMass;
    body->SetMass(heavy);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    carSetting.carPower *= scale;
    carSetting.brakePower *= scale;
    carSetting.springs *= scale;
    carSetting.dampers *= scale;

    const Vec3 front = w.frontRight->localPosition();
    float rayZ = front.z + kRayFallback;
    // The ray runs backward from 4 m ahead of the front wheels. With the wheels at z = 1.3 it
    // starts at 5.3; a hit after 3.2 m puts the nose at 2.1 and the ray origins at 1.95.
    if (const auto d = ProbeHull(sceneObject(), {0.0f, kRayHeight, front.z + kProbeReach}, -platform::kForward, kProbeReach))
        rayZ = front.z + kProbeReach - *d - kRayInset;
    else
        platform::Log::Error("Adicione um collider e então tente novamente");
    const float halfTrack = std::abs(front.x);
    for (int side : {-1, 1}) {
        const char* name = side < 0 ? "RayC1" : "RayC2";
        Transform* ray = transform().Find(name);
        // Ray objects left from an earlier run are moved instead of added a second time.
        if (!ray) ray = &SceneObject::Create(name, &transform())->transform();
        ray->SetLocalPosition({float(side) * halfTrack, kRayHeight, rayZ});
        (side < 0 ? mRayC1 : mRayC2) = ray;
    }

    const float wheelbase = glm::distance(front, w.backRight->localPosition());
    // Longer cars get more lock, as they need it for the same curve. A wheelbase of 4 m gives 48
    // degrees, while 2.6 m gives 31.2 and is raised to the lower bound of 35.
    carSetting.maxSteerAngle = std::floor(std::clamp(kSteerPerWheelbase * wheelbase, 35.0f, 72.0f));

    // The order matters: Init fills wheel in the same order, and MoveCar treats the first two
    // entries as the front axle.
    Transform* meshes[] = {w.frontRight, w.frontLeft, w.backRight, w.backLeft};
    Vec3 centre(0.0f);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string name = meshes[i]->sceneObject().name + " - WheelCollider";
        if (Transform* old = transform().Find(name)) SceneObject::Destroy(&old->sceneObject());
        SceneObject* holder = SceneObject::Create(name, &transform());
        auto* wc = holder->AddComponent<platform::WheelCollider>();
        // A wheel mesh may sit deeper in the hierarchy, so its position is taken through world
        // space into that of the car's root.
        const Vec3 mount = transform().InverseTransformPoint(meshes[i]->position());
        torvalo::vehicle::CarBuilder::ConfigureWheel(*wc, wheelShape, mount);
        // Set after ConfigureWheel, so that the car's own scaled stiffness and damping replace the
        // template's while the rest of the spring stays.
        platform::JointSpring spring = wc->suspensionSpring();
        spring.spring = carSetting.springs;
        spring.damper = carSetting.dampers;
        wc->SetSuspensionSpring(spring);
        wCollider[i] = wc;
        // Sums the points at the bottom of the wheels. Their average lies between the axles at
        // about ground level, and a centre of mass that low resists tipping over.
        centre += Vec3(mount.x, mount.y - wc->radius(), mount.z);
    }
    shiftCentre = centre * 0.25f;
    return true;
}

namespace {

}  // namespace

namespace {

// The weights need not add up to 1, because TrafficColour divides the range by their total.
struct PaintShare {
    platform::Vec4 colour;
    float weight;  ///< share of the cars on the road
};

/// What a street full of cars is painted in, by share.
constexpr PaintShare kStreetPaints[] = {
    {{0.88f, 0.88f, 0.86f, 1}, 0.24f},  // white
    {{0.06f, 0.06f, 0.07f, 1}, 0.19f},  // black
    {{0.36f, 0.37f, 0.39f, 1}, 0.17f},  // grey
    {{0.66f, 0.68f, 0.70f, 1}, 0.11f},  // silver
    {{0.12f, 0.22f, 0.52f, 1}, 0.09f},  // blue
    {{0.62f, 0.07f, 0.06f, 1}, 0.08f},  // red
    {{0.45f, 0.36f, 0.25f, 1}, 0.04f},  // brown and beige
    {{0.14f, 0.34f, 0.20f, 1}, 0.03f},  // green
    {{0.85f, 0.62f, 0.10f, 1}, 0.02f},  // yellow and gold
    {{0.88f, 0.38f, 0.08f, 1}, 0.02f},  // orange
    {{0.40f, 0.12f, 0.16f, 1}, 0.01f},  // maroon
};

}  // namespace

platform::Vec4 TrafficAICar::TrafficColour(float u) {
    float total = 0.0f;
    for (const PaintShare& p : kStreetPaints) total += p.weight;
    float at = std::clamp(u, 0.0f, 1.0f) * total;
    for (const PaintShare& p : kStreetPaints) {
        if (at < p.weight) return p.colour;
        at -= p.weight;
    }
    // Reached when u is 1 or when rounding leaves a small remainder after the last entry.
    return std::end(kStreetPaints)[-1].colour;
}

void TrafficAICar::DrawPaint() {
    if (!bodyPaint) return;
    // A fixed livery wins over the random street colour.
    bodyPaint->SetColor("_Color", livery ? *livery : TrafficColour(platform::Random::value()));
}

float TrafficAICar::FailedAttemptsFactor(int failedAttempts) {
    // Each failed attempt takes off 5 percent, down to 75 percent at five or more; a negative
    // count is treated as none.
    return 1.0f - std::min(0.05f * float(std::max(failedAttempts, 0)), 0.25f);
}

// The command jumps to 100 just above the limit, then grows with the excess: 5 km/h over gives
// 550, and 10 or more gives 1000. Because it starts above zero, even a tiny excess brakes.
float TrafficAICar::OverspeedBrake(float speedKmh, float limitKmh) {
    if (!(speedKmh > limitKmh)) return 0.0f;
    const float e = (speedKmh - limitKmh) * 0.1f;
    return e > 1.0f ? 1000.0f : std::max(e, 0.0f) * 900.0f + 100.0f;
}

// The factors multiply. A limitSpeed of 60 with two failed attempts gives 54, a navigation car
// gets 43.2 of that, and 30.24 inside a junction. The junction factor and the chase factor never
// apply together.
float TrafficAICar::SpeedLimit() const {
    float limit = carSetting.limitSpeed * FailedAttemptsFactor(torvalo::TempData::numOfFailedEventAttempts);
    if (isNavigationCar_) {
        limit *= 0.8f;
        if (isInJunction)
            limit *= 0.7f;
        else if (TrafficHooks::ChaseIsCurrent() && TrafficHooks::ChaseEasySlowDown())
            limit *= 0.4f;
    }
    return limit;
}

void TrafficAICar::Init() {
    // Init may run again on a reused car, so the helper object is made only once.
    if (!madeReference_) {
        wheel = {wheelsTransforms.frontRight, wheelsTransforms.frontLeft, wheelsTransforms.backRight,
                 wheelsTransforms.backLeft};
        SceneObject* reference = SceneObject::Create("MyReference", &transform());
        const float frontZ = wheelsTransforms.frontRight ? wheelsTransforms.frontRight->localPosition().z : 0.0f;
        reference->transform().SetLocalPosition({0.0f, 0.0f, 0.6f * frontZ});
        myReference = &reference->transform();
        madeReference_ = true;
    }
    tSystem = TrafficController::Instance;
    myRigidbody = sceneObject().GetComponent<platform::Rigidbody>();
    timeStoped = Now();
    if (myRigidbody) myRigidbody->SetCenterOfMass(shiftCentre);
    status = StatusCar::TransitingNormally;
    // MoveCar uses both indicator lamps without a null check when this is set, so it takes both to
    // turn signalling on.
    lightDirection = LightLeft && LightRight;
    for (SceneObject* lamp : {BreakLight, LightLeft, LightRight})
        if (lamp) lamp->SetActive(false);
    // A random phase keeps cars that start together from casting their obstacle rays in the same
    // step.
    delay = platform::Random::value();
    initialised = true;
    if (!nightToken_ && TrafficHooks::addNightToggle) {
        // The callback holds a Ref and looks the car up on each call, so it does nothing once the
        // car is gone.
        platform::Ref<TrafficAICar> self(this);
        nightToken_ = TrafficHooks::addNightToggle([self](bool isDay) {
            if (TrafficAICar* car = self.Get()) car->ToggleLights(isDay);
        });
    }
    // Applies the present state at once, without waiting for the next toggle.
    ToggleLights(TrafficHooks::IsDay());
}

void TrafficAICar::ResetCar() {
    // The car leaves its road's list before the link is dropped, since currentRoad is the only way
    // back to that list.
    if (Road* road = currentRoad.Get()) road->DeAssignCarToRoad(this);
    currentRoad = nullptr;
    status = StatusCar::TransitingNormally;
    behind = nullptr;
    nodes.clear();
    nextMovePoints.clear();
    relativeVector = Vec3(0.0f);
    steerCurAngle = Vec3(0.0f);
    shiftCentre = Vec3(0.0f, -0.05f, 0.0f);
    direction = false;
    isInJunction = false;
    countC = 0;
    toSignal = toSignalLeft = toSignalRight = false;
    distanceToNode = brake = steer = speed = motorTorque = iRC = brake2 = countTimeToSignal = 0.0f;
    timeStoped = Now();
    // Whatever drove the car before leaves nothing behind: no torque, spin or motion.
    for (platform::WheelCollider* wc : wCollider)
        if (wc) wc->ResetState();
    if (myRigidbody) {
        myRigidbody->SetVelocity(Vec3(0.0f));
        myRigidbody->SetAngularVelocity(Vec3(0.0f));
    }
    for (SceneObject* lamp : {BreakLight, LightLeft, LightRight})
        if (lamp) lamp->SetActive(false);
    // A negative time means not rammed; IsRammed tests for it.
    rammedUntil_ = -1.0f;
}

void TrafficAICar::SetUp(Road& road, bool newDirection, std::int32_t newLane) {
    // Starts in the other lane when the road reports a car in the wanted one; that other lane is
    // not checked in turn.
    if (road.isDoubleLane && road.IsCarInSameLaneaAhead(newLane, 0, newDirection, this)) newLane = newLane == 0 ? 1 : 0;
    currentRoad = &road;
    direction = newDirection;
    lane = newLane;
    nodes = road.AssignCarToRoad(this, lane, direction);
    // The node list is used in the same order for both directions. With 6 nodes a forward car
    // starts at index 0 and a reverse car at 5; an empty list gives 0.
    currentNodeIndex = direction ? 0 : std::max(int(nodes.size()) - 1, 0);
    // A navigation car keeps its place and heading, and joins the road from where it stands.
    if (!isNavigationCar_) {
        bool isEnd = false;
        const Vec3 entry = road.GetLanePos(lane, direction, 0.0f, isEnd);
        const float yaw = (nodes.empty() ? 0.0f : nodes.front()->eulerAngles().y) + (direction ? 0.0f : 180.0f);
        const platform::Quat rotation = platform::EulerToQuat({0.0f, yaw, 0.0f});
        transform().SetPositionAndRotation(entry, rotation);
        // The body gets the same pose as the transform, so physics does not carry on from the old
        // place.
        if (myRigidbody) {
            myRigidbody->SetPosition(entry);
            myRigidbody->SetRotation(rotation);
        }
    }
    distanceToNode = glm::distance(transform().position(), road.Node(currentNodeIndex, direction));
    if (myRigidbody) {
        myRigidbody->SetAngularVelocity(Vec3(0.0f));
        // Comes after the rotation, because the starting velocity follows the car's new forward
        // direction.
        myRigidbody->SetVelocity(transform().forward() * kStartSpeed);
    }
}

// Picks the point to steer at: the curve point in a junction, otherwise the lane position at the
// current node. With neither it is a point straight ahead, which gives zero steering.
Vec3 TrafficAICar::Target() const {
    if (isInJunction && !nextMovePoints.empty())
        return nextMovePoints[std::size_t(std::clamp(currentNodeIndex, 0, int(nextMovePoints.size()) - 1))];
    if (const Road* road = currentRoad.Get()) return road->GetLanePosFromNodeIndex(lane, currentNodeIndex, direction);
    return transform().position() + transform().forward();
}

// Callers have to return right after this, since the car may already be reset and switched off.
void TrafficAICar::Recycle() {
    if (TrafficController* owner = tSystem.Get()) {
        owner->RecycleTraffic(*this);
        return;
    }
    ResetCar();
    sceneObject().SetActive(false);
}

void TrafficAICar::MoveCar() {
    if (TrafficHooks::EventWaitingToPlay()) return;
    if (status == StatusCar::Blocked || !initialised) return;
    // An Undefined status works as a request to take the car off the road.
    if (status == StatusCar::Undefined) {
        if (Road* road = currentRoad.Get()) road->DeAssignCarToRoad(this);
        currentRoad = nullptr;
        Recycle();
        return;
    }
    // Indicators blink while a turn is asked for.
    if (lightDirection) {
        countTimeToSignal += 1.0f;
        // The count has to pass 16, so the lamps change every 17th step.
        if (countTimeToSignal > float(kSignalSteps)) {
            countTimeToSignal = 0.0f;
            toSignal = !toSignal;
        }
        // A rammed car blinks both sides, whatever turn was signalled.
        const bool hazards = IsRammed();
        LightLeft->SetActive((toSignalLeft || hazards) && toSignal);
        LightRight->SetActive((toSignalRight || hazards) && toSignal);
    }
    speed = myRigidbody ? glm::length(myRigidbody->velocity()) * SpeedModifier() : 0.0f;

    // Advancing may hand the car back (no way on): it then has nothing more to do this step.
    if (isInJunction) {
        distanceToNode = glm::distance(transform().position(), Target());
        NavigateJunction();
    } else {
        if (Road* road = currentRoad.Get())
            distanceToNode = glm::distance(transform().position(), road->GetLanePosFromNodeIndex(lane, currentNodeIndex, direction));
        CheckIfCouldAdvanceToNextNode();
    }
    if (!initialised || !sceneObject().activeSelf()) return;

    // Target is asked again here, because the advance above may have moved on to another point or
    // road.
    relativeVector = transform().InverseTransformPoint(Target());
    const float length = glm::length(relativeVector);
    // The sideways share of the distance sets the angle: a target 30 degrees to the right has a
    // share of 0.5, so a lock of 48 gives 24 degrees.
    steer = length > 0.0f ? relativeVector.x / length * carSetting.maxSteerAngle : 0.0f;
    // The ray origins turn with the steering, so the probes look into the bend instead of straight
    // off the road.
    for (Transform* ray : {mRayC1, mRayC2})
        if (ray) ray->SetLocalEulerAngles({0.0f, steer, 0.0f});

    CheckAheadOfCar();

    iRC += 1.0f;
    if (iRC >= float(kSlowCheckSteps)) {
        iRC = 0.0f;
        brake2 = 0.0f;
        if (speed > kStandingSpeed) status = StatusCar::TransitingNormally;
    }
    // Navigation cars probe every step. Others do so about once per second of fixed time, and in
    // between brake carries over from earlier steps.
    if (isNavigationCar_) {
        brake = FixedRaycasts();
    } else if (delay < 0.0f) {
        brake = FixedRaycasts();
        delay += 1.0f;
    } else {
        delay -= platform::Time::fixedDeltaTime();
    }
    if (speed < kStandingSpeed) {
        if (Now() - timeStoped > kStuckSeconds) {
            Recycle();
            return;
        }
    } else {
        timeStoped = Now();
    }

    // Brake requests are not added up; the strongest one wins.
    brake = std::max({brake2, brake, HeldBrake()});
    brake = std::max(brake, OverspeedBrake(speed, SpeedLimit()));
    const bool rammed = IsRammed();
    if (rammed) {
        brake = std::max(brake, kRammedBrake);
        timeStoped = Now();  // standing after a ram is not being stuck
    }
    if (BreakLight) BreakLight->SetActive(brake > kBrakeLampBrake);

    // Drive fades evenly with speed: at 45 of a limit of 60 a quarter is left, and at the limit
    // none. A limit of zero gives no drive and avoids the division.
    const float drive = rammed ? 0.0f
                        : carSetting.limitSpeed > 0.0f
                            ? carSetting.carPower * 30.0f * (1.0f - std::clamp(speed / carSetting.limitSpeed, 0.0f, 1.0f))
                            : 0.0f;
    motorTorque = drive;
    for (std::size_t i = 0; i < wCollider.size(); ++i) {
        platform::WheelCollider* wc = wCollider[i];
        if (!wc) continue;
        if (brake != 0.0f) {
            wc->SetMotorTorque(0.0f);
            wc->SetBrakeTorque(brake * carSetting.brakePower);
        } else {
            wc->SetBrakeTorque(0.0f);
        }
        // Only the front pair steers and drives; the rear wheels just brake.
        if (i < 2) {
            wc->SetMotorTorque(drive);
            wc->SetSteerAngle(steer);
        }
        if (wheel[i]) {
            Vec3 p;
            platform::Quat q;
            // The visible wheel follows the collider's pose, which includes suspension travel,
            // steering and spin.
            wc->GetWorldPose(p, q);
            wheel[i]->SetPositionAndRotation(p, q);
        }
    }
    if (wheelsTransforms.backRight2 && wheelsTransforms.backLeft2 && wheelsTransforms.backRight) {
        // The second rear axle has no colliders of its own, so its wheels copy the rotation of the
        // first.
        wheelsTransforms.backRight2->SetRotation(wheelsTransforms.backRight->rotation());
        wheelsTransforms.backLeft2->SetRotation(wheelsTransforms.backRight->rotation());
    }
    if (carSetting.carSteer) carSetting.carSteer->SetLocalEulerAngles(steerCurAngle - Vec3(0.0f, 0.0f, steer));

    if (status == StatusCar::WaitingForAnotherVehicleToPass) {
        SceneObject* ahead = behind.Get();
        // The car ahead may have been destroyed or switched off when recycled; waiting for it then
        // ends.
        if (!ahead || !ahead->activeInHierarchy()) {
            behind = nullptr;
            status = StatusCar::TransitingNormally;
        }
    }
}

void TrafficAICar::CheckIfCouldAdvanceToNextNode() {
    if (distanceToNode > kNodeReached) return;
    Road* road = currentRoad.Get();
    if (!road) return;
    currentNodeIndex += direction ? 1 : -1;
    const int count = int(nodes.size());
    // With 6 nodes a forward car leaves the road once index 4 is reached, and a reverse car once
    // index 0 is.
    if (currentNodeIndex < 0 || currentNodeIndex > count - 2) {
        road->DeAssignCarToRoad(this);
        if (road->IsAtJunction(direction)) {
            // These go in as the present road, lane and direction and come back as the chosen
            // exit.
            Road* next = road;
            std::int32_t nextLane = lane;
            bool nextDirection = direction;
            std::vector<Vec3> points;
            bool found = false;
            try {
                found = road->NavigateJunction(nextLane, nextDirection, next, points);
            } catch (const std::exception& e) {
                platform::Log::Error("TrafficAICar: no exit chosen at the end of road " + road->sceneObject().name + ": " +
                                     e.what());
                // The car was already taken off the list above, so it is entered again;
                // currentRoad still names this road.
                road->AssignCarToRoad(this, lane, direction);
                return;
            }
            if (!found || !next || points.empty()) {
                // Cleared before Recycle, so that ResetCar does not take the car off the same road
                // a second time.
                currentRoad = nullptr;
                Recycle();
                return;
            }
            lane = nextLane;
            direction = nextDirection;
            currentRoad = next;
            // The car is listed on the next road from the moment it enters the curve, and nodes
            // already belongs to that road while it turns.
            nodes = next->AssignCarToRoad(this, lane, direction);
            // Has to come before the next line, which moves the points away.
            SignalTurn(points);
            nextMovePoints = std::move(points);
            currentNodeIndex = 0;
            isInJunction = true;
            road = next;
        } else {
            // A plain continuation keeps both lane and direction.
            Road* next = road->GetNextRoad(direction);
            if (!next) {
                currentRoad = nullptr;
                Recycle();
                return;
            }
            currentRoad = next;
            nodes = next->AssignCarToRoad(this, lane, direction);
            currentNodeIndex = direction ? 0 : std::max(int(nodes.size()) - 1, 0);
            road = next;
        }
    }
    road->UpdateCarHeldData(this, lane, currentNodeIndex, direction);
}

void TrafficAICar::NavigateJunction() { StepAlongTurn(kCurvePointReached); }

// Passes at most one curve point per call. After the last point it ends the turn and sets
// currentNodeIndex back to road nodes, at the end where the new direction enters.
void TrafficAICar::StepAlongTurn(float reach) {
    if (distanceToNode > reach) return;
    distanceToNode = glm::distance(transform().position(), Target());
    ++currentNodeIndex;
    if (currentNodeIndex < int(nextMovePoints.size())) return;
    isInJunction = false;
    nextMovePoints.clear();
    toSignalLeft = toSignalRight = false;
    currentNodeIndex = direction ? 0 : std::max(int(nodes.size()) - 1, 0);
}

bool TrafficAICar::IsRammed() const { return rammedUntil_ >= 0.0f && Now() < rammedUntil_; }

// Starts or prolongs the rammed state, in which MoveCar holds the brake and cuts the drive. The
// horn sounds only on the first hit, not on those that follow while the state lasts.
void TrafficAICar::Rammed(const Vec3& closingVelocity) {
    const bool already = IsRammed();
    rammedUntil_ = Now() + kRammedSeconds;
    if (myRigidbody) {
        // The vertical part is dropped so that the push does not lift the car. VelocityChange
        // ignores mass, so the raised body mass does not weaken it.
        const Vec3 shove(closingVelocity.x * kRamShove, 0.0f, closingVelocity.z * kRamShove);
        myRigidbody->AddForce(shove, platform::ForceMode::VelocityChange);
    }
    if (!already && TrafficHooks::playHorn) TrafficHooks::playHorn(transform().position());
}

void TrafficAICar::OnCollisionEnter(const platform::Collision& collision) {
    if (isNavigationCar_ || !initialised || !collision.collider) return;
    if (OwnerOf(*collision.collider).tag != "Player") return;
    // The player's car's velocity relative to this one: the way it drives in.
    const Vec3 closing = collision.relativeVelocity;
    if (glm::length(closing) < kRamSpeed) return;
    Rammed(closing);
}

void TrafficAICar::SignalTurn(const std::vector<Vec3>& curve) {
    toSignalLeft = toSignalRight = false;
    if (curve.size() < 2) return;
    Vec3 leave = curve.back() - curve[curve.size() - 2];
    leave.y = 0.0f;
    if (glm::length(leave) < 1e-3f) return;
    const Vec3 forward = transform().forward();
    // The horizontal right-hand side of the car: forward (0, 0, 1) gives (1, 0, 0). An exit along
    // (0.8, 0, 0.6) then scores 0.8 and signals right.
    const Vec3 right(forward.z, 0.0f, -forward.x);
    // Leaving at more than 30 degrees to either side of the way in.
    const float side = glm::dot(glm::normalize(leave), right);
    toSignalRight = side > 0.5f;
    toSignalLeft = side < -0.5f;
    // The lamp starts lit with a fresh count, so the signal shows without waiting for the next
    // change.
    toSignal = true;
    countTimeToSignal = 0.0f;
}

bool TrafficAICar::Probe(std::initializer_list<Physics::Ray> probes, RaycastHit& hit) const {
    // The probes start just inside the nose, so they can never meet the car's own body from outside:
    // the world skips it instead of testing the rays against the hull on every step.
    const platform::Rigidbody* own = myRigidbody && myRigidbody->inWorld() ? myRigidbody : nullptr;
    return Physics::RaycastFirst(probes, hit, kRaycastMask, own) >= 0;
}

Vec3 TrafficAICar::RayMid() const {
    if (mRayC1 && mRayC2) return (mRayC1->position() + mRayC2->position()) * 0.5f;
    return transform().position();
}

void TrafficAICar::CheckAheadOfCar() {
    if (!mRayC1 || !mRayC2) return;
    RaycastHit hit;
    const Vec3 forward = mRayC1->forward();
    const bool any = Probe({{RayMid(), forward, kAheadRay},
                            {mRayC1->position(), forward, kAheadSideRay},
                            {mRayC2->position(), mRayC2->forward(), kAheadSideRay}},
                           hit);
    if (!any || !hit.collider) {
        behind = nullptr;
        return;
    }
    SceneObject& other = OwnerOf(*hit.collider);
    // Oncoming and crossing cars are left out here; only one heading roughly the same way counts
    // as a car to follow.
    if ((other.tag == "Car" || other.tag == "Player") && IsTravellimgSameDirection(other.transform())) {
        // behind holds the car in front, the one this car is behind.
        behind = &other;
        brake = kCarAheadBrake;
    }
}

float TrafficAICar::FixedRaycasts() {
    if (!mRayC1 || !mRayC2) return 0.0f;
    // The probe reaches 2 m below a speed of 3, and 3 m from there on.
    const float length = speed < 3.0f ? kProbeSlow : kProbeFast;
    RaycastHit hit;
    const bool any = Probe({{RayMid(), mRayC1->forward(), length},
                            {mRayC1->position(), mRayC1->forward(), length},
                            {mRayC2->position(), mRayC2->forward(), length}},
                           hit);
    if (!any || !hit.collider) return 0.0f;
    SceneObject& other = OwnerOf(*hit.collider);
    lastHitRaycast = &other;
    // Speed traps are recognised by the name of the collider's own object and do not slow the car.
    if (hit.collider->sceneObject().name.find("SpeedTrap") != std::string::npos) return 0.0f;
    if (speed < kStandingSpeed) {
        // A standing car is held only by another traffic car; anything else in the way returns no
        // brake. It copies that car's waiting status, so the reason for a stop passes back along a
        // queue.
        const auto* car = other.GetComponent<TrafficAICar>();
        if (!car) return 0.0f;
        status = car->status == StatusCar::WaitingForAnotherVehicleToPass || car->status == StatusCar::StoppedAtTrafficLights
                     ? car->status
                     : StatusCar::TransitingNormally;
    }
    if (hit.distance < 1.0f || speed < 0.5f) return kObstacleBrake;
    // Works out as 108 times speed over distance: at speed 10 with 2 m left it gives 540. Closer
    // than 1 m, or nearly standing, the full obstacle brake above applies instead.
    return 3.0f / hit.distance * 6.0f * (speed * 6.0f);
}

// Recycles the car after kFarChecks checks in a row find it both far away and without a line of
// sight. One check that finds it near or in sight starts the count again, and without a player it
// goes at once.
void TrafficAICar::SelfDestructWhenAwayFromThePlayer() {
    if (!player.Get()) {
        if (Transform* car = TrafficHooks::PlayerCar()) player = &car->sceneObject();
    }
    SceneObject* target = player.Get();
    if (!target) {
        Recycle();
        return;
    }
    const float distance = glm::distance(transform().position(), target->transform().position());
    if (distance >= kFarDistance && !InTheFieldOfVision(transform(), target->transform())) {
        if (++countC >= kFarChecks) Recycle();
    } else {
        countC = 0;
    }
}

bool TrafficAICar::InTheFieldOfVision(const Transform& source, const Transform& target) {
    const Vec3 from = source.position() + platform::kUp;
    const Vec3 to = target.position() + platform::kUp;
    RaycastHit hit;
    // Tests a sight line one unit above both positions, without regard to viewing angle. The first
    // thing hit must belong to the target, so an empty line also gives false.
    if (!Physics::Linecast(from, to, hit, kRaycastMask) || !hit.collider || hit.distance > kSightDistance) return false;
    return IsPartOf(hit.collider->transform(), target) || IsPartOf(OwnerOf(*hit.collider).transform(), target);
}

bool TrafficAICar::IsTravellimgSameDirection(const Transform& other) const {
    // The dot product of the two forward vectors is above 0.5 when they are less than 60 degrees
    // apart.
    return glm::dot(transform().forward(), other.forward()) > 0.5f;
}

TrafficAICar::~TrafficAICar() { LeaveNightToggle(); }

// Clears the token afterwards, so the second call, from the destructor after OnDestroy, does
// nothing.
void TrafficAICar::LeaveNightToggle() {
    if (nightToken_ && TrafficHooks::removeNightToggle) TrafficHooks::removeNightToggle(nightToken_);
    nightToken_ = {};
}

void TrafficAICar::OnDestroy() {
    LeaveNightToggle();
    if (Road* road = currentRoad.Get()) road->DeAssignCarToRoad(this);
    currentRoad = nullptr;
    if (TrafficController* owner = tSystem.Get()) {
        // The controller's lists hold plain pointers, so the car must be removed from both before
        // it goes.
        std::erase(owner->activeCarList, this);
        std::erase(owner->pooledCars, this);
    }
}

void TrafficAICar::ToggleLights(bool isDay) {
    if (frontLights) frontLights->SetActive(!isDay);
}

}  // namespace Zebrik::Traffic
