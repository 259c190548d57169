#pragma once
// A chain of node transforms carrying one or two lanes in each direction.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "traffic/CarHeldData.h"

namespace platform {
class Transform;
}

namespace Zebrik::Traffic {

class Junction;
class TrafficAICar;

/// A road of the traffic network. Direction true ("positive") runs from the start node (the first
/// of `nodePoints`) toward the end node (the last); lane 0 lies `offset` from the centre line on
/// the right of the travel direction, lane 1 one lane width further out.
class Road : public platform::Behaviour {
public:
    /// Lane width (m).
    static constexpr float RoadWith = 4.25f;
    /// Speed of the road test object along a road (m/s).
    static constexpr float MoveSpeed = 15.0f;

    /// The nodes in order; they belong to this road (normally its children).
    std::vector<platform::Transform*> nodePoints;
    /// Junction exits into this road are never chosen.
    bool isDisabled = false;
    /// Two lanes per direction (0 and 1) instead of one (0).
    bool isDoubleLane = false;
    /// Authoring flags, not read at run time.
    bool disablePossitiveConnection = false;
    bool disableNegativeConnection = false;
    /// Distance of lane 0 from the centre line (m).
    float offset = 2.0f;
    /// The road's length as authored (m).
    float length = 0.0f;
    /// The road beyond the end node, for positive travel.
    platform::Ref<Road> possitiveConnection;
    /// The road before the start node, for negative travel.
    platform::Ref<Road> negativeConnection;
    /// The junction reached where the connection in the travel direction is missing.
    platform::Ref<Junction> junctionController;
    /// Occupancy records of the cars on this road.
    std::vector<CarHeldData> assignedCars;
    /// The same cars as a plain list.
    std::vector<TrafficAICar*> carsOnRoad;

    /// 2 for a double-lane road, else 1.
    int NumOfLanes() const { return isDoubleLane ? 2 : 1; }

    /// First and last node (null when the road has no nodes).
    platform::Transform* GetStartNode() const;
    platform::Transform* GetEndNode() const;

    /// Lane point at a node: its position moved along its right vector by lane x 4.25 + offset (m),
    /// to the right for direction true, to the left for false.
    static platform::Vec3 GetLanePos(const platform::Transform& node, int lane, bool direction, float offset);
    /// The same from a given position and right vector.
    static platform::Vec3 GetLanePos(const platform::Vec3& position, const platform::Vec3& right, int lane,
                                     bool direction, float offset);
    /// Lane point at node index (clamped to the nodes), with this road's offset.
    platform::Vec3 GetLanePosFromNodeIndex(int lane, int index, bool direction) const;
    /// Lane point at the start or end node, with this road's offset.
    platform::Vec3 GetStartLanePos(int lane, bool direction) const;
    platform::Vec3 GetEndLanePos(int lane, bool direction) const;
    /// Lane point after travelling `seconds` (s) at MoveSpeed from the road's entry in that
    /// direction, straight between the start and end nodes; isEnd is set once past the far end
    /// (the point then stays at the far end's lane point).
    platform::Vec3 GetLanePos(int lane, bool direction, float seconds, bool& isEnd) const;
    /// World position of node index (clamped to the nodes).
    platform::Vec3 Node(int index, bool direction) const;

    /// True when no road continues in that direction (a junction, or nothing, lies there).
    bool IsAtJunction(bool direction) const;
    /// Asks the junction for an exit from this road in `lane`: on success sets lane, direction
    /// and road to the exit and fills movePoints with the turn curve; false when there is none.
    bool NavigateJunction(std::int32_t& lane, bool& direction, Road*& road, std::vector<platform::Vec3>& movePoints);

    /// Adds an occupancy record (node index 0) and the car; returns the nodes.
    const std::vector<platform::Transform*>& AssignCarToRoad(TrafficAICar* car, std::int32_t lane, bool direction);
    /// Removes the car's first record and its first entry in carsOnRoad.
    void DeAssignCarToRoad(TrafficAICar* car);
    /// Overwrites lane, node index and direction of every record of the car.
    void UpdateCarHeldData(TrafficAICar* car, std::int32_t lane, std::int32_t index, bool direction);
    std::size_t NumberOfAssignedCars() const { return carsOnRoad.size(); }
    /// True when some other car on this road or on either connected road is in `lane` travelling
    /// in `direction` (index is not used).
    bool IsCarInSameLaneaAhead(std::int32_t lane, std::int32_t index, bool direction, const TrafficAICar* carToIgnore) const;
    /// True when any car on this road travels in `direction`.
    bool IsThereCarsInDirection(bool direction) const;

    /// Authoring helpers, not used by the driving code.
    /// True when no car in that lane and direction heads for node index.
    bool IsNodeClearToEnter(std::int32_t lane, std::int32_t index, bool direction) const;
    /// True when the junction offers an exit to a car in `lane` arriving from this road.
    bool CanNavigateJunction(std::int32_t lane) const;
    /// The road that continues in that direction, or null.
    Road* GetNextRoad(bool direction) const;
    /// Distance (m) from a point to the far node in that direction.
    float DistanceToNextRoad(const platform::Vec3& position, bool direction) const;
    /// True when a car is in `lane` travelling in `direction` on this road or on the next
    /// `depth` roads that continue it.
    bool RecursivelyCheckLaneForCars(std::int32_t lane, bool direction, int depth) const;

private:
    int ClampIndex(int index) const;
};

}  // namespace Zebrik::Traffic
