#pragma once
// The four generated maps, and the run that writes them while keeping their guids.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "content/DayNightData.h"
#include "content/MapData.h"

namespace torvalo::mapgen {

MapData GenerateCity();
MapData GenerateOffroad();
MapData GenerateIndustrial();
MapData GenerateGarage();
/// The day-night ramps of every map.
std::vector<DayNightRamps> GenerateDayNight();
/// Writes folder/daynight.json after checking it with the loader; false with the reason in err.
bool WriteDayNight(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

struct GeneratedMap {
    /// File name under the output folder ("city.json").
    std::string file;
    std::function<MapData()> generate;
    /// Whether its lighting is baked (NAME.lighting.json and its images) as it is written.
    bool baked = false;
};

/// The maps in the order they are written.
const std::vector<GeneratedMap>& AllMaps();

/// Generates the named maps (all when empty) into `folder`: each map takes the guids its file
/// already has, is checked by the map loader, and replaces the file only when valid. Returns
/// false, with the reason written to `err`, when any map fails; maps already written stay.
bool WriteMaps(const std::filesystem::path& folder, const std::vector<std::string>& only, std::mt19937_64& guidSource,
               std::ostream& out, std::ostream& err);

}  // namespace torvalo::mapgen
