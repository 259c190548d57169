#pragma once
// The colours (sRGB) of the map files' material names: scenery is drawn with vertex colours so a
// whole cell needs only one material.
#include <string_view>

#include "platform/core/MathTypes.h"

namespace torvalo {

struct MapScenePalette {
    /// The colour of a material name; an unknown name gets a neutral grey.
    static platform::Vec4 Colour(std::string_view material);
    /// True when the name is in the palette.
    static bool Known(std::string_view material);
    /// A colour shifted a little in brightness by a key (ids), so repeated objects do not look cloned.
    static platform::Vec4 Varied(const platform::Vec4& colour, std::string_view key, float amount = 0.08f);
};

}  // namespace torvalo
