#pragma once
// Keeps the guids of coins, gems and events stable when a map is generated again: the players'
// saved progress is keyed by them.
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>

#include "content/MapData.h"

namespace torvalo {

struct MapGuids {
    /// Object id to guid.
    using Table = std::unordered_map<std::string, std::string>;

    /// The guids of every coin, gem and event of an existing map file, by id. An absent file
    /// gives an empty table; a file that is not a readable map JSON throws MapLoadError, so a
    /// generator never overwrites guids it could not read.
    static Table ReadExisting(const std::filesystem::path& path);
    /// The same from a map already in memory.
    static Table FromMap(const MapData& map);
    /// Gives every coin, gem and event the guid its id had, or a new one; returns how many are new.
    static int Assign(MapData& map, const Table& existing, std::mt19937_64& random);
    /// A new random guid in its 36-character text form (version 4).
    static std::string NewGuid(std::mt19937_64& random);
};

}  // namespace torvalo
