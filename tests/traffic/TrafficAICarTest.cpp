// Traffic cars on the road: lane keeping at the limit, junction turns, braking, hand-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TrafficCarFixture.h"
#include "data/TempData.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/Junction.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Connection;
using Zebrik::Traffic::JunctionConnection;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::TrafficAICar;

// Projects p on each segment and keeps the smallest distance. The clamp stops the projection at
// the segment's ends: for p = (1, 0, 5) and a segment from (0, 0, 0) to (0, 0, 10), t is 50 / 100
// = 0.5 and the distance is 1. Neighbouring points must differ, since the squared length is a
// divisor, and a line of fewer than two points gives 1e9.
float DistanceToPolyline(const Vec3& p, const std::vector<Vec3>& line) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 ab = line[i + 1] - line[i];
        const float t = glm::clamp(glm::dot(p - line[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, line[i] + ab * t));
    }
    return best;
}

// There is no brake up to the limit. Above it the cases lie on a line, 100 plus 90 for each unit
// of excess: 1 over gives 190, 5 over gives 550 and 10 over gives 1000. From there it stays at
// 1000, as 80 in a limit of 30 shows.
TEST(TrafficCarRules, OverspeedBrake) {
    struct Case {
        float speed, limit, brake;
    };
    for (const Case& c : {Case{30, 30, 0}, Case{29, 30, 0}, Case{35, 30, 550}, Case{31, 30, 190}, Case{40, 30, 1000},
                          Case{80, 30, 1000}})
        EXPECT_FLOAT_EQ(TrafficAICar::OverspeedBrake(c.speed, c.limit), c.brake) << c.speed << " in " << c.limit;
}

// Each failed attempt takes 0.05 off the factor down to a floor of 0.75, so 4 attempts give 1 -
// 0.2 = 0.8, and 5 and 40 give the same result.
TEST(TrafficCarRules, FailedAttemptsCutTheLimit) {
    struct Case {
        int attempts;
        float factor;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{1, 0.95f}, Case{4, 0.8f}, Case{5, 0.75f}, Case{6, 0.75f}, Case{40, 0.75f}})
        EXPECT_NEAR(TrafficAICar::FailedAttemptsFactor(c.attempts), c.factor, 1e-6f) << c.attempts;
}

// Adds just the clean-up of the failed-attempt count, which is static. If it stayed set, cars in
// later tests would drive to a lowered limit.
class TrafficCarTest : public TrafficCarFixture {
protected:
    ~TrafficCarTest() override { TempData::numOfFailedEventAttempts = 0; }
};

TEST_F(TrafficCarTest, FollowsStraightRoadInLaneAtTheLimit) {
    std::vector<Vec3> nodes;
    // Eleven nodes 60 m apart make a straight road of 600 m along z, so the sideways error of the
    // car is simply its error in x.
    for (int i = 0; i <= 10; ++i) nodes.push_back({0, 0, 60.0f * float(i)});
    Road* road = MakeRoad("straight", {0, 0, 0}, nodes);
    // Set before the car is made, so that it drives to the lowered limit from its first frame.
    TempData::numOfFailedEventAttempts = 4;  // the limit is 80% of the template's
    TrafficAICar* car = Drive(*road);
    const float limit = car->carSetting.limitSpeed * 0.8f;
    EXPECT_FLOAT_EQ(car->SpeedLimit(), limit);
    float fastest = 0.0f, widest = 0.0f;
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        // The first five seconds are left out, so that getting up to speed and settling in the
        // lane do not count.
        if (f > 60 * 5) {
            fastest = std::max(fastest, car->GetSpeed());
            widest = std::max(widest, std::abs(car->transform().position().x - road->offset));
        }
    }
    EXPECT_TRUE(car->sceneObject().activeSelf());
    // The car must have passed at least the node at z = 120, so the lane was held across node
    // changes too.
    EXPECT_GT(car->transform().position().z, 120.0f);
    EXPECT_GT(car->GetSpeed(), limit * 0.8f);
    EXPECT_LT(fastest, limit + 2.0f);
    EXPECT_LT(widest, 0.6f) << "strays from lane 0, 2 m right of the centre line";
    ASSERT_EQ(road->assignedCars.size(), 1u);
    // The road keeps its own copy of the car's node index, and the two must agree while the car
    // drives.
    EXPECT_EQ(road->assignedCars[0].nodeIndex, car->currentNodeIndex);
}

TEST_F(TrafficCarTest, TakesJunctionTurnAlongTheCurve) {
    // North to east through an unrotated junction: the turn leaves straight along z.
    Road* in = MakeRoad("in", {0, 0, 0}, {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}});
    Road* out = MakeRoad("out", {30, 0, 148}, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    auto* junction = MakeJunction("j", {0, 0, 140});
    in->junctionController = junction;
    JunctionConnection entry;
    entry.thisRoad = in;
    entry.isRoadTravellingPositive = true;
    Connection exit;
    exit.road = out;
    entry.connections.push_back(exit);
    junction->intersection.push_back(entry);
    // Entry 0 and exit 0 are the single pair added above. These points are the path that the car's
    // position is compared with.
    const std::vector<Vec3> curve = junction->GetJunctionMovePoints(0, 0);

    TrafficAICar* car = Drive(*in);
    bool turned = false;
    float worst = 0.0f;
    int rightBlinks = 0, leftBlinks = 0, blinksBefore = 0;
    // Ends once the car has been on the curve and has left the junction again. The cap of 40 s
    // stops a car that never turns, which the check on `turned` then reports.
    for (int f = 0; f < 60 * 40 && !(turned && !car->isInJunction); ++f) {
        Frames(1);
        // The first point of the curve is the entering road's end: the car is on the curve once it
        // heads past it.
        if (car->isInJunction && car->currentNodeIndex >= 1) {
            turned = true;
            worst = std::max(worst, DistanceToPolyline(car->transform().position(), curve));
        }
        const bool right = car->LightRight->activeSelf(), left = car->LightLeft->activeSelf();
        // The frames are sorted by phase: in the junction state each side is counted on its own,
        // and before the turn any lit indicator counts as wrong.
        if (car->isInJunction) {
            rightBlinks += right;
            leftBlinks += left;
        } else if (!turned) {
            blinksBefore += right || left;
        }
    }
    // North to east is a right turn: the right indicator blinks from the exit's choice to the curve's end.
    EXPECT_EQ(blinksBefore, 0);
    EXPECT_GT(rightBlinks, 10);
    EXPECT_EQ(leftBlinks, 0);
    // The request is checked and not the lamps, because a blinking lamp is also dark between two
    // flashes.
    EXPECT_FALSE(car->IndicatorRequested()) << "off once the turn is done";
    ASSERT_TRUE(turned) << "never entered the junction";
    // A curve point counts as reached 3 m out, so the car may cut that much off a point.
    EXPECT_LT(worst, 3.5f) << "left the turn curve";
    EXPECT_EQ(car->currentRoad.Get(), out);
    // Changing roads has to take the car off the old road's list and put it on the new one exactly
    // once.
    EXPECT_TRUE(in->carsOnRoad.empty());
    ASSERT_EQ(out->carsOnRoad.size(), 1u);
    RunFor(4);
    // The exit road runs along x, so the lane error shows in z here. The four seconds before this
    // let the car straighten after the curve.
    EXPECT_NEAR(car->transform().position().z, out->GetStartLanePos(0, true).z, 1.0f) << "not in the exit's lane";
    EXPECT_GT(car->transform().position().x, 40.0f);
}

// The box is 4.4 m long and centred at z = 70, so its rear face is at 67.8. The car has to come to
// rest between 50 and 65.8, which is 2 m short of that face.
TEST_F(TrafficCarTest, BrakesBehindAStoppedCar) {
    Road* road = MakeRoad("straight", {0, 0, 0}, {{0, 0, 0}, {0, 0, 200}, {0, 0, 400}});
    auto* stopped = platform::SceneObject::Create("StoppedCar");
    stopped->tag = "Car";
    stopped->transform().SetPosition({road->offset, 1.0f, 70.0f});
    stopped->AddComponent<platform::BoxCollider>()->SetSize({1.8f, 1.6f, 4.4f});
    TrafficAICar* car = Drive(*road);
    float hardest = 0.0f;
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        hardest = std::max(hardest, car->brake);
    }
    // The overspeed brake levels off at 1000 in the cases above, so 2000 shows that the obstacle
    // caused the braking.
    EXPECT_GE(hardest, 2000.0f);
    EXPECT_LT(car->GetSpeed(), 2.0f);
    // Despite its name, `behind` holds the object ahead, the one this car has stopped behind.
    EXPECT_EQ(car->behind.Get(), stopped);
    EXPECT_GT(car->transform().position().z, 50.0f) << "stopped far short";
    EXPECT_LT(car->transform().position().z, 70.0f - 2.2f - 2.0f) << "ran into the car ahead";
}

// The probes skip the car's own body; from just inside the nose they never met it, so every probe
// finds what a plain ray finds: another car ahead near or far, in or beside the lane, or nothing.
TEST_F(TrafficCarTest, ProbesPassingTheOwnBodyFindWhatPlainRaysFind) {
    Road* road = MakeRoad("straight", {0, 0, 0}, {{0, 0, 0}, {0, 0, 200}, {0, 0, 400}});
    TrafficAICar* car = Drive(*road);
    auto* other = platform::SceneObject::Create("OtherCar");
    other->tag = "Car";
    other->AddComponent<platform::BoxCollider>()->SetSize({1.8f, 1.6f, 4.4f});
    RunFor(2);  // moving, the body turned a little by its springs
    // Read once, after the drive. No frame runs in the loops below, so the car stays put while the
    // other one is moved about.
    const Vec3 nose = car->mRayC1->position();
    int hits = 0;
    // The z offset is the gap between the ray origins and the other car's rear face, because 2.2
    // m, half its length, is added below. A gap of 3 is in reach of all three lengths, 5.5 of 7
    // and 12, and 9 of 12 only. At -8 the car is behind, and at 40 it is too far off.
    for (const Vec3& offset : {Vec3(0, 0, 3), Vec3(0, 0, 5.5f), Vec3(0, 0, 9), Vec3(1.1f, 0, 4), Vec3(-1.4f, 0, 4),
                               Vec3(0, 0, -8), Vec3(0, 0, 40)}) {
        other->transform().SetPosition({road->offset + offset.x, 1.0f, nose.z + 2.2f + offset.z});
        // Brings the moved transform into the physics world without a simulation step; the rays
        // might otherwise meet the box at its last place.
        platform::Physics::SyncTransforms();
        const Vec3 mid = (car->mRayC1->position() + car->mRayC2->position()) * 0.5f;
        for (const Vec3& from : {mid, car->mRayC1->position(), car->mRayC2->position()})
            for (float length : {5.0f, 7.0f, 12.0f}) {
                platform::RaycastHit plain, passing;
                const bool a = platform::Physics::Raycast(from, car->mRayC1->forward(), length, plain, TrafficAICar::kRaycastMask);
                // This overload is also given the car's own body, which it passes through. The
                // plain ray above has no such exception, so equal results show that the body was
                // not in the way.
                const bool b = platform::Physics::Raycast(from, car->mRayC1->forward(), length, passing,
                                                          TrafficAICar::kRaycastMask, *car->myRigidbody);
                ASSERT_EQ(a, b) << offset.x << "," << offset.z << " over " << length;
                // After a miss there is no hit data to compare; that both rays missed has just
                // been checked.
                if (!a) continue;
                ++hits;
                EXPECT_EQ(plain.collider, passing.collider);
                EXPECT_FLOAT_EQ(plain.distance, passing.distance);
            }
    }
    // Without this the test would also pass if every probe had missed.
    EXPECT_GT(hits, 0) << "the car ahead was in reach of some probes";
}

// The road has no junction and no connection, so the car runs out of road after 60 m. Handing back
// must clear everything that ties it to the traffic: the active list, the road's list of cars and
// its own road reference.
TEST_F(TrafficCarTest, DeadEndHandsTheCarBack) {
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
    // The cases differ in the player's distance alone. The near one runs for the same time and
    // must keep its car.
    for (const Case& c : {Case{-400.0f, true}, Case{-60.0f, false}}) {
        playerObject->transform().SetPosition({0, 0, c.playerZ});
        TrafficAICar* car = Drive(*road);
        car->carSetting.limitSpeed = 0.0f;  // stands at its entry
        car->myRigidbody->SetVelocity(Vec3(0.0f));
        // Checks at 3, 4, 5 and 6 s make four within 6.6 s. The further 1.2 s reach 7.8 s and take
        // in the fifth, at 7 s, which hands the far car back.
        RunFor(3.0 + 3.6);  // the first check at 3 s, then one a second
        EXPECT_TRUE(car->sceneObject().activeSelf()) << c.playerZ << ": four checks are not enough";
        RunFor(1.2);
        EXPECT_EQ(!car->sceneObject().activeSelf(), c.handedBack) << c.playerZ;
        // Clears the car of this case off the road, and the flag is then put back so that the
        // controller works again for the next one.
        controller->HideTraffic();
        controller->IsDisabled = false;
    }
}

TEST_F(TrafficCarTest, StandingTooLongHandsTheCarBackNearThePlayer) {
    Road* road = MakeRoad("straight", {0, 0, 0}, {{0, 0, 0}, {0, 0, 200}, {0, 0, 400}});
    TrafficAICar* car = Drive(*road);
    car->carSetting.limitSpeed = 0.0f;
    car->myRigidbody->SetVelocity(Vec3(0.0f));
    // With the player 5 m away, the rule for far and unseen cars cannot apply, so standing still
    // is the reason left for the hand-back. It falls between 39 and 41.5 s.
    playerObject->transform().SetPosition(car->transform().position() + Vec3(5, 0, 0));
    RunFor(39);
    EXPECT_TRUE(car->sceneObject().activeSelf());
    RunFor(2.5);
    EXPECT_FALSE(car->sceneObject().activeSelf());
    EXPECT_EQ(controller->pooledCars.size(), 1u);
}

}  // namespace
}  // namespace torvalo::test

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::TrafficAICar;

TEST_F(TrafficCarFixture, APreparedTemplateIsHeavyAndProbesItsNose) {
    std::string error;
    const auto t = vehicle::CarTemplate::LoadFile("cars/traffic/Van.json", error);
    ASSERT_TRUE(t) << error;
    platform::LogCapture log;
    platform::SceneObject* o = Zebrik::Traffic::TrafficCarPrefab::Build(*t, false, {});
    auto* car = o->GetComponent<TrafficAICar>();
    // The member may still be null on a copy that has only been built, so the component on the
    // object is asked instead.
    EXPECT_FLOAT_EQ(car->myRigidbody ? car->myRigidbody->mass() : o->GetComponent<platform::Rigidbody>()->mass(), 4000.0f);
    // Both powers grow with the mass, so the heavier body keeps the template's acceleration and
    // braking: a template of 2000 kg would get twice its figures. The speed limit is taken over as
    // it is.
    const float scale = 4000.0f / t->mass;
    EXPECT_NEAR(car->carSetting.carPower, t->traffic->carPower * scale, 1e-3f);
    EXPECT_NEAR(car->carSetting.brakePower, t->traffic->brakePower * scale, 1e-3f);
    EXPECT_FLOAT_EQ(car->carSetting.limitSpeed, t->traffic->limitSpeed);
    // The ray origins stand just inside the nose, which the body's hull reaches.
    float nose = -1e9f;
    // Just the hull points between 0.45 and 1.15 m in height count, and the one furthest forward
    // is the nose at probe height.
    for (const Vec3& p : o->GetComponent<platform::MeshCollider>()->vertices())
        if (std::abs(p.y - 0.8f) < 0.35f) nose = std::max(nose, p.z);
    EXPECT_NEAR(car->mRayC1->localPosition().z, nose - 0.15f, 0.1f);
    EXPECT_FLOAT_EQ(car->mRayC1->localPosition().x, -car->mRayC2->localPosition().x);
    // A wheelbase of 3.2 m steers 38 degrees; one wheel collider child per wheel.
    EXPECT_FLOAT_EQ(car->carSetting.maxSteerAngle, 38.0f);
    for (const char* name : {"FR - WheelCollider", "FL - WheelCollider", "BR - WheelCollider", "BL - WheelCollider"})
        EXPECT_NE(o->transform().Find(name), nullptr) << name;
    // The centre of mass is placed lower than the front wheel's own position, which helps against
    // rolling over.
    EXPECT_LT(car->shiftCentre.y, car->wheelsTransforms.frontRight->localPosition().y);
    EXPECT_FALSE(log.Contains("Adicione")) << "the nose was found";
    platform::SceneObject::Destroy(o);
}

// Missing wheels and a missing body are treated differently. Without wheels Configure returns
// false, while without a collider it logs a message, puts the probes at a fallback position and
// still returns true.
TEST_F(TrafficCarFixture, PreparingWithoutWheelsOrBodySaysWhy) {
    std::string error;
    const auto t = vehicle::CarTemplate::LoadFile("cars/traffic/Saloon.json", error);
    ASSERT_TRUE(t) << error;
    {
        platform::LogCapture log;
        auto* car = platform::SceneObject::Create("NoWheels")->AddComponent<TrafficAICar>();
        EXPECT_FALSE(car->Configure(*t));
        EXPECT_TRUE(log.Contains("wheelsTransforms absent in inspector"));
    }
    {
        platform::LogCapture log;
        platform::SceneObject* o = platform::SceneObject::Create("NoBody");
        for (const char* name : {"FR", "FL", "BR", "BL"}) {
            platform::SceneObject* w = platform::SceneObject::Create(name, &o->transform());
            // The letters of the name give the place: R or L sets the sign of x, F or B the sign
            // of z. FL ends up at (-0.8, 0.4, 1.4).
            w->transform().SetLocalPosition({name[1] == 'R' ? 0.8f : -0.8f, 0.4f, name[0] == 'F' ? 1.4f : -1.4f});
        }
        auto* car = o->AddComponent<TrafficAICar>();
        EXPECT_TRUE(car->Configure(*t));
        EXPECT_TRUE(log.Contains("Adicione um collider e ent\xc3\xa3o tente novamente"));
        // With no hull to measure, the probes go 0.6 m ahead of the front wheels, at z = 2.0.
        EXPECT_FLOAT_EQ(car->mRayC2->localPosition().z, 1.4f + 0.6f);
        EXPECT_FLOAT_EQ(o->GetComponent<platform::Rigidbody>()->mass(), 4000.0f);
    }
    // A template that cannot give four wheels fails its copies, never half-builds one.
    vehicle::CarTemplate three = *t;
    // The wheels are cut on a copy, so the loaded template stays whole.
    three.wheels.resize(3);
    EXPECT_THROW(Zebrik::Traffic::TrafficCarPrefab::Build(three, false, {}), std::runtime_error);
}

TEST_F(TrafficCarFixture, AThreeWheelTemplateFailsEachCopyWithOneLineAndLeavesFewerCars) {
    std::string error;
    const auto t = vehicle::CarTemplate::LoadFile("cars/traffic/Saloon.json", error);
    ASSERT_TRUE(t) << error;
    vehicle::CarTemplate three = *t;
    three.wheels.resize(3);
    // The template is captured by value, so the registered prefab does not depend on this local
    // variable.
    platform::Assets::RegisterPrefab("test/ThreeWheeler", [three](const platform::InstantiateParams& params) {
        return Zebrik::Traffic::TrafficCarPrefab::Build(three, false, params);
    });
    const std::size_t copiesBefore = platform::Assets::LiveCopies();
    // The failing prefab is the only source of cars left. Clearing the flag makes the controller
    // fill its pool again during the next frames, now from this list.
    controller->aiCars = {"test/ThreeWheeler"};
    controller->navCar.clear();
    controller->isInitalized = false;
    platform::LogCapture log;
    Frames(10);
    ASSERT_TRUE(controller->isInitalized);
    EXPECT_EQ(controller->createdCars, 0);
    EXPECT_TRUE(controller->activeCarList.empty());
    EXPECT_TRUE(controller->pooledCars.empty());
    // A failed build must also release what it had already made, so the number of live copies has
    // to return to the earlier count.
    EXPECT_EQ(platform::Assets::LiveCopies(), copiesBefore);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), std::size_t(Zebrik::Traffic::TrafficController::kTrafficCars)) << "one line per failed copy";
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("test/ThreeWheeler"), std::string::npos) << line;
        EXPECT_NE(line.find("wheelsTransforms absent in inspector"), std::string::npos) << line;
    }
    EXPECT_EQ(controller->transform().childCount(), 0u) << "no half-built copy is left under the controller";
}

TEST_F(TrafficCarFixture, AReusedCarStartsClean) {
    std::vector<Vec3> nodes;
    for (int i = 0; i <= 4; ++i) nodes.push_back({0, 0, 50.0f * float(i)});
    Road* road = MakeRoad("straight", {0, 0, 0}, nodes);
    TrafficAICar* car = Drive(*road);
    RunFor(3);
    // The wheels must really be turning first; otherwise the zero speeds checked after recycling
    // would prove nothing.
    ASSERT_GT(std::abs(car->wCollider[0]->rpm()), 10.0f);
    // Straight driving leaves almost no rotation, so some is set by hand for the recycling to
    // clear.
    car->myRigidbody->SetAngularVelocity({0.0f, 2.0f, 0.0f});
    controller->RecycleTraffic(*car);
    for (platform::WheelCollider* wc : car->wCollider) {
        EXPECT_EQ(wc->motorTorque(), 0.0f);
        EXPECT_EQ(wc->brakeTorque(), 0.0f);
        EXPECT_EQ(wc->rpm(), 0.0f);
    }
    EXPECT_EQ(car->myRigidbody->velocity(), Vec3(0.0f));
    EXPECT_EQ(car->myRigidbody->angularVelocity(), Vec3(0.0f));
    EXPECT_FALSE(car->BreakLight->activeSelf());
}

TEST_F(TrafficCarFixture, HeadLampsFollowTheNightToggleUntilTheCarIsGone) {
    platform::Event<bool> night;
    bool isDay = false;
    // The token returned by Subscribe is what the remove hook later needs, so the car has to keep
    // it for as long as it listens.
    Zebrik::Traffic::TrafficHooks::addNightToggle = [&](std::function<void(bool)> f) { return night.Subscribe(std::move(f)); };
    Zebrik::Traffic::TrafficHooks::removeNightToggle = [&](platform::EventToken token) { night.Unsubscribe(token); };
    Zebrik::Traffic::TrafficHooks::isDay = [&] { return isDay; };
    Road* road = MakeRoad("straight", {0, 0, 0}, {{0, 0, 0}, {0, 0, 100}});
    TrafficAICar* car = Drive(*road);
    EXPECT_EQ(night.Count(), 1u);
    EXPECT_TRUE(car->frontLights->activeSelf()) << "made at night";
    // The argument means day: true turns the lamps off, although the event is called night.
    night.Invoke(true);
    EXPECT_FALSE(car->frontLights->activeSelf());
    car->Init();  // readied again: still one listener
    EXPECT_EQ(night.Count(), 1u);
    platform::SceneObject::Destroy(&car->sceneObject());
    Frames(1);
    EXPECT_EQ(night.Count(), 0u);
    night.Invoke(false);

    // A pooled copy that never woke (no OnDestroy comes to it) leaves the toggle all the same.
    std::string error;
    const auto t = vehicle::CarTemplate::LoadFile("cars/traffic/Hatch.json", error);
    ASSERT_TRUE(t) << error;
    auto* pooled = Zebrik::Traffic::TrafficCarPrefab::Build(*t, false, {})->GetComponent<TrafficAICar>();
    // Init is called by hand on a copy that is built but not driven. The subscription is made
    // there, so it exists without the object having woken.
    pooled->Init();
    EXPECT_EQ(night.Count(), 1u);
    platform::SceneObject::Destroy(&pooled->sceneObject());
    Frames(1);
    EXPECT_EQ(night.Count(), 0u);
}

TEST_F(TrafficCarFixture, ARammedCarStandsWithHazardsThenDrivesOn) {
    std::vector<Vec3> nodes;
    for (int i = 0; i <= 6; ++i) nodes.push_back({0, 0, 50.0f * float(i)});
    Road* road = MakeRoad("straight", {0, 0, 0}, nodes);
    TrafficAICar* car = Drive(*road);
    playerObject->transform().SetPosition({0, 0, 100});
    int horns = 0;
    Zebrik::Traffic::TrafficHooks::playHorn = [&](const Vec3&) { ++horns; };
    RunFor(4);
    // Which hits count: the player's car, closing fast.
    auto* playerCollider = playerObject->AddComponent<platform::BoxCollider>();
    playerObject->tag = "Player";
    auto* otherCar = platform::SceneObject::Create("OtherCar")->AddComponent<platform::BoxCollider>();
    otherCar->sceneObject().tag = "Car";
    struct Case {
        platform::Collider* by;
        Vec3 closing;
        bool rams;
    };
    // The order matters, because a rammed car stays rammed for a while: the two hits that must not
    // count come first. They differ from the real one by who hits and by how fast, 3 against 9.
    for (const Case& c : {Case{otherCar, {9, 0, 0}, false}, Case{playerCollider, {3, 0, 0}, false},
                          Case{playerCollider, {9, 0, 0}, true}}) {
        // The collision is made up and passed straight to the handler, so no boxes have to touch
        // and the closing speed is exact.
        platform::Collision hit;
        hit.collider = c.by;
        hit.relativeVelocity = c.closing;
        car->OnCollisionEnter(hit);
        EXPECT_EQ(car->IsRammed(), c.rams) << c.closing.x;
    }
    // Three hits were passed in, and just the one that counts may sound the horn.
    EXPECT_EQ(horns, 1);
    EXPECT_GT(car->myRigidbody->velocity().x, 1.0f) << "shoved the way it was hit";
    int hazards = 0;
    float slowest = 1e9f;
    // These 165 frames are 2.75 s, during which the car is still held. The four seconds run after
    // them are enough for the state to end and the car to pick up speed.
    for (int f = 0; f < 165; ++f) {
        Frames(1);
        hazards += car->LightLeft->activeSelf() && car->LightRight->activeSelf();
        slowest = std::min(slowest, car->GetSpeed());
        // The first two frames are left out, since the wheels may still carry the torque set
        // before the hit.
        if (f > 1) {
            EXPECT_EQ(car->wCollider[0]->motorTorque(), 0.0f) << f;
        }
    }
    EXPECT_LT(slowest, 2.0f) << "comes to a stand";
    EXPECT_GT(hazards, 30) << "both indicators blink together";
    EXPECT_TRUE(car->BreakLight->activeSelf());
    RunFor(4);
    EXPECT_FALSE(car->IsRammed());
    EXPECT_GT(car->GetSpeed(), 15.0f) << "drives on";
    EXPECT_TRUE(car->sceneObject().activeSelf());
}

}  // namespace
}  // namespace torvalo::test
