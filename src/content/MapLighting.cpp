/*
 * Reads a map's baked lighting: the ground areas its lightmaps cover, and named scenarios holding
 * the images for those areas. LoadIfPresent finds the file and passes Parse a callback that
 * fetches images from the same folder. Parse reads the areas first, since the image count of a
 * scenario is checked against them, and Image decodes the PNGs into textures. Areas and images
 * share one index, so the result of LightmapAt also selects a scenario's textures. Bad input
 * throws MapLoadError with the position reached.
 */
#include "content/MapLighting.h"

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/MapLoadError.h"
#include "platform/assets/Assets.h"
#include "platform/render/Texture2D.h"

namespace torvalo {

namespace {

using json = nlohmann::json;

struct Reader {
    const std::string& file;
    std::string where;

    [[noreturn]] void Fail(const std::string& reason) const { throw MapLoadError(file, where, reason); }

    // Unknown fields are errors, so a misspelt optional field such as "shadowmask" is reported
    // instead of being silently ignored.
    void OnlyFields(const json& o, std::initializer_list<const char*> known) const {
        for (const auto& [key, value] : o.items()) {
            (void)value;
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) Fail("field '" + key + "' is not part of the format");
        }
    }
    // The range includes both ends unless aboveLo is set, which shuts out lo itself. With lo 0 and
    // aboveLo, 0 fails and 0.5 passes.
    float Number(const json& v, const std::string& what, double lo, double hi, bool aboveLo = false) const {
        if (!v.is_number()) Fail(what + ": not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi || (aboveLo && d <= lo))
            Fail(what + ": " + v.dump() + " is outside " + (aboveLo ? "above " : "") + json(lo).dump() + ".." + json(hi).dump());
        return float(d);
    }
    // Reads [x, z] into a Vec2, so the world z ends up in the y component. Both numbers share the
    // same limits.
    platform::Vec2 Pair(const json& o, const char* field, double lo, double hi, bool aboveLo) const {
        const auto it = o.find(field);
        if (it == o.end() || !it->is_array() || it->size() != 2) Fail(std::string(field) + ": missing or not [x, z]");
        return {Number((*it)[0], field, lo, hi, aboveLo), Number((*it)[1], field, lo, hi, aboveLo)};
    }
    // The result refers into o, so o must outlive it. An empty list is accepted; callers that need
    // entries must check for themselves.
    const json& List(const json& o, const char* field, std::size_t most) const {
        const auto it = o.find(field);
        if (it == o.end() || !it->is_array()) Fail(std::string(field) + ": missing or not a list");
        if (it->size() > most) Fail(std::string(field) + ": more than " + std::to_string(most) + " entries");
        return *it;
    }
};

/// A plain file name beside the lighting file: letters, digits, '_', '-', '.', ending in ".png".
bool PlainPngName(const std::string& n) {
    // The length test has to come first, because size() - 4 would wrap around on a shorter name.
    // The shortest name accepted is like "a.png".
    if (n.size() < 5 || n.size() > 128 || n.substr(n.size() - 4) != ".png" || n.front() == '.') return false;
    // Slashes fail here, which keeps the name inside the lighting file's folder. The loop uses
    // unsigned char because isalnum is undefined for negative values.
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Checks run from cheap to costly: name, bytes, header, dimensions, then the full decode. The
// linear flag is off for colour images and on for directions and shadow masks.
std::shared_ptr<platform::Texture2D> Image(const Reader& r, const json& entry, const char* field, bool linear,
                                           const MapLighting::ImageReader& readImage) {
    const auto it = entry.find(field);
    if (it == entry.end() || !it->is_string()) r.Fail(std::string(field) + ": missing or not a file name");
    const std::string name = it->get<std::string>();
    if (!PlainPngName(name)) r.Fail(std::string(field) + ": '" + name + "' is not a plain .png file name beside the file");
    std::string error;
    const auto bytes = readImage(name, error);
    if (!bytes) r.Fail(std::string(field) + ": " + error);
    int w = 0, h = 0, channels = 0;
    // The limit also keeps the int casts of the byte count below in range.
    if (bytes->size() > std::size_t(64) * 1024 * 1024) r.Fail(std::string(field) + ": '" + name + "' is larger than 64 MB");
    // Only the header is read here, so an image with huge dimensions is turned away before memory
    // for its pixels is allocated.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), &w, &h, &channels))
        r.Fail(std::string(field) + ": '" + name + "' is not a readable PNG image (" + stbi_failure_reason() + ")");
    if (w < 1 || h < 1 || w > MapLighting::kMaxImageSize || h > MapLighting::kMaxImageSize)
        r.Fail(std::string(field) + ": '" + name + "' is " + std::to_string(w) + " x " + std::to_string(h) +
               "; lightmaps are 1 to " + std::to_string(MapLighting::kMaxImageSize) + " pixels a side");
    // The final 4 asks for RGBA whatever the file holds, which is why a row is w * 4 bytes. The
    // variable channels receives the file's own count and is not used further.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), &w, &h,
                                            &channels, 4);
    if (!pixels) r.Fail(std::string(field) + ": '" + name + "' is not a readable PNG image (" + stbi_failure_reason() + ")");
    auto t = platform::Texture2D::Create(w, h, linear);
    t->name = name;
    t->wrapMode = platform::WrapMode::Clamp;
    // Baked light changes slowly across the ground: plain filtering is enough and much cheaper.
    t->filterMode = platform::FilterMode::Bilinear;
    // The image's top row is the north edge; the texture's first row is its south edge (v 0).
    const std::size_t row = std::size_t(w) * 4;
    // Copies the rows in reverse: with h = 4, texture row 0 comes from image row 3 and row 3 from
    // image row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels + std::size_t(h - 1 - y) * row, row, t->pixels().begin() + std::ptrdiff_t(std::size_t(y) * row));
    // The texture has its own copy by now, so the decoder's buffer can be released.
    stbi_image_free(pixels);
    t->Apply();
    return t;
}

}  // namespace

// Maps world (x, z) to 0..1 across the area as position * xy + zw. With min (-100, 50) and size
// (200, 400) this gives (0.005, 0.0025, 0.5, -0.125), so x = 100 lands on 1 and z = 250 on 0.5.
// The size must not be zero; Parse accepts only sizes above 0.
platform::Vec4 MapLightmapArea::ScaleOffset() const {
    return {1.0f / size.x, 1.0f / size.y, -min.x / size.x, -min.y / size.y};
}

// All four edges count as inside, so a point on a border shared by two areas lies in both. The y
// components of min and size run along world z.
bool MapLightmapArea::Contains(float x, float z) const {
    return x >= min.x && x <= min.x + size.x && z >= min.y && z <= min.y + size.y;
}

// Where areas overlap or touch, the earliest in the file wins. Returns -1 when no area covers the
// point.
int MapLighting::LightmapAt(float x, float z) const {
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].Contains(x, z)) return int(i);
    return -1;
}

// "maps/City.json" becomes "maps/City.lighting.json"; an address without ".json" just gets the
// suffix added.
std::string MapLighting::AddressFor(const std::string& mapAddress) {
    const std::size_t dot = mapAddress.rfind(".json");
    return (dot == std::string::npos ? mapAddress : mapAddress.substr(0, dot)) + ".lighting.json";
}

MapLighting MapLighting::Parse(const std::string& text, const std::string& file, const ImageReader& readImage) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw MapLoadError(file, "JSON", e.what());
    }
    Reader r{file, "file"};
    if (!doc.is_object()) r.Fail("not a JSON object");
    r.OnlyFields(doc, {"format", "version", "lightmaps", "scenarios"});
    // A missing field yields a null json, which differs from the expected value, so absent and
    // wrong are rejected alike.
    if (doc.value("format", json()) != "torvalo-lighting") r.Fail("format: not \"torvalo-lighting\"");
    if (doc.value("version", json()) != 1) r.Fail("version: not 1");

    MapLighting out;
    const json& maps = r.List(doc, "lightmaps", kMaxLightmaps);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        r.where = "lightmaps[" + std::to_string(i) + "]";
        const json& m = maps[i];
        if (!m.is_object()) r.Fail("not an object");
        r.OnlyFields(m, {"area"});
        const auto area = m.find("area");
        if (area == m.end() || !area->is_object()) r.Fail("area: missing or not an object");
        r.OnlyFields(*area, {"min", "size"});
        // The corner may be negative, but the size must be above 0 because ScaleOffset divides by
        // it.
        out.areas.push_back({r.Pair(*area, "min", -20000, 20000, false), r.Pair(*area, "size", 0, 20000, true)});
    }
    const json& list = r.List(doc, "scenarios", kMaxScenarios);
    for (std::size_t i = 0; i < list.size(); ++i) {
        r.where = "scenarios[" + std::to_string(i) + "]";
        const json& s = list[i];
        if (!s.is_object()) r.Fail("not an object");
        r.OnlyFields(s, {"name", "directional", "lightmaps"});
        MapLightingScenario scenario;
        const auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty() || name->get<std::string>().size() > 64)
            r.Fail("name: missing, empty or longer than 64 bytes");
        scenario.name = name->get<std::string>();
        r.where += " (" + scenario.name + ")";
        const auto directional = s.find("directional");
        if (directional != s.end() && !directional->is_boolean()) r.Fail("directional: not true or false");
        // An absent field means false; the end check must come first so that the iterator is not
        // dereferenced.
        scenario.directional = directional != s.end() && directional->get<bool>();
        const json& images = r.List(s, "lightmaps", kMaxLightmaps);
        // A scenario may have no images at all. Otherwise the counts must match, since image k
        // belongs to area k.
        if (!images.empty() && images.size() != out.areas.size())
            r.Fail("lightmaps: " + std::to_string(images.size()) + " entries for " + std::to_string(out.areas.size()) +
                   " lightmaps (a scenario holds one per lightmap, or none)");
        // Kept apart so that the loop replaces the image index in the position rather than
        // appending one after another.
        const std::string base = r.where;
        for (std::size_t k = 0; k < images.size(); ++k) {
            r.where = base + " lightmaps[" + std::to_string(k) + "]";
            const json& e = images[k];
            if (!e.is_object()) r.Fail("not an object");
            r.OnlyFields(e, {"colour", "direction", "shadowMask"});
            auto colour = Image(r, e, "colour", false, readImage);
            // The colour image sets the size that the direction and shadow mask images of the same
            // lightmap must match.
            auto sameSize = [&](const std::shared_ptr<platform::Texture2D>& t, const char* what) {
                if (t->width() != colour->width() || t->height() != colour->height())
                    r.Fail(std::string(what) + ": " + std::to_string(t->width()) + " x " + std::to_string(t->height()) +
                           " is not the colour image's " + std::to_string(colour->width()) + " x " +
                           std::to_string(colour->height()));
            };
            // A directional scenario needs a direction image for each lightmap, while a stray one
            // in any other scenario is an error.
            if (scenario.directional) {
                auto dir = Image(r, e, "direction", true, readImage);
                sameSize(dir, "direction");
                scenario.direction.push_back(dir);
            } else if (e.contains("direction")) {
                r.Fail("direction: given, but the scenario is not directional");
            }
            if (e.contains("shadowMask")) {
                // Past the first image, an empty list means the earlier ones had no mask. With
                // three lightmaps, a mask on the second alone fails here, and masks on the first
                // and third fail in the branch below at the second. The list therefore ends up
                // empty or as long as colour.
                if (k > 0 && scenario.shadowMask.empty()) r.Fail("shadowMask: a scenario has a shadow mask for every lightmap or none");
                auto mask = Image(r, e, "shadowMask", true, readImage);
                sameSize(mask, "shadowMask");
                scenario.shadowMask.push_back(mask);
            } else if (!scenario.shadowMask.empty()) {
                r.Fail("shadowMask: a scenario has a shadow mask for every lightmap or none");
            }
            scenario.colour.push_back(colour);
        }
        out.scenarios.push_back(std::move(scenario));
    }
    return out;
}

// No lighting is a normal outcome: an address that IsSafeAddress refuses or a file that does not
// exist gives nullopt. A file that exists but cannot be read or parsed throws.
std::optional<MapLighting> MapLighting::LoadIfPresent(const std::string& address) {
    std::error_code ec;
    // The error_code overload keeps exists from throwing; if the lookup fails, the file counts as
    // absent.
    if (!platform::Assets::IsSafeAddress(address) || !std::filesystem::exists(platform::Assets::PathOf(address), ec))
        return std::nullopt;
    std::string error;
    const auto text = platform::Assets::ReadText(address, error);
    const std::string file = platform::Assets::PathOf(address).string();
    if (!text) throw MapLoadError(file, "file", error);
    // Keeps the trailing slash: "maps/City.lighting.json" gives "maps/". Without a slash, npos + 1
    // wraps to 0 and the folder is empty.
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    return Parse(*text, file, [&folder](const std::string& name, std::string& why) {
        return platform::Assets::ReadText(folder + name, why);
    });
}

}  // namespace torvalo
