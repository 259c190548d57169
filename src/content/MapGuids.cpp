/*
 * Carries guids over from one generation of a map to the next. A table of id to guid comes either
 * from the JSON file already on disk or from a map in memory; Assign then gives each known id its
 * guid back and draws a new one for the rest. The id is the only tie between an object and its
 * guid, so a renamed coin counts as new. The table has to be taken before the old file is
 * replaced.
 */
#include "content/MapGuids.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/MapLoadError.h"

namespace torvalo {

using json = nlohmann::json;

MapGuids::Table MapGuids::ReadExisting(const std::filesystem::path& path) {
    Table table;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return table;
    const std::string source = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MapLoadError(source, "file", "cannot be opened to keep its guids");
    std::ostringstream text;
    text << in.rdbuf();
    json j;
    try {
        j = json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw MapLoadError(source, "JSON", std::string("not valid JSON, its guids cannot be kept: ") + e.what());
    }
    if (!j.is_object()) throw MapLoadError(source, "map", "expected an object");
    // Only ids and guids are read, so a file of an older layout still gives up its guids.
    for (const char* section : {"coins", "gems", "events"}) {
        const auto it = j.find(section);
        if (it == j.end()) continue;
        if (!it->is_array()) throw MapLoadError(source, section, "expected an array");
        for (const json& item : *it) {
            if (!item.is_object()) continue;
            const auto id = item.find("id");
            const auto guid = item.find("guid");
            if (id == item.end() || guid == item.end() || !id->is_string() || !guid->is_string()) continue;
            // Incomplete items and empty guids are passed over without an error, so Assign later
            // treats those ids as new. A repeated id keeps the last guid read.
            if (!guid->get<std::string>().empty()) table[id->get<std::string>()] = guid->get<std::string>();
        }
    }
    return table;
}

MapGuids::Table MapGuids::FromMap(const MapData& map) {
    Table table;
    for (const MapPickup& c : map.coins) table[c.id] = c.guid;
    for (const MapPickup& g : map.gems) table[g.id] = g.guid;
    for (const MapEvent& e : map.events) table[e.id] = e.guid;
    return table;
}

int MapGuids::Assign(MapData& map, const Table& existing, std::mt19937_64& random) {
    int fresh = 0;
    auto give = [&](const std::string& id, std::string& guid) {
        const auto it = existing.find(id);
        // FromMap copies guids as they are, empty ones included, so an empty entry is treated like
        // a missing one.
        if (it != existing.end() && !it->second.empty()) {
            guid = it->second;
        } else {
            guid = NewGuid(random);
            ++fresh;
        }
    };
    for (MapPickup& c : map.coins) give(c.id, c.guid);
    for (MapPickup& g : map.gems) give(g.id, g.guid);
    for (MapEvent& e : map.events) give(e.id, e.guid);
    return fresh;
}

std::string MapGuids::NewGuid(std::mt19937_64& random) {
    unsigned char bytes[16];
    // Two 64-bit draws fill the 16 bytes, lowest byte first.
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t v = random();
        for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // The low four bits stay random, e.g. 0xab becomes 0x4b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // variant 1
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 group the 32 digits as 8-4-4-4-12, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0f];
    }
    return out;
}

}  // namespace torvalo
