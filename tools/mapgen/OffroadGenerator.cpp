// The offroad map: 2 x 2 km of rolling heightfield hills in 4 x 4 cells, a dirt track looping
// round a lake with branches to the city (east) and the industrial map (north), rocks, pines,
// jumps on the track, coins along it and gems on the hilltops.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

#include "Generators.h"
#include "MapBuilder.h"

namespace torvalo::mapgen {
namespace {

// The map is 200 cells of 10 m a side, which makes 201 x 201 height samples. kSize has to be a
// whole multiple of kCell, because the cast to int drops any remainder.
constexpr float kMin = -1000, kSize = 2000, kCell = 10;
constexpr int kCells = int(kSize / kCell);
constexpr float kTrackHalfWidth = 5;
// The lake: a box of water whose edges lie on sample lines.
constexpr float kLakeX = -200, kLakeZ = 150, kLakeA = 150, kLakeB = 100, kLakeLevel = -3;

// An S-shaped step from 0 at e0 to 1 at e1, level at both ends so that blends leave no crease. e0
// and e1 must differ, as their difference is the divisor. Smooth(0, 80, 20) has t = 0.25 and gives
// about 0.16.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The ground before lake and tracks are cut into it. It depends on nothing but the position, so
// the track heights can be worked out before the terrain exists. The waves together stay within 31
// m of zero.
float Natural(float x, float z) {
    float h = 18 * std::sin(x / 230 + 0.7f) * std::cos(z / 190 - 0.3f) + 9 * std::sin(x / 97 + z / 133) +
              4 * std::sin(x / 41 - z / 53);
    // Taking the larger of the two distances makes the raised rim square like the map: nothing up
    // to 700 m from the centre, 12.5 m at 840 and the full 25 m from 980.
    h += 25 * Smooth(700, 980, std::max(std::abs(x), std::abs(z)));
    return h;
}

// Distance outside the lake box (0 inside), and the box coordinates scaled to -1..1.
float LakeOutside(float x, float z) {
    // An axis counts only past its side of the box. At (0, 290), dx = 200 - 150 = 50 and dz = 140
    // - 100 = 40, so the distance is about 64 m.
    const float dx = std::max(std::abs(x - kLakeX) - kLakeA, 0.0f), dz = std::max(std::abs(z - kLakeZ) - kLakeB, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

struct TrackPoint {
    Vec3 p;  // y: the track's height
    float heading;
};

// Builds the map in stages that read each other's results: tracks shape the terrain, and
// everything placed later takes its height from the finished terrain. An object serves for one
// Build, which moves the map out.
class Offroad {
public:
    // Partition cells of 500 m divide the 2000 m map into 4 x 4.
    Offroad() : b_(MapId::Offroad, "Offroad", {kMin, kMin}, {kSize, kSize}, 500, 0x0FF7) {}

    MapData Build() {
        // The order matters. Terrain flattens the ground along the tracks, TerrainAt needs the
        // terrain, Collectables leaves out coins at the places Jumps recorded, and FinishCells
        // sorts what has been added by then.
        Tracks();
        Terrain();
        TrackPaths();
        Lake();
        Scenery();
        Jumps();
        Collectables();
        Exits();
        b_.FinishCells();
        return b_.Take();
    }

private:
    MapData& map() { return b_.map(); }

    // Looked up afresh each time: adding objects moves the geometry list.
    const MapPrimitive& TerrainPrimitive() { return map().geometry[terrainIndex_]; }
    // Takes world coordinates and shifts them to the heightfield's corner, so x = -200 becomes
    // 800. It can be used only after Terrain has set terrainIndex_.
    float TerrainAt(float x, float z) {
        const MapPrimitive& t = TerrainPrimitive();
        return t.heightfield.HeightAt(x - kMin, z - kMin) + t.transform.position.y;
    }

    static std::vector<TrackPoint> Polyline(const std::vector<Vec2>& xz) {
        std::vector<TrackPoint> out;
        for (std::size_t i = 0; i < xz.size(); ++i) {
            const Vec2 a = xz[i], b = xz[std::min(i + 1, xz.size() - 1)], prev = xz[i == 0 ? 0 : i - 1];
            // Each point heads toward the next one; the last has no next and keeps the direction
            // it was reached by.
            const Vec2 d = i + 1 < xz.size() ? b - a : a - prev;
            out.push_back({{a.x, 0, a.y}, platform::HeadingOf({d.x, 0, d.y})});
        }
        return out;
    }

    // Track heights follow the ground, smoothed over about 150 m.
    static void SmoothHeights(std::vector<TrackPoint>& track, bool closed) {
        const int n = int(track.size());
        std::vector<float> raw(static_cast<std::size_t>(n)), smoothed(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) raw[std::size_t(i)] = Natural(track[std::size_t(i)].p.x, track[std::size_t(i)].p.z);
        constexpr int kWindow = 15;
        for (int i = 0; i < n; ++i) {
            float sum = 0;
            int count = 0;
            for (int k = -kWindow; k <= kWindow; ++k) {
                int j = i + k;
                // The ring wraps, the double modulo turning -1 into n - 1. An open track drops the
                // missing neighbours instead, so its end points average 16 samples rather than 31.
                if (closed) j = (j % n + n) % n;
                else if (j < 0 || j >= n) continue;
                sum += raw[std::size_t(j)];
                ++count;
            }
            smoothed[std::size_t(i)] = sum / float(count);
        }
        for (int i = 0; i < n; ++i) track[std::size_t(i)].p.y = smoothed[std::size_t(i)];
    }

    void Tracks() {
        std::vector<Vec2> loop;
        constexpr int kSamples = 400;
        for (int i = 0; i < kSamples; ++i) {
            const float t = float(i) / kSamples * 2 * std::numbers::pi_v<float>;
            // The radius stays between 490 and 750 m, which keeps the loop clear of the lake,
            // whose farthest corner is 430 m from the centre.
            const float r = 620 + 90 * std::sin(3 * t) + 40 * std::cos(5 * t);
            loop.push_back({r * std::cos(t), r * std::sin(t)});
        }
        // The repeated first point gives the last sample a heading toward the start of the loop.
        loop.push_back(loop.front());
        loop_ = Polyline(loop);
        loop_.pop_back();  // smoothed as a ring of distinct points, then closed again
        SmoothHeights(loop_, true);
        loop_.push_back(loop_.front());
        auto branch = [&](Vec2 from, Vec2 to) {
            std::vector<Vec2> pts;
            // One point about every 10 m: the 338 m to the east give n = 33, so 34 points.
            const int n = int(glm::distance(from, to) / 10);
            for (int i = 0; i <= n; ++i) pts.push_back(glm::mix(from, to, float(i) / float(n)));
            auto track = Polyline(pts);
            SmoothHeights(track, false);
            return track;
        };
        east_ = branch({660, 0}, {998, 0});
        north_ = branch({0, 530}, {0, 998});
        // Branches meet the loop at its height.
        east_.front().p.y = loop_.front().p.y;
        // Sample 100 of 400 is a quarter turn, where the radius is 620 - 90 = 530, the start of
        // the north branch. Sample 0 has 620 + 40 = 660, the start of the east one. A change to
        // the radius formula or to kSamples moves these joins.
        north_.front().p.y = loop_[100].p.y;
        // The segments are copies of the points, so this has to follow the last change to the
        // heights.
        IndexTracks();
    }

    // Track segments bucketed by 40 m squares, so that a query only looks nearby.
    static constexpr float kBucket = 40;
    struct Segment {
        Vec3 a, b;
    };
    // Keys stay distinct while bz is far smaller than 100000; on this map it runs from about -25
    // to 25.
    static long long BucketKey(int bx, int bz) { return (long long)(bx) * 100000 + bz; }
    void IndexTracks() {
        for (const auto* track : {&loop_, &east_, &north_})
            for (std::size_t i = 0; i + 1 < track->size(); ++i) {
                const Segment s{(*track)[i].p, (*track)[i + 1].p};
                const int bx0 = int(std::floor(std::min(s.a.x, s.b.x) / kBucket)), bx1 = int(std::floor(std::max(s.a.x, s.b.x) / kBucket));
                const int bz0 = int(std::floor(std::min(s.a.z, s.b.z) / kBucket)), bz1 = int(std::floor(std::max(s.a.z, s.b.z) / kBucket));
                // A segment goes into every square its bounding box touches, so it may be stored
                // more than once. That does not affect the search for the nearest.
                for (int bx = bx0; bx <= bx1; ++bx)
                    for (int bz = bz0; bz <= bz1; ++bz) buckets_[BucketKey(bx, bz)].push_back(s);
            }
    }

    // Nearest track point (height, distance) for the flattening; the distance is exact up to
    // 40 m and reads as far beyond that.
    std::pair<float, float> NearestTrack(float x, float z) const {
        // With no segment nearby the result is height 0 at distance 1e30, which the blend in
        // Terrain turns into untouched ground.
        float best = 1e30f, height = 0;
        const int bx = int(std::floor(x / kBucket)), bz = int(std::floor(z / kBucket));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const auto it = buckets_.find(BucketKey(bx + dx, bz + dz));
                if (it == buckets_.end()) continue;
                for (const Segment& s : it->second) {
                    const Vec2 a(s.a.x, s.a.z), b(s.b.x, s.b.z);
                    const Vec2 ab = b - a;
                    // Projects the point onto the segment and clamps to its ends. Segments need a
                    // length above zero, since dot(ab, ab) is the divisor.
                    const float t = std::clamp(glm::dot(Vec2(x, z) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                    const float d = glm::distance(Vec2(x, z), a + ab * t);
                    if (d < best) {
                        best = d;
                        height = glm::mix(s.a.y, s.b.y, t);
                    }
                }
            }
        return {height, best};
    }

    void Terrain() {
        MapPrimitive& t = map().geometry.emplace_back();
        t.id = b_.Id("terrain");
        t.kind = PrimitiveKind::Heightfield;
        t.transform.position = {kMin, 0, kMin};
        t.material = "terrain_grass";
        t.trimMaterial = "terrain_rock";
        t.surface = "grass";
        t.collider = true;
        MapHeightfield& h = t.heightfield;
        h.cellsX = h.cellsZ = kCells;
        h.cellSize = kCell;
        h.heights.resize(std::size_t(kCells + 1) * std::size_t(kCells + 1));
        for (int iz = 0; iz <= kCells; ++iz)
            for (int ix = 0; ix <= kCells; ++ix) {
                const float x = kMin + float(ix) * kCell, z = kMin + float(iz) * kCell;
                float y = Natural(x, z);
                // The lake: a bowl below the water inside its box, a shore blending out around it.
                const float outside = LakeOutside(x, z);
                if (outside <= 0.0f) {
                    const float u = (x - kLakeX) / kLakeA, v = (z - kLakeZ) / kLakeB;
                    const float edge = std::max(std::abs(u), std::abs(v));
                    // The bed is 6.8 m below zero in the middle and -3.3 at the box's edge, just
                    // under the water level of -3.
                    y = kLakeLevel - 0.3f - 3.5f * (1 - edge * edge);
                } else {
                    // The shore starts 0.3 m above the water, is halfway to the natural height at
                    // 40 m and reaches it at 80 m.
                    y = glm::mix(kLakeLevel + 0.3f, y, Smooth(0, 80, outside));
                }
                // Tracks: flat across, blending into the hills beside them.
                const auto [trackY, d] = NearestTrack(x, z);
                // Applied after the lake, so a track's height wins where both reach. The ground is
                // level with the track up to 7 m from its middle, half blended at 17.5 m and
                // natural from 28 m, well inside the 40 m that NearestTrack measures exactly.
                y = glm::mix(trackY, y, Smooth(kTrackHalfWidth + 2, 28, d));
                // Rows run along x, one after another in z: world (0, 0) is ix = iz = 100, index
                // 100 * 201 + 100 = 20200. Heights are rounded to the centimetre.
                h.heights[std::size_t(iz) * std::size_t(kCells + 1) + std::size_t(ix)] = float(std::round(y * 100) / 100);
            }
        terrainIndex_ = map().geometry.size() - 1;
    }

    void TrackPaths() {
        for (const auto* track : {&loop_, &east_, &north_}) {
            std::vector<Vec3> pts;
            // The height comes from the terrain, not from the track point, because the ground
            // between 10 m samples can differ from the smoothed track. The 5 cm keep the ribbon
            // above it.
            for (const TrackPoint& p : *track) pts.push_back({p.p.x, TerrainAt(p.p.x, p.p.z) + 0.05f, p.p.z});
            b_.Path(pts, 2 * kTrackHalfWidth, "dirt_track");
        }
    }

    void Lake() {
        MapWater& w = map().water.emplace_back();
        w.id = b_.Id("water");
        // Reaches from -8 up to the surface at -3, below the deepest point of the bed at -6.8, so
        // no gap is left under the water.
        const float depth = 5;
        w.volume = Volume({kLakeX, kLakeLevel - depth * 0.5f, kLakeZ}, {2 * kLakeA, depth, 2 * kLakeB});
        w.material = "water_lake";
        // Respawn points 30 m outside each side of the box, each facing away from the water. The y
        // of the Vec2 holds world z.
        const std::pair<Vec2, float> shore[] = {{{kLakeX, kLakeZ - kLakeB - 30}, 180},
                                                {{kLakeX, kLakeZ + kLakeB + 30}, 0},
                                                {{kLakeX - kLakeA - 30, kLakeZ}, 270},
                                                {{kLakeX + kLakeA + 30, kLakeZ}, 90}};
        for (const auto& [p, yaw] : shore) w.points.push_back(At({p.x, TerrainAt(p.x, p.y) + 0.5f, p.y}, yaw));
    }

    bool NearTrackOrLake(float x, float z, float margin) const {
        // Margins count from the track's edge, not its middle. With the 5 m half width they must
        // stay below 35 for NearestTrack's distance to be exact.
        return NearestTrack(x, z).second < kTrackHalfWidth + margin || LakeOutside(x, z) < margin;
    }

    void Scenery() {
        // The counts are attempts: a spot too near a track or the lake is dropped, not drawn
        // again. All loops draw from one random sequence, so changing a count or margin also moves
        // the scenery that follows.
        for (int k = 0; k < 150; ++k) {
            const float x = b_.Uniform(kMin + 30, -kMin - 30), z = b_.Uniform(kMin + 30, -kMin - 30);
            if (NearTrackOrLake(x, z, 14)) continue;
            const Vec3 size(b_.Uniform(2, 7), b_.Uniform(1.5f, 5), b_.Uniform(2, 7));
            // A centre 0.3 of the height above ground sinks the lowest fifth, 1 m for a rock 5 m
            // high, which hides gaps on slopes.
            b_.Rock({x, TerrainAt(x, z) + size.y * 0.3f, z}, size, b_.Uniform(0, 359));
        }
        for (int k = 0; k < 380; ++k) {
            const float x = b_.Uniform(kMin + 20, -kMin - 20), z = b_.Uniform(kMin + 20, -kMin - 20);
            if (NearTrackOrLake(x, z, 10)) continue;
            b_.Tree({x, TerrainAt(x, z), z}, b_.Uniform(10, 20), b_.Uniform(2.5f, 4), "conifer");
        }
        for (int k = 0; k < 220; ++k) {
            const float x = b_.Uniform(kMin + 20, -kMin - 20), z = b_.Uniform(kMin + 20, -kMin - 20);
            if (NearTrackOrLake(x, z, 4)) continue;
            b_.Tree({x, TerrainAt(x, z), z}, b_.Uniform(0.8f, 1.6f), b_.Uniform(0.8f, 1.5f), "bush");
        }
    }

    void Jumps() {
        for (std::size_t i : {40u, 110u, 190u, 260u, 330u}) {
            const TrackPoint& p = loop_[i];
            const Vec3 size(8, 1.8f, 9);
            const float ground = TerrainAt(p.p.x, p.p.z);
            // The underside lies 0.1 m below the ground at the centre, and the ramp rises in the
            // loop's direction of travel.
            b_.Ramp("jump", {p.p.x, ground + size.y * 0.5f - 0.1f, p.p.z}, size, p.heading, "wood_planks", "wood");
            jumpAt_.push_back(i);
        }
    }

    void Collectables() {
        for (std::size_t i = 3; i + 3 < loop_.size(); i += 6) {
            // Drops coins from two samples before a jump to one after it; the jump at 40 removes
            // coin 39. Adding to i instead of subtracting from j keeps the unsigned arithmetic
            // from wrapping.
            if (std::any_of(jumpAt_.begin(), jumpAt_.end(), [i](std::size_t j) { return i + 2 >= j && i <= j + 1; })) continue;
            const TrackPoint& p = loop_[i];
            // Coins alternate between the two sides, 2 m off the middle and so well within the 5 m
            // half width: i = 3 gives -2, i = 9 gives 2.
            const float side = (i / 6) % 2 ? 2.0f : -2.0f;
            const Vec3 right(std::cos(glm::radians(p.heading)), 0, -std::sin(glm::radians(p.heading)));
            const Vec3 at = p.p + right * side;
            b_.Coin("coin_loop_" + std::to_string(i), {at.x, TerrainAt(at.x, at.z) + 0.5f, at.z});
        }
        for (const auto& [name, track] : {std::pair{"east", &east_}, std::pair{"north", &north_}})
            for (std::size_t i = 4; i + 2 < track->size(); i += 8) {
                const Vec3 at = (*track)[i].p;
                b_.Coin("coin_" + std::string(name) + "_" + std::to_string(i), {at.x, TerrainAt(at.x, at.z) + 0.5f, at.z});
            }
        // Gems on eight hilltops well apart.
        const MapHeightfield h = TerrainPrimitive().heightfield;
        std::vector<std::pair<float, Vec2>> tops;
        // Starting 8 samples in keeps the 3-sample neighbourhood below inside the grid and the
        // gems at least 80 m from the map's edge.
        for (int iz = 8; iz <= kCells - 8; iz += 2)
            for (int ix = 8; ix <= kCells - 8; ix += 2) {
                const float y = h.Sample(ix, iz);
                bool top = true;
                // A top is no lower than any sample within 30 m along x and z. Equal heights pass,
                // so a flat summit can yield several candidates, which the spacing test thins out.
                for (int dz = -3; dz <= 3 && top; ++dz)
                    for (int dx = -3; dx <= 3 && top; ++dx) top = h.Sample(ix + dx, iz + dz) <= y;
                if (top) tops.push_back({y, {kMin + float(ix) * kCell, kMin + float(iz) * kCell}});
            }
        // Highest first, so that a lower hill gives way to a higher one already chosen within 350
        // m.
        std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Vec2> chosen;
        for (const auto& hilltop : tops) {
            const Vec2& p = hilltop.second;  // Clang 14 lambdas cannot capture structured bindings
            if (chosen.size() == 8) break;
            if (std::any_of(chosen.begin(), chosen.end(), [&](const Vec2& c) { return glm::distance(c, p) < 350; })) continue;
            if (NearTrackOrLake(p.x, p.y, 6)) continue;
            chosen.push_back(p);
            // The id comes from the grid position, for example gem_hill_200_-200, so it changes if
            // reshaped hills move the summit.
            b_.Gem("gem_hill_" + std::to_string(int(p.x)) + "_" + std::to_string(int(p.y)), {p.x, TerrainAt(p.x, p.y) + 0.5f, p.y});
        }
        if (chosen.size() < 8) throw std::logic_error("offroad: not enough hilltops for the gems");
    }

    void Exits() {
        const float eastY = TerrainAt(900, 0), northY = TerrainAt(0, 900);
        // Both spawn points face into the map and stand 2 m to the right of the track's middle,
        // where the ground is still level across.
        map().spawnPoints.push_back({b_.Id("spawn"), At({900, eastY + 0.5f, 2}, 270)});
        map().spawnPoints.push_back({b_.Id("spawn"), At({-2, northY + 0.5f, 900}, 180)});
        MapBorder& city = map().borders.emplace_back();
        city.id = "border_city";
        city.mapToSwitchTo = MapId::City;
        // Covers x from 988 to 996, just inside the map's edge at 1000, and reaches 3 m below the
        // ground so that a slope does not let a car pass under it.
        city.trigger = Volume({992, TerrainAt(992, 0) + 3, 0}, {8, 12, 40});
        city.indicator = {975, TerrainAt(975, 0) + 10, 0};
        MapBorder& industrial = map().borders.emplace_back();
        industrial.id = "border_industrial";
        industrial.mapToSwitchTo = MapId::Industrial;
        industrial.trigger = Volume({0, TerrainAt(0, 992) + 3, 992}, {40, 12, 8});
        industrial.indicator = {0, TerrainAt(0, 975) + 10, 975};
        b_.EdgeWalls(150);
        // Taken after EdgeWalls, because adding objects can move the geometry list and leave an
        // earlier reference dangling.
        const auto& heights = TerrainPrimitive().heightfield.heights;
        const float lowest = *std::min_element(heights.begin(), heights.end());
        // The first spawn point, the one on the east branch, is where a fallen car returns, so the
        // order of the two above matters.
        b_.KillPlane(lowest - 40, map().spawnPoints.front().transform);
    }

    MapBuilder b_;
    std::vector<TrackPoint> loop_, east_, north_;
    std::vector<std::size_t> jumpAt_;
    std::unordered_map<long long, std::vector<Segment>> buckets_;
    std::size_t terrainIndex_ = 0;
};

}  // namespace

MapData GenerateOffroad() { return Offroad().Build(); }

}  // namespace torvalo::mapgen
