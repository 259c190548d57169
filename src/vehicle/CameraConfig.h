#pragma once
// Which camera anchor placement a car uses.
#include <cstdint>

namespace torvalo::vehicle {

enum class CameraConfig : std::int32_t {
    Default = 0,
    Submarin = 1,
    Dadge = 2,
    MegaTruck = 3,
    Police = 4,
    AmericanTruck = 5,
    Hammer = 6,
    AldiQ7 = 7,
};

}  // namespace torvalo::vehicle
