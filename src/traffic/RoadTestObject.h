#pragma once
// A debug aid that travels the road network at the road test speed, through junctions at random.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace Zebrik::Traffic {

class Road;

class RoadTestObject : public platform::Behaviour {
public:
    std::int32_t lane = 0;
    /// true: travelling from the start node toward the end node.
    bool direction = true;
    platform::Ref<Road> currentRoad;
    /// Time travelled on the current road (s).
    float value = 0.0f;
    /// The turn curve of the last junction passed (for drawing).
    std::vector<platform::Vec3> lastMovePoints;

    /// Puts the object at the entry of a road, in a lane and direction.
    void PlaceOn(Road& road, std::int32_t newLane, bool newDirection);
    void Update() override;
};

}  // namespace Zebrik::Traffic
