// The city: a 2500 x 1500 m street grid of avenues (along z) and streets (along x) in 5 x 3
// cells of 500 m. The boulevard (z = 0) and the central avenue (x = 0) carry two lanes each way,
// every other road one. A park with a pond sits north of the boulevard; the boulevard runs on to
// the offroad map in the west and the industrial map in the east.
//
// Every street between two junctions is two halves joined in the middle, so that each half meets
// at most one junction; once the city is laid out each half is cut into road tiles about 28 m
// long (the traffic spawns one car a tile, so short tiles let the streets round the player hold a
// city's worth of cars). Road objects are unrotated with their nodes on a local axis (local x for
// streets, local z for avenues) and junctions are unrotated, which gives every turn curve its
// corner on the entering road's line.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>

#include "Generators.h"
#include "MapBuilder.h"
#include "content/MapGround.h"

namespace torvalo::mapgen {
namespace {

// Grid indices count from the lowest coordinate: i picks an avenue here and j a street in kZs. The
// values must rise, because Roads takes the difference of neighbours as a length. Spawn points,
// events, garages and the pond use plain coordinates that assume this 250 m spacing, so a changed
// value has to be followed up there.
constexpr std::array<float, 9> kXs = {-1000, -750, -500, -250, 0, 250, 500, 750, 1000};  // avenues
constexpr std::array<float, 5> kZs = {-500, -250, 0, 250, 500};                          // streets
constexpr int kNX = int(kXs.size());
constexpr int kNZ = int(kZs.size());
// This and kDoubleStreet are indices, not positions: kXs[4] and kZs[2] are both 0. Adding an entry
// in front of them moves the index that has to stand here.
constexpr int kDoubleAvenue = 4;     // x = 0
constexpr int kDoubleStreet = 2;     // z = 0
constexpr float kJunctionHalf = 12;  // roads end this far from a junction's centre (m)
constexpr float kLaneWidth = 4.25f;
constexpr float kKerb = 0.15f;  // pavement height (m)
// Markings lie 1 cm above the asphalt, whose top is at 0, so the two surfaces never share a plane
// and flicker.
constexpr float kMarkY = 0.01f;

// The park takes the avenue x = 500 between the boulevard and z = 250.
bool HasStreet(int i, int j) { return i >= 0 && i + 1 < kNX && j >= 0 && j < kNZ; }
// Like HasStreet, this accepts indices outside the grid and answers false, which lets callers ask
// about a neighbour without checking the border first. The pair i = 6, j = 2 is the avenue piece x
// = 500 from z = 0 to 250.
bool HasAvenue(int i, int j) { return i >= 0 && i < kNX && j >= 0 && j + 1 < kNZ && !(i == 6 && j == 2); }
bool DoubleAvenue(int i) { return i == kDoubleAvenue; }
bool DoubleStreet(int j) { return j == kDoubleStreet; }
float AvenueHalfWidth(int i) { return DoubleAvenue(i) ? 2 * kLaneWidth : kLaneWidth; }
float StreetHalfWidth(int j) { return DoubleStreet(j) ? 2 * kLaneWidth : kLaneWidth; }

// Half 'a' is the one at the lower coordinate and 'b' the one after the middle. The index of the
// road's own line comes first: StreetRoad(3, 2, 'a') gives "rx2_3a", the first half of the
// boulevard piece from x = -250 to 0.
std::string StreetRoad(int i, int j, char half) { return "rx" + std::to_string(j) + "_" + std::to_string(i) + half; }
std::string AvenueRoad(int i, int j, char half) { return "rz" + std::to_string(i) + "_" + std::to_string(j) + half; }
// TrafficLights reads i and j back out of this text with sscanf, so the format must stay the same
// in both places.
std::string JunctionId(int i, int j) { return "j_" + std::to_string(i) + "_" + std::to_string(j); }

// Compass directions of travel as headings (degrees).
enum Dir { North = 0, East = 1, South = 2, West = 3 };
// The three tables are indexed by Dir, which runs clockwise from +z. That makes turning plain
// arithmetic modulo 4: +1 is a right turn, +2 the way back and +3 a left turn.
constexpr float kHeading[] = {0, 90, 180, 270};
constexpr int kDi[] = {0, 1, 0, -1};
constexpr int kDj[] = {1, 0, -1, 0};
Vec3 DirVec(int d) { return {float(kDi[d]), 0, float(kDj[d])}; }
// Right of the travel direction (right-hand traffic drives there).
Vec3 RightOf(int d) { return {float(kDj[d]), 0, float(-kDi[d])}; }

/// The road a car takes when leaving junction (i, j) toward d, and its direction of travel.
struct Leg {
    std::string first, second;  // the two roads in driving order
    // True when the car drives in node order, which is toward +x or +z; a road keeps its nodes in
    // that order for both directions of travel.
    bool positive;
    // Lanes in this direction of travel, not over the whole road: 2 on the double roads, otherwise
    // 1.
    int lanes;
};

// Gives no value where the grid or the park leaves no road. Going west or south uses the piece
// that starts at the neighbour, with its halves swapped: LegFrom(4, 2, West) gives "rx2_3b", then
// "rx2_3a", with positive false.
std::optional<Leg> LegFrom(int i, int j, int d) {
    switch (d) {
        case East:
            if (!HasStreet(i, j)) return std::nullopt;
            return Leg{StreetRoad(i, j, 'a'), StreetRoad(i, j, 'b'), true, DoubleStreet(j) ? 2 : 1};
        case West:
            if (!HasStreet(i - 1, j)) return std::nullopt;
            return Leg{StreetRoad(i - 1, j, 'b'), StreetRoad(i - 1, j, 'a'), false, DoubleStreet(j) ? 2 : 1};
        case North:
            if (!HasAvenue(i, j)) return std::nullopt;
            return Leg{AvenueRoad(i, j, 'a'), AvenueRoad(i, j, 'b'), true, DoubleAvenue(i) ? 2 : 1};
        default:
            if (!HasAvenue(i, j - 1)) return std::nullopt;
            return Leg{AvenueRoad(i, j - 1, 'b'), AvenueRoad(i, j - 1, 'a'), false, DoubleAvenue(i) ? 2 : 1};
    }
}

// Does no range check, so i and j must lie inside the grid; the loops and walks that call it have
// to keep to that.
Vec3 JunctionAt(int i, int j) { return {kXs[std::size_t(i)], 0, kZs[std::size_t(j)]}; }

/// An axis-aligned area on the ground kept free of scenery and coins.
struct Rect {
    float x0, z0, x1, z1;
    // The comparisons are strict, so a point exactly on the edge counts as outside. A margin
    // widens the area on all four sides: with 16 m the pond, which starts at x = 440, also holds x
    // = 430 at z = 130.
    bool Contains(float x, float z, float margin = 0) const {
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }
};

class City {
public:
    // The size divided by the cell gives 5 x 3 cells. Gems repeats the origin, the cell size and
    // both counts as plain numbers, so they have to change together.
    City() : b_(MapId::City, "City", {-1250, -750}, {2500, 1500}, 500, 0xC17E) {}

    MapData Build() {
        Roads();
        Junctions();
        Ground();
        GarageEntrances();
        Events();
        Blocks();
        RoadMarkings();
        TrafficLights();
        Outskirts();
        Park();
        Coins();
        Gems();
        Borders();
        Traffic();
        CutIntoTiles();
        b_.FinishCells();
        return b_.Take();
    }

private:
    MapData& map() { return b_.map(); }

    /// The cars the city's traffic is made of, and the chased car.
    void Traffic() {
        MapTraffic& t = map().traffic.emplace();
        t.cars = {"cars/traffic/Saloon.json", "cars/traffic/Hatch.json", "cars/traffic/Estate.json", "cars/traffic/Van.json",
                  "cars/traffic/Pickup.json", "cars/traffic/Taxi.json",  "cars/traffic/BoxTruck.json"};
        t.chaseCar = "cars/ChaseCar.json";
    }

    // ---- Road network ------------------------------------------------------------------------

    /// Tiles a (straight) street half is cut into, of equal length: a car drives the same line.
    static constexpr int kTilesPerHalf = 8;

    /// The id of tile k of a street half: the first keeps the half's own id.
    static std::string TileId(const std::string& half, int k) { return k == 0 ? half : half + "_t" + std::to_string(k); }

    /// Cuts every street half into kTilesPerHalf road tiles joined end to start. The layout above
    /// (markings, lights, coins, events) is made from the halves, so cutting changes none of it:
    /// the junctions now meet the tile at their end of a half, and a chase route runs through
    /// every tile of the halves it names.
    void CutIntoTiles() {
        std::vector<MapRoad> halves = std::move(map().roads);
        map().roads.clear();
        std::map<std::string, std::vector<std::string>> tilesOf;  // a half's tiles, start to end
        for (const MapRoad& half : halves) {
            for (int k = 0; k < kTilesPerHalf; ++k) tilesOf[half.id].push_back(TileId(half.id, k));
        }
        for (const MapRoad& half : halves) {
            const std::vector<std::string>& ids = tilesOf.at(half.id);
            for (std::size_t k = 0; k < ids.size(); ++k) {
                MapRoad& tile = map().roads.emplace_back(half);
                tile.id = ids[k];
                const Vec3 start = half.nodes.front().position, end = half.nodes.back().position;
                const Vec3 from = glm::mix(start, end, float(k) / float(ids.size()));
                const Vec3 to = glm::mix(start, end, float(k + 1) / float(ids.size()));
                tile.transform.position = half.transform.position + from;
                tile.nodes = {half.nodes.front(), half.nodes.back()};
                tile.nodes[0].position = Vec3(0);
                tile.nodes[1].position = to - from;
                tile.length = glm::distance(from, to);
                // Inside a half the tiles join each other; beyond its end lies the next half's first
                // tile, before its start the previous half's last. Only the tile where the half meets
                // its junction leads into it.
                const bool first = k == 0, last = k + 1 == ids.size();
                tile.possitiveConnection = !last ? ids[k + 1] : half.possitiveConnection.empty() ? std::string() : tilesOf.at(half.possitiveConnection).front();
                tile.negativeConnection = !first ? ids[k - 1] : half.negativeConnection.empty() ? std::string() : tilesOf.at(half.negativeConnection).back();
                const bool meets = (first && half.negativeConnection.empty()) || (last && half.possitiveConnection.empty());
                if (!meets) tile.junctionController.clear();
            }
        }
        // Travelling positive a car enters a junction from a half's last tile and leaves into the
        // next half's first tile; travelling negative the other way round.
        auto end = [&](const std::string& half, bool positive, bool entering) {
            const std::vector<std::string>& ids = tilesOf.at(half);
            return positive == entering ? ids.back() : ids.front();
        };
        for (MapJunction& jn : map().junctions)
            for (MapJunctionConnection& entry : jn.intersection) {
                entry.thisRoad = end(entry.thisRoad, entry.isRoadTravellingPositive, true);
                for (MapConnection& c : entry.connections) c.road = end(c.road, c.isTravellingPossitive, false);
            }
        for (MapEvent& e : map().events) {
            if (e.chase.roadPoints.empty()) continue;
            std::vector<MapChaseRoad> route;
            for (const MapChaseRoad& point : e.chase.roadPoints) {
                std::vector<std::string> ids = tilesOf.at(point.roadPoint);
                if (!point.isPossitive) std::reverse(ids.begin(), ids.end());
                for (const std::string& id : ids) route.push_back({id, point.isPossitive, point.isFlipped});
            }
            e.chase.roadPoints = std::move(route);
        }
    }

    void AddRoad(const std::string& id, const Vec3& start, int dir, float length, bool doubleLane) {
        MapRoad& r = map().roads.emplace_back();
        r.id = id;
        r.transform.position = start;
        r.isDoubleLane = doubleLane;
        r.length = length;
        constexpr int kNodes = 5;
        // The nodes are spread evenly and include both ends: a 113 m road has them at 0, 28.25,
        // 56.5, 84.75 and 113. They are offsets from the road's start, and because the road is
        // unrotated, later steps get a world position by plain addition.
        for (int k = 0; k < kNodes; ++k) {
            MapRoadNode n;
            n.position = DirVec(dir) * (length * float(k) / float(kNodes - 1));
            n.rotation = {0, kHeading[dir], 0};
            r.nodes.push_back(n);
        }
    }

    void Roads() {
        for (int j = 0; j < kNZ; ++j)
            for (int i = 0; i + 1 < kNX; ++i) {
                if (!HasStreet(i, j)) continue;
                // Half the gap between two junctions less the junction's own reach: 250 / 2 - 12 =
                // 113 m. Two such halves and 12 m at either end make up the 250 m again.
                const float half = (kXs[std::size_t(i) + 1] - kXs[std::size_t(i)]) * 0.5f - kJunctionHalf;
                const Vec3 start = JunctionAt(i, j) + Vec3(kJunctionHalf, 0, 0);
                const std::string a = StreetRoad(i, j, 'a'), b = StreetRoad(i, j, 'b');
                AddRoad(a, start, East, half, DoubleStreet(j));
                AddRoad(b, start + Vec3(half, 0, 0), East, half, DoubleStreet(j));
                // Both roads must already be in the map, since Link finds them by id. It is given
                // the junctions in the order of the halves: the one at the lower coordinate
                // belongs to a, the next one to b.
                Link(a, b, JunctionId(i, j), JunctionId(i + 1, j));
            }
        for (int i = 0; i < kNX; ++i)
            for (int j = 0; j + 1 < kNZ; ++j) {
                if (!HasAvenue(i, j)) continue;
                const float half = (kZs[std::size_t(j) + 1] - kZs[std::size_t(j)]) * 0.5f - kJunctionHalf;
                const Vec3 start = JunctionAt(i, j) + Vec3(0, 0, kJunctionHalf);
                const std::string a = AvenueRoad(i, j, 'a'), b = AvenueRoad(i, j, 'b');
                AddRoad(a, start, North, half, DoubleAvenue(i));
                AddRoad(b, start + Vec3(0, 0, half), North, half, DoubleAvenue(i));
                Link(a, b, JunctionId(i, j), JunctionId(i, j + 1));
            }
    }

    void Link(const std::string& a, const std::string& b, const std::string& atStart, const std::string& atEnd) {
        auto find = [&](const std::string& id) -> MapRoad& {
            for (MapRoad& r : map().roads)
                if (r.id == id) return r;
            // A missing id means the grid was built inconsistently, so generation stops here
            // instead of leaving a road unconnected.
            throw std::logic_error("no road " + id);
        };
        MapRoad& ra = find(a);
        MapRoad& rb = find(b);
        // The halves are joined in the middle: driving in node order leads from a to b, and the
        // other way from b to a. Each outer end belongs to a junction instead, so a names the one
        // at its start and b the one at its end.
        ra.possitiveConnection = b;
        rb.negativeConnection = a;
        ra.junctionController = atStart;
        rb.junctionController = atEnd;
    }

    // For junction (i, j) the road that brings cars in from side `side` (the side they come from),
    // with the end they enter by, and their heading.
    struct Entry {
        std::string road;
        // Also tells which end of the road touches the junction: the last node when true, the
        // first when false. RoadMarkings relies on this to place the stop line.
        bool positive;
        int heading;  // Dir of travel into the junction
        int lanes;
    };
    // Asks the neighbour on that side for its leg toward this junction and keeps the second road,
    // the half that arrives here. For junction (4, 2) and side West the neighbour is (3, 2), its
    // leg goes East, and the entry is "rx2_3b", positive. The neighbour may lie outside the grid;
    // LegFrom then has no leg and there is no entry.
    std::optional<Entry> EntryFrom(int i, int j, int side) {
        // Cars arriving from `side` travel toward the opposite direction.
        const int travel = (side + 2) % 4;
        int ni = i + kDi[side], nj = j + kDj[side];
        const auto leg = LegFrom(ni, nj, travel);
        if (!leg) return std::nullopt;
        return Entry{leg->second, leg->positive, travel, leg->lanes};
    }

    void Junctions() {
        for (int i = 0; i < kNX; ++i)
            for (int j = 0; j < kNZ; ++j) {
                MapJunction& jn = map().junctions.emplace_back();
                jn.id = JunctionId(i, j);
                jn.transform.position = JunctionAt(i, j);
                for (int side = 0; side < 4; ++side) {
                    const auto in = EntryFrom(i, j, side);
                    if (!in) continue;
                    MapJunctionConnection entry;
                    entry.thisRoad = in->road;
                    entry.isRoadTravellingPositive = in->positive;
                    Connect(i, j, *in, entry);
                    jn.intersection.push_back(std::move(entry));
                }
                // The junction was appended before its arms were known, so one that no road
                // reaches is taken out again.
                if (jn.intersection.empty()) map().junctions.pop_back();
            }
    }

    // Every legal way on: right turns from the kerb lane into the kerb lane, left turns from the
    // inner lane into the inner lane, straight on lane to lane (a single lane fans out into both
    // lanes of a double road). No U-turns; a lane left without a way takes every way there is.
    static void Connect(int i, int j, const Entry& in, MapJunctionConnection& entry) {
        struct Way {
            Leg leg;
            int turn;  // 0 straight, 1 right, -1 left
        };
        std::vector<Way> ways;
        // The way back is not in the list, which is what rules out U-turns. Adding 4 before the
        // modulo keeps the result from going negative: heading North (0) with a left turn gives 3,
        // West.
        for (int turn : {0, 1, -1}) {
            const int out = (in.heading + turn + 4) % 4;
            if (const auto leg = LegFrom(i, j, out)) ways.push_back({*leg, turn});
        }
        // Connections name the leg's first road, the half a car enters straight after the
        // junction. A repeated combination of lanes and road is dropped.
        auto add = [&](int from, int to, const Leg& leg) {
            for (const MapConnection& c : entry.connections)
                if (c.fromLane == from && c.toLane == to && c.road == leg.first) return;
            entry.connections.push_back({leg.first, from, to, leg.positive});
        };
        for (const Way& w : ways) {
            // Lane 0 is the inner lane and the highest number the kerb lane. A right turn from a
            // double road into a single one therefore goes from lane 1 to lane 0, while a left
            // turn is 0 to 0 whatever the widths.
            if (w.turn == 1) add(in.lanes - 1, w.leg.lanes - 1, w.leg);
            if (w.turn == -1) add(0, 0, w.leg);
            if (w.turn == 0) {
                for (int l = 0; l < in.lanes; ++l) add(l, std::min(l, w.leg.lanes - 1), w.leg);
                if (in.lanes == 1 && w.leg.lanes == 2) add(0, 1, w.leg);
            }
        }
        // Looks for lanes the rules above left out. If a two-lane entry had nothing but a right
        // turn, lane 1 would be served and lane 0 would not; this step would then give lane 0 the
        // right turn as well, so cars in it could go on.
        for (int l = 0; l < in.lanes; ++l) {
            const bool served = std::any_of(entry.connections.begin(), entry.connections.end(),
                                            [l](const MapConnection& c) { return c.fromLane == l; });
            if (served) continue;
            for (const Way& w : ways) add(l, w.turn == 1 ? w.leg.lanes - 1 : std::min(l, w.leg.lanes - 1), w.leg);
        }
    }

    // ---- Ground and blocks ---------------------------------------------------------------------

    // Pond of the park (x0, z0, x1, z1).
    static constexpr Rect kPond{440, 90, 560, 170};
    // The park block between the avenues x = 250 and 750, the boulevard and z = 250.
    Rect ParkRect() const { return {250 + AvenueHalfWidth(5), 0 + StreetHalfWidth(2), 750 - AvenueHalfWidth(7), 250 - StreetHalfWidth(3)}; }

    void Ground() {
        // Asphalt everywhere (top at 0), with a hole for the pond.
        const float y = -0.5f;
        // Each slab is 1 m thick and centred at -0.5, which puts its top at 0. Two full-width
        // strips lie south and north of the pond and two short pieces west and east of it, so they
        // meet edge to edge without overlapping.
        auto slab = [&](float x0, float z0, float x1, float z1) {
            b_.Box("ground", {(x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f}, {x1 - x0, 1.0f, z1 - z0}, "asphalt", "asphalt");
        };
        slab(-1250, -750, 1250, kPond.z0);
        slab(-1250, kPond.z1, 1250, 750);
        slab(-1250, kPond.z0, kPond.x0, kPond.z1);
        slab(kPond.x1, kPond.z0, 1250, kPond.z1);
        // The pond's bed, 1.5 m down.
        b_.Box("pondbed", {(kPond.x0 + kPond.x1) * 0.5f, -2.0f, (kPond.z0 + kPond.z1) * 0.5f},
               {kPond.x1 - kPond.x0, 1.0f, kPond.z1 - kPond.z0}, "mud", "dirt");
        MapWater& w = map().water.emplace_back();
        w.id = b_.Id("water");
        // The water reaches from -1.5 m, the top of the bed, up to -0.4 m. The surface thus lies
        // 0.4 m under the asphalt level and 0.55 m under the lawn around it.
        w.volume = Volume({(kPond.x0 + kPond.x1) * 0.5f, -0.95f, (kPond.z0 + kPond.z1) * 0.5f},
                          {kPond.x1 - kPond.x0, 1.1f, kPond.z1 - kPond.z0});
        w.material = "water_pond";
        // Back on the park's paths, facing away from the water.
        w.points = {At({500, kKerb + 0.5f, kPond.z0 - 12}, 90), At({500, kKerb + 0.5f, kPond.z1 + 12}, 270),
                    At({kPond.x0 - 12, kKerb + 0.5f, 130}, 0), At({kPond.x1 + 12, kKerb + 0.5f, 130}, 180)};
        b_.EdgeWalls(30.0f);
        // Kept as a member because the first spawn point and the kill plane share this pose. The
        // spawn points stand 2 m to the right of a road's centre line as seen along their heading:
        // here x = 2 when driving north on x = 0.
        spawn0_ = At({2, 0.5f, -180}, 0);
        map().spawnPoints.push_back({b_.Id("spawn"), spawn0_});
        map().spawnPoints.push_back({b_.Id("spawn"), At({-130, 0.5f, -2}, 90)});
        map().spawnPoints.push_back({b_.Id("spawn"), At({600, 0.5f, 248}, 90)});
        b_.KillPlane(-40.0f, spawn0_);
    }

    // Knows just what has been pushed so far, so the answer is complete only after GarageEntrances
    // and Events have run. The margin should cover half the size of the object to be placed, since
    // a single point is tested.
    bool Reserved(float x, float z, float margin = 0) const {
        return std::any_of(reserved_.begin(), reserved_.end(), [&](const Rect& r) { return r.Contains(x, z, margin); });
    }

    void Blocks() {
        for (int i = 0; i + 1 < kNX; ++i)
            for (int j = 0; j + 1 < kNZ; ++j) {
                if (i == 6 && j == 2) continue;  // the park's east half
                if (i == 5 && j == 2) continue;  // the park
                // The area from kerb to kerb, so each side is moved in by the half width of its
                // own road. For i = 4, j = 1 it runs from x = 8.5 to 245.75 and from z = -245.75
                // to -8.5, with the wider strips cut off by the two double roads.
                const Rect r{kXs[std::size_t(i)] + AvenueHalfWidth(i), kZs[std::size_t(j)] + StreetHalfWidth(j),
                             kXs[std::size_t(i) + 1] - AvenueHalfWidth(i + 1), kZs[std::size_t(j) + 1] - StreetHalfWidth(j + 1)};
                Block(r, i, j);
            }
        // The park block itself: grass around the pond.
        const Rect p = ParkRect();
        // The same four-piece pattern as the asphalt round the pond, but standing on it: centred
        // at half the kerb height, the lawn goes from 0 to 0.15 m.
        auto lawn = [&](float x0, float z0, float x1, float z1) {
            b_.Box("park", {(x0 + x1) * 0.5f, kKerb * 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, kKerb, z1 - z0}, "grass", "grass");
        };
        lawn(p.x0, p.z0, p.x1, kPond.z0);
        lawn(p.x0, kPond.z1, p.x1, p.z1);
        lawn(p.x0, kPond.z0, kPond.x0, kPond.z1);
        lawn(kPond.x1, kPond.z0, p.x1, kPond.z1);
        StreetEdge(p, true);
    }

    // A raised block of pavement with buildings on a 3 x 3 plot grid; its middle plot is a
    // courtyard with trees, reachable between the buildings.
    void Block(const Rect& r, int i, int j) {
        b_.Box("block", {(r.x0 + r.x1) * 0.5f, kKerb * 0.5f, (r.z0 + r.z1) * 0.5f}, {r.x1 - r.x0, kKerb, r.z1 - r.z0},
               "pavement", "concrete");
        // This is also the middle of the courtyard plot, because the 3 x 3 grid is symmetric. Gems
        // puts its gem here.
        blockCentres_.push_back({(r.x0 + r.x1) * 0.5f, kKerb, (r.z0 + r.z1) * 0.5f});
        const float margin = 6.0f, gap = 12.0f;
        // What remains after two margins and two gaps is shared by three plots. A block between
        // single roads is 241.5 m wide, which gives (241.5 - 12 - 24) / 3 = 68.5 m per plot.
        const float pw = (r.x1 - r.x0 - 2 * margin - 2 * gap) / 3, pd = (r.z1 - r.z0 - 2 * margin - 2 * gap) / 3;
        const float downtown = glm::length(Vec2((r.x0 + r.x1) * 0.5f, (r.z0 + r.z1) * 0.5f));
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) {
                const float cx = r.x0 + margin + pw * 0.5f + float(a) * (pw + gap);
                const float cz = r.z0 + margin + pd * 0.5f + float(c) * (pd + gap);
                if (a == 1 && c == 1) {
                    Courtyard(cx, cz, pw, pd);
                    continue;
                }
                if (Reserved(cx, cz, std::max(pw, pd) * 0.46f)) continue;  // the largest footprint a plot takes
                const float w = pw * b_.Uniform(0.6f, 0.92f), d = pd * b_.Uniform(0.6f, 0.92f);
                // Buildings get lower with the distance from the map's centre. At 500 m tall is
                // 110 - 45 = 65, so h falls between 22.75 and 71.5 m and can land on either side
                // of the 45 m office limit. The 8 m floor on the next line matters far out, where
                // 0.35 of a small value would be too low.
                const float tall = std::clamp(110.0f - downtown * 0.09f, 14.0f, 110.0f);
                const float h = std::max(8.0f, tall * b_.Uniform(0.35f, 1.1f));
                const bool office = h > 45;
                const std::string style = office ? "office" : (b_.Chance(0.5f) ? "apartment" : "shop");
                static const std::vector<std::string> glass = {"facade_glass_blue", "facade_glass_dark", "facade_glass_green"};
                static const std::vector<std::string> walls = {"facade_brick_red", "facade_brick_brown", "facade_stucco_cream",
                                                               "facade_concrete", "facade_stucco_white"};
                b_.Building(cx, cz, kKerb, {w, h, d}, 0, style, office ? b_.Pick(glass) : b_.Pick(walls),
                            b_.Chance(0.5f) ? "roof_tar" : "roof_gravel");
                if (h > 30) {
                    // The unit is 2.4 m high and centred 1.2 m above the roof, so it rests on it.
                    // Its offset is at most a quarter of the building's width or depth, which
                    // keeps it well inside the roof edge.
                    MapPrimitive& unit = b_.Box("rooftop", {cx + b_.Uniform(-w, w) * 0.25f, kKerb + h + 1.2f, cz + b_.Uniform(-d, d) * 0.25f},
                                                {4, 2.4f, 3}, "metal_grey", {}, false);
                    unit.group = SceneryGroup::HighImpact;
                }
            }
        StreetEdge(r, DoubleAvenue(i) || DoubleAvenue(i + 1) || DoubleStreet(j) || DoubleStreet(j + 1));
    }

    void Courtyard(float cx, float cz, float w, float d) {
        for (int k = 0; k < 5; ++k) {
            const float x = cx + b_.Uniform(-w, w) * 0.35f, z = cz + b_.Uniform(-d, d) * 0.35f;
            // The gem of a cell may stand in the middle of a courtyard, so trees keep 6 m away
            // from it. A rejected position is not tried again, so a courtyard has up to five
            // trees.
            if (glm::distance(Vec2(x, z), Vec2(cx, cz)) < 6) continue;  // the middle stays clear
            b_.Tree({x, kKerb, z}, b_.Uniform(7, 12), b_.Uniform(2.5f, 4), "broadleaf");
        }
        MapPrimitive& bench = b_.Box("bench", {cx + 8, kKerb + 0.25f, cz}, {2, 0.5f, 0.6f}, "wood_bench", {}, false, 90);
        bench.group = SceneryGroup::Decoration;
    }

    // Lamps, trees, benches and breakables along a block's four edges.
    void StreetEdge(const Rect& r, bool avenueTrees) {
        struct Side {
            Vec3 from, to;
            float faceRoad;  // yaw toward the road
        };
        const Side sides[] = {{{r.x0, kKerb, r.z0}, {r.x1, kKerb, r.z0}, 180},
                              {{r.x0, kKerb, r.z1}, {r.x1, kKerb, r.z1}, 0},
                              {{r.x0, kKerb, r.z0}, {r.x0, kKerb, r.z1}, 270},
                              {{r.x1, kKerb, r.z0}, {r.x1, kKerb, r.z1}, 90}};
        for (const Side& s : sides) {
            const Vec3 along = glm::normalize(s.to - s.from);
            // The opposite of the direction the lamps face. On the z0 side the yaw is 180, which
            // looks toward -z, so inward is +z and the furniture ends up on the pavement instead
            // of the road.
            const Vec3 inward = -Vec3(std::sin(glm::radians(s.faceRoad)), 0, std::cos(glm::radians(s.faceRoad)));
            const float length = glm::distance(s.from, s.to);
            int n = 0;
            // n counts positions, also those skipped as reserved, so the pattern does not shift
            // beside a garage. On a 241.5 m edge t runs 20, 60, up to 220: benches go by the
            // second and fifth position and a bin by the third.
            for (float t = 20; t < length - 19; t += 40, ++n) {
                const Vec3 p = s.from + along * t;
                if (Reserved(p.x, p.z, 3)) continue;
                b_.Lamp(p + inward * 1.0f, s.faceRoad);
                if (n % 3 == 1) {
                    MapPrimitive& bench = b_.Box("bench", p + inward * 3.0f + along * 6.0f + Vec3(0, 0.25f, 0), {2, 0.5f, 0.6f},
                                                "wood_bench", {}, false, s.faceRoad);
                    bench.group = SceneryGroup::Decoration;
                }
                if (n % 4 == 2)
                    b_.Breakable("bin", p + inward * 1.5f + along * 3.0f + Vec3(0, 0.5f, 0), {0.6f, 1.0f, 0.6f}, 0,
                                 "plastic_green", 15, true);
            }
            // Trees stand 10 m after each lamp position, clear of the bin at 3 m and the bench at
            // 6 m.
            if (avenueTrees)
                for (float t = 30; t < length - 20; t += 40) {
                    const Vec3 p = s.from + along * t + inward * 2.2f;
                    if (!Reserved(p.x, p.z, 3)) b_.Tree(p, b_.Uniform(8, 11), 3, "broadleaf");
                }
        }
        // A hydrant by each corner.
        for (const Vec3& c : {Vec3(r.x0 + 3, 0, r.z0 + 3), Vec3(r.x1 - 3, 0, r.z1 - 3)})
            if (!Reserved(c.x, c.z, 2))
                b_.Breakable("hydrant", c + Vec3(0, kKerb + 0.4f, 0), {0.4f, 0.8f, 0.4f}, 0, "paint_red", 40, false);
    }

    // ---- Markings and lights ----------------------------------------------------------------

    void RoadMarkings() {
        for (const MapRoad& r : map().roads) {
            const Vec3 s = r.transform.position + r.nodes.front().position;
            const Vec3 e = r.transform.position + r.nodes.back().position;
            const Vec3 dir = glm::normalize(e - s);
            // A quarter turn to the right: driving along +z gives +x. Positive offsets below are
            // thus right of the node order and negative ones left.
            const Vec3 right(dir.z, 0, -dir.x);
            const Vec3 up(0, kMarkY, 0);
            auto line = [&](float side, float width, const char* material, float dash, float gap) {
                b_.Marking({s + right * side + up, e + right * side + up}, width, material, dash, gap);
            };
            if (r.isDoubleLane) {
                line(0.2f, 0.15f, "paint_yellow", 0, 0);
                line(-0.2f, 0.15f, "paint_yellow", 0, 0);
                line(kLaneWidth, 0.15f, "paint_white", 3, 6);
                line(-kLaneWidth, 0.15f, "paint_white", 3, 6);
                // The edge lines are 0.3 m inside the kerb: 8.5 - 0.3 = 8.2 m from the centre line
                // here and 3.95 m on a single road.
                line(2 * kLaneWidth - 0.3f, 0.15f, "paint_white", 0, 0);
                line(-2 * kLaneWidth + 0.3f, 0.15f, "paint_white", 0, 0);
            } else {
                line(0, 0.15f, "paint_white", 3, 6);
                line(kLaneWidth - 0.3f, 0.15f, "paint_white", 0, 0);
                line(-kLaneWidth + 0.3f, 0.15f, "paint_white", 0, 0);
            }
        }
        // Stop lines and zebra crossings on every junction arm.
        for (const MapJunction& jn : map().junctions) {
            for (const MapJunctionConnection& entry : jn.intersection) {
                // The result is used without a check. That holds because EntryFrom names a road by
                // the same grid tests that Roads uses to create it.
                const MapRoad* r = map().FindRoad(entry.thisRoad);
                const Vec3 node = r->transform.position +
                                  (entry.isRoadTravellingPositive ? r->nodes.back().position : r->nodes.front().position);
                const Vec3 toJunction = glm::normalize(jn.transform.position - node);
                const Vec3 right(toJunction.z, 0, -toJunction.x);
                const float hw = float(r->NumOfLanes()) * kLaneWidth;
                const Vec3 stop = node - toJunction * 3.5f + Vec3(0, kMarkY, 0);
                // The stop line starts at the centre line and covers just the right half, where
                // cars arrive. It lies 3.25 to 3.75 m before the road's end, and the zebra across
                // the full width 0.25 to 2.75 m before it, leaving half a metre between them.
                b_.Marking({stop, stop + right * (hw - 0.3f)}, 0.5f, "paint_white");
                const Vec3 zebra = node - toJunction * 1.5f + Vec3(0, kMarkY, 0);
                b_.Marking({zebra - right * (hw - 0.5f), zebra + right * (hw - 0.5f)}, 2.5f, "paint_white", 0.6f, 0.6f);
            }
        }
    }

    void TrafficLights() {
        for (const MapJunction& jn : map().junctions) {
            // Lights need all four arms and at least one double road. Junction (6, 2) on the
            // boulevard gets none, because the park takes its northern arm.
            if (jn.intersection.size() < 4) continue;
            int i = 0, j = 0;
            std::sscanf(jn.id.c_str(), "j_%d_%d", &i, &j);
            if (!DoubleAvenue(i) && !DoubleStreet(j)) continue;
            // Poles stand 1.5 m behind the kerb on both axes. Where the two double roads cross,
            // both offsets are 8.5 + 1.5 = 10 m; on a single avenue hx is 5.75 m.
            const float hx = AvenueHalfWidth(i) + 1.5f, hz = StreetHalfWidth(j) + 1.5f;
            const Vec3 c = jn.transform.position;
            // Each pole faces the traffic arriving on its right-hand corner.
            const std::pair<Vec3, float> poles[] = {{{hx, 0, -hz}, 180}, {{-hx, 0, hz}, 0}, {{hx, 0, hz}, 90}, {{-hx, 0, -hz}, 270}};
            for (const auto& [offset, yaw] : poles) {
                MapTrafficLight& t = map().trafficLights.emplace_back();
                t.id = b_.Id("trafficlight");
                t.transform = At(c + offset + Vec3(0, kKerb, 0), yaw);
            }
        }
    }

    // ---- Outskirts, park, exits --------------------------------------------------------------

    void Outskirts() {
        const float west = kXs.front() - AvenueHalfWidth(0), east = kXs.back() + AvenueHalfWidth(kNX - 1);
        const float south = kZs.front() - StreetHalfWidth(0), north = kZs.back() + StreetHalfWidth(kNZ - 1);
        const float exitHalf = StreetHalfWidth(kDoubleStreet);
        // The lawn frames the street grid. The west and east sides are split in two so that the
        // boulevard's 17 m stay open as asphalt up to the map's edge; a single piece would put a
        // raised kerb across the exit.
        std::vector<Rect> fields = {{-1250, -750, west, -exitHalf}, {-1250, exitHalf, west, 750},
                                    {east, -750, 1250, -exitHalf},  {east, exitHalf, 1250, 750},
                                    {west, -750, east, south},      {west, north, east, 750}};
        for (const Rect& f : fields) {
            b_.Box("lawn", {(f.x0 + f.x1) * 0.5f, kKerb * 0.5f, (f.z0 + f.z1) * 0.5f}, {f.x1 - f.x0, kKerb, f.z1 - f.z0},
                   "grass", "grass");
            // One attempt per 2500 square metres, rounded down. The northern field of 2008.5 x
            // 245.75 m gets 197 attempts, and those that hit a reserved area are dropped.
            const int trees = int((f.x1 - f.x0) * (f.z1 - f.z0) / 2500.0f);
            for (int k = 0; k < trees; ++k) {
                const float x = b_.Uniform(f.x0 + 8, f.x1 - 8), z = b_.Uniform(f.z0 + 8, f.z1 - 8);
                if (Reserved(x, z, 6)) continue;
                if (b_.Chance(0.25f)) {
                    b_.Tree({x, kKerb, z}, b_.Uniform(1.0f, 1.8f), b_.Uniform(1.0f, 1.6f), "bush");
                } else {
                    b_.Tree({x, kKerb, z}, b_.Uniform(9, 16), b_.Uniform(2.5f, 4.5f), b_.Chance(0.5f) ? "conifer" : "broadleaf");
                }
            }
            // A row of low warehouses and houses along the outer roads.
            const bool alongX = f.x1 - f.x0 > f.z1 - f.z0;
            const float length = alongX ? f.x1 - f.x0 : f.z1 - f.z0;
            for (float t = 60; t < length - 60; t += 140) {
                const float x = alongX ? f.x0 + t : (f.x0 + f.x1) * 0.5f;
                const float z = alongX ? (f.z0 + f.z1) * 0.5f : f.z0 + t;
                if (Reserved(x, z, 30)) continue;
                b_.Building(x, z, kKerb, {b_.Uniform(20, 36), b_.Uniform(6, 12), b_.Uniform(16, 30)}, 0,
                            b_.Chance(0.5f) ? "warehouse" : "house", "facade_concrete", "roof_metal");
            }
        }
        // Lamps along both exit roads.
        for (float x = west - 20; x > -1240; x -= 40) {
            b_.Lamp({x, kKerb, exitHalf + 1.5f}, 180);
            b_.Lamp({x, kKerb, -exitHalf - 1.5f}, 0);
        }
        for (float x = east + 20; x < 1240; x += 40) {
            b_.Lamp({x, kKerb, exitHalf + 1.5f}, 180);
            b_.Lamp({x, kKerb, -exitHalf - 1.5f}, 0);
        }
    }

    void Park() {
        const Rect p = ParkRect();
        // A path round the pond.
        const float y = kKerb + 0.01f;
        // The last point repeats the first, which closes the ring. It runs 10 m from the water on
        // all sides.
        b_.Path({{kPond.x0 - 10, y, kPond.z0 - 10}, {kPond.x1 + 10, y, kPond.z0 - 10}, {kPond.x1 + 10, y, kPond.z1 + 10},
                 {kPond.x0 - 10, y, kPond.z1 + 10}, {kPond.x0 - 10, y, kPond.z0 - 10}},
                4, "gravel_path");
        b_.Path({{p.x0, y, 130}, {kPond.x0 - 10, y, 130}}, 4, "gravel_path");
        b_.Path({{kPond.x1 + 10, y, 130}, {p.x1, y, 130}}, 4, "gravel_path");
        for (int k = 0; k < 140; ++k) {
            const float x = b_.Uniform(p.x0 + 6, p.x1 - 6), z = b_.Uniform(p.z0 + 6, p.z1 - 6);
            // The 16 m cover the ring path, whose outer edge is 12 m from the water, and the
            // benches and lamps at 14 m. The second test keeps trees off the two straight paths
            // along z = 130.
            if (kPond.Contains(x, z, 16) || std::abs(z - 130) < 5) continue;
            b_.Tree({x, kKerb, z}, b_.Uniform(8, 15), b_.Uniform(3, 5), b_.Chance(0.3f) ? "conifer" : "broadleaf");
        }
        for (float x = kPond.x0; x <= kPond.x1; x += 30) {
            MapPrimitive& bench = b_.Box("bench", {x, kKerb + 0.25f, kPond.z0 - 14}, {2, 0.5f, 0.6f}, "wood_bench", {}, false);
            bench.group = SceneryGroup::Decoration;
            b_.Lamp({x + 15, kKerb, kPond.z1 + 14}, 180, 5);
        }
    }

    void Borders() {
        const float exitHalf = StreetHalfWidth(kDoubleStreet);
        MapBorder& west = map().borders.emplace_back();
        west.id = "border_offroad";
        west.mapToSwitchTo = MapId::Offroad;
        // The trigger covers x = -1241 to -1235 and is 21 m wide, 2 m beyond the kerb on either
        // side, so a car on the exit road cannot pass beside it. The eastern one mirrors it.
        west.trigger = Volume({-1238, 3, 0}, {6, 8, 2 * exitHalf + 4});
        west.indicator = {-1225, 9, 0};
        MapBorder& east = map().borders.emplace_back();
        east.id = "border_industrial";
        east.mapToSwitchTo = MapId::Industrial;
        east.trigger = Volume({1238, 3, 0}, {6, 8, 2 * exitHalf + 4});
        east.indicator = {1225, 9, 0};
    }

    // ---- Garage entrances --------------------------------------------------------------------

    // A garage on the south side of a block, its door facing the street z = streetZ.
    void GarageAt(float x, float streetZ) {
        // Uses the half width of a single road, so streetZ must not be the boulevard. The building
        // is centred 16 m behind this line and is 18 m deep, so its front stands 7 m behind the
        // kerb.
        const float kerbLine = streetZ + kLaneWidth;
        b_.Building(x, kerbLine + 16, kKerb, {24, 9, 18}, 0, "garage", "facade_garage", "roof_metal");
        reserved_.push_back({x - 40, kerbLine, x + 40, kerbLine + 60});
        MapGarageEntrance& g = map().garageEntrances.emplace_back();
        g.id = b_.Id("garage");
        // Reaches from 1 m out on the road to the garage front, 7 m behind the kerb.
        g.trigger = Volume({x, 1.5f, kerbLine + 3}, {10, 3, 8});
        // Two metres south of the centre line facing east, which is the right-hand lane, so a car
        // leaves the garage in the direction of traffic.
        g.respawnPoint = At({x, 0.5f, streetZ - 2}, 90);
        g.navTrigger = Volume({x, 3, kerbLine}, {50, 6, 30});
        g.highlight = Volume({x, kKerb + 0.02f, kerbLine + 3}, {10, 0.05f, 8});
        g.indicator = {x, 12, kerbLine + 8};
    }

    void GarageEntrances() {
        GarageAt(-375, -250);
        GarageAt(-625, 250);
    }

    // ---- Events ------------------------------------------------------------------------------

    MapEvent& NewEvent(const std::string& id, MapEventKind kind, const MapTransform& spawn, const Vec3& triggerSize) {
        // The caller goes on filling this event through the returned reference, so it has to
        // finish before another event is added.
        MapEvent& e = map().events.emplace_back();
        e.id = id;
        e.kind = kind;
        e.spawnPosition = spawn;
        // Turns the yaw back into a Dir: 270 / 90 + 0.5 truncates to 3, West. The yaw must be a
        // multiple of 90 and not negative.
        const Vec3 ahead = DirVec(int(spawn.rotation.y / 90.0f + 0.5f) % 4);
        // Shifted forward by a quarter of its length. With a length of 16 m the trigger reaches
        // from 4 m behind the spawn point to 12 m ahead of it.
        e.trigger = Volume(spawn.position + ahead * (triggerSize.z * 0.25f) + Vec3(0, 1.0f, 0), triggerSize, spawn.rotation.y);
        e.highlightArea = Volume({e.trigger.transform.position.x, 0.02f, e.trigger.transform.position.z},
                                 {triggerSize.x, 0.05f, triggerSize.z}, spawn.rotation.y);
        return e;
    }

    // Keeps an area of the road for an event (no coins, no street furniture).
    void Reserve(const Vec3& a, const Vec3& b, float margin) {
        // The corners may come in any order, since the smaller and larger values are sorted out
        // here. The same point given twice yields a square with sides of twice the margin.
        reserved_.push_back({std::min(a.x, b.x) - margin, std::min(a.z, b.z) - margin, std::max(a.x, b.x) + margin,
                             std::max(a.z, b.z) + margin});
    }

    void BoxSmash(const std::string& id, const Vec3& fieldCentre, int dir, int desiredScore) {
        const Vec3 f = DirVec(dir), r = RightOf(dir);
        const Vec3 spawnAt = fieldCentre - f * 70.0f + r * kLaneWidth + Vec3(0, 0.5f, 0);
        MapEvent& e = NewEvent(id, MapEventKind::BoxSmash, At(spawnAt, kHeading[dir]), {8, 3, 16});
        // Rows of four across the lane the car starts in: the two inner boxes of each row lie on
        // the straight line from the start and score 2 (they alone make the target), the outer two
        // score 1 for a car that weaves.
        constexpr float kColumns[] = {-2.7f, -0.9f, 0.9f, 2.7f};
        for (int row = 0; row < 6; ++row)
            for (float across : kColumns) {
                MapSmashBox box;
                box.position = fieldCentre + f * (float(row) * 10.0f - 25.0f) + r * (kLaneWidth + across) + Vec3(0, 0.6f, 0);
                box.size = Vec3(1.2f);
                box.score = std::fabs(across) < 1.0f ? 2 : 1;
                box.isGood = box.score > 1;
                e.boxSmash.boxes.push_back(box);
            }
        e.boxSmash.desiredScore = desiredScore;
        // Two cones stand in the field outside the event; they are cleared while it runs.
        for (float side : {-1.0f, 1.0f}) {
            const MapBreakable& cone = b_.Breakable("cone", fieldCentre + f * (side * 20.0f) + Vec3(0, 0.35f, 0),
                                                    {0.4f, 0.7f, 0.4f}, 0, "plastic_orange", 3, true);
            e.boxSmash.objectsToHide.push_back(cone.id);
        }
        Reserve(spawnAt - f * 10.0f, fieldCentre + f * 35.0f, 10);
    }

    // A ramp on the ground point `at`, laneOffset to the right of the road's centre line.
    void RampJump(const std::string& id, const Vec3& at, float laneOffset, int dir, float runUp, float desired,
                  const Vec3& rampSize) {
        const Vec3 f = DirVec(dir), r = RightOf(dir);
        const Vec3 lane = at + r * laneOffset;
        const Vec3 spawnAt = lane - f * runUp + Vec3(0, 0.5f, 0);
        MapEvent& e = NewEvent(id, MapEventKind::RampJump, At(spawnAt, kHeading[dir]), {8, 3, 16});
        e.rampJump.desiredDistance = desired;
        e.rampJump.ramp = Volume(lane + Vec3(0, rampSize.y * 0.5f, 0), rampSize, kHeading[dir]);
        // Measured from the road's centre line and not from the ramp's lane, so laneOffset does
        // not move the sign. It stands 20 m before the ramp and is turned by 180 degrees to face
        // the approaching car.
        e.rampJump.sign = At(at + r * 11.0f - f * 20.0f + Vec3(0, kKerb, 0), kHeading[dir] + 180);
        // The landing zone is kept free too: with 25 m desired the area goes on 55 m past the
        // ramp, plus the margin.
        Reserve(spawnAt - f * 10.0f, at + f * (desired + 30.0f), 10);
    }

    void SpeedTrap(const std::string& id, const Vec3& at, int dir, int target, int cameraIndex) {
        const Vec3 r = RightOf(dir);
        MapEvent& e = map().events.emplace_back();
        e.id = id;
        e.kind = MapEventKind::SpeedTrap;
        // The width comes from the direction alone: north and south take the central avenue, east
        // and west the boulevard. A trap on a single road would get a trigger and a sign offset
        // that are too wide.
        const float hw = dir % 2 == 0 ? AvenueHalfWidth(kDoubleAvenue) : StreetHalfWidth(kDoubleStreet);
        e.trigger = Volume(at + Vec3(0, 2, 0), {2 * hw, 4, 6}, kHeading[dir]);
        e.spawnPosition = At(at + r * kLaneWidth + Vec3(0, 0.5f, 0), kHeading[dir]);
        e.speedTrap.targetSpeed = target;
        e.speedTrap.cameraIndex = cameraIndex;
        e.speedTrap.sign = At(at + r * (hw + 2.0f) + Vec3(0, kKerb, 0), kHeading[dir] + 180);
        Reserve(at, at, 12);
    }

    /// Walks the grid from junction (i, j) heading `dir`, turning at each junction by the
    /// commands ('S', 'L', 'R'); returns the junctions passed and the heading after each.
    struct Walk {
        std::vector<std::pair<int, int>> junctions;
        std::vector<int> headings;  // heading leaving each junction
    };
    // Each command first drives one piece on the old heading and then turns at the junction
    // reached. "SLRSR" from (3, 2) East passes (4, 2), (5, 2), (5, 3), (6, 3) and (7, 3), which it
    // leaves to the south. Both lists hold one entry more than there are commands. Whether the
    // roads exist is not checked, so a route must follow real ones.
    static Walk WalkGrid(int i, int j, int dir, const std::string& commands) {
        Walk w;
        w.junctions.push_back({i, j});
        w.headings.push_back(dir);
        for (char c : commands) {
            i += kDi[dir];
            j += kDj[dir];
            dir = (dir + (c == 'R' ? 1 : c == 'L' ? 3 : 0)) % 4;
            w.junctions.push_back({i, j});
            w.headings.push_back(dir);
        }
        return w;
    }

    // A sprint from `startOffset` past the first junction, through the walk, ending `endOffset`
    // past the last; gates every ~120 m, the side arms of each junction passed blocked off with
    // a respawn trigger behind the block.
    void Sprint(const std::string& id, const Walk& w, float startOffset, float endOffset) {
        MapEvent& e = map().events.emplace_back();
        e.id = id;
        e.kind = MapEventKind::Sprint;
        const Vec3 j0 = JunctionAt(w.junctions[0].first, w.junctions[0].second);
        const int d0 = w.headings[0];
        const Vec3 spawnAt = j0 + DirVec(d0) * startOffset + RightOf(d0) * 2.0f + Vec3(0, 0.5f, 0);
        e.spawnPosition = At(spawnAt, kHeading[d0]);
        e.trigger = Volume(spawnAt + DirVec(d0) * 4.0f + Vec3(0, 1, 0), {8, 3, 14}, kHeading[d0]);
        e.highlightArea = Volume({e.trigger.transform.position.x, 0.02f, e.trigger.transform.position.z}, {8, 0.05f, 14},
                                 kHeading[d0]);
        // Gates about every 110 m along each leg; the last leg ends with the finishing gate.
        // A car put back at a gate stands 15 m before it, or for a gate in a junction 12 m past it
        // on the open road (before it lies the crossing, maybe a blocked arm).
        auto gate = [&](const Vec3& at, int d, bool wide, float respawnAlong = -15.0f) {
            MapGate g;
            g.transform = At(at + Vec3(0, 2.5f, 0), kHeading[d]);
            g.scale = wide ? 17.0f : 8.5f;
            g.carSpawnPos = At(at + DirVec(d) * respawnAlong + RightOf(d) * 2.0f + Vec3(0, 0.5f, 0), kHeading[d]);
            e.sprint.gates.push_back(g);
            Reserve(at, at, 6);
        };
        for (std::size_t k = 0; k < w.junctions.size(); ++k) {
            const Vec3 from = JunctionAt(w.junctions[k].first, w.junctions[k].second);
            const int d = w.headings[k];
            const bool wide = d % 2 == 0 ? DoubleAvenue(w.junctions[k].first) : DoubleStreet(w.junctions[k].second);
            const bool last = k + 1 == w.junctions.size();
            const float begin = k == 0 ? startOffset + 60.0f : 80.0f;
            const float end = last ? endOffset - 40.0f : 190.0f;
            // After a turn a gate stands in the junction, in sight of the gate before the turn
            // and of the next one down the new road.
            if (k > 0 && d != w.headings[k - 1]) gate(from + DirVec(d) * 4.0f, d, wide, 12.0f);
            for (float t = begin; t <= end; t += 110.0f) gate(from + DirVec(d) * t, d, wide);
            if (last) gate(from + DirVec(d) * endOffset, d, wide);
            if (k == 0) continue;
            // Block the arms of this junction that are neither the way in nor the way out.
            const auto [i, j] = w.junctions[k];
            const int in = (w.headings[k - 1] + 2) % 4;  // the side the route arrives from
            for (int side = 0; side < 4; ++side) {
                if (side == in || side == d || !LegFrom(i, j, side)) continue;
                const float hw = side % 2 == 0 ? AvenueHalfWidth(i) : StreetHalfWidth(j);
                const Vec3 across = side % 2 == 0 ? Vec3(2 * hw, 1.2f, 1) : Vec3(1, 1.2f, 2 * hw);
                e.sprint.blockers.push_back(Volume(from + DirVec(side) * 16.0f + Vec3(0, 0.6f, 0), across));
                const Vec3 behind = side % 2 == 0 ? Vec3(2 * hw + 2, 4, 10) : Vec3(10, 4, 2 * hw + 2);
                e.sprint.respawnTriggers.push_back(Volume(from + DirVec(side) * 30.0f + Vec3(0, 2, 0), behind));
            }
        }
        e.sprint.canRespawn = true;
        Reserve(spawnAt, spawnAt, 14);
    }

    void Chase(const std::string& id, const Walk& w, int laps) {
        MapEvent& e = map().events.emplace_back();
        e.id = id;
        e.kind = MapEventKind::Chase;
        e.chase.eventDuration = 60;
        std::vector<MapChaseRoad> route;
        for (int lap = 0; lap < laps; ++lap)
            for (std::size_t k = 0; k + 1 < w.junctions.size(); ++k) {
                const auto leg = LegFrom(w.junctions[k].first, w.junctions[k].second, w.headings[k]);
                if (lap == 0 && k == 0) {
                    route.push_back({leg->second, leg->positive, false});  // start halfway along the first leg
                    continue;
                }
                route.push_back({leg->first, leg->positive, false});
                route.push_back({leg->second, leg->positive, false});
            }
        e.chase.roadPoints = route;
        const MapRoad* first = map().FindRoad(route.front().roadPoint);
        const int d0 = w.headings[0];
        const Vec3 start = first->transform.position + (route.front().isPossitive ? first->nodes.front().position
                                                                                 : first->nodes.back().position);
        // The getaway car waits just short of its route's first node, so it sets off forwards
        // along it; the player starts 30 m behind.
        e.chase.carDropPos = At(start + RightOf(d0) * 2.0f - DirVec(d0) * 2.0f + Vec3(0, 0.5f, 0), kHeading[d0]);
        const Vec3 spawnAt = start + RightOf(d0) * 2.0f - DirVec(d0) * 32.0f + Vec3(0, 0.5f, 0);
        e.spawnPosition = At(spawnAt, kHeading[d0]);
        e.trigger = Volume(spawnAt + Vec3(0, 1, 0), {8, 3, 14}, kHeading[d0]);
        e.highlightArea = Volume({spawnAt.x, 0.02f, spawnAt.z}, {8, 0.05f, 14}, kHeading[d0]);
        e.chase.colliders.push_back(Volume(start + Vec3(0, 5, 0), {90, 10, 90}));
        Reserve(spawnAt, start + DirVec(d0) * 10.0f, 8);
    }

    void Events() {
        BoxSmash("boxsmash_boulevard", {-625, 0, 0}, East, 24);
        BoxSmash("boxsmash_avenue", {0, 0, -375}, North, 24);
        // Ramps taller than the take-off height, so every jump is measured from the lip.
        RampJump("rampjump_avenue", {0, 0, 370}, kLaneWidth, North, 100, 25, {8, 3.6f, 16});
        RampJump("rampjump_west", {-860, 0, 250}, 2, East, 110, 28, {7, 3.6f, 16});
        Sprint("sprint_park", WalkGrid(3, 2, East, "SLRSR"), 20, 150);
        Sprint("sprint_east", WalkGrid(6, 0, East, "LSR"), 20, 150);
        Chase("chase_westside", WalkGrid(0, 1, East, "SLSLSLSL"), 1);
        SpeedTrap("speedtrap_boulevard", {-375, 0, 0}, East, 60, 1);
        SpeedTrap("speedtrap_avenue", {0, 0, 125}, North, 80, 2);
    }

    // ---- Collectables ------------------------------------------------------------------------

    void Coins() {
        // Lines of three coins in a lane of fifty roads, clear of junctions and events.
        std::vector<const MapRoad*> roads;
        // Pointers into the map's roads stay usable because nothing below adds a road.
        for (const MapRoad& r : map().roads) roads.push_back(&r);
        // A Fisher-Yates shuffle: each place from the end swaps with a random one up to and
        // including itself. The list must not be empty, as size() - 1 would wrap round.
        for (std::size_t k = roads.size() - 1; k > 0; --k)
            std::swap(roads[k], roads[std::size_t(b_.UniformInt(0, int(k)))]);
        int lines = 0;
        for (const MapRoad* road : roads) {
            if (lines == 50) break;
            const MapRoad& r = *road;
            const Vec3 s = r.transform.position + r.nodes.front().position;
            const Vec3 e = r.transform.position + r.nodes.back().position;
            const Vec3 dir = glm::normalize(e - s);
            const Vec3 right(dir.z, 0, -dir.x);
            const bool positive = b_.Chance(0.5f);
            const int lane = r.isDoubleLane ? b_.UniformInt(0, 1) : 0;
            // Driving against the node order uses the left side of the road as seen along it,
            // hence the sign. Lane 1 lies one lane width further out than lane 0.
            const float side = (positive ? 1.0f : -1.0f) * (float(lane) * kLaneWidth + r.offset);
            // On a 113 m road t0 lies between 25 and 68, and the third coin is 16 m further on, at
            // 84 m at most. A road shorter than 70 m would turn the range upside down.
            const float t0 = b_.Uniform(25, glm::distance(s, e) - 45);
            std::vector<Vec3> line;
            for (int k = 0; k < 3; ++k) line.push_back(s + dir * (t0 + float(k) * 8.0f) + right * side);
            // One reserved coin drops the whole line, and the road is not tried again. The count
            // rises for placed lines only, so the loop moves on to further roads until it has
            // fifty or runs out of them.
            if (std::any_of(line.begin(), line.end(), [&](const Vec3& p) { return Reserved(p.x, p.z, 2); })) continue;
            for (std::size_t k = 0; k < line.size(); ++k)
                b_.Coin("coin_" + r.id + "_" + std::to_string(k + 1), {line[k].x, 0.5f, line[k].z});
            ++lines;
        }
    }

    void Gems() {
        // One gem in each cell, in the courtyard of one of its blocks.
        for (int ix = 0; ix < 5; ++ix)
            for (int iz = 0; iz < 3; ++iz) {
                const float x0 = -1250.0f + float(ix) * 500, z0 = -750.0f + float(iz) * 500;
                std::vector<Vec3> here;
                // The lower bounds are exclusive and the upper ones inclusive, so a centre on a
                // cell border belongs to exactly one cell. The middle cell, ix = 2 and iz = 1,
                // covers -250 to 250 on both axes and holds four blocks.
                for (const Vec3& c : blockCentres_)
                    if (c.x > x0 && c.x <= x0 + 500 && c.z > z0 && c.z <= z0 + 500) here.push_back(c);
                // Every cell must offer a place for its gem. Enlarging the park or moving the grid
                // could empty a cell, and the generator then stops instead of leaving that gem
                // out.
                if (here.empty()) throw std::logic_error("a city cell without a block");
                const Vec3 c = b_.Pick(here);
                b_.Gem("gem_cell_" + std::to_string(ix) + "_" + std::to_string(iz), {c.x, c.y + 0.5f, c.z});
            }
    }

    MapBuilder b_;
    MapTransform spawn0_;
    // Areas taken by garages and events; entries are added and never removed.
    std::vector<Rect> reserved_;
    // One centre for each block, at pavement height. The park is not among them, so no gem is
    // placed there.
    std::vector<Vec3> blockCentres_;
};

}  // namespace

// Each call works on a fresh City, so no reserved areas or block centres carry over from an
// earlier run.
MapData GenerateCity() { return City().Build(); }

}  // namespace torvalo::mapgen
