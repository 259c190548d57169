#pragma once
// Optional per-car hints for the follow camera, placed on the car (or on what the camera follows).
#include "platform/core/Component.h"

namespace platform {
class Transform;
}

namespace torvalo::vehicle {

class VehicleViewConfig : public platform::Component {
public:
    /// What the camera should follow and aim at instead of the car's origin; null keeps the car.
    platform::Transform* lookAtPoint = nullptr;
    /// Where the rigidly attached view sits (bonnet, cockpit); null uses that view's own offset.
    platform::Transform* attachPoint = nullptr;
    /// Chase and orbit distance (m); 0 keeps the camera's own.
    float viewDistance = 0.0f;
    /// Chase height above the followed point (m); 0 keeps the camera's own.
    float viewHeight = 0.0f;
};

}  // namespace torvalo::vehicle
