/*
 * Steers the player's car by setting the shared TempData driving flags once a frame. LateUpdate is
 * the driver: it finds a lane through PickRoad when there is no route, moves the target on with
 * Advance, then turns the angle and speed towards Target into flags. The route is either a node of
 * road_ or, while turn_ holds points, a curve through a junction, and the curve comes first.
 * Losing the route is normal: road_ goes null and a later frame picks again from where the car
 * stands.
 */
#include "traffic/PlayerAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "data/TempData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Road.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficHooks.h"

namespace Zebrik::Traffic {

using platform::Transform;
using platform::Vec3;
using torvalo::TempData;

namespace {

/// Steering is held while the target lies more than this off the car's nose (degrees).
constexpr float kSteerDeadband = 3.0f;
/// A target farther than this (m) means the car left its lane: it picks a road again.
constexpr float kLost = 35.0f;
/// Asking for drive this long below 2 km/h (s) counts as stuck; then it backs out this long.
constexpr float kStuckSeconds = 4.0f;
constexpr float kReverseSeconds = 1.8f;

// Speed along the car's nose, so reversing reads negative and sideways sliding adds nothing; 10
// m/s forward gives 36. A car without a Rigidbody reads 0.
float SpeedKmh(const Transform& car) {
    const auto* body = car.sceneObject().GetComponent<platform::Rigidbody>();
    return body ? glm::dot(body->velocity(), car.forward()) * 3.6f : 0.0f;
}

/// Something tagged as a car (or any solid but the ground) in the way ahead.
bool BlockedAhead(const Transform& car) {
    const Vec3 forward = car.forward();
    // Starting 3 m ahead of the car's origin lets the ray reach 17 m from it, and the 0.8 m lift
    // keeps it off a flat road.
    const Vec3 from = car.position() + Vec3(0.0f, 0.8f, 0.0f) + forward * 3.0f;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(from, forward, PlayerAutopilot::kLookAhead, hit)) return false;
    if (!hit.collider) return false;
    // The collider may sit on a child object, so the tag is read from the object that carries the
    // body, if there is one.
    const platform::Rigidbody* body = hit.collider->attachedRigidbody();
    const platform::SceneObject& other = body ? body->sceneObject() : hit.collider->sceneObject();
    if (other.transform().IsChildOf(car) || &other == &car.sceneObject()) return false;
    return other.tag == "Car";
}

}  // namespace

void PlayerAutopilot::Release() {
    TempData::acceleratePressed = TempData::brakePressed = TempData::handbrakePressed = false;
    TempData::steerLeftPressed = TempData::steerRightPressed = false;
}

// LateUpdate returns at once when not engaged, so flags still pressed must be cleared here.
void PlayerAutopilot::Engage(bool on) {
    engaged = on;
    if (!on) Release();
}

// With neither curve nor road this returns the world origin, so callers check for a route first.
Vec3 PlayerAutopilot::Target() const {
    if (!turn_.empty()) return turn_[std::min(turnIndex_, turn_.size() - 1)];
    if (const Road* road = road_.Get()) return road->GetLanePosFromNodeIndex(lane_, node_, direction_);
    return Vec3(0.0f);
}

bool PlayerAutopilot::PickRoad(const Transform& car) {
    const SpacialPartitioner* cells = SpacialPartitioner::Instance;
    if (!cells) return false;
    const Vec3 at = car.position(), forward = car.forward();
    float best = std::numeric_limits<float>::infinity();
    road_ = nullptr;
    turn_.clear();
    for (const Container& cell : cells->partitions) {
        for (const auto& ref : cell.roads) {
            Road* road = ref.Get();
            if (!road || road->nodePoints.size() < 2) continue;
            const int count = int(road->nodePoints.size());
            for (bool direction : {true, false}) {
                for (int i = 0; i < count; ++i) {
                    const Vec3 p = road->GetLanePosFromNodeIndex(0, i, direction);
                    const int next = direction ? i + 1 : i - 1;
                    // The last node in a direction has no node after it, so it gives no heading to
                    // compare.
                    if (next < 0 || next >= count) continue;
                    Vec3 along = road->GetLanePosFromNodeIndex(0, next, direction) - p;
                    along.y = 0.0f;
                    if (glm::length(along) < 0.1f) continue;
                    const float facing = glm::dot(glm::normalize(along), forward);
                    // Facing the wrong way costs up to 80 m: a lane point 2 m away running against
                    // the car scores 82 and loses to one 10 m away running with it, which scores
                    // 10.
                    const float score = glm::distance(p, at) + 40.0f * (1.0f - facing);
                    if (score < best) {
                        best = score;
                        road_ = road;
                        direction_ = direction;
                        node_ = next;  // head for the node after the nearest
                    }
                }
            }
        }
    }
    lane_ = 0;
    return road_.Get() != nullptr;
}

void PlayerAutopilot::Advance() {
    if (!turn_.empty()) {
        if (++turnIndex_ < turn_.size()) return;
        turn_.clear();
        // The curve ends at the new road's entry: drive for the node after it.
        if (const Road* road = road_.Get()) {
            const int count = int(road->nodePoints.size());
            node_ = direction_ ? std::min(1, count - 1) : std::max(count - 2, 0);
        }
        return;
    }
    Road* road = road_.Get();
    if (!road) return;
    const int count = int(road->nodePoints.size());
    // On a five-node road, positive travel leaves after node 4 and negative travel after node 0.
    node_ += direction_ ? 1 : -1;
    if (node_ >= 0 && node_ < count) return;
    if (!road->IsAtJunction(direction_)) {
        Road* next = road->GetNextRoad(direction_);
        road_ = next;
        if (next) node_ = direction_ ? std::min(1, int(next->nodePoints.size()) - 1) : std::max(int(next->nodePoints.size()) - 2, 0);
        return;
    }
    // The junction call writes through references, so it gets copies; the members change only once
    // an exit is found.
    std::int32_t lane = lane_;
    bool direction = direction_;
    Road* next = road;
    std::vector<Vec3> points;
    bool found = false;
    try {
        found = road->NavigateJunction(lane, direction, next, points);
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("Autopilot: no exit at the end of road ") + road->sceneObject().name + ": " + e.what());
    }
    if (!found || !next) {
        road_ = nullptr;  // a dead end: pick again from where the car stands
        return;
    }
    // road_ is already the exit road while the curve is being driven; node_ is set for it when the
    // curve runs out.
    road_ = next;
    direction_ = direction;
    lane_ = lane;
    turn_ = std::move(points);
    turnIndex_ = 0;
}

void PlayerAutopilot::LateUpdate() {
    if (!engaged) return;
    Transform* car = TrafficHooks::PlayerCar();
    if (!car || TempData::gamePaused) {
        Release();
        return;
    }
    const float dt = float(platform::Time::deltaTime());
    if ((!road_.Get() && turn_.empty()) || glm::distance(Target(), car->position()) > kLost) PickRoad(*car);
    if (!road_.Get() && turn_.empty()) {
        Release();
        return;
    }
    // Curve points can lie closer together than kReach, so several may be passed in one frame; the
    // limit of four keeps very short roads from looping on.
    for (int guard = 0; guard < 4 && glm::distance(Target(), car->position()) < kReach; ++guard) Advance();

    const Vec3 local = car->InverseTransformPoint(Target());
    // Zero is dead ahead and positive is to the right; a target equally far ahead and to the right
    // gives 45 degrees.
    const float angle = glm::degrees(std::atan2(local.x, local.z));
    const float speed = SpeedKmh(*car);
    float want = !turn_.empty() || std::abs(angle) > 25.0f ? kTurnKmh : kCruiseKmh;
    if (BlockedAhead(*car)) want = 0.0f;

    Release();
    if (reverseFor_ > 0.0f) {
        // Backing out: reverse with the wheel turned away from where it wants to go.
        reverseFor_ -= dt;
        TempData::brakePressed = true;
        (angle > 0.0f ? TempData::steerLeftPressed : TempData::steerRightPressed) = true;
        return;
    }
    TempData::steerRightPressed = angle > kSteerDeadband;
    TempData::steerLeftPressed = angle < -kSteerDeadband;
    // The gap between the two thresholds lets the car coast instead of flickering between pedals:
    // at 45 km/h wanted, it drives below 43 and brakes above 51.
    TempData::acceleratePressed = speed < want - 2.0f;
    TempData::brakePressed = speed > want + 6.0f || (want == 0.0f && speed > 1.0f);
    // Any frame without drive, or at 2 km/h or more, restarts the count, so standing behind
    // another car never counts as stuck.
    stuckFor_ = TempData::acceleratePressed && speed < 2.0f ? stuckFor_ + dt : 0.0f;
    if (stuckFor_ > kStuckSeconds) {
        stuckFor_ = 0.0f;
        reverseFor_ = kReverseSeconds;
    }
}

// engaged stays as it was; only the flags are cleared, since no later LateUpdate of this object
// would do it.
void PlayerAutopilot::OnDisable() { Release(); }

void PlayerAutopilot::RegisterScriptActions() {
    platform::Actions::Register("Player.Autopilot", [](const std::vector<std::string>& args, std::string& reason) {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
            reason = "Player.Autopilot takes on or off";
            return false;
        }
        Engage(args[0] == "on");
        return true;
    });
    platform::Values::Register("Player.autopilot", [] { return platform::Values::Text(engaged); });
}

}  // namespace Zebrik::Traffic
