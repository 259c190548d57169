/*
 * Turns a chain of nodes into lane positions and keeps track of which cars are on it. The position
 * queries end in one formula that shifts a point sideways along a right vector. Occupancy lives in
 * two lists, assignedCars and carsOnRoad, which AssignCarToRoad and DeAssignCarToRoad change
 * together; the lane queries read the first. A car has to be assigned before UpdateCarHeldData has
 * any effect, and deassigned when it leaves, or it goes on being counted. Travel beyond the road
 * follows the connected roads or asks the junction.
 */
#include "traffic/Road.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "traffic/Junction.h"

namespace Zebrik::Traffic {

using platform::Transform;
using platform::Vec3;

int Road::ClampIndex(int index) const {
    const int last = int(nodePoints.size()) - 1;
    // The inner max keeps the bounds in order for a road without nodes, where last is -1. The
    // result is then 0, which is no valid index, so callers test for an empty list first.
    return std::clamp(index, 0, std::max(last, 0));
}

Transform* Road::GetStartNode() const { return nodePoints.empty() ? nullptr : nodePoints.front(); }

Transform* Road::GetEndNode() const { return nodePoints.empty() ? nullptr : nodePoints.back(); }

Vec3 Road::GetLanePos(const Transform& node, int lane, bool direction, float offset) {
    return GetLanePos(node.position(), node.right(), lane, direction, offset);
}

Vec3 Road::GetLanePos(const Vec3& position, const Vec3& right, int lane, bool direction, float offset) {
    // With the default offset of 2, lane 0 lies 2 m and lane 1 lies 6.25 m from the centre line.
    // The sign below puts opposite directions on opposite sides.
    const float side = float(lane) * RoadWith + offset;
    return direction ? position + right * side : position - right * side;
}

Vec3 Road::GetLanePosFromNodeIndex(int lane, int index, bool direction) const {
    if (nodePoints.empty()) return transform().position();
    return GetLanePos(*nodePoints[std::size_t(ClampIndex(index))], lane, direction, offset);
}

Vec3 Road::GetStartLanePos(int lane, bool direction) const {
    const Transform* node = GetStartNode();
    return node ? GetLanePos(*node, lane, direction, offset) : transform().position();
}

Vec3 Road::GetEndLanePos(int lane, bool direction) const {
    const Transform* node = GetEndNode();
    return node ? GetLanePos(*node, lane, direction, offset) : transform().position();
}

Vec3 Road::GetLanePos(int lane, bool direction, float seconds, bool& isEnd) const {
    const Transform* start = GetStartNode();
    const Transform* end = GetEndNode();
    if (!start || !end) {
        isEnd = true;
        return transform().position();
    }
    if (!(seconds > 0.0f)) seconds = 0.0f;  // negative or not a number: the entry point
    const Vec3 s = start->position();
    const Vec3 e = end->position();
    const float distance = glm::distance(s, e);
    // A road whose end node sits on its start node takes no time to travel.
    float t = distance > 0.0f ? seconds * MoveSpeed / distance : (seconds > 0.0f ? 2.0f : 0.0f);
    // Read before the clamp, which would hide an overrun. On a 60 m road at 15 m/s, 2 s gives t =
    // 0.5; 4 s gives exactly 1 and is not yet the end; 5 s gives 1.25, so isEnd is set and the
    // point stays at the far end.
    isEnd = t > 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec3 from = direction ? s : e;
    const Vec3 to = direction ? e : s;
    // The ends swap with the direction but the right vectors are not negated, because GetLanePos
    // already mirrors the side for negative travel.
    const Vec3 rightFrom = direction ? start->right() : end->right();
    const Vec3 rightTo = direction ? end->right() : start->right();
    return GetLanePos(glm::mix(from, to, t), glm::mix(rightFrom, rightTo, t), lane, direction, offset);
}

Vec3 Road::Node(int index, bool direction) const {
    (void)direction;
    if (nodePoints.empty()) return transform().position();
    return nodePoints[std::size_t(ClampIndex(index))]->position();
}

bool Road::IsAtJunction(bool direction) const {
    return direction ? !possitiveConnection : !negativeConnection;
}

bool Road::NavigateJunction(std::int32_t& lane, bool& direction, Road*& road, std::vector<Vec3>& movePoints) {
    Junction* junction = junctionController.Get();
    if (!junction) return false;  // a dead end: nothing to ask
    // The junction writes into local copies, so the caller's lane, direction, road and curve stay
    // untouched when no exit is found.
    std::int32_t nextLane = lane;
    bool nextDirection = direction;
    Road* nextRoad = nullptr;
    std::vector<Vec3> points;
    if (!junction->GetDesiredNextRoad(*this, lane, nextLane, nextDirection, nextRoad, points)) return false;
    lane = nextLane;
    direction = nextDirection;
    road = nextRoad;
    movePoints = std::move(points);
    return true;
}

const std::vector<Transform*>& Road::AssignCarToRoad(TrafficAICar* car, std::int32_t lane, bool direction) {
    // No check for an earlier record is made: a car assigned twice is held twice and needs two
    // calls to DeAssignCarToRoad. The reference returned is to the road's own node list.
    assignedCars.push_back(CarHeldData{car, lane, 0, direction});
    carsOnRoad.push_back(car);
    return nodePoints;
}

void Road::DeAssignCarToRoad(TrafficAICar* car) {
    // Removes one record and one plain entry, undoing a single assignment in both lists. A car
    // that is not on the road changes nothing.
    const auto record = std::find_if(assignedCars.begin(), assignedCars.end(),
                                      [car](const CarHeldData& d) { return d.car == car; });
    if (record != assignedCars.end()) assignedCars.erase(record);
    const auto entry = std::find(carsOnRoad.begin(), carsOnRoad.end(), car);
    if (entry != carsOnRoad.end()) carsOnRoad.erase(entry);
}

void Road::UpdateCarHeldData(TrafficAICar* car, std::int32_t lane, std::int32_t index, bool direction) {
    for (CarHeldData& d : assignedCars) {
        // The loop does not stop at the first match, so duplicate records of a car stay in
        // agreement. An unassigned car gets no record here.
        if (d.car != car) continue;
        d.lane = lane;
        d.nodeIndex = index;
        d.direction = direction;
    }
}

namespace {

// Counts over the whole road, wherever the cars are along it. The pointer is just compared, so
// null leaves no assigned car out.
int CountInLane(const Road& road, std::int32_t lane, bool direction, const TrafficAICar* carToIgnore) {
    int n = 0;
    for (const CarHeldData& d : road.assignedCars)
        n += d.lane == lane && d.direction == direction && d.car != carToIgnore;
    return n;
}

}  // namespace

bool Road::IsCarInSameLaneaAhead(std::int32_t lane, std::int32_t index, bool direction,
                                 const TrafficAICar* carToIgnore) const {
    (void)index;
    int count = CountInLane(*this, lane, direction, carToIgnore);
    // Both neighbours are counted whatever the direction, so a car on the road behind makes the
    // answer true as well.
    if (const Road* next = possitiveConnection.Get()) count += CountInLane(*next, lane, direction, carToIgnore);
    if (const Road* previous = negativeConnection.Get()) count += CountInLane(*previous, lane, direction, carToIgnore);
    return count > 0;
}

bool Road::IsThereCarsInDirection(bool direction) const {
    return std::any_of(assignedCars.begin(), assignedCars.end(),
                       [direction](const CarHeldData& d) { return d.direction == direction; });
}

bool Road::IsNodeClearToEnter(std::int32_t lane, std::int32_t index, bool direction) const {
    return std::none_of(assignedCars.begin(), assignedCars.end(), [&](const CarHeldData& d) {
        // Compares the node a car heads for, not where it is: a car still short of the node
        // already blocks it.
        return d.lane == lane && d.direction == direction && d.nodeIndex == index;
    });
}

bool Road::CanNavigateJunction(std::int32_t lane) const {
    const Junction* junction = junctionController.Get();
    if (!junction) return false;
    for (const JunctionConnection& entry : junction->intersection) {
        // A road may appear in several entries, so the search goes on until one of them has an
        // open exit for this lane.
        if (entry.thisRoad.Get() != this) continue;
        for (const Connection& c : entry.connections) {
            const Road* exit = c.road.Get();
            if (exit && !exit->isDisabled && c.fromLane == lane) return true;
        }
    }
    return false;
}

Road* Road::GetNextRoad(bool direction) const {
    return direction ? possitiveConnection.Get() : negativeConnection.Get();
}

float Road::DistanceToNextRoad(const Vec3& position, bool direction) const {
    const Transform* node = direction ? GetEndNode() : GetStartNode();
    // Measured in a straight line, not along the nodes in between. Without nodes, the road's own
    // position stands in for the far end.
    return glm::distance(position, node ? node->position() : transform().position());
}

bool Road::RecursivelyCheckLaneForCars(std::int32_t lane, bool direction, int depth) const {
    const Road* road = this;
    // Step 0 is this road itself, so depth 0 looks here alone and depth 2 looks at up to three
    // roads. A negative depth looks at none and gives false.
    for (int step = 0; road && step <= depth; ++step) {
        if (CountInLane(*road, lane, direction, nullptr) > 0) return true;
        const Road* next = road->GetNextRoad(direction);
        // Catches a loop that comes back to this road; one that closes further along is ended by
        // the depth limit.
        if (next == this) break;  // a closed loop of roads
        road = next;
    }
    return false;
}

}  // namespace Zebrik::Traffic
