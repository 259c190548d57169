#pragma once
// The traffic cars as prefabs: a body on a rigid body, four wheel colliders with their wheels,
// the ray origins at the nose and the lamps, driven by a TrafficAICar (or a NavigationCar).
#include <string>
#include <string_view>

#include "vehicle/CarTemplate.h"

namespace platform {
struct InstantiateParams;
class SceneObject;
}  // namespace platform

namespace Zebrik::Traffic {

struct TrafficCarPrefab {
    /// Prefab address of a template file: "cars/traffic/Van.json" -> "cars/traffic/Van".
    static std::string AddressOf(std::string_view templateFile);
    /// The chased car's prefab address.
    static std::string NavigationAddress();
    /// A traffic car (navigation: driven by a NavigationCar) built from a template, inactive
    /// until placed; tagged "Car".
    static platform::SceneObject* Build(const torvalo::vehicle::CarTemplate& carTemplate, bool navigation,
                                        const platform::InstantiateParams& params);
    /// Registers a prefab for every traffic template and the chased car (once; later calls do
    /// nothing). A template that cannot be read fails its copies with a log line naming the file.
    static void RegisterAll();
};

}  // namespace Zebrik::Traffic
