// The turn curve with its corner rule, and the choice of exit at a junction.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TrafficFixture.h"
#include "platform/core/Random.h"

namespace torvalo::test {
namespace {

using platform::EulerToQuat;
using platform::Quat;
using platform::Vec3;
using Zebrik::Traffic::Connection;
using Zebrik::Traffic::Junction;
using Zebrik::Traffic::JunctionConnection;
using Zebrik::Traffic::Road;

TEST(BezierTest, MatchesTheClosedFormAndClampsItsParameter) {
    const Vec3 a(0, 0, 0), b(10, 0, 0), c(10, 0, 10);
    for (float t : {0.0f, 0.15f, 0.5f, 0.9f, 1.0f}) {
        const float u = 1 - t;
        const Vec3 expected = u * u * u * a + 3 * t * u * b + t * t * t * c;
        EXPECT_TRUE(Near(Junction::GetBezierValue(a, b, c, t), expected)) << t;
    }
    EXPECT_TRUE(Near(Junction::GetBezierValue(a, b, c, -2.0f), a));
    EXPECT_TRUE(Near(Junction::GetBezierValue(a, b, c, 7.0f), c));
    EXPECT_TRUE(Near(Junction::GetBezierValue(a, b, c, std::nanf("")), a)) << "not a number counts as 0";
}

TEST(CornerRuleTest, ChoosesTheCornerByTheAxisFlipAndQuaternionTest) {
    const Vec3 a(2, 0, -12), e(12, 0, -2);  // d = (10, 0, 10)
    const Vec3 alongZ = a + Vec3(0, 0, 10), alongX = a + Vec3(10, 0, 0);
    struct Case {
        const char* what;
        Vec3 endLocal;
        bool flip;
        Quat rotation;
        Vec3 expected;
    };
    const Quat none(1, 0, 0, 0);
    const Case cases[] = {
        {"end on local z, unrotated: 2 true, along z", {0, 0, 88}, false, none, alongZ},
        {"end on local z, flipped: 3 true, along x", {0, 0, 88}, true, none, alongX},
        {"end on local x, unrotated: 1 true, along x", {88, 0, 0}, false, none, alongX},
        {"end on local x, flipped: 2 true, along z", {88, 0, 0}, true, none, alongZ},
        {"yaw 90 fails the quaternion test", {0, 0, 88}, false, EulerToQuat({0, 90, 0}), alongX},
        {"yaw 180 fails the quaternion test too", {0, 0, 88}, false, EulerToQuat({0, 180, 0}), alongX},
        {"yaw 360 passes it", {0, 0, 88}, false, EulerToQuat({0, 360, 0}), alongZ},
        {"the negated identity passes it", {0, 0, 88}, false, Quat(-1, 0, 0, 0), alongZ},
        {"end at the local origin: x0 counts, along z", {0, 0, 0}, false, none, alongZ},
        {"end off both axes: the raw difference", {30, 0, 40}, false, none, e - a},
        {"end off both axes ignores flip and rotation", {30, 0, 40}, true, EulerToQuat({0, 90, 0}), e - a},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Junction::GetCornerPoint(a, e, c.endLocal, c.flip, c.rotation), c.expected)) << c.what;
}

// A four-way junction at the origin with arms 12 m out: south (entering northward), east and
// north (leaving), west (a road that ends at the junction, so it is left travelling negative).
class JunctionTest : public TrafficFixture {
protected:
    void SetUp() override {
        south = MakeRoad("south", {0, 0, -100}, {{0, 0, 0}, {0, 0, 88}});
        east = MakeRoad("east", {12, 0, 0}, {{0, 0, 0}, {88, 0, 0}});
        north = MakeRoad("north", {0, 0, 12}, {{0, 0, 0}, {0, 0, 88}}, 0, true);
        west = MakeRoad("west", {-100, 0, 0}, {{0, 0, 0}, {88, 0, 0}});
        junction = MakeJunction("junction", {0, 0, 0});
        south->junctionController = junction;
        JunctionConnection entry;
        entry.thisRoad = south;
        entry.isRoadTravellingPositive = true;
        entry.connections = {Exit(east, 0, 0, true), Exit(north, 0, 1, true), Exit(west, 0, 0, false)};
        junction->intersection.push_back(entry);
    }
    static Connection Exit(Road* road, int from, int to, bool positive) {
        Connection c;
        c.road = road;
        c.fromLane = from;
        c.toLane = to;
        c.isTravellingPossitive = positive;
        return c;
    }

    Road *south = nullptr, *east = nullptr, *north = nullptr, *west = nullptr;
    Junction* junction = nullptr;
};

TEST_F(JunctionTest, TurnCurveRunsFromTheEntryLaneToTheExitLane) {
    const auto right = junction->GetJunctionMovePoints(0, 0);
    ASSERT_EQ(right.size(), std::size_t(Junction::kMovePointCount));
    EXPECT_TRUE(Near(right.front(), {2, 0, -12}));
    EXPECT_TRUE(Near(right.back(), {12, 0, -2}));
    // The south road's end node lies on its local z axis: the curve leaves straight along z
    // toward the corner (2, 0, -2).
    const Vec3 corner(2, 0, -2);
    const float ts[] = {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(right[std::size_t(i) + 1], Junction::GetBezierValue(right.front(), corner, right.back(), ts[i])));

    // Into lane 1 of the double-lane north road: 6.25 m right of its start node.
    EXPECT_TRUE(Near(junction->GetJunctionMovePoints(0, 1).back(), {6.25f, 0, 12}));
    // Into the west road against its direction: its end node's lane point for negative travel.
    EXPECT_TRUE(Near(junction->GetJunctionMovePoints(0, 2).back(), {-12, 0, 2}));

    EXPECT_THROW(junction->GetJunctionMovePoints(0, 3), std::out_of_range);
    EXPECT_THROW(junction->GetJunctionMovePoints(1, 0), std::out_of_range);
}

TEST_F(JunctionTest, EntryFromTheStartNodeUsesTheStartLanePoint) {
    // A road that starts at the junction and is driven toward it (negative travel).
    Road* outward = MakeRoad("outward", {0, 0, 12}, {{0, 0, 0}, {0, 0, 88}});
    JunctionConnection entry;
    entry.thisRoad = outward;
    entry.isRoadTravellingPositive = false;
    entry.connections = {Exit(east, 0, 0, true)};
    junction->intersection.push_back(entry);
    const auto points = junction->GetJunctionMovePoints(1, 0);
    EXPECT_TRUE(Near(points.front(), {-2, 0, 12}));
}

TEST_F(JunctionTest, ExitChoiceHonoursLaneAndDisabledRoads) {
    struct Case {
        const char* what;
        int lane;
        bool disableEast, disableNorth, disableWest;
        std::set<std::string> expected;  // exits that may come up; empty: no exit
    };
    const Case cases[] = {
        {"every exit open", 0, false, false, false, {"east", "north", "west"}},
        {"disabled roads are never chosen", 0, true, false, true, {"north"}},
        {"only disabled exits: none", 0, true, true, true, {}},
        {"every exit starts from the other lane: none", 1, false, false, false, {}},
    };
    for (const Case& c : cases) {
        east->isDisabled = c.disableEast;
        north->isDisabled = c.disableNorth;
        west->isDisabled = c.disableWest;
        std::set<std::string> seen;
        platform::Random::Seed(7);
        for (int i = 0; i < 60; ++i) {
            int lane = -1;
            bool direction = false;
            Road* road = nullptr;
            std::vector<Vec3> points;
            const bool ok = junction->GetDesiredNextRoad(*south, c.lane, lane, direction, road, points);
            if (!ok) {
                EXPECT_EQ(road, nullptr) << c.what;
                EXPECT_TRUE(points.empty()) << c.what;
                continue;
            }
            ASSERT_NE(road, nullptr);
            seen.insert(road->sceneObject().name);
            EXPECT_EQ(points.size(), std::size_t(Junction::kMovePointCount)) << c.what;
            EXPECT_EQ(lane, road == north ? 1 : 0) << c.what;
            EXPECT_EQ(direction, road != west) << c.what;
        }
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST_F(JunctionTest, NavigateJunctionUpdatesLaneDirectionAndRoadInPlace) {
    north->isDisabled = true;
    west->isDisabled = true;
    int lane = 0;
    bool direction = true;
    Road* road = south;
    std::vector<Vec3> points;
    ASSERT_TRUE(south->NavigateJunction(lane, direction, road, points));
    EXPECT_EQ(road, east);
    EXPECT_EQ(lane, 0);
    EXPECT_TRUE(direction);
    EXPECT_TRUE(Near(points.front(), {2, 0, -12}));
    EXPECT_TRUE(south->CanNavigateJunction(0));
    EXPECT_FALSE(south->CanNavigateJunction(1));

    // No usable exit: false, and the caller's values stay.
    east->isDisabled = true;
    lane = 0;
    road = south;
    EXPECT_FALSE(south->NavigateJunction(lane, direction, road, points));
    EXPECT_EQ(road, south);
    EXPECT_EQ(lane, 0);
}

TEST_F(JunctionTest, CurveIsBuiltForThePickedEntryEvenWhenAnotherEntryHasTheSameExit) {
    // The north road is also driven into this junction (against its direction) with an exit
    // identical to the south road's first one. A car from the south must still start its turn
    // at the south road's lane point.
    JunctionConnection other;
    other.thisRoad = north;
    other.isRoadTravellingPositive = false;
    other.connections = {Exit(east, 0, 0, true)};
    junction->intersection.push_back(other);
    north->isDisabled = true;
    west->isDisabled = true;
    platform::Random::Seed(3);
    for (int i = 0; i < 10; ++i) {
        int lane = 0;
        bool direction = true;
        Road* road = nullptr;
        std::vector<Vec3> points;
        ASSERT_TRUE(junction->GetDesiredNextRoad(*south, 0, lane, direction, road, points));
        EXPECT_TRUE(Near(points.front(), {2, 0, -12}));
    }
}

TEST_F(JunctionTest, RotatedJunctionTurnsTheCornerTheOtherWay) {
    // Same layout, junction turned by 180 degrees: the quaternion test fails, the count drops
    // to 1 and the curve leaves along x instead of z.
    junction->transform().SetLocalEulerAngles({0, 180, 0});
    const auto points = junction->GetJunctionMovePoints(0, 0);
    const Vec3 corner(12, 0, -12);
    EXPECT_TRUE(Near(points[1], Junction::GetBezierValue(points.front(), corner, points.back(), 0.15f)));
}

}  // namespace
}  // namespace torvalo::test
