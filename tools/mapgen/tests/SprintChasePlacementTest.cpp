// The city's sprints and chase as a new player meets them: each gate can be seen from the gate
// before it (from the start for the first), and the getaway car waits within 100 m of the start
// on a route long enough to outlast the chase at its top speed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Generators.h"
#include "content/MapData.h"
#include "content/MapLoader.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using platform::Vec3;

class SprintChasePlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        std::mt19937_64 guids(7);
        std::ostringstream out, err;
        ASSERT_TRUE(mapgen::WriteMaps(dir_->Path(), {"city"}, guids, out, err)) << err.str();
        city_ = new MapData(MapLoader::LoadFile(dir_->Path() / "city.json"));
    }
    static void TearDownTestSuite() {
        delete city_;
        delete dir_;
    }

    /// The first solid piece of scenery standing across the sight line from a to b at eye height
    /// (1.5 m over the road), or empty when the line is clear.
    static std::string Blocker(Vec3 a, Vec3 b) {
        a.y = b.y = 1.5f;
        const float length = glm::distance(a, b);
        for (const MapPrimitive& p : city_->geometry) {
            if (p.kind != PrimitiveKind::Building && !(p.kind == PrimitiveKind::Box && p.collider && p.surface.empty()))
                continue;
            const platform::Quat inverse = glm::inverse(p.transform.Rotation());
            const Vec3 half = p.size * 0.5f;
            for (float t = 0.0f; t <= length; t += 0.5f) {
                const Vec3 local = inverse * (a + (b - a) * (t / length) - p.transform.position);
                if (std::abs(local.x) < half.x && std::abs(local.z) < half.z && std::abs(local.y) < half.y) return p.id;
            }
        }
        return {};
    }

    static inline TempDir* dir_ = nullptr;
    static inline MapData* city_ = nullptr;
};

TEST_F(SprintChasePlacementTest, EachSprintGateIsInSightOfTheOneBefore) {
    int sprints = 0;
    for (const MapEvent& e : city_->events) {
        if (e.kind != MapEventKind::Sprint) continue;
        ++sprints;
        SCOPED_TRACE(e.id);
        ASSERT_FALSE(e.sprint.gates.empty());
        Vec3 from = e.spawnPosition.position;
        for (std::size_t i = 0; i < e.sprint.gates.size(); ++i) {
            const Vec3 gate = e.sprint.gates[i].transform.position;
            EXPECT_LE(glm::distance(from, gate), 150.0f) << "gate " << i << " is too far to make out";
            EXPECT_EQ(Blocker(from, gate), "") << "gate " << i << " is hidden from the one before";
            from = gate;
        }
        // Every respawn point lies on the course's open road, not behind a block.
        for (const MapGate& g : e.sprint.gates)
            for (const MapVolume& block : e.sprint.blockers)
                if (g.carSpawnPos) {
                    EXPECT_FALSE(block.Contains(g.carSpawnPos->position));
                }
    }
    EXPECT_EQ(sprints, 2);
}

TEST_F(SprintChasePlacementTest, TheGetawayCarIsCloseAtTheStartAndItsRouteOutlastsTheChase) {
    std::ifstream in(std::string(TORVALO_ASSET_DIR) + "/cars/ChaseCar.json");
    ASSERT_TRUE(in) << "the getaway car's template";
    const float limitKmh = nlohmann::json::parse(in)["traffic"]["limitSpeed"].get<float>();
    // Its top speed in a chase: the limit times 0.8, with no failures to slow it.
    const float topSpeed = limitKmh * 0.8f / 3.6f;
    int chases = 0;
    for (const MapEvent& e : city_->events) {
        if (e.kind != MapEventKind::Chase) continue;
        ++chases;
        SCOPED_TRACE(e.id);
        const Vec3 drop = e.chase.carDropPos.position;
        EXPECT_LT(glm::distance(e.spawnPosition.position, drop), 0.5f * 100.0f) << "well within the 100 m at the start";
        EXPECT_EQ(Blocker(e.spawnPosition.position, drop), "");
        float route = 0.0f;
        for (const MapChaseRoad& leg : e.chase.roadPoints) {
            const MapRoad* road = city_->FindRoad(leg.roadPoint);
            ASSERT_NE(road, nullptr) << leg.roadPoint;
            route += road->length;
        }
        EXPECT_GT(route, e.chase.eventDuration * topSpeed * 1.2f) << "the car would stop before the time runs out";
        // The car waits just short of its first road, facing along it, so it sets off forwards.
        const MapRoad& first = *city_->FindRoad(e.chase.roadPoints.front().roadPoint);
        const Vec3 start = first.transform.position +
                           (e.chase.roadPoints.front().isPossitive ? first.nodes.front().position : first.nodes.back().position);
        const Vec3 along = platform::EulerToQuat(e.chase.carDropPos.rotation) * Vec3(0, 0, 1);
        EXPECT_GT(glm::dot(start - drop, along), 0.0f) << "its first node lies ahead of it";
        EXPECT_LT(glm::distance(start, drop), 6.0f);
        // The start lies inside the chase area.
        bool inside = false;
        for (const MapVolume& v : e.chase.colliders) inside = inside || v.Contains(e.spawnPosition.position);
        EXPECT_TRUE(inside);
    }
    EXPECT_EQ(chases, 1);
}

}  // namespace
}  // namespace torvalo::test
