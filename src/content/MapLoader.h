#pragma once
// Reads a map file into MapData and validates it whole: a map with any fault is rejected with a
// MapLoadError naming the file, the object and the reason, and nothing of it is returned.
#include <filesystem>
#include <string>
#include <string_view>

#include "content/MapData.h"

namespace torvalo {

struct MapLoader {
    /// Reads, parses and validates a map file. Throws MapLoadError.
    static MapData LoadFile(const std::filesystem::path& path);
    /// Parses and validates map text; `source` names it in messages. Throws MapLoadError.
    static MapData Parse(std::string_view text, const std::string& source);
    /// Checks the rules that tie the records together. Throws MapLoadError.
    static void Validate(const MapData& map);
};

}  // namespace torvalo
