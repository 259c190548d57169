#pragma once
// One leg of a navigation car's fixed route.
#include "platform/core/Object.h"

namespace Zebrik::Traffic {

class Road;

struct RoadPoint {
    platform::Ref<Road> road;
    /// Driven from the start node toward the end node.
    bool isPossitive = true;
    /// Takes the other corner of the curve into the next leg.
    bool isFlipped = false;
};

}  // namespace Zebrik::Traffic
