/*
 * Drives a car along a fixed list of route legs. SetNodePoints puts it on the first leg;
 * CheckIfCouldAdvanceToNextNode then steps through the nodes of the current road and, when they
 * run out, moves the car to the next leg's road and prepares the turn curve between the two.
 * CheckAheadOfCar may change the lane on the way. Lane, direction and node index are also held in
 * the road's occupancy record, so a change to them has to be passed on with UpdateCarHeldData.
 */
#include "traffic/NavigationCar.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Junction.h"
#include "traffic/Road.h"

namespace Zebrik::Traffic {

using platform::Vec3;

namespace {

/// A route node or curve point counts as reached within this distance (m).
constexpr float kReached = 4.0f;
/// The look-ahead for cars to overtake (m).
constexpr float kOvertakeRay = 15.0f;
// Four inner parameters, which with the two end points give the six points of a turn.
constexpr float kCurveSteps[] = {0.2f, 0.4f, 0.6f, 0.8f};

}  // namespace

void NavigationCar::SetNodePoints(const std::vector<RoadPoint>& route) {
    roadPoints = route;
    currentRoadPoint = 0;
    currentNodeIndex = 0;
    isInJunction = false;
    nextMovePoints.clear();
    // The car leaves its old road before the new route starts, so that road does not go on
    // counting it.
    if (Road* old = currentRoad.Get()) old->DeAssignCarToRoad(this);
    currentRoad = nullptr;
    if (roadPoints.empty() || !roadPoints.front().road.Get()) return;
    Road& first = *roadPoints.front().road.Get();
    currentRoad = &first;
    SetUp(first, roadPoints.front().isPossitive, 0);
    sceneObject().SetActive(true);
}

std::vector<Vec3> NavigationCar::MakeRoadBezier(std::int32_t startLane, std::int32_t endLane) const {
    const std::size_t here = std::size_t(currentRoadPoint);
    // The last leg has no successor and gives no curve. currentRoadPoint must still name the leg
    // being left when this is called.
    if (here + 1 >= roadPoints.size()) return {};
    const RoadPoint& from = roadPoints[here];
    const RoadPoint& to = roadPoints[here + 1];
    const Road* in = from.road.Get();
    const Road* out = to.road.Get();
    if (!in || !out || !in->GetEndNode() || !out->GetEndNode()) return {};
    // Positive travel leaves a road at its end node and enters at its start node; negative travel
    // does the reverse.
    const Vec3 a = from.isPossitive ? in->GetEndLanePos(startLane, true) : in->GetStartLanePos(startLane, false);
    const Vec3 e = to.isPossitive ? out->GetStartLanePos(endLane, true) : out->GetEndLanePos(endLane, false);
    const Vec3 c = Junction::GetCornerPoint(a, e, in->GetEndNode()->localPosition(), from.isFlipped, transform().rotation());
    std::vector<Vec3> points{a};
    for (float t : kCurveSteps) points.push_back(Junction::GetBezierValue(a, c, e, t));
    points.push_back(e);
    return points;
}

void NavigationCar::CheckIfCouldAdvanceToNextNode() {
    // With three legs the brake goes on once currentRoadPoint is 2, and that road's nodes are not
    // stepped through. The signed cast makes an empty route count as finished too, since 0 >= -1.
    if (currentRoadPoint >= int(roadPoints.size()) - 1) {
        status = StatusCar::StoppedAtTrafficLights;
        brake = kRouteEndBrake;
        return;
    }
    if (distanceToNode > kReached) return;
    Road* road = currentRoad.Get();
    if (!road) return;
    currentNodeIndex += direction ? 1 : -1;
    // Going positive on a road of five nodes, index 3 is the last one kept; stepping to 4 leaves
    // the road, because the turn curve already begins at the end node's lane point.
    if (currentNodeIndex < 0 || currentNodeIndex > int(nodes.size()) - 2) {
        const std::int32_t oldLane = lane;
        lane = 0;
        road->DeAssignCarToRoad(this);
        // Built before currentRoadPoint advances, and from the old lane, since the curve starts
        // where the car is now. The car enters the next road in lane 0.
        nextMovePoints = MakeRoadBezier(oldLane, 0);
        ++currentRoadPoint;
        const RoadPoint& leg = roadPoints[std::size_t(currentRoadPoint)];
        Road* next = leg.road.Get();
        if (!next) {
            currentRoad = nullptr;
            status = StatusCar::StoppedAtTrafficLights;
            return;
        }
        currentRoad = next;
        direction = leg.isPossitive;
        nodes = next->AssignCarToRoad(this, lane, direction);
        currentNodeIndex = 0;
        // Without a curve, as when a road has no nodes, the car is not put into the junction
        // state.
        isInJunction = !nextMovePoints.empty();
        road = next;
    }
    road->UpdateCarHeldData(this, lane, currentNodeIndex, direction);
}

void NavigationCar::NavigateJunction() { StepAlongTurn(kReached); }

void NavigationCar::CheckAheadOfCar() {
    if (!mRayC1 || !mRayC2) return;
    platform::RaycastHit hit;
    const Vec3 mid = (mRayC1->position() + mRayC2->position()) * 0.5f;
    if (!platform::Physics::Raycast(mid, mRayC1->forward(), kOvertakeRay, hit, kRaycastMask) || !hit.collider) {
        behind = nullptr;
        return;
    }
    platform::SceneObject* other = &hit.collider->sceneObject();
    // The collider may sit on a part of the car, so the tag and component are looked up on the
    // object that owns the rigidbody.
    if (platform::Rigidbody* body = hit.collider->attachedRigidbody()) other = &body->sceneObject();
    if (other->tag != "Car" || !IsTravellimgSameDirection(other->transform())) return;
    // Holds the car found ahead. It is cleared when the ray hits nothing, while a hit on something
    // else leaves it unchanged.
    behind = other;
    brake = 0.0f;
    const auto* ahead = other->GetComponent<TrafficAICar>();
    // Takes the lane the other car is not in: 0 ahead gives 1, and 1 ahead gives 0. A tagged
    // object without the component also gives 0.
    lane = ahead && ahead->lane == 0 ? 1 : 0;
    if (Road* road = currentRoad.Get()) road->UpdateCarHeldData(this, lane, currentNodeIndex, direction);
}

}  // namespace Zebrik::Traffic
