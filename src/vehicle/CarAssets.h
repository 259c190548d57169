#pragma once
// The cars and rims in the asset store, and the paint textures and materials the cars' looks refer
// to by address. The game ships no image files: each texture is generated once per address.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/RimIds.h"
#include "data/VehicleIds.h"

namespace platform {
class Material;
class Texture;
}  // namespace platform

namespace torvalo::vehicle {

/// How one rim model looks.
struct RimStyle {
    std::int32_t spokes = 5;
    /// How far the hub sits inside the rim's outer lip (m).
    float dish = 0.03f;
    /// Width of one spoke (m).
    float spokeWidth = 0.05f;
};

struct CarAssets {
    /// Outer radius of every rim (m): they fit the standard tyre.
    static constexpr float kRimRadius = 0.22f;
    /// Distance of the rim's outer lip from the wheel centre along the axle (m).
    static constexpr float kRimFace = 0.135f;

    /// The asset address of a car: "cars/NAME".
    static std::string CarAddress(VehicleIds::Ids id);
    static const RimStyle& StyleOf(RimIds::Ids id);
    /// The texture at an address (decal masks "textures/paint/…", skins); made once, named after it.
    static std::shared_ptr<platform::Texture> TextureAt(const std::string& address);
    /// A car-body material at an address (the event-car livery); made once, named after it.
    static std::shared_ptr<platform::Material> MaterialAt(const std::string& address);
};

/// Registers a car prefab at "cars/NAME" for every car, and the garage and world rim prefabs of
/// every record of the rim list (a bad rim list is logged and its rims are left out).
void RegisterCarAssets();

}  // namespace torvalo::vehicle
