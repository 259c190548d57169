#pragma once
// Bakes a map's lighting seen from above: for every texel of the map's ground, the share of the
// sky it sees past the buildings and the light of the map's street lamps (with its main direction
// and the height of the surface), written as the day and night scenarios of NAME.lighting.json.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "content/MapData.h"

namespace torvalo::mapgen {

struct BakeSettings {
    /// Ground covered by one texel (m); the image is the map's bounds at this size, at most 2048 a side.
    float texel = 2.5f;
    /// How far a lamp's light reaches (m) and its strength (linear light at 1 m straight below).
    float lampRange = 22.0f;
    float lampIntensity = 90.0f;
    /// How far the sky rays look for buildings (m).
    float skyReach = 60.0f;
};

/// RGBA images of the same size, top row first (north, +z), as written into the PNGs.
struct BakedLighting {
    int width = 0, height = 0;
    float minX = 0, minZ = 0, sizeX = 0, sizeZ = 0;
    std::vector<std::uint8_t> dayColour, dayDirection, nightColour, nightDirection;
};

BakedLighting BakeLighting(const MapData& map, const BakeSettings& settings = {});

/// Bakes the map and writes folder/STEM.lighting.json with its four images beside it.
bool WriteLighting(const MapData& map, const std::filesystem::path& folder, const std::string& stem,
                   std::ostream& out, std::ostream& err, const BakeSettings& settings = {});

}  // namespace torvalo::mapgen
