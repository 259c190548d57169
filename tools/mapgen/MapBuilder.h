#pragma once
// The generators' toolkit: numbered ids, seeded randomness, one call per kind of object, and the
// final sorting of objects into partition cells.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "content/MapData.h"

namespace torvalo::mapgen {

using platform::Vec2;
using platform::Vec3;

class MapBuilder {
public:
    /// cellSize 0: the map has no partition cells.
    MapBuilder(MapId id, std::string name, Vec2 boundsMin, Vec2 boundsSize, int cellSize, std::uint32_t seed);

    MapData& map() { return map_; }
    MapData Take() { return std::move(map_); }

    /// Uniform in [a, b].
    float Uniform(float a, float b);
    /// Uniform whole number in [a, b].
    int UniformInt(int a, int b);
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[std::size_t(UniformInt(0, int(items.size()) - 1))];
    }

    /// "prefix_0001", "prefix_0002", ... numbered per prefix.
    std::string Id(std::string_view prefix);

    /// A box centred on `centre` (m), turned by yaw (degrees).
    MapPrimitive& Box(std::string_view prefix, const Vec3& centre, const Vec3& size, std::string material,
                      std::string surface = {}, bool collider = true, float yaw = 0.0f);
    /// A wedge centred on `centre`, rising along its local +z.
    MapPrimitive& Ramp(std::string_view prefix, const Vec3& centre, const Vec3& size, float yaw, std::string material,
                       std::string surface);
    MapPrimitive& Cylinder(std::string_view prefix, const Vec3& centre, float radius, float height,
                           std::string material, bool collider);
    /// A building standing on baseY with its footprint centred on (x, z).
    MapPrimitive& Building(float x, float z, float baseY, const Vec3& size, float yaw, std::string style,
                           std::string material, std::string roof);
    /// A tree standing at `foot`.
    MapPrimitive& Tree(const Vec3& foot, float height, float crown, std::string style);
    /// A street lamp standing at `foot`, its arm reaching toward yaw.
    MapPrimitive& Lamp(const Vec3& foot, float yaw, float height = 8.0f);
    MapPrimitive& Rock(const Vec3& centre, const Vec3& size, float yaw);
    MapPrimitive& Container(const Vec3& centre, float yaw, std::string material);
    MapPrimitive& Crane(const Vec3& centre, const Vec3& size, float yaw, std::string style);
    /// A painted line through world points (m); gap 0 draws it solid.
    MapPrimitive& Marking(const std::vector<Vec3>& points, float width, std::string material, float dash = 0.0f,
                          float gap = 0.0f);
    /// A ribbon through world points (m), drawn over the ground.
    MapPrimitive& Path(const std::vector<Vec3>& points, float width, std::string material);

    /// Coins and gems are named after their place, so that a change elsewhere in a generator
    /// leaves their ids (and with them the guids) where they were.
    MapPickup& Coin(std::string id, const Vec3& position);
    MapPickup& Gem(std::string id, const Vec3& position);
    MapBreakable& Breakable(std::string style, const Vec3& centre, const Vec3& size, float yaw, std::string material,
                            float mass, bool canRestart);
    MapLight& Light(std::string type, const Vec3& position, const Vec3& rotation, const Vec3& colour, float intensity,
                    float range, float spotAngle = 30.0f);
    /// Invisible solid walls just outside the map's bounds.
    void EdgeWalls(float height);
    /// A trigger under the whole map that puts the car back at `spawn`.
    void KillPlane(float depth, const MapTransform& spawn);

    /// Creates the partition cells and sorts every coin, gem, road, event, traffic light and
    /// decoration into the cell that holds it. Throws std::runtime_error for an object in no cell.
    void FinishCells();

private:
    MapData map_;
    std::mt19937 rng_;
    std::map<std::string, int, std::less<>> counters_;
    int cellSize_;
};

/// Yaw (degrees) of a direction on the ground.
float YawOf(const Vec3& direction);
/// A transform at a point facing yaw.
MapTransform At(const Vec3& position, float yaw = 0.0f);
/// A box volume centred on a point, turned by yaw.
MapVolume Volume(const Vec3& centre, const Vec3& size, float yaw = 0.0f);
/// Rotation (Euler degrees) that looks from `eye` at `target`.
Vec3 LookAtEuler(const Vec3& eye, const Vec3& target);

}  // namespace torvalo::mapgen
