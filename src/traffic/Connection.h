#pragma once
// One permitted exit of a junction entry, lane to lane.
#include <cstdint>

#include "platform/core/Object.h"

namespace Zebrik::Traffic {

class Road;

struct Connection {
    /// The exit road.
    platform::Ref<Road> road;
    /// Lane on the entering road.
    std::int32_t fromLane = 0;
    /// Lane on the exit road.
    std::int32_t toLane = 0;
    /// Direction of travel on the exit road; true enters it at its start node.
    bool isTravellingPossitive = true;
};

}  // namespace Zebrik::Traffic
