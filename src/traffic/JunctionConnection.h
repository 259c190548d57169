#pragma once
// One road entering a junction, with the exits a car on it may take.
#include <vector>

#include "platform/core/Object.h"
#include "traffic/Connection.h"

namespace Zebrik::Traffic {

class Road;

struct JunctionConnection {
    /// The entering road.
    platform::Ref<Road> thisRoad;
    /// true: cars enter the junction from this road's end node; false: from its start node.
    bool isRoadTravellingPositive = true;
    /// Selects the other corner of the turn curve.
    bool flip = false;
    std::vector<Connection> connections;
};

}  // namespace Zebrik::Traffic
