#pragma once
// Physics layers and tags of the objects a map scene builds, so behaviours attached later
// (kill planes, water, borders, pickups, garage doors) can find and filter them.
#include <cstdint>

namespace torvalo {

struct MapSceneLayers {
    /// Drivable ground: slabs, pavements, terrain, ramps, containers.
    static constexpr int kGround = 8;
    /// Solid scenery that is not ground: buildings, lamps, trunks, walls.
    static constexpr int kScenery = 9;
    /// Water bodies (trigger).
    static constexpr int kWater = 4;
    /// Event starts, garage entrances (triggers).
    static constexpr int kTriggers = 10;
    /// Coins and gems (triggers).
    static constexpr int kPickups = 11;
    static constexpr int kKillPlane = 12;
    static constexpr int kBorder = 13;

    /// Mask of every solid surface a car can stand on or hit.
    static constexpr std::uint32_t kSolidMask = (1u << kGround) | (1u << kScenery);
};

/// Tags of the built objects.
struct MapSceneTags {
    static constexpr const char* kCell = "Cell";
    static constexpr const char* kCoin = "Coin";
    static constexpr const char* kGem = "Gem";
    static constexpr const char* kWater = "Water";
    static constexpr const char* kKillPlane = "KillPlane";
    static constexpr const char* kBorder = "MapBorder";
    static constexpr const char* kGarageEntrance = "GarageEntrance";
    static constexpr const char* kEvent = "EventTrigger";
    static constexpr const char* kSpawnPoint = "SpawnPoint";
    static constexpr const char* kTrafficLight = "TrafficLight";
};

}  // namespace torvalo
