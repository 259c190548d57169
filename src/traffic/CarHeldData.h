#pragma once
// One car's occupancy record on a road.
#include <cstdint>

namespace Zebrik::Traffic {

class TrafficAICar;

/// Where a car stands on the road that holds this record. The car pointer identifies the car; the
/// road never reads through it.
struct CarHeldData {
    TrafficAICar* car = nullptr;
    std::int32_t lane = 0;
    /// The node the car heads for.
    std::int32_t nodeIndex = 0;
    /// true: travelling from the start node toward the end node.
    bool direction = true;
};

}  // namespace Zebrik::Traffic
