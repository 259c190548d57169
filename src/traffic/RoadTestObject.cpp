/*
 * Moves an object along a road by elapsed time: PlaceOn sets the start, then Update samples the
 * lane position and picks the following road when the current one reports its end.
 */
#include "traffic/RoadTestObject.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "traffic/Road.h"

namespace Zebrik::Traffic {

void RoadTestObject::PlaceOn(Road& road, std::int32_t newLane, bool newDirection) {
    currentRoad = &road;
    lane = newLane;
    direction = newDirection;
    value = 0.0f;
    bool isEnd = false;
    transform().SetPosition(road.GetLanePos(lane, direction, 0.0f, isEnd));
}

void RoadTestObject::Update() {
    Road* road = currentRoad.Get();
    if (!road) return;
    value += platform::Time::deltaTime();
    bool isEnd = false;
    transform().SetPosition(road->GetLanePos(lane, direction, value, isEnd));
    if (!isEnd) return;

    if (road->IsAtJunction(direction)) {
        Road* next = road;
        std::vector<platform::Vec3> points;
        // When no way on is found, currentRoad stays as it is and the reset of value below
        // restarts the same road.
        if (road->NavigateJunction(lane, direction, next, points)) {
            currentRoad = next;
            lastMovePoints = std::move(points);
        } else {
            platform::Log::Warning("RoadTestObject: no way on from road " + road->sceneObject().name +
                                   ", driving it again");
        }
    } else {
        // A null result makes later updates return early until a road is set again.
        currentRoad = road->GetNextRoad(direction);
    }
    value = 0.0f;
}

}  // namespace Zebrik::Traffic
