/*
 * Load replaces the global lightmap set and records this switcher as its owner; removal clears the
 * set only if no other switcher has loaded since.
 */
#include "platform/render/LightmapSwitcher.h"

namespace platform {

void LightmapSwitcher::Load(std::vector<LightmapData> lightmaps, LightmapsMode mode) {
    LightmapSettings::lightmaps = std::move(lightmaps);
    LightmapSettings::lightmapsMode = mode;
    ++loads_;
    owns_ = true;
    current_ = this;
}

void LightmapSwitcher::OnRemoved() {
    if (owns_ && current_ == this) {
        LightmapSettings::Reset();
        current_ = nullptr;
    }
}

}  // namespace platform
