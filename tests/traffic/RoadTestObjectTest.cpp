// The road test object travels a small loop of roads through junctions and direct connections.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TrafficFixture.h"
#include "platform/core/Log.h"
#include "traffic/RoadDebugDraw.h"
#include "traffic/RoadTestObject.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Connection;
using Zebrik::Traffic::Junction;
using Zebrik::Traffic::JunctionConnection;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::RoadTestObject;

float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

// A 200 m square driven anticlockwise seen from above: south side in two directly connected
// roads, a junction at each corner with a single exit.
class LoopTest : public TrafficFixture {
protected:
    void SetUp() override {
        south1 = MakeRoad("south1", {12, 0, 0}, {{0, 0, 0}, {88, 0, 0}});
        south2 = MakeRoad("south2", {100, 0, 0}, {{0, 0, 0}, {44, 0, 0}, {88, 0, 0}});
        east = MakeRoad("east", {200, 0, 12}, {{0, 0, 0}, {0, 0, 176}});
        north = MakeRoad("north", {188, 0, 200}, {{0, 0, 0}, {-176, 0, 0}});
        west = MakeRoad("west", {0, 0, 188}, {{0, 0, 0}, {0, 0, -176}});
        south1->possitiveConnection = south2;
        south2->negativeConnection = south1;
        Corner("se", {200, 0, 0}, south2, east);
        Corner("ne", {200, 0, 200}, east, north);
        Corner("nw", {0, 0, 200}, north, west);
        Corner("sw", {0, 0, 0}, west, south1);
    }
    void Corner(const std::string& name, const Vec3& at, Road* in, Road* out) {
        Junction* j = MakeJunction(name, at);
        in->junctionController = j;
        JunctionConnection entry;
        entry.thisRoad = in;
        entry.isRoadTravellingPositive = true;
        Connection c;
        c.road = out;
        entry.connections.push_back(c);
        j->intersection.push_back(entry);
        junctions.push_back(j);
    }

    Road *south1 = nullptr, *south2 = nullptr, *east = nullptr, *north = nullptr, *west = nullptr;
    std::vector<Junction*> junctions;
};

TEST_F(LoopTest, TravelsRoundTheLoopWithoutLeavingALane) {
    auto* tester = platform::SceneObject::Create("tester")->AddComponent<RoadTestObject>();
    tester->PlaceOn(*south1, 0, true);
    const std::map<Road*, Road*> next = {
        {south1, south2}, {south2, east}, {east, north}, {north, west}, {west, south1}};

    Road* current = south1;
    Vec3 last = tester->transform().position();
    int changes = 0;
    for (int frame = 0; frame < 60 * 100; ++frame) {
        Frames(1);
        Road* now = tester->currentRoad.Get();
        ASSERT_NE(now, nullptr);
        // The position of a frame lies on the lane line of the road driven in that frame (at its
        // far end when the object has just moved on).
        const Vec3 p = tester->transform().position();
        EXPECT_LT(DistanceToSegment(p, current->GetStartLanePos(0, true), current->GetEndLanePos(0, true)), 1e-3f)
            << "off " << current->sceneObject().name << " at frame " << frame;
        EXPECT_LT(glm::distance(p, last), 25.0f) << "jumped at frame " << frame;
        last = p;
        if (now != current) {
            ASSERT_EQ(now, next.at(current)) << "left " << current->sceneObject().name;
            current = now;
            ++changes;
        }
    }
    // 704 m of road at 15 m/s is about 47 s a lap: two laps in 100 s.
    EXPECT_GE(changes, 10);
    EXPECT_FALSE(tester->lastMovePoints.empty());
}

TEST_F(LoopTest, DeadEndKeepsTheObjectOnItsRoad) {
    platform::LogCapture log;
    Road* alone = MakeRoad("alone", {0, 0, -500}, {{0, 0, 0}, {0, 0, 30}});
    auto* tester = platform::SceneObject::Create("tester")->AddComponent<RoadTestObject>();
    tester->PlaceOn(*alone, 0, true);
    RunFor(5);
    EXPECT_EQ(tester->currentRoad.Get(), alone);
    EXPECT_TRUE(log.Contains("no way on from road alone"));
}

TEST_F(LoopTest, DebugDrawingHasLaneLinesAndTurnCurves) {
    std::vector<Road*> roads = {south1, south2, east, north, west};
    east->isDoubleLane = true;
    const auto lines = Zebrik::Traffic::RoadDebugDraw::DrawNetwork(roads, junctions);
    ASSERT_EQ(lines.segments.size(), lines.colours.size());
    int blue = 0, red = 0, green = 0;
    for (const auto& c : lines.colours) {
        blue += c == Zebrik::Traffic::RoadDebugDraw::kPositiveColour;
        red += c == Zebrik::Traffic::RoadDebugDraw::kNegativeColour;
        green += c == Zebrik::Traffic::RoadDebugDraw::kCurveColour;
    }
    // Node-to-node spans: south1 1, south2 2, east 1 (two lanes), north 1, west 1.
    EXPECT_EQ(blue, 7);
    EXPECT_EQ(red, 7);
    EXPECT_EQ(green, 4 * 7);  // four curves of eight points
    // The second lane of the double-lane road lies one lane width further out.
    EXPECT_TRUE(Near(lines.segments[6].first, {202, 0, 12}));
    EXPECT_TRUE(Near(lines.segments[8].first, {206.25f, 0, 12}));
}

}  // namespace
}  // namespace torvalo::test
