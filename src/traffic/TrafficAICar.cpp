/*
 * Drives a car in fixed steps. Init readies the parts, SetUp puts the car on a road, and MoveCar
 * then does one step: measure speed, advance along road nodes or a junction curve, steer for
 * Target, probe ahead, settle one brake value and feed the wheels. currentNodeIndex counts road
 * nodes or curve points depending on isInJunction. Recycle may clear the car's state, so code that
 * calls it has to stop or test for that. The road keeps its own record of the car, so assignments
 * and removals have to stay paired.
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
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/Road.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"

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
constexpr float kObstacleBrake = 20000.0f;
/// Slow checks run every this many steps.
constexpr int kSlowCheckSteps = 8;
/// Indicator blink half-period (steps).
constexpr int kSignalSteps = 16;
/// Speed the car is sent off with (m/s).
constexpr float kStartSpeed = 5.0f;
/// Sight line reach (m).
constexpr float kSightDistance = 200.0f;
// OverspeedBrake gives 100 plus 90 for each km/h over the limit at first, so 1 km/h over yields
// 190 and leaves the lamp dark, while 2 km/h over yields 280 and lights it.
constexpr float kBrakeLampBrake = 200.0f;

float Now() { return float(platform::Time::time()); }

/// The object a collider stands for: its body's object when it has one.
SceneObject& OwnerOf(platform::Collider& collider) {
    if (platform::Rigidbody* body = collider.attachedRigidbody()) return body->sceneObject();
    return collider.sceneObject();
}

bool IsPartOf(const Transform& part, const Transform& whole) { return &part == &whole || part.IsChildOf(whole); }

}  // namespace

float TrafficAICar::FailedAttemptsFactor(int failedAttempts) {
    // Each failure takes off 5 percent, up to a quarter: 3 attempts give 0.85, 5 or more give
    // 0.75, and a negative count is treated as none.
    return 1.0f - std::min(0.05f * float(std::max(failedAttempts, 0)), 0.25f);
}

float TrafficAICar::OverspeedBrake(float speedKmh, float limitKmh) {
    if (!(speedKmh > limitKmh)) return 0.0f;
    const float e = (speedKmh - limitKmh) * 0.1f;
    // The ramp meets its cap at 10 km/h over: 5 over gives e = 0.5 and a brake of 550, 10 over
    // gives 1000, and anything above stays at 1000.
    return e > 1.0f ? 1000.0f : std::max(e, 0.0f) * 900.0f + 100.0f;
}

float TrafficAICar::SpeedLimit() const {
    float limit = carSetting.limitSpeed * FailedAttemptsFactor(torvalo::TempData::numOfFailedEventAttempts);
    // The factors multiply: with limitSpeed 50 and no failed attempts, a navigation car gets 40,
    // in a junction 28, and in an eased chase outside junctions 16.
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
    // Init may run again on the same car; the flag keeps a second MyReference child from being
    // added.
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
    // MoveCar uses both lamps without null checks behind this flag, so it must be true only when
    // the two exist.
    lightDirection = LightLeft && LightRight;
    for (SceneObject* lamp : {BreakLight, LightLeft, LightRight})
        if (lamp) lamp->SetActive(false);
    delay = platform::Random::value();
    initialised = true;
}

void TrafficAICar::ResetCar() {
    // The road has to drop the car while currentRoad still points to it, because the next line
    // gives up the reference.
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
}

void TrafficAICar::SetUp(Road& road, bool newDirection, std::int32_t newLane) {
    if (road.isDoubleLane && road.IsCarInSameLaneaAhead(newLane, 0, newDirection, this)) newLane = newLane == 0 ? 1 : 0;
    currentRoad = &road;
    direction = newDirection;
    lane = newLane;
    nodes = road.AssignCarToRoad(this, lane, direction);
    // Travel against the node order begins at the last index. The clamp turns the -1 of an empty
    // list into 0.
    currentNodeIndex = direction ? 0 : std::max(int(nodes.size()) - 1, 0);
    if (!isNavigationCar_) {
        bool isEnd = false;
        const Vec3 entry = road.GetLanePos(lane, direction, 0.0f, isEnd);
        const float yaw = (nodes.empty() ? 0.0f : nodes.front()->eulerAngles().y) + (direction ? 0.0f : 180.0f);
        const platform::Quat rotation = platform::EulerToQuat({0.0f, yaw, 0.0f});
        transform().SetPositionAndRotation(entry, rotation);
        if (myRigidbody) {
            myRigidbody->SetPosition(entry);
            myRigidbody->SetRotation(rotation);
            myRigidbody->SetAngularVelocity(Vec3(0.0f));
        }
    }
    distanceToNode = glm::distance(transform().position(), road.Node(currentNodeIndex, direction));
    // The heading is read after the rotation has been set above; read earlier, it would send a
    // reused car off along its old direction.
    if (myRigidbody) myRigidbody->SetVelocity(transform().forward() * kStartSpeed);
}

Vec3 TrafficAICar::Target() const {
    // The clamp keeps the index inside the curve. With neither curve nor road, the target is a
    // point straight ahead, which steers to zero.
    if (isInJunction && !nextMovePoints.empty())
        return nextMovePoints[std::size_t(std::clamp(currentNodeIndex, 0, int(nextMovePoints.size()) - 1))];
    if (const Road* road = currentRoad.Get()) return road->GetLanePosFromNodeIndex(lane, currentNodeIndex, direction);
    return transform().position() + transform().forward();
}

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
    if (status == StatusCar::Undefined) {
        if (Road* road = currentRoad.Get()) road->DeAssignCarToRoad(this);
        currentRoad = nullptr;
        Recycle();
        return;
    }
    // Indicators blink only on request, and nothing asks for them yet.
    if (lightDirection) {
        countTimeToSignal += 1.0f;
        if (countTimeToSignal > float(kSignalSteps)) {
            countTimeToSignal = 0.0f;
            toSignal = !toSignal;
        }
        if (!toSignalLeft && !toSignalRight) {
            LightLeft->SetActive(false);
            LightRight->SetActive(false);
        }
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

    relativeVector = transform().InverseTransformPoint(Target());
    const float length = glm::length(relativeVector);
    // x over length is the sine of the sideways angle: a target 3 to the right and 4 ahead gives
    // 0.6, so a maximum of 30 degrees steers 18. The length check prevents a division by zero when
    // the car sits exactly on its target.
    steer = length > 0.0f ? relativeVector.x / length * carSetting.maxSteerAngle : 0.0f;
    for (Transform* ray : {mRayC1, mRayC2})
        if (ray) ray->SetLocalEulerAngles({0.0f, steer, 0.0f});

    CheckAheadOfCar();

    iRC += 1.0f;
    if (iRC >= float(kSlowCheckSteps)) {
        iRC = 0.0f;
        brake2 = 0.0f;
        if (speed > kStandingSpeed) status = StatusCar::TransitingNormally;
    }
    if (isNavigationCar_) {
        brake = FixedRaycasts();
    } else if (delay < 0.0f) {
        brake = FixedRaycasts();
        // Adding 1 instead of assigning it keeps the remainder, so probes come about one second
        // apart: -0.01 becomes 0.99. Between probes brake keeps its last value and feeds the
        // maximum below, so a brake lasts at least until the next probe.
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

    brake = std::max({brake2, brake, HeldBrake()});
    brake = std::max(brake, OverspeedBrake(speed, SpeedLimit()));
    if (BreakLight) BreakLight->SetActive(brake > kBrakeLampBrake);

    // Drive falls in a straight line to zero at limitSpeed: with carPower 10 it is 300 at rest and
    // 150 at half the limit. The reduced limit from SpeedLimit acts through the brake, not here.
    const float drive = carSetting.limitSpeed > 0.0f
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
        // Indices 0 and 1 are the front pair, which steers and takes the drive, so the FR, FL, BR,
        // BL order of wCollider must hold.
        if (i < 2) {
            wc->SetMotorTorque(drive);
            wc->SetSteerAngle(steer);
        }
        if (wheel[i]) {
            Vec3 p;
            platform::Quat q;
            wc->GetWorldPose(p, q);
            wheel[i]->SetPositionAndRotation(p, q);
        }
    }
    if (wheelsTransforms.backRight2 && wheelsTransforms.backLeft2 && wheelsTransforms.backRight) {
        wheelsTransforms.backRight2->SetRotation(wheelsTransforms.backRight->rotation());
        wheelsTransforms.backLeft2->SetRotation(wheelsTransforms.backRight->rotation());
    }
    if (carSetting.carSteer) carSetting.carSteer->SetLocalEulerAngles(steerCurAngle - Vec3(0.0f, 0.0f, steer));

    if (status == StatusCar::WaitingForAnotherVehicleToPass) {
        SceneObject* ahead = behind.Get();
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
    // With five nodes, forward travel ends on stepping to 4 and backward travel on stepping to -1.
    // Backward travel may start at 4 because its first step already brings it to 3. With fewer
    // than two nodes the road ends on the first step.
    if (currentNodeIndex < 0 || currentNodeIndex > count - 2) {
        road->DeAssignCarToRoad(this);
        if (road->IsAtJunction(direction)) {
            Road* next = road;
            // The search works on copies so that lane and direction stay unchanged when it throws
            // or finds nothing.
            std::int32_t nextLane = lane;
            bool nextDirection = direction;
            std::vector<Vec3> points;
            bool found = false;
            try {
                found = road->NavigateJunction(nextLane, nextDirection, next, points);
            } catch (const std::exception& e) {
                platform::Log::Error("TrafficAICar: no exit chosen at the end of road " + road->sceneObject().name + ": " +
                                     e.what());
                // The car was taken off the road above, so it is put back before leaving;
                // currentRoad still names this road.
                road->AssignCarToRoad(this, lane, direction);
                return;
            }
            // An empty curve counts as failure too, since there would be no points to follow. The
            // old road has already let go of the car, so currentRoad is cleared before Recycle to
            // avoid a second removal.
            if (!found || !next || points.empty()) {
                currentRoad = nullptr;
                Recycle();
                return;
            }
            lane = nextLane;
            direction = nextDirection;
            currentRoad = next;
            // The car is entered on the next road before it drives the curve. Until StepAlongTurn
            // finishes, currentNodeIndex counts curve points while nodes already belongs to the
            // road beyond.
            nodes = next->AssignCarToRoad(this, lane, direction);
            nextMovePoints = std::move(points);
            currentNodeIndex = 0;
            isInJunction = true;
            road = next;
        } else {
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

void TrafficAICar::StepAlongTurn(float reach) {
    if (distanceToNode > reach) return;
    distanceToNode = glm::distance(transform().position(), Target());
    ++currentNodeIndex;
    // A curve of four points ends when the index reaches 4. The index then goes back to meaning a
    // road node and restarts at the end where the car enters the new road.
    if (currentNodeIndex < int(nextMovePoints.size())) return;
    isInJunction = false;
    nextMovePoints.clear();
    currentNodeIndex = direction ? 0 : std::max(int(nodes.size()) - 1, 0);
}

Vec3 TrafficAICar::RayMid() const {
    if (mRayC1 && mRayC2) return (mRayC1->position() + mRayC2->position()) * 0.5f;
    return transform().position();
}

void TrafficAICar::CheckAheadOfCar() {
    if (!mRayC1 || !mRayC2) return;
    RaycastHit hit;
    const Vec3 forward = mRayC1->forward();
    // The rays are tried in order and stop at the first that hits, so hit describes that ray
    // alone.
    const bool any = Physics::Raycast(RayMid(), forward, kAheadRay, hit, kRaycastMask) ||
                     Physics::Raycast(mRayC1->position(), forward, kAheadSideRay, hit, kRaycastMask) ||
                     Physics::Raycast(mRayC2->position(), mRayC2->forward(), kAheadSideRay, hit, kRaycastMask);
    if (!any || !hit.collider) {
        behind = nullptr;
        return;
    }
    SceneObject& other = OwnerOf(*hit.collider);
    if ((other.tag == "Car" || other.tag == "Player") && IsTravellimgSameDirection(other.transform())) {
        behind = &other;
        brake = kCarAheadBrake;
    }
}

float TrafficAICar::FixedRaycasts() {
    if (!mRayC1 || !mRayC2) return 0.0f;
    const float length = speed < 3.0f ? kProbeSlow : kProbeFast;
    RaycastHit hit;
    const bool any = Physics::Raycast(RayMid(), mRayC1->forward(), length, hit, kRaycastMask) ||
                     Physics::Raycast(mRayC1->position(), mRayC1->forward(), length, hit, kRaycastMask) ||
                     Physics::Raycast(mRayC2->position(), mRayC2->forward(), length, hit, kRaycastMask);
    if (!any || !hit.collider) return 0.0f;
    SceneObject& other = OwnerOf(*hit.collider);
    lastHitRaycast = &other;
    if (hit.collider->sceneObject().name.find("SpeedTrap") != std::string::npos) return 0.0f;
    // A standing car reacts only to other traffic cars and copies a waiting or traffic-light
    // status from them; anything else asks for no brake.
    if (speed < kStandingSpeed) {
        const auto* car = other.GetComponent<TrafficAICar>();
        if (!car) return 0.0f;
        status = car->status == StatusCar::WaitingForAnotherVehicleToPass || car->status == StatusCar::StoppedAtTrafficLights
                     ? car->status
                     : StatusCar::TransitingNormally;
    }
    if (hit.distance < 1.0f || speed < 0.5f) return kObstacleBrake;
    // This equals 108 times speed over distance: 20 km/h at 2 m gives 1080. Distances under 1 m
    // were handled above, which also keeps the divisor away from zero.
    return 3.0f / hit.distance * 6.0f * (speed * 6.0f);
}

void TrafficAICar::SelfDestructWhenAwayFromThePlayer() {
    // The player's car is looked up when the reference is empty; if there is still none, the car
    // is handed back at once without counting checks.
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
    // A line that hits nothing counts as not seeing: sight is proven by hitting the target itself,
    // and whatever stands in between takes the hit first.
    if (!Physics::Linecast(from, to, hit, kRaycastMask) || !hit.collider || hit.distance > kSightDistance) return false;
    return IsPartOf(hit.collider->transform(), target) || IsPartOf(OwnerOf(*hit.collider).transform(), target);
}

bool TrafficAICar::IsTravellimgSameDirection(const Transform& other) const {
    return glm::dot(transform().forward(), other.forward()) > 0.5f;
}

void TrafficAICar::OnDestroy() {
    if (Road* road = currentRoad.Get()) road->DeAssignCarToRoad(this);
    currentRoad = nullptr;
    if (TrafficController* owner = tSystem.Get()) {
        // Both lists are purged so that neither keeps an entry for a destroyed car, whether it was
        // in use or pooled.
        std::erase(owner->activeCarList, this);
        std::erase(owner->pooledCars, this);
    }
}

void TrafficAICar::ToggleLights(bool isDay) {
    if (frontLights) frontLights->SetActive(!isDay);
}

}  // namespace Zebrik::Traffic
