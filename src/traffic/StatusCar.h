#pragma once
// What a traffic car is doing on the road.
#include <cstdint>

namespace Zebrik::Traffic {

enum class StatusCar : std::int32_t {
    TransitingNormally = 0,
    WaitingForAnotherVehicleToPass = 1,
    StoppedAtTrafficLights = 2,
    Blocked = 3,
    Undefined = 4,
    Crashed = 5,
};

}  // namespace Zebrik::Traffic
