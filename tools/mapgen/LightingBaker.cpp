/*
 * Bakes a map's light into four top-down images and writes them with a JSON file that names them.
 * The map's primitives are sorted into lamps, ground slabs and solid boxes, and each kind is
 * listed by index in the grid cells it can affect. Every texel then finds the surface above its
 * point, casts sky rays and lamp rays against the boxes listed for its cell, and packs the results
 * into bytes. The indices refer to vectors that must not change once the cells are filled. The
 * images are written before the JSON, because the check of the JSON reads them back from disk.
 */
#include "LightingBaker.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <glm/gtc/matrix_inverse.hpp>
#include <nlohmann/json.hpp>
#include <ostream>

#include "content/MapLighting.h"
#include "content/MapLoadError.h"
#include "content/MapScenePalette.h"
#include "content/MapSceneShapes.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/Lightmaps.h"

namespace torvalo::mapgen {
namespace {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

// Side of a grid cell in metres. Larger cells mean fewer lists, but each texel then tests more
// boxes.
constexpr float kGridCell = 16.0f;

/// A solid box of the map (a building, a wall, a container) as the light sees it.
struct Occluder {
    // Takes a world point into the box's own frame, where the box is centred on the origin and
    // reaches from -half to +half on each axis, however it is turned in the world.
    Mat4 toLocal;
    Vec3 half;
    Vec3 lo, hi;  // world bounds
    float top;
};

struct Lamp {
    Vec3 head;
    Vec3 colour;  // linear
};

// Cells are stored row by row, as iz * nx + ix.
struct Grid {
    float minX, minZ;
    int nx, nz;
    std::vector<std::vector<int>> cells;
    // A point 40 m past minX gives 2.5 and so cell 2. Clamping puts anything outside the area in
    // an edge cell, for filling and for lookup alike.
    int Ix(float x) const { return std::clamp(int(std::floor((x - minX) / kGridCell)), 0, nx - 1); }
    int Iz(float z) const { return std::clamp(int(std::floor((z - minZ) / kGridCell)), 0, nz - 1); }
    std::vector<int>& At(int ix, int iz) { return cells[std::size_t(iz * nx + ix)]; }
};

// BakeLighting takes out lamps and ground slabs before it asks, so a box with a collider and a
// surface name does not get here, however tall it is.
bool Blocks(const MapPrimitive& p) {
    switch (p.kind) {
        case PrimitiveKind::Building:
        case PrimitiveKind::Container:
        case PrimitiveKind::Cylinder:
        case PrimitiveKind::Rock: return true;
        case PrimitiveKind::Box: return p.size.y > 0.5f;  // walls and props, not kerbs and slabs
        default: return false;
    }
}

Occluder MakeOccluder(const Mat4& m, const Vec3& size) {
    Occluder o;
    o.toLocal = glm::inverse(m);
    o.half = size * 0.5f;
    // The bounds start inside out, so the first corner replaces both.
    o.lo = Vec3(1e9f);
    o.hi = Vec3(-1e9f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5 gives +x, -y, +z.
        const Vec3 c((i & 1 ? 1 : -1) * o.half.x, (i & 2 ? 1 : -1) * o.half.y, (i & 4 ? 1 : -1) * o.half.z);
        const Vec3 w = Vec3(m * Vec4(c, 1.0f));
        o.lo = glm::min(o.lo, w);
        o.hi = glm::max(o.hi, w);
    }
    o.top = o.hi.y;
    return o;
}

/// Whether the segment from p along d (unit) up to length t meets the box.
bool Hits(const Occluder& o, const Vec3& p, const Vec3& d, float t) {
    // The world bounds first: most rays pass far from most boxes.
    float t0 = 0.0f, t1 = t;
    // The stretch of the ray between each pair of faces is intersected with what is left of 0 to
    // t. If x allows 2 to 5 and z allows 6 to 9, nothing remains and the ray misses. A direction
    // almost parallel to the faces is tested by position alone, which avoids dividing by nearly
    // zero.
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-6f) {
            if (p[a] < o.lo[a] || p[a] > o.hi[a]) return false;
            continue;
        }
        float n = (o.lo[a] - p[a]) / d[a], f = (o.hi[a] - p[a]) / d[a];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    // The exact test in the box's frame. The direction is turned but not normalised again, so t
    // still measures world distance even if the placement scales.
    const Vec3 lp = Vec3(o.toLocal * Vec4(p, 1.0f)), ld = glm::mat3(o.toLocal) * d;
    t0 = 0.0f;
    t1 = t;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(ld[a]) < 1e-7f) {
            if (lp[a] < -o.half[a] || lp[a] > o.half[a]) return false;
            continue;
        }
        float n = (-o.half[a] - lp[a]) / ld[a], f = (o.half[a] - lp[a]) / ld[a];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    // A segment that starts inside the box counts as a hit, since 0 is then within the remaining
    // stretch.
    return true;
}

// Tests the footprint just below the top. The height matters only for a tilted box, whose local x
// and z change with y.
bool Inside(const Occluder& o, float x, float z) {
    if (x < o.lo.x || x > o.hi.x || z < o.lo.z || z > o.hi.z) return false;
    const Vec3 lp = Vec3(o.toLocal * Vec4(x, o.top - 0.01f, z, 1.0f));
    return std::fabs(lp.x) <= o.half.x && std::fabs(lp.z) <= o.half.z;
}

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. The direction images rely on that
// as their zero.
std::uint8_t Byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

BakedLighting BakeLighting(const MapData& map, const BakeSettings& s) {
    BakedLighting out;
    out.minX = map.boundsMin.x;
    out.minZ = map.boundsMin.y;
    out.sizeX = map.boundsSize.x;
    out.sizeZ = map.boundsSize.y;
    // Rounded up so the texels cover the whole area: 100 m at 0.3 m gives 334. The cap can make
    // texels larger than s.texel, so tx and tz are later taken from the final counts. s.texel must
    // be above zero.
    out.width = std::clamp(int(std::ceil(out.sizeX / s.texel)), 1, MapLighting::kMaxImageSize);
    out.height = std::clamp(int(std::ceil(out.sizeZ / s.texel)), 1, MapLighting::kMaxImageSize);

    std::vector<Occluder> solids, ground;
    std::vector<Lamp> lamps;
    for (const MapPrimitive& p : map.geometry) {
        const Mat4 m = MapSceneShapes::Placement(p.transform);
        if (p.kind == PrimitiveKind::Lamp) {
            // The minimums give a lamp with no height or radius a usable head, which hangs 0.3
            // below the top and reaches out along the lamp's local z.
            const float h = std::max(p.height, 1.0f), reach = std::max(p.radius, 0.3f);
            // Light from several lamps is summed, which is only right in linear colour.
            const Vec4 c = platform::ColorSpace::SrgbToLinear(MapScenePalette::Colour(p.material));
            lamps.push_back({Vec3(m * Vec4(0.0f, h - 0.3f, reach, 1.0f)), Vec3(c)});
            continue;
        }
        // Slabs raise the surface a texel stands for but cast no shade. This has to come before
        // Blocks, which would take the thicker ones as solids.
        if (p.kind == PrimitiveKind::Box && p.collider && !p.surface.empty()) {
            ground.push_back(MakeOccluder(m, p.size));
            continue;
        }
        if (!Blocks(p)) continue;
        // A cylinder is treated as the upright box around it: a radius of 3.5 gives a box 7 wide.
        const Vec3 size = p.kind == PrimitiveKind::Cylinder ? Vec3(p.radius * 2.0f, p.height, p.radius * 2.0f) : p.size;
        solids.push_back(MakeOccluder(m, size));
    }

    // Each grid cell lists the boxes and lamps that can touch a texel in it.
    Grid grid{out.minX, out.minZ, std::max(1, int(std::ceil(out.sizeX / kGridCell))),
              std::max(1, int(std::ceil(out.sizeZ / kGridCell))), {}};
    grid.cells.resize(std::size_t(grid.nx * grid.nz));
    // Adds id to each cell that the bounds, widened by reach, overlap. A lamp passes its head as
    // both corners.
    auto spread = [&grid](std::vector<std::vector<int>>& cells, const Vec3& lo, const Vec3& hi, float reach, int id) {
        for (int iz = grid.Iz(lo.z - reach); iz <= grid.Iz(hi.z + reach); ++iz)
            for (int ix = grid.Ix(lo.x - reach); ix <= grid.Ix(hi.x + reach); ++ix) cells[std::size_t(iz * grid.nx + ix)].push_back(id);
    };
    std::vector<std::vector<int>> nearSolids(grid.cells.size()), nearGround(grid.cells.size()), nearLamps(grid.cells.size());
    // The reach matches the later question: sky rays run as far as skyReach, ground is only looked
    // up directly over a point, and lamps light up to lampRange.
    for (std::size_t i = 0; i < solids.size(); ++i) spread(nearSolids, solids[i].lo, solids[i].hi, s.skyReach, int(i));
    for (std::size_t i = 0; i < ground.size(); ++i) spread(nearGround, ground[i].lo, ground[i].hi, 0.0f, int(i));
    for (std::size_t i = 0; i < lamps.size(); ++i) spread(nearLamps, lamps[i].head, lamps[i].head, s.lampRange, int(i));

    // Sky rays: three rings and the zenith, weighted by how much light each brings to a floor.
    struct Ray {
        Vec3 d;
        float w;
    };
    std::vector<Ray> sky;
    for (float elevation : {12.0f, 35.0f, 65.0f}) {
        const float e = glm::radians(elevation);
        for (int a = 0; a < 8; ++a) {
            // Adding the elevation turns each ring by a different amount, so they do not line up:
            // the first rays point to 34.5, 57.5 and 87.5 degrees.
            const float az = glm::radians(22.5f + 45.0f * float(a) + elevation);
            // The sine is the share a level floor receives, and the cosine is the ring's shrinking
            // size towards the zenith. The weights come to about 0.20, 0.47 and 0.38.
            sky.push_back({{std::cos(e) * std::sin(az), std::sin(e), std::cos(e) * std::cos(az)}, std::sin(e) * std::cos(e)});
        }
    }
    // The formula above would give the zenith a weight of 0, so it is set by hand.
    sky.push_back({{0, 1, 0}, 0.35f});
    float skyWeight = 0.0f;
    for (const Ray& r : sky) skyWeight += r.w;

    const std::size_t pixels = std::size_t(out.width) * std::size_t(out.height);
    for (auto* image : {&out.dayColour, &out.dayDirection, &out.nightColour, &out.nightDirection}) image->assign(pixels * 4, 0);
    const float tx = out.sizeX / float(out.width), tz = out.sizeZ / float(out.height);
    for (int row = 0; row < out.height; ++row) {
        // Row 0 is the edge with the highest z, and rows run down from there. The added half
        // samples the middle of the texel.
        const float z = out.minZ + out.sizeZ - (float(row) + 0.5f) * tz;
        for (int col = 0; col < out.width; ++col) {
            const float x = out.minX + (float(col) + 0.5f) * tx;
            const std::size_t cell = std::size_t(grid.Iz(z) * grid.nx + grid.Ix(x));
            const std::vector<int>& near = nearSolids[cell];
            // The surface the texel stands for: the highest roof or slab over this point.
            float surface = 0.0f;
            for (int i : nearGround[cell])
                if (Inside(ground[std::size_t(i)], x, z)) surface = std::max(surface, ground[std::size_t(i)].top);
            for (int i : near)
                if (Inside(solids[std::size_t(i)], x, z)) surface = std::max(surface, solids[std::size_t(i)].top);
            // The lift keeps the point out of the box it stands on, because Hits counts a start
            // inside a box as blocked.
            const Vec3 p(x, surface + 0.1f, z);

            float seen = 0.0f;
            for (const Ray& r : sky) {
                // One box is enough to close a ray completely. Every sky ray climbs, so boxes that
                // do not rise above p are skipped without a test.
                bool open = true;
                for (int i : near)
                    if (solids[std::size_t(i)].top > p.y && Hits(solids[std::size_t(i)], p, r.d, s.skyReach)) {
                        open = false;
                        break;
                    }
                if (open) seen += r.w;
            }
            const float visibility = seen / skyWeight;

            Vec3 light(0.0f), toward(0.0f);
            float strength = 0.0f;
            for (int li : nearLamps[cell]) {
                const Lamp& lamp = lamps[std::size_t(li)];
                const Vec3 v = lamp.head - p;
                const float d = glm::length(v);
                // A lamp level with the point or below it gives nothing. As v.y is above zero from
                // here on, d is too, and the division is valid.
                if (d >= s.lampRange || v.y <= 0.0f) continue;
                const Vec3 l = v / d;
                bool blocked = false;
                // The ray stops 0.3 short of the head, so a box that only touches the lamp itself
                // does not shade it. The list was filled with skyReach, so changing that setting
                // also changes which boxes can shade a lamp.
                for (int i : near)
                    if (Hits(solids[std::size_t(i)], p, l, d - 0.3f)) {
                        blocked = true;
                        break;
                    }
                if (blocked) continue;
                // Fades the light smoothly to zero at lampRange: at half the range x2 is 0.25 and
                // the factor is 0.75 squared, about 0.56. The distance term stops growing within 1
                // m, so a close lamp cannot blow up.
                const float x2 = (d / s.lampRange) * (d / s.lampRange);
                // A street lamp's shade throws its light down: strongest straight below, so the
                // pools stay pools with dark road between the lamps.
                const float e = s.lampIntensity * l.y * l.y / std::max(d * d, 1.0f) * (1.0f - x2) * (1.0f - x2);
                light += lamp.colour * e;
                // The luminance of linear colour, so brighter lamps pull the main direction
                // harder.
                const float lum = e * (0.2126f * lamp.colour.r + 0.7152f * lamp.colour.g + 0.0722f * lamp.colour.b);
                toward += l * lum;
                strength += lum;
            }

            const std::size_t at = (std::size_t(row) * std::size_t(out.width) + std::size_t(col)) * 4;
            // Heights above the baked range are stored as 255.
            const std::uint8_t sky8 = Byte(visibility), height8 = Byte(surface / platform::LightmapSettings::kBakedHeightRange);
            // Only the alpha is written for day; its colour stays at the zeros set by assign.
            out.dayColour[at + 3] = sky8;
            // 128 is how a zero direction is stored, the same as Byte gives for 0.5.
            out.dayDirection[at + 0] = out.dayDirection[at + 1] = out.dayDirection[at + 2] = 128;
            out.dayDirection[at + 3] = height8;
            // Overlapping lamps can add up to more than 1, so the sum is clamped before it is
            // encoded.
            const Vec4 srgb = platform::ColorSpace::LinearToSrgb(Vec4(glm::clamp(light, 0.0f, 1.0f), 1.0f));
            out.nightColour[at + 0] = Byte(srgb.r);
            out.nightColour[at + 1] = Byte(srgb.g);
            out.nightColour[at + 2] = Byte(srgb.b);
            out.nightColour[at + 3] = sky8;
            // The main direction, shortened by how spread the light is (from several lamps).
            const Vec3 dir = strength > 0.0f ? toward / strength : Vec3(0.0f);
            // Maps -1..1 to 0..1: light from straight above is stored as 128, 255, 128, and a
            // texel that no lamp reaches as 128 three times.
            out.nightDirection[at + 0] = Byte(dir.x * 0.5f + 0.5f);
            out.nightDirection[at + 1] = Byte(dir.y * 0.5f + 0.5f);
            out.nightDirection[at + 2] = Byte(dir.z * 0.5f + 0.5f);
            out.nightDirection[at + 3] = height8;
        }
    }
    return out;
}

// Returns false with the reason in err at the first failure. Images written by then stay on disk.
bool WriteLighting(const MapData& map, const std::filesystem::path& folder, const std::string& stem, std::ostream& out,
                   std::ostream& err, const BakeSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    const BakedLighting baked = BakeLighting(map, settings);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct Image {
        std::string name;
        const std::vector<std::uint8_t>* rgba;
    };
    // The JSON below picks the images by index, so this order has to stay as it is.
    const Image images[] = {{stem + "-day.png", &baked.dayColour},
                            {stem + "-day-direction.png", &baked.dayDirection},
                            {stem + "-night.png", &baked.nightColour},
                            {stem + "-night-direction.png", &baked.nightDirection}};
    std::uintmax_t bytes = 0;
    for (const Image& i : images) {
        const std::filesystem::path path = folder / i.name;
        // Returns 0 on failure. The last argument is the row length in bytes, four per texel with
        // no padding.
        if (!stbi_write_png(path.string().c_str(), baked.width, baked.height, 4, i.rgba->data(), baked.width * 4)) {
            err << path.string() << ": cannot be written\n";
            return false;
        }
        // With ec a failed size query does not throw; the total is used only in the message.
        std::error_code ec;
        bytes += std::filesystem::file_size(path, ec);
    }
    using json = nlohmann::json;
    // Widens to double before rounding, so a float such as 0.1f is written as 0.1 and not with its
    // trailing digits.
    auto round3 = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
    // nlohmann reads a brace list of pairs that start with strings as an object, so the lists of
    // objects are spelled out with json::array.
    json doc = {{"format", "torvalo-lighting"},
                {"version", 1},
                {"lightmaps", json::array({{{"area", {{"min", {round3(baked.minX), round3(baked.minZ)}},
                                                       {"size", {round3(baked.sizeX), round3(baked.sizeZ)}}}}}})},
                {"scenarios", json::array({{{"name", "day"}, {"directional", true},
                                            {"lightmaps", json::array({{{"colour", images[0].name}, {"direction", images[1].name}}})}},
                                           {{"name", "night"}, {"directional", true},
                                            {"lightmaps", json::array({{{"colour", images[2].name}, {"direction", images[3].name}}})}}})}};
    const std::filesystem::path file = folder / (stem + ".lighting.json");
    const std::string text = doc.dump(1) + "\n";
    // The loader checks what was written before the game ever reads it.
    try {
        // The result is dropped; only a throw matters. The callback hands over each named image as
        // raw bytes, or nullopt with the reason in why.
        MapLighting::Parse(text, file.string(), [&folder](const std::string& name, std::string& why) -> std::optional<std::string> {
            std::ifstream in(folder / name, std::ios::binary);
            if (!in) {
                why = (folder / name).string() + ": cannot be read";
                return std::nullopt;
            }
            return std::string(std::istreambuf_iterator<char>(in), {});
        });
    } catch (const MapLoadError& e) {
        // Leaves before the JSON is opened, so an older one is kept, though the images beside it
        // are already replaced.
        err << e.what() << "\n";
        return false;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    // The first test catches a failed open or write, the flush an error that shows only when the
    // buffer reaches the disk.
    if (!(f << text) || !f.flush()) {
        err << file.string() << ": cannot be written\n";
        return false;
    }
    out << file.string() << ": " << baked.width << " x " << baked.height << " texels of " << settings.texel
        << " m, day and night, " << bytes / 1024 << " KiB of images, baked in " << seconds << " s\n";
    return true;
}

}  // namespace torvalo::mapgen
