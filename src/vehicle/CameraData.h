#pragma once
// One camera anchor placement: the car kind it is for and where the anchor sits.
#include "platform/core/MathTypes.h"
#include "vehicle/CameraConfig.h"

namespace torvalo::vehicle {

struct CameraData {
    CameraConfig tagType = CameraConfig::Default;
    /// The anchor's local position (m).
    platform::Vec3 position{0.0f};
};

}  // namespace torvalo::vehicle
