/*
 * Looks up colours by name in one fixed table and derives small brightness shifts from a string
 * key. Colour and Known both go through Find, so they agree on which names exist; Colour falls
 * back to grey without any report, and Known is how a caller can tell the difference. Varied does
 * not read the table but works on a colour the caller already has. Nothing here keeps state
 * between calls, so they may come in any order.
 */
#include "content/MapScenePalette.h"

#include <algorithm>
#include <functional>
#include <string>

namespace torvalo {
namespace {

// The name is a view of a string literal, so the table can be constexpr and a pointer to an entry
// stays valid for the whole run. Alpha is below 1 only in the three water entries.
struct Swatch {
    std::string_view name;
    platform::Vec4 colour;
};

// A bright, clean low-poly palette: saturated enough to read on a small screen, soft enough not to glare.
constexpr Swatch kSwatches[] = {
    {"asphalt", {0.27f, 0.28f, 0.31f, 1}},
    {"asphalt_road", {0.25f, 0.26f, 0.29f, 1}},
    {"pavement", {0.72f, 0.71f, 0.68f, 1}},
    {"kerb", {0.82f, 0.81f, 0.78f, 1}},
    {"grass", {0.42f, 0.66f, 0.30f, 1}},
    {"mud", {0.40f, 0.31f, 0.22f, 1}},
    {"gravel_path", {0.80f, 0.72f, 0.56f, 1}},
    {"dirt_track", {0.62f, 0.47f, 0.31f, 1}},
    {"terrain_grass", {0.47f, 0.67f, 0.31f, 1}},
    {"terrain_rock", {0.56f, 0.53f, 0.49f, 1}},
    {"paint_white", {0.95f, 0.95f, 0.93f, 1}},
    {"paint_yellow", {0.97f, 0.80f, 0.18f, 1}},
    {"paint_red", {0.80f, 0.16f, 0.14f, 1}},
    {"foliage_leaf", {0.33f, 0.62f, 0.24f, 1}},
    {"foliage_pine", {0.20f, 0.45f, 0.26f, 1}},
    {"foliage_bush", {0.38f, 0.60f, 0.22f, 1}},
    {"bark", {0.45f, 0.32f, 0.22f, 1}},
    {"lamp_glow", {1.00f, 0.95f, 0.78f, 1}},
    {"metal_dark", {0.22f, 0.23f, 0.26f, 1}},
    {"metal_grey", {0.60f, 0.62f, 0.64f, 1}},
    {"metal_chrome", {0.85f, 0.86f, 0.88f, 1}},
    {"metal_yellow", {0.95f, 0.76f, 0.15f, 1}},
    {"metal_silo", {0.82f, 0.83f, 0.84f, 1}},
    {"metal_tank", {0.70f, 0.74f, 0.70f, 1}},
    {"metal_pipe", {0.55f, 0.50f, 0.44f, 1}},
    {"metal_tread", {0.50f, 0.52f, 0.55f, 1}},
    {"metal_barrel", {0.20f, 0.40f, 0.70f, 1}},
    {"wood_bench", {0.60f, 0.42f, 0.26f, 1}},
    {"wood_pallet", {0.72f, 0.58f, 0.38f, 1}},
    {"wood_planks", {0.68f, 0.50f, 0.30f, 1}},
    {"wood_crate", {0.74f, 0.56f, 0.32f, 1}},
    {"facade_concrete", {0.76f, 0.75f, 0.72f, 1}},
    {"facade_glass_blue", {0.42f, 0.62f, 0.82f, 1}},
    {"facade_glass_dark", {0.36f, 0.43f, 0.53f, 1}},
    {"facade_glass_green", {0.45f, 0.70f, 0.66f, 1}},
    {"facade_stucco_cream", {0.93f, 0.86f, 0.70f, 1}},
    {"facade_stucco_white", {0.94f, 0.93f, 0.90f, 1}},
    {"facade_brick_brown", {0.62f, 0.42f, 0.32f, 1}},
    {"facade_brick_red", {0.74f, 0.36f, 0.28f, 1}},
    {"facade_garage", {0.30f, 0.34f, 0.40f, 1}},
    {"facade_metal_grey", {0.66f, 0.68f, 0.70f, 1}},
    {"facade_metal_blue", {0.38f, 0.52f, 0.70f, 1}},
    {"facade_metal_green", {0.46f, 0.62f, 0.48f, 1}},
    {"roof_metal", {0.52f, 0.54f, 0.57f, 1}},
    {"roof_tar", {0.30f, 0.30f, 0.32f, 1}},
    {"roof_gravel", {0.58f, 0.56f, 0.52f, 1}},
    {"window_glass", {0.20f, 0.30f, 0.42f, 1}},
    {"window_frame", {0.88f, 0.88f, 0.86f, 1}},
    {"rock_granite", {0.58f, 0.56f, 0.54f, 1}},
    {"container_blue", {0.18f, 0.42f, 0.72f, 1}},
    {"container_green", {0.22f, 0.56f, 0.34f, 1}},
    {"container_grey", {0.56f, 0.58f, 0.60f, 1}},
    {"container_orange", {0.92f, 0.50f, 0.16f, 1}},
    {"container_red", {0.76f, 0.20f, 0.18f, 1}},
    {"container_white", {0.90f, 0.90f, 0.88f, 1}},
    {"crane_yellow", {0.96f, 0.74f, 0.12f, 1}},
    {"concrete_dock", {0.66f, 0.65f, 0.62f, 1}},
    {"concrete_yard", {0.60f, 0.60f, 0.58f, 1}},
    {"plastic_orange", {0.98f, 0.45f, 0.10f, 1}},
    {"plastic_green", {0.20f, 0.55f, 0.28f, 1}},
    {"floor_polished", {0.66f, 0.67f, 0.70f, 1}},
    {"wall_showroom", {0.95f, 0.95f, 0.97f, 1}},
    {"ceiling_panels", {0.80f, 0.80f, 0.82f, 1}},
    {"glass_showroom", {0.60f, 0.75f, 0.85f, 1}},
    {"turntable_metal", {0.40f, 0.42f, 0.46f, 1}},
    {"rubber", {0.10f, 0.10f, 0.11f, 1}},
    {"poster_race", {0.85f, 0.25f, 0.20f, 1}},
    {"poster_tuning", {0.20f, 0.45f, 0.85f, 1}},
    {"water_pond", {0.24f, 0.50f, 0.62f, 0.72f}},
    {"water_lake", {0.20f, 0.44f, 0.62f, 0.75f}},
    {"water_canal", {0.22f, 0.40f, 0.46f, 0.80f}},
};

// A linear scan for an exact, case-sensitive match. It stops at the first hit, so a second entry
// with the same name would never be reached.
const Swatch* Find(std::string_view name) {
    const auto* it = std::find_if(std::begin(kSwatches), std::end(kSwatches),
                                  [&](const Swatch& s) { return s.name == name; });
    return it == std::end(kSwatches) ? nullptr : it;
}

}  // namespace

platform::Vec4 MapScenePalette::Colour(std::string_view material) {
    const Swatch* s = Find(material);
    // The fallback is opaque, so a misspelt water name gives a solid grey surface.
    return s ? s->colour : platform::Vec4(0.6f, 0.6f, 0.6f, 1.0f);
}

bool MapScenePalette::Known(std::string_view material) { return Find(material) != nullptr; }

platform::Vec4 MapScenePalette::Varied(const platform::Vec4& colour, std::string_view key, float amount) {
    // std::hash promises equal results for equal keys only within one run of the program, so the
    // tint must not be saved or compared between builds.
    const std::size_t h = std::hash<std::string_view>{}(key);
    // A remainder of 0 gives -1 and 999 gives 1, so with amount 0.08 a grey of 0.6 lands between
    // 0.552 and 0.648.
    const float t = float(h % 1000u) / 999.0f * 2.0f - 1.0f;  // -1..1, stable for a key
    // One factor for all three channels keeps the hue until the clamp cuts in: 0.95 * 1.08 = 1.026
    // becomes 1. Alpha stays out of it and is put back below.
    const platform::Vec3 rgb = glm::clamp(platform::Vec3(colour) * (1.0f + t * amount), 0.0f, 1.0f);
    return {rgb, colour.a};
}

}  // namespace torvalo
