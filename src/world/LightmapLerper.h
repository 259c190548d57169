#pragma once
// Switches a scene's baked lighting between its stored scenarios: each frame, when the wanted
// scenario number (lightmap, set from outside: the city sets 0 by day and 1 by night at each turn)
// has changed since the last load, the scenario with that number (its fraction dropped) is loaded
// through the scene's lightmap switcher. A number naming no scenario with lightmaps warns
// "No lightmaps stored in scenario N" and leaves the scene without baked light.
#include <memory>
#include <string>
#include <vector>

#include "game/NightToggle.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Lightmaps.h"

namespace platform {
class LightmapSwitcher;
class Texture2D;
}  // namespace platform

namespace torvalo {

class LightmapLerper : public platform::Behaviour {
public:
    /// One stored scenario: a colour lightmap per lightmap, direction lightmaps read when
    /// directional is set, and shadow masks when there are any.
    struct LightingScenarioData {
        std::string name;
        std::vector<std::shared_ptr<platform::Texture2D>> lightmaps;
        std::vector<std::shared_ptr<platform::Texture2D>> lightmapsDir;
        bool directional = false;
        std::vector<std::shared_ptr<platform::Texture2D>> shadowMasks;
    };

    platform::Ref<platform::LightmapSwitcher> lightData;
    /// The wanted scenario number.
    float lightmap = 0.0f;
    /// The number last loaded (-1: none yet, so the first frame loads).
    float cachedValue = -1.0f;
    std::vector<LightingScenarioData> lightingScenariosData;

    /// The lightmap records of a stored scenario; none (and the warning) when it has no colour
    /// lightmaps or there is no such scenario.
    std::vector<platform::LightmapData> LoadLightmaps(int index) const;

    void Update() override;
};

/// Sets a lerper's scenario at each turn of the day: day by day, night by night.
class LightmapScenarioByTime : public NightLight {
public:
    platform::Ref<LightmapLerper> lerper;
    float dayScenario = 0.0f;
    float nightScenario = 1.0f;
    void OnDayNightSwitch(bool isDay) override;
};

}  // namespace torvalo
