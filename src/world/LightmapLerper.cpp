/*
 * Update polls for a change in the wanted number and, when it finds one, builds that scenario's
 * records and hands them to the switcher. LightmapScenarioByTime only writes the number at a turn
 * of the day, so the load itself waits for the lerper's next Update.
 */
#include "world/LightmapLerper.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/LightmapSwitcher.h"
#include "platform/render/Texture2D.h"

namespace torvalo {

std::vector<platform::LightmapData> LightmapLerper::LoadLightmaps(int index) const {
    const bool stored = index >= 0 && std::size_t(index) < lightingScenariosData.size();
    if (!stored || lightingScenariosData[std::size_t(index)].lightmaps.empty()) {
        platform::Log::Warning("No lightmaps stored in scenario " + std::to_string(index));
        return {};
    }
    const LightingScenarioData& s = lightingScenariosData[std::size_t(index)];
    std::vector<platform::LightmapData> out;
    // The colour maps set the count: an entry past the end of the direction or mask list leaves
    // that field unset.
    for (std::size_t i = 0; i < s.lightmaps.size(); ++i) {
        platform::LightmapData d;
        d.lightmapColor = s.lightmaps[i];
        if (s.directional && i < s.lightmapsDir.size()) d.lightmapDir = s.lightmapsDir[i];
        if (i < s.shadowMasks.size()) d.shadowMask = s.shadowMasks[i];
        out.push_back(std::move(d));
    }
    return out;
}

void LightmapLerper::Update() {
    // NaN never equals itself, so without the second test a NaN request would load again every
    // frame.
    if (lightmap == cachedValue || (std::isnan(lightmap) && std::isnan(cachedValue))) return;
    // The fraction is dropped; a number no scenario could have counts as one without lightmaps.
    const bool representable = std::isfinite(lightmap) && std::fabs(lightmap) < 1.0e9f;
    // The cast truncates toward zero, so 1.9 gives 1 and -0.5 gives 0.
    const int index = representable ? int(lightmap) : -1;
    std::vector<platform::LightmapData> maps = LoadLightmaps(index);
    const bool directional = index >= 0 && std::size_t(index) < lightingScenariosData.size() &&
                             lightingScenariosData[std::size_t(index)].directional;
    if (platform::LightmapSwitcher* switcher = lightData.Get())
        switcher->Load(std::move(maps),
                       directional ? platform::LightmapsMode::CombinedDirectional : platform::LightmapsMode::NonDirectional);
    // Recorded after an empty load too, so a bad number warns once.
    cachedValue = lightmap;
}

void LightmapScenarioByTime::OnDayNightSwitch(bool isDay) {
    if (LightmapLerper* l = lerper.Get()) l->lightmap = isDay ? dayScenario : nightScenario;
}

}  // namespace torvalo
