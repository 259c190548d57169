/*
 * Generates the chosen maps and writes them as files, together with the baked lighting and the day
 * and night data. Each map takes the guids of its existing file, is checked for places without
 * ground, turned into text and parsed back before it replaces that file. The parsed copy, not the
 * generated one, feeds the lighting and the printed counts. Load errors and failed checks are
 * reported per map and turn the result false, while the remaining maps are still processed.
 */
#include <algorithm>
#include <chrono>
#include <ostream>

#include "Generators.h"
#include "LightingBaker.h"
#include "content/MapGround.h"
#include "content/MapGuids.h"
#include "content/MapLoadError.h"
#include "content/MapLoader.h"
#include "content/MapWriter.h"

namespace torvalo::mapgen {
namespace {

using platform::Vec3;

// Every place the player's car is put or drives to must stand on ground: something drivable
// within 2 m straight below.
std::string FirstUngrounded(const MapData& map) {
    // The garage is exempt from the check.
    if (map.map == MapId::Garage) return {};
    auto grounded = [&](const Vec3& p) {
        // The probe starts 5 cm above the point, so one lying exactly on the surface still finds
        // it. A coin 0.5 m up passes; a point 2.1 m up, or with no ground below, fails.
        const auto h = MapGround::HeightBelow(map, p.x, p.z, p.y + 0.05f);
        return h && p.y - *h <= 2.0f;
    };
    for (const MapSpawnPoint& s : map.spawnPoints)
        if (!grounded(s.transform.position)) return "spawn point '" + s.id + "'";
    for (const MapPickup& c : map.coins)
        if (!grounded(c.position)) return "coin '" + c.id + "'";
    for (const MapPickup& g : map.gems)
        if (!grounded(g.position)) return "gem '" + g.id + "'";
    for (const MapEvent& e : map.events)
        if (!grounded(e.spawnPosition.position)) return "event '" + e.id + "' spawnPosition";
    for (const MapWater& w : map.water)
        for (const MapTransform& t : w.points)
            if (!grounded(t.position)) return "water '" + w.id + "' respawn point";
    return {};
}

}  // namespace

// The list is built on the first call and shared afterwards. Its order is the order of writing,
// and the last value of an entry marks a map whose lighting is baked, here the city alone.
const std::vector<GeneratedMap>& AllMaps() {
    static const std::vector<GeneratedMap> maps = {{"city.json", GenerateCity, true},
                                                   {"offroad.json", GenerateOffroad, false},
                                                   {"industrial.json", GenerateIndustrial, false},
                                                   {"garage.json", GenerateGarage, false}};
    return maps;
}

// The names in `only` are file names without extension, plus the words lighting and daynight for
// the two steps at the end. An empty list means all maps and the day and night data.
bool WriteMaps(const std::filesystem::path& folder, const std::vector<std::string>& only, std::mt19937_64& guidSource,
               std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    for (const GeneratedMap& g : AllMaps()) {
        const std::string stem = g.file.substr(0, g.file.find('.'));
        if (!only.empty() && std::find(only.begin(), only.end(), stem) == only.end()) continue;
        const std::filesystem::path path = folder / g.file;
        try {
            // Has to come before the file is overwritten, since the guids to keep are read from
            // it.
            const MapGuids::Table existing = MapGuids::ReadExisting(path);
            MapData map = g.generate();
            map.source = path.string();
            const int fresh = MapGuids::Assign(map, existing, guidSource);
            if (const std::string bad = FirstUngrounded(map); !bad.empty()) {
                err << path.string() << ": " << bad << " does not stand on drivable ground; not written\n";
                ok = false;
                // Leaving here keeps the previous file untouched.
                continue;
            }
            const std::string text = MapWriter::ToText(map);
            const auto start = std::chrono::steady_clock::now();
            // Parsing the text first means that a map the loader rejects throws before anything is
            // written. The time printed below covers this call only.
            const MapData check = MapLoader::Parse(text, path.string());
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::string reason;
            if (!MapWriter::WriteFile(map, path, &reason)) {
                err << reason << "\n";
                ok = false;
                continue;
            }
            // The call stands before `&& ok` so that it runs even after an earlier failure; the
            // other way round it would be skipped.
            if (g.baked) ok = WriteLighting(check, folder, stem, out, err) && ok;
            out << path.string() << ": " << check.geometry.size() << " objects, " << check.roads.size() << " roads, "
                << check.junctions.size() << " junctions, " << check.coins.size() << " coins, " << check.gems.size()
                << " gems, " << check.events.size() << " events, " << fresh << " new guids, "
                << text.size() / 1024 << " KiB, parse and check " << ms << " ms\n";
        } catch (const MapLoadError& e) {
            err << e.what() << "\n";
            ok = false;
        } catch (const std::exception& e) {
            err << path.string() << ": generation failed: " << e.what() << "\n";
            ok = false;
        }
    }
    // The baked lighting alone, from the map files as they are.
    if (!only.empty() && std::find(only.begin(), only.end(), "lighting") != only.end()) {
        // Loads the maps from disk without generating them, so hand-made changes in a file are
        // baked too and its guids stay as they are.
        for (const GeneratedMap& g : AllMaps()) {
            if (!g.baked) continue;
            const std::string stem = g.file.substr(0, g.file.find('.'));
            try {
                ok = WriteLighting(MapLoader::LoadFile(folder / g.file), folder, stem, out, err) && ok;
            } catch (const MapLoadError& e) {
                err << e.what() << "\n";
                ok = false;
            }
        }
    }
    // Runs even if a map failed above, again with the call ahead of `ok`.
    if (only.empty() || std::find(only.begin(), only.end(), "daynight") != only.end())
        ok = WriteDayNight(folder, out, err) && ok;
    return ok;
}

}  // namespace torvalo::mapgen
