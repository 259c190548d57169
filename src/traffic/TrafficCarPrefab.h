#pragma once
// The traffic cars as prefabs: a body on a rigid body, four wheel colliders with their wheels,
// the ray origins at the nose and the lamps, driven by a TrafficAICar (or a NavigationCar).
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"

#include "vehicle/CarTemplate.h"

namespace platform {
struct InstantiateParams;
class SceneObject;
}  // namespace platform

namespace Zebrik::Traffic {

struct TrafficCarPrefab {
    /// Prefab address of a template file: "cars/traffic/Van.json" -> "cars/traffic/Van".
    static std::string AddressOf(std::string_view templateFile);
    /// A traffic car (navigation: driven by a NavigationCar) built from a template, inactive
    /// until placed; tagged "Car".
    static platform::SceneObject* Build(const torvalo::vehicle::CarTemplate& carTemplate, bool navigation,
                                        const platform::InstantiateParams& params);
    /// Reads the template and builds a copy; throws with the file and the reason when it cannot.
    static platform::SceneObject* Copy(const std::string& templateFile, bool navigation,
                                       const platform::InstantiateParams& params);
    /// Registers the prefab of a template (a chased car's apart from a traffic car's) and returns
    /// its address; a second call only returns it. A template that cannot be read fails its
    /// copies with a log line naming the file.
    static std::string Register(const std::string& templateFile, bool navigation);
};

}  // namespace Zebrik::Traffic
