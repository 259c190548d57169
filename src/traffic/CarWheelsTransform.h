#pragma once
// The wheel meshes of a traffic car.
namespace platform {
class Transform;
}

namespace Zebrik::Traffic {

struct CarWheelsTransform {
    platform::Transform* frontRight = nullptr;
    platform::Transform* frontLeft = nullptr;
    platform::Transform* backRight = nullptr;
    platform::Transform* backLeft = nullptr;
    /// Second rear axle of long vehicles (optional).
    platform::Transform* backRight2 = nullptr;
    platform::Transform* backLeft2 = nullptr;
};

}  // namespace Zebrik::Traffic
