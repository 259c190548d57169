// The industrial map: 1.5 x 1 km of concrete yards in 3 x 2 cells. Warehouses with loading docks
// along the south, a container terminal with gantry cranes in the west, a stunt yard of ramps in
// the east and a canal along the north quay. Exits lead west to the city and south to the
// offroad map.
#include <algorithm>
#include <cmath>

#include "Generators.h"
#include "MapBuilder.h"

namespace torvalo::mapgen {
namespace {

// The canal's edges along z. The ground stops at the first and resumes at the second, and the
// bollards, tower cranes and quay gem are placed relative to the first.
constexpr float kCanalZ0 = 420, kCanalZ1 = 470;

// Lays out the map in steps that share the builder and four lists. The yard steps record docks,
// lanes, ramp landings and the ring as they place them, and Collectables reads those lists, so
// pickups follow the layout when it moves.
class Industrial {
public:
    // The bounds run from -750 to 750 in x and -500 to 500 in z; cells of 500 divide them exactly
    // into 3 x 2.
    Industrial() : b_(MapId::Industrial, "Industrial", {-750, -500}, {1500, 1000}, 500, 0x1D57) {}

    // Collectables must follow the steps that fill its lists, and FinishCells must follow
    // everything that belongs in a cell. Moving a step that draws random numbers also changes the
    // layout of the later ones that draw.
    MapData Build() {
        Ground();
        Warehouses();
        ContainerYard();
        StuntYard();
        RingRoad();
        Collectables();
        Exits();
        b_.FinishCells();
        return b_.Take();
    }

private:
    MapData& map() { return b_.map(); }

    void Ground() {
        // Spans z from -500 to 420: the centre is -40 and the length 920. At 1 thick and centred
        // at -0.5, its top is at y = 0, the level the yards build on.
        b_.Box("ground", {0, -0.5f, (-500 + kCanalZ0) * 0.5f}, {1500, 1, kCanalZ0 + 500}, "concrete_yard", "concrete");
        b_.Box("ground", {0, -0.5f, (kCanalZ1 + 500) * 0.5f}, {1500, 1, 500 - kCanalZ1}, "concrete_yard", "concrete");
        b_.Box("canalbed", {0, -4.5f, (kCanalZ0 + kCanalZ1) * 0.5f}, {1500, 1, kCanalZ1 - kCanalZ0}, "mud", "dirt");
        MapWater& w = map().water.emplace_back();
        w.id = b_.Id("water");
        // The water fills y from -4, the top of the canal bed, to -1, so its surface lies 1 below
        // the yard.
        w.volume = Volume({0, -2.5f, (kCanalZ0 + kCanalZ1) * 0.5f}, {1500, 3, kCanalZ1 - kCanalZ0});
        w.material = "water_canal";
        // Five points, 15 back from the quay edge, turned 180 degrees to face away from the canal.
        for (float x = -600; x <= 600; x += 300) w.points.push_back(At({x, 0.5f, kCanalZ0 - 15}, 180));
        // Bollards along the quay.
        for (float x = -720; x <= 720; x += 30) {
            MapPrimitive& bollard = b_.Cylinder("bollard", {x, 0.4f, kCanalZ0 - 1}, 0.25f, 0.8f, "metal_dark", false);
            // The group is what makes FinishCells list a piece under its cell; Cylinder itself
            // does not set it.
            bollard.group = SceneryGroup::Decoration;
        }
        b_.EdgeWalls(40);
    }

    void Warehouses() {
        static const std::vector<std::string> skins = {"facade_metal_blue", "facade_metal_grey", "facade_metal_green",
                                                       "facade_brick_red"};
        for (int k = 0; k < 5; ++k) {
            const float x = -500 + float(k) * 250, z = -330;
            const Vec3 size(b_.Uniform(60, 80), b_.Uniform(12, 18), b_.Uniform(40, 55));
            b_.Building(x, z, 0, size, 0, "warehouse", b_.Pick(skins), "roof_metal");
            // A loading dock on the yard side, with a ramp up to it.
            const float dockZ = z + size.z * 0.5f + 3;
            b_.Box("dock", {x, 0.6f, dockZ}, {30, 1.2f, 6}, "concrete_dock", "concrete");
            // Turned by 270 degrees, the ramp's length of 10 lies along x from x + 15 to x + 25,
            // so it meets the dock's edge at x + 15 and its width of 6 matches the dock's depth.
            b_.Ramp("dockramp", {x + 20, 0.6f, dockZ}, {6, 1.2f, 10}, 270, "concrete_dock", "concrete");
            // Stores the top of the dock, not its centre, so a gem can be set 0.5 above it.
            docks_.push_back({x, 1.2f, dockZ});
            for (int v = 0; v < 3; ++v) {
                // The building stands on y = 0, so size.y is the roof level, and a vent 2 high
                // centred 1 above it rests on the roof.
                MapPrimitive& vent = b_.Cylinder("vent", {x + float(v - 1) * 18, size.y + 1, z}, 1.2f, 2, "metal_grey", false);
                vent.group = SceneryGroup::HighImpact;
            }
            for (int p = 0; p < 4; ++p) {
                MapPrimitive& pallet = b_.Box("pallet", {x - 12 + float(p) * 6, 0.4f, dockZ + 8}, {1.2f, 0.8f, 1.0f},
                                              "wood_pallet", {}, false);
                pallet.group = SceneryGroup::Decoration;
            }
            b_.Lamp({x - 40, 0, dockZ + 4}, 0, 14);
            b_.Lamp({x + 40, 0, dockZ + 4}, 0, 14);
        }
    }

    void ContainerYard() {
        static const std::vector<std::string> colours = {"container_red", "container_blue", "container_green",
                                                         "container_orange", "container_grey", "container_white"};
        // Rows of stacks along z, lanes between them wide enough to drive.
        for (int row = 0; row < 7; ++row) {
            const float x0 = -620 + float(row) * 70;
            for (int col = 0; col < 8; ++col) {
                const float z = 10 + float(col) * 40;
                for (int side = 0; side < 3; ++side) {
                    // Both ends are included, so a stack has 0 to 3 containers and some places
                    // stay empty. Containers are 2.6 high, so centres at 1.3, 3.9 and 6.5 stack
                    // them without gaps.
                    const int high = b_.UniformInt(0, 3);
                    for (int level = 0; level < high; ++level)
                        b_.Container({x0 + float(side) * 2.6f, 1.3f + float(level) * 2.6f, z}, 0, b_.Pick(colours));
                }
            }
            // The lane's centre is halfway to the next row, which starts 70 further on.
            lanes_.push_back(x0 + 35);
        }
        // Gantry cranes over three of the rows, legs as solid posts.
        for (int k : {0, 3, 6}) {
            const float x = -620 + float(k) * 70 + 2.6f, z = 160;
            b_.Crane({x, 15, z}, {28, 30, 14}, 0, "gantry");
            for (float dx : {-14.0f, 14.0f})
                for (float dz : {-7.0f, 7.0f}) {
                    MapCollider& leg = map().colliders.emplace_back();
                    leg.id = b_.Id("craneleg");
                    leg.volume = Volume({x + dx, 15, z + dz}, {1.2f, 30, 1.2f});
                }
        }
        // Tower cranes by the quay.
        for (float x : {-450.0f, 50.0f}) {
            b_.Crane({x, 28, kCanalZ0 - 30}, {4, 56, 50}, 0, "tower");
            MapCollider& mast = map().colliders.emplace_back();
            mast.id = b_.Id("cranemast");
            // Only the 4 x 4 mast is solid, so the rest of the crane's 50 length can be driven
            // under.
            mast.volume = Volume({x, 28, kCanalZ0 - 30}, {4, 56, 4});
        }
        for (float x = -640; x <= -120; x += 130) b_.Lamp({x, 0, -10}, 0, 14);
    }

    void StuntYard() {
        // Each centre is at half the ramp's height, which puts the base on the ground.
        const struct {
            Vec3 at;
            Vec3 size;
            float yaw;
        } ramps[] = {{{200, 1.25f, 60}, {8, 2.5f, 12}, 0},    {{200, 1.25f, 140}, {8, 2.5f, 12}, 180},
                     {{320, 1.0f, 100}, {10, 2.0f, 10}, 90},   {{450, 1.5f, 40}, {8, 3.0f, 14}, 0},
                     {{560, 1.0f, 200}, {8, 2.0f, 10}, 270},  {{420, 0.75f, 260}, {12, 1.5f, 8}, 45}};
        for (const auto& r : ramps) {
            b_.Ramp("ramp", r.at, r.size, r.yaw, "metal_tread", "metal");
            // The point 30 ahead along the ramp's yaw, where 0 is +z and 90 is +x: the ramp at
            // (320, 100) with yaw 90 gives (350, 100). The height is still the ramp centre's, so
            // Collectables replaces it with 0.5.
            rampLandings_.push_back(r.at + Vec3(std::sin(glm::radians(r.yaw)), 0, std::cos(glm::radians(r.yaw))) * 30.0f);
        }
        // Yard markings: parking bays along the stunt yard's south edge.
        for (float x = 150; x <= 650; x += 5) b_.Marking({{x, 0.01f, -20}, {x, 0.01f, -10}}, 0.15f, "paint_white");
        for (int k = 0; k < 30; ++k) {
            const Vec3 at(b_.Uniform(120, 680), 0.5f, b_.Uniform(300, 390));
            b_.Breakable(b_.Chance(0.5f) ? "barrel" : "crate", at, {0.9f, 1.0f, 0.9f}, b_.Uniform(0, 359),
                         b_.Chance(0.5f) ? "metal_barrel" : "wood_crate", 30, true);
        }
        for (float x = 150; x <= 650; x += 125) b_.Lamp({x, 0, 395}, 180, 14);
        // Silos and a tank farm at the east end, pipe racks between them.
        for (int k = 0; k < 4; ++k) b_.Cylinder("silo", {660, 13, -150 + float(k) * 16}, 6.5f, 26, "metal_silo", true);
        for (int k = 0; k < 3; ++k) b_.Cylinder("tank", {560 + float(k) * 22, 5, -140}, 8, 10, "metal_tank", true);
        for (float z = -170; z <= -80; z += 30) {
            MapPrimitive& rack = b_.Box("piperack", {610, 6, z}, {60, 1, 2}, "metal_pipe", {}, false);
            rack.group = SceneryGroup::HighImpact;
        }
    }

    // A painted ring road through the yards.
    void RingRoad() {
        const float x0 = -700, x1 = 700, z0 = -230, z1 = 380;
        // The first corner is repeated at the end to close the loop, which gives four segments.
        // The height of 0.01 keeps the paint from coinciding with the ground's top.
        const std::vector<Vec3> ring = {{x0, 0.01f, z0}, {x1, 0.01f, z0}, {x1, 0.01f, z1}, {x0, 0.01f, z1}, {x0, 0.01f, z0}};
        b_.Marking(ring, 0.15f, "paint_yellow", 3, 5);
        // A side of 5 pushes every corner outwards and -5 pulls it inwards, so x0 becomes -705 or
        // -695 and the edge lines run 10 apart.
        for (float side : {-5.0f, 5.0f}) {
            const std::vector<Vec3> edge = {{x0 - side, 0.01f, z0 - side}, {x1 + side, 0.01f, z0 - side},
                                            {x1 + side, 0.01f, z1 + side}, {x0 - side, 0.01f, z1 + side},
                                            {x0 - side, 0.01f, z0 - side}};
            b_.Marking(edge, 0.15f, "paint_white");
        }
        ring_ = ring;
    }

    void Collectables() {
        // Coins round the ring road, down the container lanes and after the ramps.
        for (std::size_t s = 0; s + 1 < ring_.size(); ++s) {
            const Vec3 a = ring_[s], b = ring_[s + 1];
            const float length = glm::distance(a, b);
            int n = 0;
            // Starts 60 after one corner and stops short of the last 40 before the next. A side of
            // 1400 gets 15 coins, at 60 to 1320, and a side of 610 gets 6.
            for (float t = 60; t < length - 40; t += 90) {
                const Vec3 p = a + (b - a) * (t / length);
                b_.Coin("coin_ring_" + std::to_string(s + 1) + "_" + std::to_string(++n), {p.x, 0.5f, p.z});
            }
        }
        for (std::size_t row = 0; row < lanes_.size(); ++row)
            for (float z : {60.0f, 180.0f, 300.0f})
                b_.Coin("coin_lane_" + std::to_string(row + 1) + "_" + std::to_string(int(z)), {lanes_[row], 0.5f, z});
        for (std::size_t k = 0; k < rampLandings_.size(); ++k)
            b_.Coin("coin_ramp_" + std::to_string(k + 1), {rampLandings_[k].x, 0.5f, rampLandings_[k].z});
        // Ids count from 1 but indices from 0, so gem_dock_4 uses docks_[3]. These fixed indices
        // are unchecked: Warehouses must record at least four docks, ContainerYard six lanes and
        // StuntYard four landings.
        b_.Gem("gem_dock_1", {docks_[0].x, docks_[0].y + 0.5f, docks_[0].z});
        b_.Gem("gem_dock_4", {docks_[3].x, docks_[3].y + 0.5f, docks_[3].z});
        b_.Gem("gem_lane_3", {lanes_[2], 0.5f, 250});
        b_.Gem("gem_lane_6", {lanes_[5], 0.5f, 20});
        b_.Gem("gem_ramp_4", {rampLandings_[3].x, 0.5f, rampLandings_[3].z});
        b_.Gem("gem_quay", {600, 0.5f, kCanalZ0 - 8});
    }

    void Exits() {
        // Faces +x, away from the city border. Its trigger ends at x = -740, so a car placed here
        // starts 40 clear of it.
        map().spawnPoints.push_back({b_.Id("spawn"), At({-700, 0.5f, 2}, 90)});
        map().spawnPoints.push_back({b_.Id("spawn"), At({2, 0.5f, -460}, 0)});
        MapBorder& city = map().borders.emplace_back();
        city.id = "border_city";
        city.mapToSwitchTo = MapId::City;
        city.trigger = Volume({-744, 3, 0}, {8, 8, 30});
        city.indicator = {-730, 10, 0};
        MapBorder& offroad = map().borders.emplace_back();
        offroad.id = "border_offroad";
        offroad.mapToSwitchTo = MapId::Offroad;
        offroad.trigger = Volume({0, 3, -494}, {30, 8, 8});
        offroad.indicator = {0, 10, -480};
        // Uses the first spawn point as the return place, so the spawn points must be added before
        // this call.
        b_.KillPlane(-40, map().spawnPoints.front().transform);
    }

    MapBuilder b_;
    std::vector<Vec3> docks_, rampLandings_, ring_;
    std::vector<float> lanes_;
};

}  // namespace

MapData GenerateIndustrial() { return Industrial().Build(); }

}  // namespace torvalo::mapgen
