#pragma once
// A traffic car that drives a fixed route of roads instead of taking junction exits at random
// (the chased car of a chase).
#include <cstdint>
#include <vector>

#include "traffic/RoadPoint.h"
#include "traffic/TrafficAICar.h"

namespace Zebrik::Traffic {

class NavigationCar : public TrafficAICar {
public:
    /// The route.
    std::vector<RoadPoint> roadPoints;
    std::int32_t currentRoadPoint = 0;
    /// Brake command held at the route's end.
    static constexpr float kRouteEndBrake = 1000.0f;

    NavigationCar() { isNavigationCar_ = true; }

    /// Starts the route from its first road in lane 0 and shows the car.
    void SetNodePoints(const std::vector<RoadPoint>& route);
    /// The curve from the end of the current leg (startLane) into the next leg (endLane): six points.
    std::vector<platform::Vec3> MakeRoadBezier(std::int32_t startLane, std::int32_t endLane) const;

    /// The chase decides when this car goes.
    void SelfDestructWhenAwayFromThePlayer() override {}
    void CheckIfCouldAdvanceToNextNode() override;
    void NavigateJunction() override;
    /// At the route's end the car stays braked: the probes clear the brake every step otherwise.
    float HeldBrake() const override { return RouteFinished() ? kRouteEndBrake : 0.0f; }
    bool RouteFinished() const { return currentRoadPoint >= std::int32_t(roadPoints.size()) - 1 && !isInJunction; }
    /// Overtakes a car ahead travelling the same way by changing lane.
    void CheckAheadOfCar() override;
};

}  // namespace Zebrik::Traffic
