#pragma once
// A map's baked lighting, stored beside it as maps/NAME.lighting.json with its PNG images (written
// by the map generator). The file lists the map's lightmaps, each the square of ground it covers
// seen from above (the image's top row is the area's north edge, +z), and its lighting scenarios
// (day, night), each with one colour image per lightmap and, when directional, a direction image
// per lightmap; shadow masks are optional. What a texel holds is described with the renderer's
// lightmaps (platform/render/Lightmaps.h). A map without the file has no baked light; a bad file
// or image is rejected whole with the file, the entry and the reason.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {
class Texture2D;
}

namespace torvalo {

struct MapLightmapArea {
    platform::Vec2 min{0.0f};   ///< lowest x and z (m)
    platform::Vec2 size{1.0f};  ///< extent along x and z (m)
    /// The renderer's lightmapScaleOffset for this area.
    platform::Vec4 ScaleOffset() const;
    bool Contains(float x, float z) const;
};

struct MapLightingScenario {
    std::string name;
    /// The scenario's mode flag: direction images are stored and read.
    bool directional = false;
    /// One per lightmap (or none: a scenario without lightmaps).
    std::vector<std::shared_ptr<platform::Texture2D>> colour;
    /// One per lightmap when directional, else empty.
    std::vector<std::shared_ptr<platform::Texture2D>> direction;
    /// One per lightmap, or empty.
    std::vector<std::shared_ptr<platform::Texture2D>> shadowMask;
};

struct MapLighting {
    static constexpr int kMaxImageSize = 2048;
    static constexpr std::size_t kMaxScenarios = 16;
    static constexpr std::size_t kMaxLightmaps = 64;

    std::vector<MapLightmapArea> areas;
    std::vector<MapLightingScenario> scenarios;

    /// The lightmap whose area holds a point, or -1.
    int LightmapAt(float x, float z) const;

    /// "maps/city.lighting.json" for "maps/city.json".
    static std::string AddressFor(const std::string& mapAddress);
    /// Reads an image named in the file: its bytes, or nullopt with the reason.
    using ImageReader = std::function<std::optional<std::string>(const std::string& name, std::string& error)>;
    /// Checks the text and reads every image through the reader; throws MapLoadError.
    static MapLighting Parse(const std::string& text, const std::string& file, const ImageReader& readImage);
    /// Reads the file at an asset address and its images beside it; nullopt when there is no file.
    static std::optional<MapLighting> LoadIfPresent(const std::string& address);
};

}  // namespace torvalo
