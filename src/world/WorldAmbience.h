#pragma once
// Joins the day-night cycle and the quality helpers to the game's scenes: the cycle goes into the
// core scene as it loads, and each map scene that loads hands the cycle its sun and its day-night
// materials and gets its lamps and quality-switched objects wired.
#include <vector>

#include "content/DayNightData.h"
#include "world/DayNightController.h"

namespace platform {
class ReflectionProbe;
class Scene;
class SceneObject;
}

namespace torvalo {

struct WorldAmbience {
    /// Reads the day-night ramps (throws MapLoadError for a bad file), registers the script names
    /// and starts attaching to the core and map scenes that load from now on (idempotent).
    static void Install(const std::string& rampsAddress = DayNightData::kAddress);
    /// Stops attaching (tests).
    static void Uninstall();
    /// The cycle's ramps from the file's records.
    static std::vector<DayNightController::CycleSceneValues> SceneValuesOf(const std::vector<DayNightRamps>& ramps);
    /// What Install does for one loaded scene.
    static void Attach(platform::Scene& scene);
    /// The reflection probe a car carries (refreshed every second, leaving the car out); the one
    /// it has when it has one.
    static platform::ReflectionProbe* AddCarProbe(platform::SceneObject& car);
};

}  // namespace torvalo
