#pragma once
// A scene's switch between its stored lighting scenarios (day, night): Load hands one scenario's
// lightmaps to the renderers at once. The set it loaded goes with it when its object is destroyed,
// so a map that is unloaded leaves no baked light behind on the next.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Lightmaps.h"

namespace platform {

class LightmapSwitcher : public Component {
public:
    /// Makes these the lightmaps every renderer's lightmapIndex refers to (an empty list: none).
    void Load(std::vector<LightmapData> lightmaps, LightmapsMode mode);
    /// How many times Load ran (tests and the scripts read it).
    int loads() const { return loads_; }

private:
    void OnRemoved() override;
    int loads_ = 0;
    bool owns_ = false;
    static inline const LightmapSwitcher* current_ = nullptr;
};

}  // namespace platform
