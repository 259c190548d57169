// The generated maps under assets/maps: they load, hold what the game needs, and the city's road
// network carries a road test object through every junction without it ever leaving the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "content/MapGround.h"
#include "content/MapLoader.h"
#include "vehicle/CarTemplate.h"
#include "content/MapRoadNetwork.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "traffic/Junction.h"
#include "traffic/Road.h"
#include "traffic/RoadDebugDraw.h"
#include "traffic/RoadTestObject.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Junction;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::RoadTestObject;

std::filesystem::path MapFile(const char* name) { return std::filesystem::path(TORVALO_ASSET_DIR) / "maps" / name; }

// The file is parsed on first use and the result is shared by the tests. It is const, so a test
// that needs a changed city has to copy it.
const MapData& City() {
    static const MapData city = MapLoader::LoadFile(MapFile("city.json"));
    return city;
}

TEST(GeneratedMapsTest, EveryMapLoadsAndStandsOnItsGround) {
    for (const char* name : {"city.json", "offroad.json", "industrial.json", "garage.json"}) {
        SCOPED_TRACE(name);
        MapData map;
        // A map that fails to load ends the whole test, since the checks below would run on empty
        // data.
        ASSERT_NO_THROW(map = MapLoader::LoadFile(MapFile(name)));
        // The garage skips the checks for driving maps; its own content is checked after the loop.
        if (map.map == MapId::Garage) continue;
        EXPECT_FALSE(map.spawnPoints.empty());
        EXPECT_FALSE(map.killPlanes.empty());
        EXPECT_GE(map.borders.size(), 2u);
        EXPECT_FALSE(map.coins.empty());
        EXPECT_FALSE(map.gems.empty());
        // Where the car is put or must drive to, ground lies within 2 m below.
        auto grounded = [&](const Vec3& p, const std::string& what) {
            // The search starts 0.05 above the point, so a point lying exactly on the surface
            // still finds it. A point at height 1 over ground at 0 passes, over ground at -1.5 it
            // fails with 2.5, and no ground at all fails too.
            const auto h = MapGround::HeightBelow(map, p.x, p.z, p.y + 0.05f);
            EXPECT_TRUE(h && p.y - *h <= 2.0f) << what << " at " << p.x << ", " << p.y << ", " << p.z;
        };
        for (const auto& s : map.spawnPoints) grounded(s.transform.position, s.id);
        for (const auto& c : map.coins) grounded(c.position, c.id);
        for (const auto& g : map.gems) grounded(g.position, g.id);
        for (const auto& e : map.events) grounded(e.spawnPosition.position, e.id);
        for (const auto& w : map.water)
            for (const auto& p : w.points) grounded(p.position, w.id);
    }
    const MapData garage = MapLoader::LoadFile(MapFile("garage.json"));
    // Has to be an ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(garage.garage.has_value());
    EXPECT_EQ(garage.garage->cameras.size(), 13u);
}

TEST(GeneratedMapsTest, CityHoldsItsStreetsCellsCollectablesAndEvents) {
    const MapData& city = City();
    EXPECT_EQ(city.boundsSize, platform::Vec2(2500, 1500));
    EXPECT_EQ(city.gridSize, glm::ivec2(5, 3));
    EXPECT_EQ(city.partitionSize, glm::ivec2(500, 500));
    EXPECT_EQ(city.cells.size(), 15u);
    EXPECT_NEAR(double(city.coins.size()), 150.0, 15.0);
    EXPECT_EQ(city.gems.size(), 15u);
    // Its traffic: every traffic template there is, and the chased car.
    ASSERT_TRUE(city.traffic);
    EXPECT_EQ(city.traffic->cars, vehicle::CarTemplate::TrafficAddresses());
    EXPECT_EQ(city.traffic->chaseCar, vehicle::CarTemplate::kChaseCarAddress);

    std::map<MapEventKind, int> kinds;
    for (const MapEvent& e : city.events) ++kinds[e.kind];
    EXPECT_EQ(kinds, (std::map<MapEventKind, int>{{MapEventKind::BoxSmash, 2},
                                                  {MapEventKind::RampJump, 2},
                                                  {MapEventKind::Sprint, 2},
                                                  {MapEventKind::SpeedTrap, 2},
                                                  {MapEventKind::Chase, 1}}));
    for (const MapEvent& e : city.events)
        if (e.kind == MapEventKind::Sprint) {
            EXPECT_GE(e.sprint.gates.size(), 5u) << e.id;
            EXPECT_FALSE(e.sprint.respawnTriggers.empty()) << e.id;
        }

    int single = 0, doubled = 0;
    for (const MapRoad& r : city.roads) (r.isDoubleLane ? doubled : single)++;
    EXPECT_GT(single, 0);
    EXPECT_GT(doubled, 0);
    std::map<std::size_t, int> arms;
    for (const MapJunction& j : city.junctions) ++arms[j.intersection.size()];
    EXPECT_GT(arms[4], 10) << "four-way junctions";
    EXPECT_GT(arms[3], 10) << "T junctions";

    std::set<MapId> exits;
    for (const MapBorder& b : city.borders) exits.insert(b.mapToSwitchTo);
    EXPECT_EQ(exits, (std::set<MapId>{MapId::Offroad, MapId::Industrial}));
    EXPECT_EQ(city.garageEntrances.size(), 2u);
    ASSERT_EQ(city.water.size(), 1u);
    EXPECT_FALSE(city.water[0].points.empty());
    int lamps = 0, buildings = 0, trees = 0;
    std::set<int> heights;
    for (const MapPrimitive& p : city.geometry) {
        lamps += p.kind == PrimitiveKind::Lamp;
        trees += p.kind == PrimitiveKind::Tree;
        if (p.kind == PrimitiveKind::Building) {
            ++buildings;
            heights.insert(int(p.size.y / 10));
        }
    }
    EXPECT_GT(lamps, 300);
    EXPECT_GT(trees, 300);
    EXPECT_GT(buildings, 150);
    EXPECT_GE(heights.size(), 5u) << "buildings of varied heights";
}

// The traffic spawns one car a road, on roads of the player's cell whose object lies 50 to 150 m
// away. The city's streets are cut into tiles short enough that the band round a spot on the
// streets holds room for most of the twenty traffic cars (a street in the middle of a cell, a
// dozen or two tiles), and a few even where a street runs along a cell's edge (half the band
// lies in the next cell) or at the city's rim.
TEST(GeneratedMapsTest, CityStreetsHoldRoomForTheTrafficRoundAnySpot) {
    const MapData& city = City();
    std::vector<std::size_t> bands;  // for spots every 10 m along every road
    for (const MapCell& cell : city.cells) {
        std::vector<Vec3> starts;
        for (const std::string& id : cell.roads) {
            const MapRoad* r = city.FindRoad(id);
            ASSERT_NE(r, nullptr) << id;
            if (r->length >= 10.0f) starts.push_back(r->transform.position);
        }
        for (const std::string& id : cell.roads) {
            const MapRoad* r = city.FindRoad(id);
            const Vec3 a = r->transform.position + r->nodes.front().position, b = r->transform.position + r->nodes.back().position;
            for (float t = 0.0f; t < 1.0f; t += 10.0f / std::max(r->length, 10.0f)) {
                const Vec3 p = glm::mix(a, b, t);
                bands.push_back(std::size_t(std::count_if(starts.begin(), starts.end(), [&](const Vec3& s) {
                    const float d = glm::distance(s, p);
                    return d > 50.0f && d < 150.0f;
                })));
            }
        }
    }
    ASSERT_GT(bands.size(), 1000u);
    std::sort(bands.begin(), bands.end());
    EXPECT_GE(bands[bands.size() / 2], 14u) << "the middle spot";
    EXPECT_GE(bands.front(), 6u) << "the poorest spot";
}

// Junction tables let traffic take every way but back: each entering road reaches every other
// arm, and every lane of it has a way on.
TEST(GeneratedMapsTest, CityJunctionsOpenEveryLegalWay) {
    const MapData& city = City();
    for (const MapJunction& j : city.junctions) {
        std::set<std::string> arms;  // the road of each arm, as entered and as left
        for (const MapJunctionConnection& e : j.intersection) arms.insert(e.thisRoad);
        for (const MapJunctionConnection& e : j.intersection) {
            const MapRoad* in = city.FindRoad(e.thisRoad);
            std::set<std::string> reached;
            std::set<int> lanes;
            for (const MapConnection& c : e.connections) {
                reached.insert(c.road);
                lanes.insert(c.fromLane);
                // This check backs up the count of reached roads below: without it, a way back
                // onto the entering road could stand in for a missing arm. At a four-way junction
                // the count must be 3.
                EXPECT_NE(c.road, e.thisRoad) << j.id << ": a U-turn";
            }
            // Lanes are collected as a set, so several ways out of one lane count once, and a lane
            // without any way out makes the number too small.
            EXPECT_EQ(int(lanes.size()), in->NumOfLanes()) << j.id << " from " << e.thisRoad;
            // Each other arm is left by the road that starts or ends there.
            EXPECT_EQ(reached.size(), arms.size() - 1) << j.id << " from " << e.thisRoad;
        }
    }
}

// A runtime with a coarse virtual clock (0.1 s a frame) so that long drives stay quick.
class CityNetworkTest : public ::testing::Test {
protected:
    // The runtime has to exist before the network is built, because Build needs the active scene.
    CityNetworkTest() : runtime_(std::make_unique<platform::Runtime>(backend_)) {
        net_ = MapRoadNetwork::Build(City(), *platform::Scenes::GetActiveScene());
        // Pairs built roads with map roads by index, which relies on Build keeping the map's
        // order. Drive uses the keys to tell whether a road belongs to the network.
        for (std::size_t i = 0; i < net_.roads.size(); ++i) mapRoad_[net_.roads[i]] = &City().roads[i];
    }
    // Ends the runtime while the network and the road table still exist; left to member order,
    // those two would be destroyed first.
    ~CityNetworkTest() override { runtime_.reset(); }

    // The clamp limits the nearest point to the segment: for a segment from 0 to 10 on one axis
    // and a point at 12, t is 1.2, becomes 1, and the distance is 2. The ends must differ, or the
    // division is by zero.
    static float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
        const Vec3 ab = b - a;
        const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::distance(p, a + ab * t);
    }

    /// True when the network allows a car in (from, lane, direction) to go on as (to, lane', direction').
    testing::AssertionResult LegalStep(const Road* from, int lane, bool direction, const Road* to, int toLane,
                                       bool toDirection) const {
        // Away from a junction a road simply continues into the next one, so lane and direction
        // must stay the same.
        if (!from->IsAtJunction(direction)) {
            if (from->GetNextRoad(direction) == to && lane == toLane && direction == toDirection)
                return testing::AssertionSuccess();
            return testing::AssertionFailure() << "left " << from->sceneObject().name << " for a road it does not join";
        }
        const Junction* j = from->junctionController.Get();
        if (!j) return testing::AssertionFailure() << from->sceneObject().name << " ends nowhere";
        for (const auto& entry : j->intersection) {
            if (entry.thisRoad.Get() != from) continue;
            // Road, both lanes and the new direction must match in a single connection; a mix of
            // two connections isn't a legal way.
            for (const auto& c : entry.connections)
                if (c.road.Get() == to && c.fromLane == lane && c.toLane == toLane && c.isTravellingPossitive == toDirection)
                    return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "no way from " << from->sceneObject().name << " lane " << lane << " to "
                                           << to->sceneObject().name << " lane " << toLane << " in " << j->sceneObject().name;
    }

    /// Drives the object for a number of frames, checking every frame that it is on a road of
    /// the network, on its lane line, and that every change of road is a way the network allows.
    void Drive(RoadTestObject& tester, int frames, std::set<const Junction*>& passed) {
        // Holds where the object was before the frame, so that a change can be judged as a step
        // from old to new.
        Road* road = tester.currentRoad.Get();
        int lane = tester.lane;
        bool direction = tester.direction;
        for (int f = 0; f < frames; ++f) {
            runtime_->Frame();
            ASSERT_TRUE(mapRoad_.count(road));
            const Vec3 p = tester.transform().position();
            bool isEnd = false;
            const Vec3 a = road->GetLanePos(lane, direction, 0.0f, isEnd);
            // The huge value asks for a position far past the end, which serves as the far end of
            // the lane line.
            const Vec3 b = road->GetLanePos(lane, direction, 1e6f, isEnd);
            // The line is that of the road held before the frame, so even on the frame in which
            // the object changes road it must still stand on the lane it is leaving.
            ASSERT_LT(DistanceToSegment(p, a, b), 0.01f) << "off " << road->sceneObject().name << " lane " << lane;
            Road* now = tester.currentRoad.Get();
            // Checked before LegalStep, which reads through this pointer.
            ASSERT_NE(now, nullptr) << "left the network after " << road->sceneObject().name;
            if (now != road || tester.lane != lane || tester.direction != direction) {
                ASSERT_TRUE(LegalStep(road, lane, direction, now, tester.lane, tester.direction));
                // Joins between two plain roads don't count; the set gathers junctions that were
                // really crossed.
                if (road->IsAtJunction(direction)) passed.insert(road->junctionController.Get());
                road = now;
                lane = tester.lane;
                direction = tester.direction;
            }
        }
    }

    // Declared ahead of the runtime, which is built on it and must be destroyed before it.
    platform::HeadlessBackend backend_{0.1};
    std::unique_ptr<platform::Runtime> runtime_;
    MapRoadNetwork net_;
    std::map<const Road*, const MapRoad*> mapRoad_;
};

TEST_F(CityNetworkTest, NetworkMatchesTheMap) {
    ASSERT_EQ(net_.roads.size(), City().roads.size());
    ASSERT_EQ(net_.junctions.size(), City().junctions.size());
    const Road* a = net_.FindRoad("rx2_3a");
    ASSERT_NE(a, nullptr);
    // The half of the street is cut into tiles: its first tile leads on to the second.
    EXPECT_EQ(a->possitiveConnection.Get(), net_.FindRoad("rx2_3a_t1"));
    EXPECT_EQ(a->junctionController.Get(), net_.FindJunction("j_3_2"));
    EXPECT_TRUE(net_.FindRoad("rx2_4a")->isDoubleLane);
    EXPECT_EQ(a->nodePoints.size(), City().FindRoad("rx2_3a")->nodes.size());
    EXPECT_TRUE(net_.root->activeInHierarchy());
}

TEST_F(CityNetworkTest, EveryTurnCurveLeavesAlongItsRoadAndArrivesAtItsExit) {
    for (const Junction* j : net_.junctions) {
        for (std::size_t e = 0; e < j->intersection.size(); ++e) {
            const auto& entry = j->intersection[e];
            const Road* in = entry.thisRoad.Get();
            // The entering road's end node lies on one of its local axes: no raw-difference corner.
            const Vec3 endLocal = in->GetEndNode()->localPosition();
            EXPECT_TRUE(endLocal.x == 0.0f || endLocal.z == 0.0f) << in->sceneObject().name;
            const Vec3 travel = glm::normalize(in->GetEndNode()->position() - in->GetStartNode()->position()) *
                                (entry.isRoadTravellingPositive ? 1.0f : -1.0f);
            for (std::size_t c = 0; c < entry.connections.size(); ++c) {
                const auto points = j->GetJunctionMovePoints(int(e), int(c));
                ASSERT_EQ(points.size(), 8u);
                const Vec3 first = points[1] - points[0];
                EXPECT_GT(glm::dot(glm::normalize(first), travel), 0.7f)
                    << j->sceneObject().name << ": the curve from " << in->sceneObject().name << " turns off at once";
                for (const Vec3& p : points)
                    EXPECT_LT(glm::distance(p, j->transform().position()), 30.0f) << j->sceneObject().name;
            }
        }
    }
    const auto lines = Zebrik::Traffic::RoadDebugDraw::DrawNetwork(net_.roads, net_.junctions);
    // Both directions of every lane between each pair of nodes, and the turn curves besides.
    std::size_t laneLines = 0;
    for (const Road* r : net_.roads) laneLines += 2 * std::size_t(r->NumOfLanes()) * (r->nodePoints.size() - 1);
    EXPECT_GT(lines.size(), laneLines);
}

TEST_F(CityNetworkTest, RoadTestObjectDrivesThroughEveryJunctionWithoutLeavingTheNetwork) {
    // A fixed seed makes the random choices of way repeat, so a failure can be reproduced.
    platform::Random::Seed(2024);
    auto* tester = platform::SceneObject::Create("RoadTester")->AddComponent<RoadTestObject>();
    std::set<const Junction*> passed;
    // From every lane of every road that enters a junction, from just before the junction, on
    // through two more roads.
    for (const Junction* j : net_.junctions) {
        for (const auto& entry : j->intersection) {
            Road* in = entry.thisRoad.Get();
            for (int lane = 0; lane < in->NumOfLanes(); ++lane) {
                tester->PlaceOn(*in, lane, entry.isRoadTravellingPositive);
                // The time to drive the whole road, in seconds. If it were 10, the object would
                // start at 9.7 and reach the end after three frames of 0.1 s.
                const float travel = glm::distance(in->GetStartNode()->position(), in->GetEndNode()->position()) / Road::MoveSpeed;
                tester->value = travel - 0.3f;
                // Three frames bring it to the junction, and 80 frames, or 8 s, are allowed for
                // each of the two roads after it.
                Drive(*tester, 3 + 2 * 80, passed);
                // A failed ASSERT inside Drive leaves Drive alone, so without this line the loops
                // would go on from a broken state.
                if (HasFatalFailure()) return;
            }
        }
    }
    // Sizes are enough here, since LegalStep accepts a crossing only through the road's own
    // junction and the set holds each one once.
    EXPECT_EQ(passed.size(), net_.junctions.size());
    // And one long drive at random: 40 minutes of game time.
    tester->PlaceOn(*net_.roads.front(), 0, true);
    // 24000 frames of 0.1 s make 2400 s, which is the 40 minutes.
    Drive(*tester, 24000, passed);
}

TEST_F(CityNetworkTest, BuildingFromABrokenMapLeavesNothingBehind) {
    // A copy, because the shared city must stay intact for the other tests.
    MapData broken = City();
    // One connection names a road that doesn't exist, which Build must refuse by throwing.
    broken.roads[3].possitiveConnection = "nowhere";
    EXPECT_THROW(MapRoadNetwork::Build(broken, *platform::Scenes::GetActiveScene()), std::invalid_argument);
    // Lets a frame pass before counting, so that removals put off until then are done.
    runtime_->Frame();
    int networks = 0;
    // Counts objects by the name of a network's root, so a half-built second network would raise
    // the number to 2.
    runtime_->ForEachObject([&](platform::SceneObject& o) { networks += o.name == "RoadNetwork"; });
    EXPECT_EQ(networks, 1) << "only the network built by the fixture";
}

}  // namespace
}  // namespace torvalo::test
