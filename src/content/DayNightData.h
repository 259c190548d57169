#pragma once
// The day-night ramps of every map, as stored in assets/maps/daynight.json (written by the map
// generator). Each entry names its map and holds four ramps over the time of day (0..1, 0.5 up to
// 1 is day): ambient colour, sun colour, sun intensity (alpha) and the materials' day-night value
// (alpha), and optionally the fog colour. A bad file is rejected whole with the file, the entry and the reason.
#include <string>
#include <vector>

#include "platform/render/Gradient.h"

namespace torvalo {

struct DayNightRamps {
    /// The map it applies to ("City", "Offroad", "Industrial", "Garage").
    std::string name;
    platform::Gradient ambientColor;
    platform::Gradient lightColor;
    platform::Gradient lightIntensity;
    platform::Gradient materialValue;
    /// Optional: the fog colour, so distant streets fade into a dark night rather than a day haze.
    platform::Gradient fogColor;
};

struct DayNightData {
    static constexpr const char* kAddress = "maps/daynight.json";

    /// Reads the ramps; throws MapLoadError (file, entry, reason) for a bad file or an empty list.
    static std::vector<DayNightRamps> Parse(const std::string& text, const std::string& file);
    /// Reads the file at an asset address.
    static std::vector<DayNightRamps> Load(const std::string& address = kAddress);
    /// The file's text for a list of ramps.
    static std::string ToText(const std::vector<DayNightRamps>& ramps);
};

}  // namespace torvalo
