// The day-night ramps of each map: a warm day, an orange dawn and dusk, a dark blue night.
// Time of day: 0.5 dawn, 0.75 noon, 1 (= 0) dusk, 0.25 midnight.
#include <fstream>
#include <ostream>

#include "Generators.h"
#include "content/DayNightData.h"

namespace torvalo::mapgen {

namespace {

using platform::Gradient;
using platform::Vec3;

/// What sets one map's light apart.
struct Mood {
    const char* name;
    Vec3 dayAmbient;
    Vec3 nightAmbient;
    Vec3 daySun;
    float dayIntensity;
    /// The day haze (none: the map has no fog).
    Vec3 dayFog;
    // Gates the fog ramp in RampsOf. When it is false dayFog is not read, so a row without fog can
    // leave that colour at zero.
    bool fog;
};

// The rows are filled by position, so a new field in Mood must be added to each row in the same
// place. Their order is also the order of the ramps that GenerateDayNight returns.
constexpr Mood kMoods[] = {
    {"City", {0.46f, 0.50f, 0.58f}, {0.06f, 0.08f, 0.17f}, {1.0f, 0.94f, 0.82f}, 1.15f, {0.74f, 0.82f, 0.90f}, true},
    {"Offroad", {0.50f, 0.52f, 0.50f}, {0.07f, 0.09f, 0.16f}, {1.0f, 0.93f, 0.78f}, 1.2f, {0.83f, 0.82f, 0.76f}, true},
    {"Industrial", {0.48f, 0.47f, 0.46f}, {0.07f, 0.08f, 0.14f}, {1.0f, 0.90f, 0.80f}, 1.05f, {0.78f, 0.80f, 0.83f}, true},
    {"Garage", {0.46f, 0.50f, 0.58f}, {0.06f, 0.08f, 0.17f}, {1.0f, 0.94f, 0.82f}, 1.15f, {0.0f, 0.0f, 0.0f}, false},
};

const Vec3 kDusk{1.0f, 0.58f, 0.34f};
const Vec3 kMoon{0.55f, 0.63f, 0.88f};
const Vec3 kDuskAmbient{0.30f, 0.24f, 0.32f};
const Vec3 kNightFog{0.05f, 0.07f, 0.13f};
const Vec3 kDuskFog{0.48f, 0.40f, 0.44f};

// Keys pair a value with a time, in rising time order. Each Gradient takes colour keys first and a
// second list of single numbers, which is a constant 1 where only the colour matters.
DayNightRamps RampsOf(const Mood& m) {
    DayNightRamps r;
    r.name = m.name;
    // The first and last keys hold the same colour, so the cycle closes without a jump when 1
    // wraps to 0. Night is held from 0.06 to 0.44 and day from 0.6 to 0.92.
    r.ambientColor = Gradient({{kDuskAmbient, 0.0f}, {m.nightAmbient, 0.06f}, {m.nightAmbient, 0.44f}, {kDuskAmbient, 0.52f},
                               {m.dayAmbient, 0.6f}, {m.dayAmbient, 0.92f}, {kDuskAmbient, 1.0f}},
                              {{1.0f, 0.0f}});
    r.lightColor = Gradient({{kDusk, 0.0f}, {kMoon, 0.05f}, {kMoon, 0.45f}, {kDusk, 0.52f}, {m.daySun, 0.6f},
                             {m.daySun, 0.9f}, {kDusk, 0.98f}},
                            {{1.0f, 0.0f}});
    // Here the numbers are in the second list and the colour is plain white. They may pass 1:
    // Offroad peaks at 1.2.
    r.lightIntensity = Gradient({{Vec3(1.0f), 0.0f}}, {{0.3f, 0.0f}, {0.1f, 0.05f}, {0.1f, 0.45f}, {0.55f, 0.52f},
                                                      {m.dayIntensity, 0.6f}, {m.dayIntensity, 0.9f}, {0.6f, 0.98f},
                                                      {0.3f, 1.0f}});
    // The sky and lit windows: 1 is night, 0 day.
    r.materialValue = Gradient({{Vec3(1.0f), 0.0f}}, {{0.6f, 0.0f}, {1.0f, 0.04f}, {1.0f, 0.46f}, {0.0f, 0.55f},
                                                     {0.0f, 0.95f}, {0.6f, 1.0f}});
    // Without fog, fogColor keeps the value a new DayNightRamps gives it.
    if (m.fog)
        r.fogColor = Gradient({{kDuskFog, 0.0f}, {kNightFog, 0.06f}, {kNightFog, 0.44f}, {kDuskFog, 0.52f}, {m.dayFog, 0.6f},
                               {m.dayFog, 0.92f}, {kDuskFog, 1.0f}},
                              {{1.0f, 0.0f}});
    return r;
}

}  // namespace

std::vector<DayNightRamps> GenerateDayNight() {
    std::vector<DayNightRamps> all;
    for (const Mood& m : kMoods) all.push_back(RampsOf(m));
    return all;
}

bool WriteDayNight(const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
    const std::filesystem::path path = folder / "daynight.json";
    try {
        const std::string text = DayNightData::ToText(GenerateDayNight());
        // Parsing comes before the file is opened, because trunc empties the old one. If the parse
        // throws, the catch below reports it and the old file is untouched.
        const auto check = DayNightData::Parse(text, path.string());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        // The flush pushes buffered text out, so a full disk shows here. A failed open also ends
        // here, since the stream is already in a failed state.
        if (!file.flush()) {
            err << path.string() << ": cannot be written\n";
            return false;
        }
        out << path.string() << ": day-night ramps of " << check.size() << " maps\n";
        return true;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return false;
    }
}

}  // namespace torvalo::mapgen
