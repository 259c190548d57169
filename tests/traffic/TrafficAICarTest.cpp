// Traffic cars on the road: lane keeping at the limit, junction turns, braking, hand-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TrafficCarFixture.h"
#include "data/TempData.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/Junction.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Connection;
using Zebrik::Traffic::JunctionConnection;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::TrafficAICar;

// Projects the point onto each segment, holds the projection between the segment's ends and keeps
// the smallest distance. For (3, 0, 5) and a segment from z = 0 to z = 10, t is 0.5 and the
// distance 3. A line with fewer than two points yields 1e9.
float DistanceToPolyline(const Vec3& p, const std::vector<Vec3>& line) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 ab = line[i + 1] - line[i];
        const float t = glm::clamp(glm::dot(p - line[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, line[i] + ab * t));
    }
    return best;
}

// The brake is 0 up to the limit, then follows 100 + 90 per unit of excess: 1 over gives 190, 5
// over gives 550, 10 over gives 1000. It stays at 1000 beyond that.
TEST(TrafficCarRules, OverspeedBrake) {
    struct Case {
        float speed, limit, brake;
    };
    for (const Case& c : {Case{30, 30, 0}, Case{29, 30, 0}, Case{35, 30, 550}, Case{31, 30, 190}, Case{40, 30, 1000},
                          Case{80, 30, 1000}})
        EXPECT_FLOAT_EQ(TrafficAICar::OverspeedBrake(c.speed, c.limit), c.brake) << c.speed << " in " << c.limit;
}

// Each failed attempt takes 5% off the limit, down to a floor of 75% that is reached at five
// attempts.
TEST(TrafficCarRules, FailedAttemptsCutTheLimit) {
    struct Case {
        int attempts;
        float factor;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{1, 0.95f}, Case{4, 0.8f}, Case{5, 0.75f}, Case{6, 0.75f}, Case{40, 0.75f}})
        EXPECT_NEAR(TrafficAICar::FailedAttemptsFactor(c.attempts), c.factor, 1e-6f) << c.attempts;
}

class TrafficCarTest : public TrafficCarFixture {
protected:
    // The attempt count is static and outlives the test, so it is reset here; otherwise it would
    // lower the speed limit in later tests. The destructor also runs when an assertion ends a test
    // early.
    ~TrafficCarTest() override { TempData::numOfFailedEventAttempts = 0; }
};

TEST_F(TrafficCarTest, FollowsStraightRoadInLaneAtTheLimit) {
    std::vector<Vec3> nodes;
    // Eleven nodes 60 m apart make a 600 m road, long enough that the car does not reach its end
    // within the 25 s driven.
    for (int i = 0; i <= 10; ++i) nodes.push_back({0, 0, 60.0f * float(i)});
    Road* road = MakeRoad("straight", {0, 0, 0}, nodes);
    TempData::numOfFailedEventAttempts = 4;  // the limit is 80% of the template's
    TrafficAICar* car = Drive(*road);
    const float limit = car->carSetting.limitSpeed * 0.8f;
    EXPECT_FLOAT_EQ(car->SpeedLimit(), limit);
    float fastest = 0.0f, widest = 0.0f;
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        // The first 5 s are left out so that only steady driving is measured, not the car's start.
        // The road runs along z, so the distance of x from the lane offset is the sideways error.
        if (f > 60 * 5) {
            fastest = std::max(fastest, car->GetSpeed());
            widest = std::max(widest, std::abs(car->transform().position().x - road->offset));
        }
    }
    EXPECT_TRUE(car->sceneObject().activeSelf());
    EXPECT_GT(car->transform().position().z, 120.0f);
    EXPECT_GT(car->GetSpeed(), limit * 0.8f);
    EXPECT_LT(fastest, limit + 2.0f);
    EXPECT_LT(widest, 0.6f) << "strays from lane 0, 2 m right of the centre line";
    ASSERT_EQ(road->assignedCars.size(), 1u);
    // The road's record must keep pace with the car's own node index, because other cars are
    // judged to be ahead by that record.
    EXPECT_EQ(road->assignedCars[0].nodeIndex, car->currentNodeIndex);
}

TEST_F(TrafficCarTest, TakesJunctionTurnAlongTheCurve) {
    // North to east through an unrotated junction: the turn leaves straight along z.
    Road* in = MakeRoad("in", {0, 0, 0}, {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}});
    // The entry lane ends at (2, 0, 120) and the exit lane starts at (30, 0, 146), 2 m to the
    // right of a road heading along +x. The curve's corner is therefore (2, 0, 146).
    Road* out = MakeRoad("out", {30, 0, 148}, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    auto* junction = MakeJunction("j", {0, 0, 140});
    in->junctionController = junction;
    JunctionConnection entry;
    entry.thisRoad = in;
    entry.isRoadTravellingPositive = true;
    // Lanes and travel direction keep their defaults, and the checks at the end of the test
    // measure the car against lane 0 in positive direction.
    Connection exit;
    exit.road = out;
    entry.connections.push_back(exit);
    junction->intersection.push_back(entry);
    const std::vector<Vec3> curve = junction->GetJunctionMovePoints(0, 0);

    TrafficAICar* car = Drive(*in);
    bool turned = false;
    float worst = 0.0f;
    // Ends once the car has been on the curve and left it again, so the checks below see it just
    // after it joined the exit road.
    for (int f = 0; f < 60 * 40 && !(turned && !car->isInJunction); ++f) {
        Frames(1);
        // The first point of the curve is the entering road's end: the car is on the curve once it
        // heads past it.
        if (car->isInJunction && car->currentNodeIndex >= 1) {
            turned = true;
            worst = std::max(worst, DistanceToPolyline(car->transform().position(), curve));
        }
    }
    ASSERT_TRUE(turned) << "never entered the junction";
    // A curve point counts as reached 3 m out, so the car may cut that much off a point.
    EXPECT_LT(worst, 3.5f) << "left the turn curve";
    EXPECT_EQ(car->currentRoad.Get(), out);
    EXPECT_TRUE(in->carsOnRoad.empty());
    ASSERT_EQ(out->carsOnRoad.size(), 1u);
    RunFor(4);
    EXPECT_NEAR(car->transform().position().z, out->GetStartLanePos(0, true).z, 1.0f) << "not in the exit's lane";
    EXPECT_GT(car->transform().position().x, 40.0f);
}

TEST_F(TrafficCarTest, BrakesBehindAStoppedCar) {
    Road* road = MakeRoad("straight", {0, 0, 0}, {{0, 0, 0}, {0, 0, 200}, {0, 0, 400}});
    auto* stopped = platform::SceneObject::Create("StoppedCar");
    stopped->tag = "Car";
    stopped->transform().SetPosition({road->offset, 1.0f, 70.0f});
    stopped->AddComponent<platform::BoxCollider>()->SetSize({1.8f, 1.6f, 4.4f});
    TrafficAICar* car = Drive(*road);
    float hardest = 0.0f;
    // The strongest brake value is kept because the value at standstill says little about the
    // approach. 2000 is twice what OverspeedBrake gives at its cap, so speed control alone cannot
    // account for it.
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        hardest = std::max(hardest, car->brake);
    }
    EXPECT_GE(hardest, 2000.0f);
    EXPECT_LT(car->GetSpeed(), 2.0f);
    EXPECT_EQ(car->behind.Get(), stopped);
    EXPECT_GT(car->transform().position().z, 50.0f) << "stopped far short";
    // The obstacle is 4.4 m long and centred at z = 70, so its rear is at 67.8; the car's own
    // position must stay 2 m short of that, below 65.8.
    EXPECT_LT(car->transform().position().z, 70.0f - 2.2f - 2.0f) << "ran into the car ahead";
}

TEST_F(TrafficCarTest, DeadEndHandsTheCarBack) {
    // The road has neither a connection nor a junction. Handing back switches the car off and
    // moves it to the pool without destroying it, so the pointer can still be read afterwards.
    Road* road = MakeRoad("short", {0, 0, 0}, {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}});
    TrafficAICar* car = Drive(*road);
    RunFor(20);
    EXPECT_FALSE(car->sceneObject().activeSelf());
    EXPECT_TRUE(controller->activeCarList.empty());
    ASSERT_EQ(controller->pooledCars.size(), 1u);
    EXPECT_TRUE(road->carsOnRoad.empty());
    EXPECT_FALSE(car->currentRoad.Get());
}

TEST_F(TrafficCarTest, HandedBackOnlyWhenFarAndUnseen) {
    struct Case {
        float playerZ;
        bool handedBack;
    };
    std::vector<Vec3> nodes;
    for (int i = 0; i <= 4; ++i) nodes.push_back({0, 0, 50.0f * float(i)});
    Road* road = MakeRoad("straight", {0, 0, 0}, nodes);
    for (const Case& c : {Case{-400.0f, true}, Case{-60.0f, false}}) {
        playerObject->transform().SetPosition({0, 0, c.playerZ});
        TrafficAICar* car = Drive(*road);
        // Set after Drive, together with the velocity, so that the car neither accelerates nor
        // rolls on from its starting speed.
        car->carSetting.limitSpeed = 0.0f;  // stands at its entry
        car->myRigidbody->SetVelocity(Vec3(0.0f));
        // Checks fall at 3, 4, 5 and 6 s, so four have run by 6.6 s; the fifth, at 7 s, falls
        // within the following 1.2 s and hands the far car back.
        RunFor(3.0 + 3.6);  // the first check at 3 s, then one a second
        EXPECT_TRUE(car->sceneObject().activeSelf()) << c.playerZ << ": four checks are not enough";
        RunFor(1.2);
        EXPECT_EQ(!car->sceneObject().activeSelf(), c.handedBack) << c.playerZ;
        // Clears the traffic of this case, then enables the controller again so that the next case
        // can drive its own car.
        controller->HideTraffic();
        controller->IsDisabled = false;
    }
}

TEST_F(TrafficCarTest, StandingTooLongHandsTheCarBackNearThePlayer) {
    Road* road = MakeRoad("straight", {0, 0, 0}, {{0, 0, 0}, {0, 0, 200}, {0, 0, 400}});
    TrafficAICar* car = Drive(*road);
    car->carSetting.limitSpeed = 0.0f;
    car->myRigidbody->SetVelocity(Vec3(0.0f));
    // With the player 5 m beside the car the distance rule cannot apply, so only the standing
    // time, which runs out between 39 and 41.5 s, can hand the car back.
    playerObject->transform().SetPosition(car->transform().position() + Vec3(5, 0, 0));
    RunFor(39);
    EXPECT_TRUE(car->sceneObject().activeSelf());
    RunFor(2.5);
    EXPECT_FALSE(car->sceneObject().activeSelf());
    EXPECT_EQ(controller->pooledCars.size(), 1u);
}

}  // namespace
}  // namespace torvalo::test
