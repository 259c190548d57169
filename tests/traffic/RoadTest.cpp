// Lane geometry, travel along a road and occupancy records.
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficFixture.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Road;

class RoadTest : public TrafficFixture {};

// Lane 0 lies 2 m from the node and lane 1 another 4.25 m out, at 6.25 m. Positive travel uses the
// node's right side and negative travel the mirrored left side, so both directions share one set
// of nodes.
TEST_F(RoadTest, LanePointsLieOffsetAcrossTheNode) {
    struct Case {
        const char* what;
        float yaw;  // of the road's nodes' heading: 0 runs along +z, 90 along +x
        bool doubleLane;
        int lane;
        bool direction;
        Vec3 expected;
    };
    const Case cases[] = {
        {"single, positive: right of the node", 0, false, 0, true, {2, 0, 0}},
        {"single, negative: left of the node", 0, false, 0, false, {-2, 0, 0}},
        {"double, lane 0 positive", 0, true, 0, true, {2, 0, 0}},
        {"double, lane 1 positive", 0, true, 1, true, {6.25f, 0, 0}},
        {"double, lane 1 negative", 0, true, 1, false, {-6.25f, 0, 0}},
        {"along +x, positive: right is -z", 90, false, 0, true, {0, 0, -2}},
        {"along +x, lane 1 negative", 90, true, 1, false, {0, 0, 6.25f}},
    };
    for (const Case& c : cases) {
        // The yaw is not handed to MakeRoad; it only selects where the second node goes, and the
        // expected offsets show that the nodes face along that line.
        const Vec3 along = c.yaw == 0 ? Vec3(0, 0, 40) : Vec3(40, 0, 0);
        Road* road = MakeRoad(c.what, {0, 0, 0}, {{0, 0, 0}, along}, 0, c.doubleLane);
        EXPECT_EQ(road->NumOfLanes(), c.doubleLane ? 2 : 1) << c.what;
        EXPECT_TRUE(Near(road->GetStartLanePos(c.lane, c.direction), c.expected)) << c.what;
        // On a straight road both nodes have the same right vector, so the end lane point is the
        // start lane point moved by the node distance.
        EXPECT_TRUE(Near(road->GetEndLanePos(c.lane, c.direction), c.expected + along)) << c.what;
        EXPECT_TRUE(Near(road->GetLanePosFromNodeIndex(c.lane, 7, c.direction), c.expected + along))
            << c.what << ": index clamps to the last node";
        EXPECT_TRUE(Near(road->GetLanePosFromNodeIndex(c.lane, -3, c.direction), c.expected))
            << c.what << ": index clamps to the first node";
    }
}

TEST_F(RoadTest, TravelAlongTheRoadStopsAtTheFarEnd) {
    // 30 m between start and end: 2 s at 15 m/s.
    Road* road = MakeRoad("r", {0, 0, 0}, {{0, 0, 0}, {0, 0, 12}, {0, 0, 30}});
    struct Case {
        bool direction;
        float seconds;
        Vec3 expected;
        bool isEnd;
    };
    // Positions advance 15 m per second from the entry point and are held at the far end: 2.01 s
    // would give 30.15 m but stays at 30. Negative and not-a-number times count as 0 and do not
    // report the end.
    const Case cases[] = {
        {true, 0.0f, {2, 0, 0}, false},     // the entry point
        {true, 1.0f, {2, 0, 15}, false},    // straight between start and end, middle node ignored
        {true, 2.0f, {2, 0, 30}, false},    // exactly the travel time is not yet past the end
        {true, 2.01f, {2, 0, 30}, true},
        {true, 500.0f, {2, 0, 30}, true},
        {false, 0.0f, {-2, 0, 30}, false},  // negative travel enters at the end node
        {false, 1.0f, {-2, 0, 15}, false},
        {false, 9.0f, {-2, 0, 0}, true},
        {true, -1.0f, {2, 0, 0}, false},
        {true, std::nanf(""), {2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that forgets to write the flag
        // fails the check.
        bool isEnd = !c.isEnd;
        const Vec3 p = road->GetLanePos(0, c.direction, c.seconds, isEnd);
        EXPECT_TRUE(Near(p, c.expected)) << c.seconds << " s, direction " << c.direction;
        EXPECT_EQ(isEnd, c.isEnd) << c.seconds << " s, direction " << c.direction;
    }
}

TEST_F(RoadTest, TravelInterpolatesTheRightVectorBetweenEndNodes) {
    // A road turning 90 degrees: the start node faces +z, the end node +x.
    Road* road = MakeRoad("bend", {0, 0, 0}, {{0, 0, 0}, {30, 0, 30}});
    // The headings are set by hand because the test needs end nodes that differ by a quarter turn,
    // whatever direction the nodes got from their positions.
    road->nodePoints[0]->SetLocalEulerAngles({0, 0, 0});
    road->nodePoints[1]->SetLocalEulerAngles({0, 90, 0});
    bool isEnd = false;
    // Half the travel time: 42.43 m / 2 / 15 is about 1.41 s. The centre point is then (15, 0,
    // 15), and 2 m along the mixed right vector gives (16, 0, 14).
    const float half = glm::distance(Vec3(0), Vec3(30, 0, 30)) / 2 / Road::MoveSpeed;
    // Right vectors (1,0,0) and (0,0,-1) mix to (0.5,0,-0.5), applied unnormalised.
    EXPECT_TRUE(Near(road->GetLanePos(0, true, half, isEnd), Vec3(15, 0, 15) + Vec3(0.5f, 0, -0.5f) * 2.0f));
}

TEST_F(RoadTest, ZeroLengthRoadEndsAtOnceWithoutNotANumber) {
    Road* road = MakeRoad("dot", {5, 0, 5}, {{0, 0, 0}, {0, 0, 0}});
    bool isEnd = true;
    // The travel time is 0 here, and 0 s is not past it, so the end is not reported yet; any later
    // time is. The lane offset still applies, which moves x from 5 to 7.
    Vec3 p = road->GetLanePos(0, true, 0.0f, isEnd);
    EXPECT_FALSE(isEnd);
    EXPECT_TRUE(Near(p, {7, 0, 5}));
    p = road->GetLanePos(0, true, 0.1f, isEnd);
    EXPECT_TRUE(isEnd);
    // Elapsed time over travel time has a zero divisor on this road, so the result is checked for
    // not-a-number explicitly.
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.z));
    EXPECT_TRUE(Near(p, {7, 0, 5}));
}

TEST_F(RoadTest, RoadWithoutNodesAnswersWithItsOwnPosition) {
    Road* road = MakeRoad("bare", {3, 0, 4}, {});
    bool isEnd = false;
    EXPECT_EQ(road->GetStartNode(), nullptr);
    // Without a node there is no right vector, so the fallback has no lane offset: x stays 3
    // instead of 5. The end is reported at once, which lets a traveller move on.
    EXPECT_TRUE(Near(road->GetLanePos(0, true, 1.0f, isEnd), {3, 0, 4}));
    EXPECT_TRUE(isEnd);
    EXPECT_TRUE(Near(road->Node(2, true), {3, 0, 4}));
    EXPECT_TRUE(Near(road->GetLanePosFromNodeIndex(0, 0, true), {3, 0, 4}));
}

TEST_F(RoadTest, OccupancyRecordsFollowAssignUpdateAndRemove) {
    // Three 40 m roads in a row along z. Only the middle one gets its connections set, since all
    // queries about cars ahead start from it.
    Road* before = MakeRoad("before", {0, 0, -40}, {{0, 0, 0}, {0, 0, 40}});
    Road* road = MakeRoad("road", {0, 0, 0}, {{0, 0, 0}, {0, 0, 40}}, 0, true);
    Road* after = MakeRoad("after", {0, 0, 40}, {{0, 0, 0}, {0, 0, 40}});
    road->negativeConnection = before;
    road->possitiveConnection = after;

    // Comparing addresses shows that the caller receives the road's own node list and not a copy
    // of it.
    EXPECT_EQ(&road->AssignCarToRoad(Car(0), 1, true), &road->nodePoints);
    EXPECT_EQ(road->NumberOfAssignedCars(), 1u);
    EXPECT_EQ(road->assignedCars[0].nodeIndex, 0);
    EXPECT_TRUE(road->IsThereCarsInDirection(true));
    EXPECT_FALSE(road->IsThereCarsInDirection(false));
    // A car at the same node index as the asker already counts as ahead, which is why the asking
    // car has to be passed in and left out.
    EXPECT_TRUE(road->IsCarInSameLaneaAhead(1, 0, true, Car(1)));
    EXPECT_FALSE(road->IsCarInSameLaneaAhead(1, 0, true, Car(0))) << "the asking car is ignored";
    EXPECT_FALSE(road->IsCarInSameLaneaAhead(0, 0, true, Car(1))) << "other lane";
    EXPECT_FALSE(road->IsCarInSameLaneaAhead(1, 0, false, Car(1))) << "other direction";

    road->UpdateCarHeldData(Car(0), 0, 3, false);
    EXPECT_EQ(road->assignedCars[0].lane, 0);
    EXPECT_EQ(road->assignedCars[0].nodeIndex, 3);
    EXPECT_FALSE(road->assignedCars[0].direction);

    // Cars on both connected roads count too.
    after->AssignCarToRoad(Car(2), 0, true);
    before->AssignCarToRoad(Car(3), 1, false);
    // The road's own record is now lane 0 in negative direction, so it matches neither query. Lane
    // 0 positive is answered by car 2 on the following road, lane 1 negative by car 3 on the
    // preceding one.
    EXPECT_TRUE(road->IsCarInSameLaneaAhead(0, 0, true, Car(1)));
    EXPECT_TRUE(road->IsCarInSameLaneaAhead(1, 0, false, Car(1)));

    // Removing takes out only the first record of a car.
    road->AssignCarToRoad(Car(0), 1, true);
    // Car 0 now has two records, lane 0 first and lane 1 second; the lane left over shows which of
    // them was removed.
    road->DeAssignCarToRoad(Car(0));
    ASSERT_EQ(road->NumberOfAssignedCars(), 1u);
    EXPECT_EQ(road->assignedCars[0].lane, 1);
    road->DeAssignCarToRoad(Car(0));
    road->DeAssignCarToRoad(Car(0));  // not on the road any more: nothing happens
    EXPECT_EQ(road->NumberOfAssignedCars(), 0u);
    EXPECT_TRUE(road->assignedCars.empty());
}

TEST_F(RoadTest, ConnectionsDecideWhereTheRoadMeetsAJunction) {
    Road* road = MakeRoad("road", {0, 0, 0}, {{0, 0, 0}, {0, 0, 40}});
    Road* next = MakeRoad("next", {0, 0, 40}, {{0, 0, 0}, {0, 0, 40}});
    road->possitiveConnection = next;
    // Only the connection in the travel direction matters: the positive end is linked, while the
    // negative end counts as a junction even though no junction controller is set.
    EXPECT_FALSE(road->IsAtJunction(true));
    EXPECT_TRUE(road->IsAtJunction(false));
    EXPECT_EQ(road->GetNextRoad(true), next);
    EXPECT_EQ(road->GetNextRoad(false), nullptr);

    // A missing connection without a junction is a dead end: no exit, nothing changed.
    int lane = 0;
    bool direction = false;
    Road* current = road;
    std::vector<Vec3> points;
    EXPECT_FALSE(road->NavigateJunction(lane, direction, current, points));
    EXPECT_EQ(current, road);
    EXPECT_FALSE(road->CanNavigateJunction(0));

    // A connected road that is destroyed reads as missing.
    platform::SceneObject::Destroy(&next->sceneObject());
    Frames(1);
    EXPECT_TRUE(road->IsAtJunction(true));
}

}  // namespace
}  // namespace torvalo::test
