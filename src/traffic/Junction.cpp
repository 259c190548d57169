#include "traffic/Junction.h"

#include <cmath>
#include <utility>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "traffic/Road.h"

namespace Zebrik::Traffic {

using platform::Quat;
using platform::Vec3;

namespace {

// Authored positions are exact; the tolerance only absorbs float noise from composed transforms.
constexpr float kPositionZero = 1e-4f;
// sin(180 degrees) in float is about -8.7e-8: a junction turned a full circle still counts as unrotated.
constexpr float kQuaternionZero = 1e-6f;

// Curve parameters of the six inner points of a turn.
constexpr float kCurveSteps[] = {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f};

}  // namespace

Vec3 Junction::GetBezierValue(const Vec3& a, const Vec3& b, const Vec3& c, float t) {
    if (!(t >= 0.0f)) t = 0.0f;  // also catches not-a-number
    if (t > 1.0f) t = 1.0f;
    const Vec3 p = glm::mix(a, b, t);
    const Vec3 q = glm::mix(b, c, t);
    const Vec3 p2 = glm::mix(p, b, t);
    const Vec3 r = glm::mix(b, q, t);
    return glm::mix(p2, r, t);
}

Vec3 Junction::GetCornerPoint(const Vec3& a, const Vec3& e, const Vec3& endNodeLocal, bool flip, const Quat& rotation) {
    const Vec3 d = e - a;
    const bool x0 = std::abs(endNodeLocal.x) < kPositionZero;
    const bool z0 = std::abs(endNodeLocal.z) < kPositionZero;
    // An end node off both local axes gives the raw difference, not a point near the turn.
    if (!x0 && !z0) return d;
    // The test reads the quaternion's y component, not the yaw angle.
    const bool r0 = std::abs(std::fmod(rotation.y, 180.0f)) < kQuaternionZero;
    const int count = int(x0) + int(flip) + int(r0);
    return count % 2 == 1 ? a + Vec3(d.x, 0.0f, 0.0f) : a + Vec3(0.0f, 0.0f, d.z);
}

std::vector<Vec3> Junction::GetJunctionMovePoints(int roadIndex, int connectionIndex) const {
    const JunctionConnection& entry = intersection.at(std::size_t(roadIndex));
    const Connection& exit = entry.connections.at(std::size_t(connectionIndex));
    const Road* in = entry.thisRoad.Get();
    const Road* out = exit.road.Get();
    if (!in || !out || !in->GetEndNode() || !out->GetEndNode()) return {};

    const Vec3 a = entry.isRoadTravellingPositive ? Road::GetLanePos(*in->GetEndNode(), exit.fromLane, true, in->offset)
                                                  : Road::GetLanePos(*in->GetStartNode(), exit.fromLane, false, in->offset);
    const Vec3 e = exit.isTravellingPossitive ? Road::GetLanePos(*out->GetStartNode(), exit.toLane, true, out->offset)
                                              : Road::GetLanePos(*out->GetEndNode(), exit.toLane, false, out->offset);
    const Vec3 c = GetCornerPoint(a, e, in->GetEndNode()->localPosition(), entry.flip, transform().rotation());

    std::vector<Vec3> points;
    points.reserve(kMovePointCount);
    points.push_back(a);
    for (float t : kCurveSteps) points.push_back(GetBezierValue(a, c, e, t));
    points.push_back(e);
    return points;
}

bool Junction::GetDesiredNextRoad(const Road& road, std::int32_t lane, std::int32_t& outLane, bool& outDirection,
                                  Road*& outRoad, std::vector<Vec3>& movePoints) const {
    // Every open exit as (entry, connection) indices, so the curve is built for the very pick.
    std::vector<std::pair<int, int>> open;
    for (std::size_t i = 0; i < intersection.size(); ++i) {
        const JunctionConnection& entry = intersection[i];
        if (entry.thisRoad.Get() != &road) continue;
        for (std::size_t j = 0; j < entry.connections.size(); ++j) {
            const Connection& c = entry.connections[j];
            const Road* exit = c.road.Get();
            if (exit && !exit->isDisabled && !exit->nodePoints.empty() && c.fromLane == lane)
                open.emplace_back(int(i), int(j));
        }
    }
    if (open.empty()) return false;

    const auto [entryIndex, connectionIndex] = open[std::size_t(platform::Random::Range(0, int(open.size())))];
    const Connection& picked = intersection[std::size_t(entryIndex)].connections[std::size_t(connectionIndex)];
    movePoints = GetJunctionMovePoints(entryIndex, connectionIndex);
    outLane = picked.toLane;
    outDirection = picked.isTravellingPossitive;
    outRoad = picked.road.Get();
    return true;
}

Road* Junction::TravelToConnection(const Connection& connection) const { return connection.road.Get(); }

}  // namespace Zebrik::Traffic
