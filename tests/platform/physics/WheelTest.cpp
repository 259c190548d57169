// The ray-cast wheel on a four-wheel test car: resting, driving, braking, steering, slopes, grip
// and the traffic car set-up.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Time.h"

using namespace platform;
using torvalo::test::Car;
using torvalo::test::CarSetup;

namespace {

// Puts a four-wheel car on flat ground or a ramp, steps the simulation and compares its motion
// with figures worked out from the car's set-up. A test lets the car settle first, then sets
// drive, brake or steer values, which stay in force while frames pass until they are set again.
// Where cars follow one another in a scene, the old one is destroyed and a frame stepped before
// the next is made. The limits are windows around a hand calculation, so a change to the default
// set-up moves several of them.
class Wheels : public torvalo::test::PhysicsFixture {
protected:
    // Compare headings through DeltaAngle, as the tests do, and not by plain subtraction, so that
    // a wrap of the angle does no harm.
    static float Heading(const Car& car) { return HeadingOf(car.body->rotation() * kForward); }
    // This is the cosine of the car's tilt: 1 is level, 0.99 is about 8 degrees and 0.99999 about
    // a quarter of a degree.
    static float UpY(const Car& car) { return (car.body->rotation() * kUp).y; }

    /// Accelerates straight until the car reaches a speed (m/s), then lets go of the throttle.
    void DriveUpTo(const Car& car, float speed, float torque = 400.0f) {
        car.Drive(torque);
        // The loop gives up after 1200 frames, so a car that can't reach the speed doesn't hang
        // the test. The last frame may overshoot, which is why callers read the speed back.
        for (int i = 0; i < 60 * 20 && car.ForwardSpeed() < speed; ++i) Frames(1);
        car.Drive(0);
    }
};

// The two tolerances limit the worst frame of the measuring period, not its average. settleSeconds
// is the wait before measuring begins.
struct SettleCase {
    const char* name;
    CarSetup setup;
    double settleSeconds;
    float heightTolerance;  // m
    float speedTolerance;   // m/s
};

TEST_F(Wheels, CarSettlesAtItsRideHeightWithoutJitter) {
    Ground();
    const SettleCase cases[] = {
        {"player", CarSetup{}, 3.0, 0.001f, 0.002f},
        {"heavy player", [] {
             CarSetup s;
             s.mass = 2000;
             s.spring = {30000, 3000, 0.3f};
             return s;
         }(),
         3.0, 0.001f, 0.002f},
        {"traffic", TrafficSetup(), 8.0, 0.003f, 0.01f},
    };
    float x = 0;
    for (const SettleCase& c : cases) {
        // Starting 0.15 m above the ride height makes the suspension absorb a drop before it is
        // measured.
        const Car car = MakeCar(c.name, {x, RideHeight(c.setup) + 0.15f, 0}, c.setup);
        x += 10;
        RunFor(c.settleSeconds);
        const Vec3 start = car.body->position();
        float worstHeight = 0, worstSpeed = 0;
        // The worst of 60 frames counts, so a car that still bounces fails even if it passes
        // through the right height on the last one.
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            worstHeight = std::max(worstHeight, std::fabs(car.body->transform().position().y - RideHeight(c.setup)));
            worstSpeed = std::max(worstSpeed, glm::length(car.body->velocity()));
        }
        EXPECT_LT(worstHeight, c.heightTolerance) << c.name;
        EXPECT_LT(worstSpeed, c.speedTolerance) << c.name;
        const Vec3 drift = car.body->position() - start;
        EXPECT_LT(std::hypot(drift.x, drift.z), 0.002f) << c.name;  // no creeping
        EXPECT_GT(UpY(car), 0.99999f) << c.name;
        for (auto* w : car.wheels) {
            EXPECT_TRUE(w->isGrounded()) << c.name;
            // Each wheel carries a quarter of the body: 2000 / 4 = 500 kg for the heavy player,
            // within 1 kg.
            EXPECT_NEAR(w->sprungMass(), c.setup.mass / 4, 1.0f) << c.name;
            EXPECT_NEAR(w->rpm(), 0.0f, 1.0f) << c.name;
        }
        SceneObject::Destroy(&car.body->sceneObject());
        Frames(1);
    }
}

TEST_F(Wheels, MotorTorqueDrivesTheCarStraightToASaneSpeed) {
    Ground();
    CarSetup setup;
    const Car car = MakeCar("car", {0, RideHeight(setup), 0}, setup);
    RunFor(1.0);
    car.Drive(300);
    RunFor(5.0);
    // Four wheels at 300 N m on 0.35 m tyres push 3430 N: 2.3 m/s² on 1500 kg, less rolling losses.
    const float ideal = 4 * 300 / setup.radius / setup.mass * 5.0f;
    // ideal is 2.29 m/s² x 5 s = 11.4 m/s, so the accepted range is about 9.7 to 11.4. Slip and
    // rolling losses can only take speed away, hence no margin above.
    EXPECT_GT(car.ForwardSpeed(), 0.85f * ideal);
    EXPECT_LT(car.ForwardSpeed(), ideal);
    EXPECT_NEAR(car.body->position().x, 0.0f, 0.02f);
    EXPECT_LT(std::fabs(DeltaAngle(0.0f, Heading(car))), 0.2f);
    // The tyres roll with a little drive slip.
    for (auto* w : car.wheels) {
        // Turns a minute become metres a second at the tread: 300 rpm is 5 turns a second, x 6.28
        // x 0.35 m = 11 m/s.
        const float tread = w->rpm() / 60.0f * 6.2831853f * setup.radius;
        EXPECT_GT(tread, car.ForwardSpeed());
        EXPECT_LT(tread, car.ForwardSpeed() * 1.1f);
        WheelHit hit;
        // The fields of hit mean something only when the wheel touches the ground, so a miss ends
        // the test here.
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_GT(hit.forwardSlip, 0.0f);
        EXPECT_LT(hit.forwardSlip, 0.1f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-3f);
        // A quarter of the weight is 1500 x 9.81 / 4 = 3679 N. The 20% margin leaves room for load
        // moving to the rear under drive.
        EXPECT_NEAR(hit.force, setup.mass * 9.81f / 4, setup.mass * 9.81f / 4 * 0.2f);
    }
    // In reverse too.
    car.Drive(-600);
    // Twice the torque gives up to 4.6 m/s², or 27 m/s in 6 s: ample to cancel the forward speed
    // and go on backwards.
    RunFor(6.0);
    EXPECT_LT(car.ForwardSpeed(), -2.0f);
}

TEST_F(Wheels, BrakesBringTheCarToAStopAndHoldIt) {
    Ground();
    CarSetup setup;
    const Car car = MakeCar("car", {0, RideHeight(setup), 0}, setup);
    RunFor(0.5);
    DriveUpTo(car, 12.0f);
    // Speed and position are read before the brake goes on, because DriveUpTo may end slightly
    // above 12 m/s.
    const float v0 = car.ForwardSpeed();
    const float z0 = car.body->position().z;
    // 1700 N a wheel, 4.6 m/s²: within what even the unloaded rear tyres grip.
    car.Brake(600);
    for (int i = 0; i < 60 * 6 && car.ForwardSpeed() > 0.01f; ++i) Frames(1);
    const float distance = car.body->position().z - z0;
    // From v² = 2ad: stopping from 12 m/s in 15.7 m gives 144 / 31.4 = 4.6 m/s².
    const float decel = v0 * v0 / (2 * distance);
    EXPECT_GT(decel, 4.3f);
    EXPECT_LT(decel, 4.9f);
    // The body gets half a second to rock back after the stop, so that movement isn't counted as
    // creep.
    RunFor(0.5);
    const Vec3 stopped = car.body->position();
    RunFor(3.0);
    EXPECT_LT(glm::length(car.body->position() - stopped), 0.002f);
    EXPECT_LT(std::fabs(DeltaAngle(0.0f, Heading(car))), 0.5f);
    // Locked brakes slide: a huge brake torque stops the car no faster than the tyres allow.
    car.Brake(0);
    // The brake had to be released first, or it would work against the throttle.
    DriveUpTo(car, 12.0f);
    car.Brake(1e6f);
    const float z1 = car.body->position().z;
    const float v1 = car.ForwardSpeed();
    for (int i = 0; i < 60 * 8 && car.ForwardSpeed() > 0.01f; ++i) Frames(1);
    // At 1 g, 12 m/s takes 144 / 19.62 = 7.3 m to stop, and a shorter slide would mean more grip
    // than that.
    EXPECT_GT(car.body->position().z - z1, v1 * v1 / (2 * 9.81f));  // no better than 1 g
    // Exact zero is meant: a locked wheel must not keep a small leftover spin.
    for (auto* w : car.wheels) EXPECT_EQ(w->rpm(), 0.0f);
}

TEST_F(Wheels, SteeringTurnsTheCarTheWayTheWheelsPoint) {
    Ground();
    CarSetup setup;
    for (float steer : {12.0f, -12.0f}) {
        const Car car = MakeCar("car", {steer * 10, RideHeight(setup), 0}, setup);
        RunFor(0.5);
        DriveUpTo(car, 10.0f);
        car.Steer(steer);
        car.Drive(150);  // about what holds the speed in the turn
        RunFor(2.0);
        // Two seconds at 47 degrees are 94, less than half a turn, so one signed difference from
        // the starting heading is enough. The sign factor below lets both directions share the
        // same limits.
        const float turned = DeltaAngle(0.0f, Heading(car));
        // Kinematic yaw rate v / wheelbase x tan(steer) is about 47 degrees a second at 10 m/s.
        EXPECT_GT(turned * (steer > 0 ? 1 : -1), 40.0f) << steer;
        EXPECT_LT(turned * (steer > 0 ? 1 : -1), 100.0f) << steer;
        EXPECT_GT(UpY(car), 0.98f) << steer;
        EXPECT_GT(car.ForwardSpeed(), 6.0f) << steer;
        // The steered wheel's axle turns with it.
        Vec3 pos;
        Quat rot;
        car.wheels[0]->GetWorldPose(pos, rot);
        // Rolling spins the wheel about this axis and leaves the axis itself in place, so the
        // unknown roll angle drops out of the comparison.
        const Vec3 axle = rot * kRight;
        const Vec3 expected = car.body->transform().rotation() * glm::angleAxis(glm::radians(steer), kUp) * kRight;
        EXPECT_GT(glm::dot(axle, expected), 0.9999f) << steer;
        SceneObject::Destroy(&car.body->sceneObject());
        Frames(1);
    }
}

TEST_F(Wheels, WheelPoseSitsOnTheGroundAndSpinsWithTheRoad) {
    Ground();
    CarSetup setup;
    const Car car = MakeCar("car", {0, RideHeight(setup), 0}, setup);
    RunFor(1.0);
    Vec3 pos;
    Quat rest;
    // Wheel 3 is the right rear one, as the signs of halfTrack and halfBase below show.
    car.wheels[3]->GetWorldPose(pos, rest);
    EXPECT_NEAR(pos.y, setup.radius, 1e-3f);
    EXPECT_NEAR(pos.x, setup.halfTrack, 1e-3f);
    EXPECT_NEAR(pos.z, -setup.halfBase, 1e-3f);
    // Roll exactly a quarter turn of the tyre: the wheel turns a quarter turn too.
    car.body->SetVelocity({0, 0, 2});
    // One frame at speed comes before the reference pose is taken, so that the measured roll
    // starts with the car already moving.
    Frames(1);
    car.wheels[3]->GetWorldPose(pos, rest);
    const float z0 = car.body->position().z;
    Quat spun = rest;
    // A quarter of the circumference is 0.25 x 6.28 x 0.35 = 0.55 m, a little over a quarter of a
    // second at 2 m/s.
    for (int i = 0; i < 300 && car.body->position().z - z0 < 0.25f * 6.2831853f * setup.radius; ++i) {
        // Setting the speed again each frame makes up for rolling losses.
        car.body->SetVelocity({0, 0, 2});
        Frames(1);
        car.wheels[3]->GetWorldPose(pos, spun);
    }
    // The product is the turn since rest in the wheel's own frame. A forward quarter turn carries
    // up onto forward and gives 1, no turn gives 0 and a backward one -1; 0.95 allows about 18
    // degrees of error.
    const float quarter = glm::dot(glm::inverse(rest) * spun * kUp, kForward);
    EXPECT_GT(quarter, 0.95f);  // the top of the wheel went forward
}

TEST_F(Wheels, ParkedOnASlopeWithTheBrakeOnItDoesNotCreep) {
    auto* rampObj = SceneObject::Create("ramp");
    rampObj->transform().SetEulerAngles({-8, 0, 0});  // rises toward +Z
    // With its centre half its thickness down, the tilted surface still passes within a centimetre
    // of the origin, so the flat-ground ride height serves here too.
    rampObj->transform().SetPosition({0, -0.5f, 0});
    rampObj->AddComponent<BoxCollider>()->SetSize({40, 1, 80});
    CarSetup setup;
    const Car car = MakeCar("car", {0, RideHeight(setup) + 0.3f, 0}, setup);
    // The car gets the ramp's pitch so that it drops onto its wheels squarely.
    car.body->transform().SetEulerAngles({-8, 0, 0});
    // The slope pulls with 1500 x 9.81 x sin 8° = 2050 N, while four brakes can hold 4 x 1500 /
    // 0.35 = 17100 N, so the brake torque is not the limit.
    car.Brake(1500);
    RunFor(3.0);
    const Vec3 parked = car.body->position();
    RunFor(5.0);
    EXPECT_LT(glm::length(car.body->position() - parked), 0.002f);
    // Without the brake it rolls back down.
    car.Brake(0);
    RunFor(2.0);
    // Rolling freely at 9.81 x sin 8° = 1.37 m/s² would cover about 2.7 m in 2 s; 1 m leaves room
    // for losses.
    EXPECT_LT(car.body->position().z, parked.z - 1.0f);
}

TEST_F(Wheels, GroundMaterialsSetTheGrip) {
    BoxCollider* ground = Ground();
    ground->SetMaterial({0.6f, 0.0f, "Ice"});
    CarSetup setup;
    const Car grippy = MakeCar("grippy", {-5, RideHeight(setup), 0}, setup);
    const Car slippery = MakeCar("slippery", {5, RideHeight(setup), 0}, setup);
    // The name must match the one in the ground's material. Both cars stand on the same ground, so
    // this setting on the wheels is the one difference between them.
    for (auto* w : slippery.wheels) w->SetGroundGrip("Ice", 0.15f);
    EXPECT_EQ(slippery.wheels[0]->GroundGrip("Asphalt"), 1.0f);
    RunFor(1.0);
    grippy.Drive(500);
    slippery.Drive(500);
    RunFor(3.0);
    EXPECT_GT(grippy.ForwardSpeed(), 2.5f * slippery.ForwardSpeed());
    WheelHit hit;
    ASSERT_TRUE(slippery.wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.4f);  // spinning on the ice
    EXPECT_EQ(hit.collider, ground);
}

TEST_F(Wheels, TrafficSetUpStaysStableDrivingTurningAndBraking) {
    Ground();
    const CarSetup setup = TrafficSetup();
    const Car car = MakeCar("traffic", {0, RideHeight(setup), 0}, setup);
    RunFor(1.0);
    // The traffic driver: front-wheel drive easing off toward its 30 km/h limit.
    auto driveStep = [&](float steer) {
        const float kmh = glm::length(car.body->velocity()) * 3.6f;
        // The torque falls in a straight line with speed: 3600 at rest, 1800 at 15 km/h, 0 from 30
        // km/h on. The clamp keeps it from turning negative above the limit.
        const float torque = 120.0f * 30.0f * (1.0f - std::clamp(kmh / 30.0f, 0.0f, 1.0f));
        car.wheels[0]->SetMotorTorque(torque);
        car.wheels[1]->SetMotorTorque(torque);
        car.Steer(steer);
        Frames(1);
    };
    // Shared by the straight and the turn, so the tilt check further down covers both.
    float lowest = 1.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        driveStep(0);
        lowest = std::min(lowest, UpY(car));
    }
    EXPECT_GT(car.ForwardSpeed() * 3.6f, 22.0f);
    EXPECT_LT(car.ForwardSpeed() * 3.6f, 31.0f);
    EXPECT_NEAR(car.body->position().x, 0.0f, 0.2f);
    float turned = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        const float before = Heading(car);
        driveStep(25);
        // The turn is added up frame by frame because the total may pass 180 degrees, where a
        // single difference would wrap.
        turned += DeltaAngle(before, Heading(car));
        lowest = std::min(lowest, UpY(car));
    }
    EXPECT_GT(turned, 120.0f);
    EXPECT_GT(lowest, 0.99f);
    for (auto* w : car.wheels) {
        // Torque and steering keep their last values, so both are cleared before braking.
        w->SetMotorTorque(0);
        w->SetSteerAngle(0);
        w->SetBrakeTorque(1000 * 8);
    }
    RunFor(4.0);
    EXPECT_LT(glm::length(car.body->velocity()), 0.05f);
    const Vec3 stopped = car.body->position();
    // The driver's emergency brake (20000 x 8) must not upset anything either.
    for (auto* w : car.wheels) w->SetBrakeTorque(20000 * 8);
    RunFor(3.0);
    EXPECT_LT(glm::length(car.body->position() - stopped), 0.01f);
    EXPECT_GT(UpY(car), 0.999f);
}

}  // namespace
