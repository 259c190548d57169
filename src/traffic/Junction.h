#pragma once
// Where roads meet: for each entering road, the exits a car may take, and the turn curves.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "traffic/JunctionConnection.h"

namespace Zebrik::Traffic {

class Road;

class Junction : public platform::Behaviour {
public:
    /// Points of one turn curve: its entry, six curve points, its exit.
    static constexpr int kMovePointCount = 8;

    /// One entry per entering road.
    std::vector<JunctionConnection> intersection;

    /// Picks an exit at random among those open to a car in `lane` arriving on `road` (exit road
    /// not disabled, `fromLane` equal to the lane); fills the exit's lane, direction, road and
    /// turn curve. False when there is none.
    bool GetDesiredNextRoad(const Road& road, std::int32_t lane, std::int32_t& outLane, bool& outDirection,
                            Road*& outRoad, std::vector<platform::Vec3>& movePoints) const;
    /// The turn curve from entry roadIndex through its connection connectionIndex: eight points
    /// (empty when a road of it is gone or has no nodes). Throws std::out_of_range on bad indices.
    std::vector<platform::Vec3> GetJunctionMovePoints(int roadIndex, int connectionIndex) const;
    /// Point at t (clamped to 0..1; not a number counts as 0) of the cubic curve with control
    /// points a, b, b, c.
    static platform::Vec3 GetBezierValue(const platform::Vec3& a, const platform::Vec3& b, const platform::Vec3& c,
                                         float t);
    /// The corner point of a turn from a to e. endNodeLocal is the local position of the entering
    /// road's end node; rotation the world rotation the turn is judged in (a junction's, or a
    /// car's for a road-to-road curve).
    static platform::Vec3 GetCornerPoint(const platform::Vec3& a, const platform::Vec3& e,
                                         const platform::Vec3& endNodeLocal, bool flip, const platform::Quat& rotation);
    /// The connection's road.
    Road* TravelToConnection(const Connection& connection) const;
};

}  // namespace Zebrik::Traffic
