#pragma once
// Writes MapData as a map file: one object per line, numbers rounded to millimetres, fields left
// out where they hold their defaults, so that regenerated maps diff cleanly.
#include <filesystem>
#include <string>

#include "content/MapData.h"

namespace torvalo {

struct MapWriter {
    static std::string ToText(const MapData& map);
    /// Writes through a temporary file that replaces the old one only once complete; false with
    /// a reason when the file cannot be written.
    static bool WriteFile(const MapData& map, const std::filesystem::path& path, std::string* reason = nullptr);
};

}  // namespace torvalo
