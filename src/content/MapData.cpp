/*
 * Turns the map format's names into enum values and back, and answers the geometric and id
 * questions asked of loaded map records. The name tables are indexed by enum value, so one table
 * serves both directions and must keep the order of its enum. Nothing here changes a record;
 * unknown names and ids come back as an empty optional or a null pointer, leaving the caller to
 * decide what that means.
 */
#include "content/MapData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace torvalo {
namespace {

// The position of the match becomes the enum value, so "ramp" at index 1 gives
// PrimitiveKind::Ramp. The comparison is exact, including case.
template <class E, std::size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return E(i);
    return std::nullopt;
}

constexpr std::array<std::string_view, 4> kMapNames = {"City", "Offroad", "Industrial", "Garage"};
// A new kind needs its name at the same index as its enumerator, and the array size raised with
// it.
constexpr std::array<std::string_view, 12> kKindNames = {"box",  "ramp", "cylinder",  "heightfield",
                                                         "building", "tree", "lamp", "rock",
                                                         "container", "crane", "marking", "path"};
constexpr std::array<std::string_view, 4> kGroupNames = {"static", "decoration", "highImpact", "tree"};
constexpr std::array<std::string_view, 5> kEventNames = {"BoxSmash", "RampJump", "Sprint", "SpeedTrap", "Chase"};

// The result points into the vector, so it lasts only until the vector is resized or destroyed.
// With duplicate ids the first one wins.
template <class T>
const T* FindById(const std::vector<T>& items, std::string_view id) {
    const auto it = std::find_if(items.begin(), items.end(), [id](const T& t) { return t.id == id; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

// The index is not range checked; the value must be a declared enumerator.
std::string_view MapIdName(MapId id) { return kMapNames[std::size_t(id)]; }
std::optional<MapId> ParseMapId(std::string_view name) { return Lookup<MapId>(kMapNames, name); }

std::string_view PrimitiveKindName(PrimitiveKind kind) { return kKindNames[std::size_t(kind)]; }
std::optional<PrimitiveKind> ParsePrimitiveKind(std::string_view name) {
    return Lookup<PrimitiveKind>(kKindNames, name);
}

std::string_view SceneryGroupName(SceneryGroup group) { return kGroupNames[std::size_t(group)]; }
std::optional<SceneryGroup> ParseSceneryGroup(std::string_view name) {
    return Lookup<SceneryGroup>(kGroupNames, name);
}

std::string_view MapEventKindName(MapEventKind kind) { return kEventNames[std::size_t(kind)]; }
std::optional<MapEventKind> ParseMapEventKind(std::string_view name) {
    return Lookup<MapEventKind>(kEventNames, name);
}

bool MapVolume::Contains(const platform::Vec3& point) const {
    // The point is moved into the box's own axes, where the test is a plain comparison per axis.
    // With size (10, 2, 4) and a yaw of 90 degrees, a point 4 m along world z is inside, but one 4
    // m along world x is not. Points on a face count as inside.
    const platform::Vec3 local = glm::inverse(transform.Rotation()) * (point - transform.position);
    const platform::Vec3 half = size * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

float MapHeightfield::HeightAt(float localX, float localZ) const {
    if (cellsX <= 0 || cellsZ <= 0 || cellSize <= 0.0f || heights.empty()) return 0.0f;
    const float fx = std::clamp(localX / cellSize, 0.0f, float(cellsX));
    const float fz = std::clamp(localZ / cellSize, 0.0f, float(cellsZ));
    // On the far edge fx equals cellsX, so the last cell is used with u = 1; otherwise ix + 1
    // would run past the row. With 4 cells of 2 m, localX = 8 gives ix = 3, u = 1.
    const int ix = std::min(int(fx), cellsX - 1);
    const int iz = std::min(int(fz), cellsZ - 1);
    const float u = fx - float(ix);
    const float v = fz - float(iz);
    const float h00 = Sample(ix, iz), h10 = Sample(ix + 1, iz);
    const float h01 = Sample(ix, iz + 1), h11 = Sample(ix + 1, iz + 1);
    // With h00 = 0, h10 = 1, h01 = 3, h11 = 2, the point u = 0.75, v = 0.25 gives 0.75 + 0.25 = 1.
    // On the diagonal both formulas agree, so there is no step between the triangles.
    if (u >= v) return h00 + u * (h10 - h00) + v * (h11 - h10);
    return h00 + v * (h01 - h00) + u * (h11 - h01);
}

const MapRoad* MapData::FindRoad(std::string_view id) const { return FindById(roads, id); }
const MapJunction* MapData::FindJunction(std::string_view id) const { return FindById(junctions, id); }
const MapEvent* MapData::FindEvent(std::string_view id) const { return FindById(events, id); }

}  // namespace torvalo
