#pragma once
// Builds a drivable car from its template: body with rigid body and hull collider, wheel
// colliders, a low-poly body mesh (body, windows, lights), wheels, and the driving components;
// the game's cars also get their looks, lamps, cockpit and view cameras.
#include "data/VehicleIds.h"
#include "platform/core/MathTypes.h"
#include "vehicle/CarTemplate.h"

namespace platform {
class WheelCollider;
struct InstantiateParams;
class Scene;
class SceneObject;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleController;

struct CarBuilder {
    /// Gives a wheel collider the template's radius, mass, suspension and spring at a mount point.
    static void ConfigureWheel(platform::WheelCollider& wheel, const CarTemplate& carTemplate,
                               const platform::Vec3& mount);
    /// The car at a pose in a scene, awake and driving on its own VehicleRunner.
    static platform::SceneObject* Build(const CarTemplate& carTemplate, platform::Scene& scene, const platform::Vec3& position,
                                        const platform::Quat& rotation);
    /// The same drivable car dressed for the game and run by a VehicleManager: exterior body and
    /// hidden cockpit with a steering wheel, lamps with glow sprites, a headlight beam, underglow,
    /// blob shadow, chase arrow and the car's three view cameras (chase, bumper, cockpit).
    static platform::SceneObject* BuildGameCar(const CarTemplate& carTemplate, VehicleIds::Ids vehicleId,
                                               const platform::InstantiateParams& params);
    static platform::SceneObject* BuildGameCar(const CarTemplate& carTemplate, VehicleIds::Ids vehicleId, platform::Scene& scene,
                                               const platform::Vec3& position, const platform::Quat& rotation);

private:
    static platform::SceneObject* DressGameCar(const CarTemplate& carTemplate, VehicleIds::Ids vehicleId, platform::SceneObject* root);
};

}  // namespace torvalo::vehicle
