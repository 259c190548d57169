// The starter car's feel on the test track: acceleration, top speed, braking, parking, slopes,
// cornering, crashes and jumps.
#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleDamage.h"
#include "VehicleTestSupport.h"

namespace torvalo::vehicle::test {
namespace {

using platform::Vec3;

// Measures how the starter car drives by running the simulation and comparing times, distances and
// angles with set limits. A test places the car or lets it settle, holds HUD flags in TempData,
// then steps frames while recording peaks. RunUntil runs until a condition holds and returns the
// seconds taken, with a negative result when the time runs out, so checking for zero or more means
// the condition was reached. The limits depend on both the car's template and the layout constants
// in TestTrack.
class FeelTest : public TrackFixture {};

TEST_F(FeelTest, ZeroToHundredTakesFiveToTenSeconds) {
    RunFor(1.0);  // settle on the springs
    TempData::acceleratePressed = true;
    const double t = RunUntil([&] { return Kmh() >= 100.0f; }, 15.0);
    // A run that never reaches 100 km/h gives a negative time and fails here too, not just one
    // that is too quick.
    EXPECT_GE(t, 5.0);
    EXPECT_LE(t, 10.0);
    EXPECT_GE(car_->gear(), 2) << "the gearbox shifts up on the way";
}

TEST_F(FeelTest, TopSpeedIsWithinTenPercentOfTheTemplate) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    float top = 0.0f;
    // The condition also records the peak speed at every check. It ends the run 100 short of the
    // end of the straight, and the returned time isn't needed.
    RunUntil([&] {
        top = std::max(top, Kmh());
        return Pos().z > TestTrack::kStraightLength - 100.0f;
    }, 90.0);
    const float target = car_->carTemplate().topSpeedKmh;
    // A target of 200 km/h would accept 180 to 220.
    EXPECT_NEAR(top, target, target * 0.1f);
    EXPECT_LT(std::fabs(Pos().x), 5.0f) << "it runs straight";
}

TEST_F(FeelTest, BrakesFromHundredToRestInUnderFortyFiveMetres) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    ASSERT_GE(RunUntil([&] { return Kmh() >= 100.0f; }, 15.0), 0.0);
    TempData::acceleratePressed = false;
    TempData::brakePressed = true;
    const Vec3 from = Pos();
    // The wait ends at 0.1 rather than later because a brake held at rest turns into reverse,
    // which would change the distance measured.
    ASSERT_GE(RunUntil([&] { return car_->speed() <= 0.1f; }, 10.0), 0.0);
    EXPECT_LT(glm::length(Pos() - from), 45.0f);
    EXPECT_LT(Tilt(), 5.0f);
}

TEST_F(FeelTest, ParkedCarStaysPutForTenSeconds) {
    RunFor(3.0);
    const Vec3 p = Pos();
    const platform::Quat q = car_->rigidbody()->rotation();
    float drift = 0.0f, turn = 0.0f;
    // 600 frames make ten seconds. The largest offset is kept on every frame, so a car that
    // wanders off and returns still fails.
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        drift = std::max(drift, glm::length(Pos() - p));
        turn = std::max(turn, glm::degrees(glm::angle(glm::inverse(q) * car_->rigidbody()->rotation())));
    }
    EXPECT_LT(drift, 0.01f);
    EXPECT_LT(turn, 0.5f);
}

TEST_F(FeelTest, HandbrakeHoldsTheCarOnTheTenPercentSlope) {
    const float z = TestTrack::kSlopeStartZ + 40.0f;
    // The grade is rise over run, so a ten percent slope is atan(0.1), about 5.7 degrees. A
    // negative turn about the right axis raises the nose to match it.
    const float pitch = std::atan(TestTrack::kSlopeGrade);
    Place({TestTrack::kSlopeX, TestTrack::SlopeHeightAt(z) + 0.1f, z}, glm::angleAxis(-pitch, platform::kRight));
    TempData::handbrakePressed = true;
    // The car is dropped from slightly above the slope; its position is noted after it has settled
    // on the springs.
    RunFor(3.0);
    const Vec3 p = Pos();
    RunFor(10.0);
    EXPECT_LT(glm::length(Pos() - p), 0.02f);
    // Facing down the slope too.
    Place({TestTrack::kSlopeX, TestTrack::SlopeHeightAt(z) + 0.1f, z},
          glm::angleAxis(glm::pi<float>(), platform::kUp) * glm::angleAxis(pitch, platform::kRight));
    // The pitch is applied first and the half turn second, so the nose points down the slope. The
    // handbrake is still held.
    RunFor(3.0);
    const Vec3 q = Pos();
    RunFor(10.0);
    EXPECT_LT(glm::length(Pos() - q), 0.02f);
}

TEST_F(FeelTest, FullSteerAtSixtyTurnsWithoutRollingOver) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    ASSERT_GE(RunUntil([&] { return Kmh() >= 60.0f; }, 10.0), 0.0);
    const Vec3 startFwd = car_->transform().forward();
    TempData::steerRightPressed = true;
    float worstTilt = 0.0f;
    float turned = 0.0f;
    for (int i = 0; i < 360; ++i) {
        // Keep near 60 km/h through the turn.
        TempData::acceleratePressed = Kmh() < 60.0f;
        Frames(1);
        worstTilt = std::max(worstTilt, Tilt());
        const Vec3 f = car_->transform().forward();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. The largest heading change so far is kept.
        turned = std::max(turned, glm::degrees(std::acos(std::clamp(glm::dot(f, startFwd), -1.0f, 1.0f))));
    }
    EXPECT_LT(worstTilt, 10.0f);
    EXPECT_GT(turned, 90.0f);
    for (auto& w : car_->wheels) EXPECT_TRUE(w.wheelCollider->isGrounded());
}

TEST_F(FeelTest, WallAtTopSpeedStopsTheCarAndDamagesIt) {
    const float top = car_->carTemplate().topSpeedKmh / 3.6f;
    Place({TestTrack::kWallX, 0.05f, TestTrack::kWallZ - 150.0f});
    RunFor(0.5);
    // The speed is set outright, at 98 percent of top speed, instead of being built up. The check
    // on fastest below confirms the run really was that quick.
    car_->rigidbody()->SetVelocity(Vec3(0, 0, top * 0.98f));
    TempData::acceleratePressed = true;
    float fastest = 0.0f;
    float furthest = -1e9f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        fastest = std::max(fastest, Kmh());
        furthest = std::max(furthest, Pos().z);
    }
    EXPECT_GT(fastest, car_->carTemplate().topSpeedKmh * 0.9f);
    const float halfLength = car_->carTemplate().bodySize.z * 0.5f;
    // The car's position may come no nearer to the wall than a quarter of its length: a car 4.8
    // long must stop 1.2 short.
    EXPECT_LT(furthest, TestTrack::kWallZ - halfLength * 0.5f) << "no tunnelling through the wall";
    EXPECT_LT(Pos().z, TestTrack::kWallZ);
    ASSERT_NE(car_->damage, nullptr);
    EXPECT_GT(car_->damage->damage(), 0.0f);
    EXPECT_TRUE(car_->damage->windowsBroken());
}

TEST_F(FeelTest, LeavesTheRampAndLands) {
    Place({TestTrack::kRampX, 0.05f, TestTrack::kRampStartZ - 80.0f});
    RunFor(0.5);
    TempData::acceleratePressed = true;
    // One wheel touching is enough to count as grounded.
    auto airborne = [&] {
        for (auto& w : car_->wheels)
            if (w.wheelCollider->isGrounded()) return false;
        return true;
    };
    ASSERT_GE(RunUntil(airborne, 20.0), 0.0) << "the car never left the ground";
    TempData::acceleratePressed = false;
    float highest = 0.0f;
    const double landed = RunUntil([&] {
        highest = std::max(highest, Pos().y);
        // Touching down only counts beyond the end of the ramp, so a hop on the ramp itself isn't
        // taken for the landing.
        return !airborne() && Pos().z > TestTrack::kRampStartZ + TestTrack::kRampLength;
    }, 10.0);
    ASSERT_GE(landed, 0.0);
    EXPECT_GT(highest, 1.0f);
    RunFor(2.0);
    platform::RaycastHit hit;
    // The ray starts 1 above the car's position, so a distance under 1.5 puts the car less than
    // 0.5 above the ground.
    ASSERT_TRUE(platform::Physics::Raycast(Pos() + Vec3(0, 1.0f, 0), Vec3(0, -1, 0), 5.0f, hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Ground");
    EXPECT_LT(hit.distance, 1.5f);
    EXPECT_LT(Tilt(), 10.0f);
}

}  // namespace
}  // namespace torvalo::vehicle::test
