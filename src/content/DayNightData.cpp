/*
 * Turns the day-night JSON text into ramps and back. Load reads the text and hands it to Parse,
 * which walks the sceneValues list and builds gradients through a Reader that carries the file
 * name and current position for error messages. The first problem found throws MapLoadError, so a
 * caller gets the full list or nothing. ToText writes the same layout with values rounded to three
 * decimals, so a round trip keeps ramps only to that precision.
 */
#include "content/DayNightData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/MapLoadError.h"
#include "platform/assets/Assets.h"

namespace torvalo {

namespace {

using json = nlohmann::json;
using platform::Gradient;

// Parse compares names with these exactly, case included. Its error message spells the list out
// again, so a new map needs both changed.
constexpr const char* kMaps[] = {"City", "Offroad", "Industrial", "Garage"};

struct Reader {
    const std::string& file;
    // Parse updates this as it advances, so that Fail names the entry being read.
    std::string where;

    [[noreturn]] void Fail(const std::string& reason) const { throw MapLoadError(file, where, reason); }

    // Both bounds are inclusive. The value is checked as a double and narrowed to float only once
    // it is known to be in range.
    float Number(const json& v, const std::string& what, float lo, float hi) const {
        if (!v.is_number()) Fail(what + ": not a number");
        const double d = v.get<double>();
        // The message shows the bounds as ints, so they should be whole numbers: an alpha of 9
        // reports "9 is outside 0..8".
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(what + ": " + v.dump() + " is outside " + std::to_string(int(lo)) + ".." + std::to_string(int(hi)));
        return float(d);
    }

    Gradient Ramp(const json& entry, const std::string& field) const {
        const auto it = entry.find(field);
        if (it == entry.end() || !it->is_object()) Fail(field + ": missing or not an object");
        std::vector<Gradient::ColorKey> colours;
        std::vector<Gradient::AlphaKey> alphas;
        const auto c = it->find("colorKeys");
        const auto a = it->find("alphaKeys");
        // Both key lists must hold at least one key, even for a ramp that is used only for its
        // alpha.
        if (c == it->end() || !c->is_array() || c->empty()) Fail(field + ".colorKeys: missing or empty");
        if (a == it->end() || !a->is_array() || a->empty()) Fail(field + ".alphaKeys: missing or empty");
        for (std::size_t i = 0; i < c->size(); ++i) {
            const json& k = (*c)[i];
            const std::string at = field + ".colorKeys[" + std::to_string(i) + "]";
            if (!k.is_array() || k.size() != 4) Fail(at + ": not [time, r, g, b]");
            // The file puts the time first but ColorKey takes it last: [0.5, 1, 0.9, 0.8] becomes
            // colour (1, 0.9, 0.8) at time 0.5.
            colours.push_back({{Number(k[1], at, 0, 1), Number(k[2], at, 0, 1), Number(k[3], at, 0, 1)}, Number(k[0], at, 0, 1)});
        }
        for (std::size_t i = 0; i < a->size(); ++i) {
            const json& k = (*a)[i];
            const std::string at = field + ".alphaKeys[" + std::to_string(i) + "]";
            if (!k.is_array() || k.size() != 2) Fail(at + ": not [time, alpha]");
            // Alpha may go up to 8 because it also carries the sun intensity, which is not limited
            // to 1.
            alphas.push_back({Number(k[1], at, 0, 8), Number(k[0], at, 0, 1)});
        }
        return Gradient(std::move(colours), std::move(alphas));
    }
};

/// Three decimals are finer than any ramp needs and keep the file readable.
double Short(float v) { return std::round(double(v) * 1000.0) / 1000.0; }

json RampJson(const Gradient& g) {
    json c = json::array(), a = json::array();
    // Time goes first again, matching the order Ramp reads. A time of 0.12345 is written as 0.123.
    for (const auto& k : g.colorKeys()) c.push_back({Short(k.time), Short(k.color.r), Short(k.color.g), Short(k.color.b)});
    for (const auto& k : g.alphaKeys()) a.push_back({Short(k.time), Short(k.alpha)});
    return {{"colorKeys", c}, {"alphaKeys", a}};
}

}  // namespace

std::vector<DayNightRamps> DayNightData::Parse(const std::string& text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw MapLoadError(file, "JSON", e.what());
    }
    Reader r{file, "sceneValues"};
    if (!doc.is_object()) r.Fail("the file is not a JSON object");
    const auto list = doc.find("sceneValues");
    if (list == doc.end() || !list->is_array()) r.Fail("missing or not a list");
    if (list->empty()) r.Fail("empty: the day-night cycle needs at least one map's ramps");
    std::vector<DayNightRamps> out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        r.where = "sceneValues[" + std::to_string(i) + "]";
        if (!entry.is_object()) r.Fail("not an object");
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string()) r.Fail("name: missing or not text");
        const std::string n = name->get<std::string>();
        if (std::find(std::begin(kMaps), std::end(kMaps), n) == std::end(kMaps))
            r.Fail("name: '" + n + "' is not a map (City, Offroad, Industrial, Garage)");
        // The name joins the position only after it has been checked, so later errors read like
        // "sceneValues[1] (Offroad)".
        r.where += " (" + n + ")";
        // Braced initialisers run left to right, so the ramps are read in this order and the first
        // bad one is reported. The order must also match the fields of DayNightRamps.
        out.push_back({n, r.Ramp(entry, "ambientColor"), r.Ramp(entry, "lightColor"), r.Ramp(entry, "lightIntensity"),
                       r.Ramp(entry, "materialValue"),
                       entry.contains("fogColor") ? r.Ramp(entry, "fogColor") : platform::Gradient()});
    }
    return out;
}

std::vector<DayNightRamps> DayNightData::Load(const std::string& address) {
    std::string error;
    // A failed read is reported under the asset address, while errors inside the text carry the
    // resolved path.
    const auto text = platform::Assets::ReadText(address, error);
    if (!text) throw MapLoadError(address, "file", error);
    return Parse(*text, platform::Assets::PathOf(address).string());
}

std::string DayNightData::ToText(const std::vector<DayNightRamps>& ramps) {
    // One line per ramp: keys are [time, r, g, b] and [time, alpha].
    std::string text = "{\"sceneValues\": [";
    for (std::size_t i = 0; i < ramps.size(); ++i) {
        const DayNightRamps& r = ramps[i];
        // The comma goes before an entry from the second on, so none trails the last. Dumping the
        // name through json adds the quotes and escapes.
        text += std::string(i ? "," : "") + "\n {\"name\": " + json(r.name).dump();
        const std::pair<const char*, const Gradient*> fields[] = {{"ambientColor", &r.ambientColor},
                                                                  {"lightColor", &r.lightColor},
                                                                  {"lightIntensity", &r.lightIntensity},
                                                                  {"materialValue", &r.materialValue}};
        for (const auto& [name, g] : fields) text += ",\n  \"" + std::string(name) + "\": " + RampJson(*g).dump();
        // Fog is left out when it has no colour keys, because Ramp would reject an empty list when
        // the text is read back.
        if (!r.fogColor.colorKeys().empty()) text += ",\n  \"fogColor\": " + RampJson(r.fogColor).dump();
        text += "}";
    }
    return text + "\n]}\n";
}

}  // namespace torvalo
