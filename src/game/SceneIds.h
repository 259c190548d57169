#pragma once
// The maps of the world and the build indices of the top-level scenes.
#include <cstdint>

#include "data/EnumNames.h"

namespace torvalo {

struct SceneIds {
    /// The maps: the core map performs every switch between the other four.
    TORVALO_NESTED_ENUM(SceneIds, Maps, NotSet, Core, City, Offroad, Industrial, Garage)

    static constexpr std::int32_t Preloader = 0;
    static constexpr std::int32_t MenuScene = 1;
    static constexpr std::int32_t WorldScene = 2;
    static constexpr std::int32_t OldWorldScene = 3;
};

}  // namespace torvalo
