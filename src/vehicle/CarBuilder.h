#pragma once
// Builds a drivable car from its template: body with rigid body and hull collider, wheel
// colliders, a low-poly body mesh (body, windows, lights), wheels, and the driving components.
#include "platform/core/MathTypes.h"
#include "vehicle/CarTemplate.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleController;

struct CarBuilder {
    /// The car at a pose in a scene, awake and driving on its own VehicleRunner.
    static platform::SceneObject* Build(const CarTemplate& carTemplate, platform::Scene& scene, const platform::Vec3& position,
                                        const platform::Quat& rotation);
};

}  // namespace torvalo::vehicle
