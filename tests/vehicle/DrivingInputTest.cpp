// The driving input: keys and HUD flags into the car's inputs, the reset, the freeze and swipes.
#include "platform/core/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/PointerEventData.h"
#include "vehicle/RigidbodyPause.h"
#include "vehicle/SwipeInput.h"
#include "vehicle/VehicleStandardInput.h"
#include "VehicleTestSupport.h"

namespace torvalo::vehicle::test {
namespace {

using platform::Input;
using platform::Key;
using platform::Vec3;

// Drives the car through simulated keys and HUD flags and checks what VehicleStandardInput writes
// to its steer, throttle, brake and handbrake inputs. Keys live in platform::Input and button
// presses in static TempData flags, so a test sets them, runs frames and then reads the car. The
// meaning of brake and accelerate depends on the direction of travel, which is why the tests first
// bring the car to rest or up to speed. The swipe test at the end needs no car and calls the
// pointer handlers directly.
class DrivingInputTest : public TrackFixture {
protected:
    void TearDown() override {
        // Key state is global and outlives a test that stops early on a failed ASSERT, so every
        // key pressed in this fixture has to be in this list or it would stay down for the next
        // test.
        for (Key k : {Key::W, Key::S, Key::A, Key::D, Key::Up, Key::Down, Key::Left, Key::Right, Key::Space, Key::Return, Key::P})
            Input::SetKey(k, false);
        TrackFixture::TearDown();
    }
    VehicleStandardInput* input() { return car_->sceneObject().GetComponent<VehicleStandardInput>(); }
};

// One row of input and the result it must give. flag is null when the row uses keys alone, and a
// negative throttle means driving backwards.
struct KeyCase {
    const char* name;
    std::vector<Key> keys;
    bool* flag;
    float steer, throttle, brake, handbrake;
};

TEST_F(DrivingInputTest, KeysAndButtonsAtRestGiveTheInputs) {
    RunFor(1.0);
    const KeyCase cases[] = {
        {"W", {Key::W}, nullptr, 0, 1, 0, 0},
        {"Up", {Key::Up}, nullptr, 0, 1, 0, 0},
        {"accelerate button", {}, &TempData::acceleratePressed, 0, 1, 0, 0},
        // At rest the brake drives backwards at full reverse.
        {"S", {Key::S}, nullptr, 0, -1, 0, 0},
        {"brake button", {}, &TempData::brakePressed, 0, -1, 0, 0},
        // Accelerate wins over brake.
        {"W and S", {Key::W, Key::S}, nullptr, 0, 1, 0, 0},
        {"A", {Key::A}, nullptr, -1, 0, 0, 0},
        {"Right", {Key::Right}, nullptr, 1, 0, 0, 0},
        {"steer right button", {}, &TempData::steerRightPressed, 1, 0, 0, 0},
        // Left wins over right.
        {"A and D", {Key::A, Key::D}, nullptr, -1, 0, 0, 0},
        {"Space", {Key::Space}, nullptr, 0, 0, 0, 1},
        {"handbrake button", {}, &TempData::handbrakePressed, 0, 0, 0, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (Key k : c.keys) Input::SetKey(k, true);
        if (c.flag) *c.flag = true;
        // A single frame with the input held, then one fixed step by hand. Over more frames the
        // car would pick up speed, and brake or accelerate can mean something else once it rolls.
        Frames(1);
        input()->OnFixedUpdate();  // the car is still at rest: read what it writes now
        EXPECT_EQ(car_->steerInput, c.steer);
        EXPECT_EQ(car_->throttleInput, c.throttle);
        EXPECT_EQ(car_->brakeInput, c.brake);
        EXPECT_EQ(car_->handbrakeInput, c.handbrake);
        // The input is released and the car stopped before the next row, since every row expects a
        // car at rest.
        for (Key k : c.keys) Input::SetKey(k, false);
        if (c.flag) *c.flag = false;
        Frames(1);
        car_->StopCar();
    }
}

TEST_F(DrivingInputTest, BrakeWhileRollingBrakesAndBothTogetherOnlyAccelerate) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    RunFor(2.0);
    // Brake only acts as a brake while the car rolls forwards; from rest the same flag would drive
    // it backwards and the checks below would test the wrong thing.
    ASSERT_GT(car_->speed(), 1.0f);
    TempData::brakePressed = true;  // with accelerate still held
    Frames(2);
    EXPECT_EQ(car_->throttleInput, 1.0f);
    EXPECT_EQ(car_->brakeInput, 0.0f);
    TempData::acceleratePressed = false;
    Frames(2);
    EXPECT_EQ(car_->throttleInput, 0.0f);
    // The same flag that gives throttle -1 at rest gives brake 1 and throttle 0 here.
    EXPECT_EQ(car_->brakeInput, 1.0f);
}

TEST_F(DrivingInputTest, BrakeAtRestReversesAndAccelerateWhileRollingBackBrakes) {
    RunFor(1.0);
    TempData::brakePressed = true;
    RunFor(3.0);
    // Speed is signed, so reversing reads as negative, with gear -1 shown as "R".
    EXPECT_LT(car_->speed(), -1.0f);
    EXPECT_EQ(car_->gear(), -1);
    EXPECT_EQ(car_->GearText(), "R");
    EXPECT_LT(Pos().z, -1.0f);
    TempData::brakePressed = false;
    TempData::acceleratePressed = true;
    Frames(2);
    // The mirror of braking: while the car still rolls backwards, accelerate brakes and gives no
    // throttle.
    EXPECT_EQ(car_->throttleInput, 0.0f);
    EXPECT_EQ(car_->brakeInput, 1.0f);
    // Once stopped it drives forward again.
    ASSERT_GE(RunUntil([&] { return car_->speed() > 1.0f; }, 6.0), 0.0);
    EXPECT_GE(car_->gear(), 1);
}

TEST_F(DrivingInputTest, ReverseIsLimited) {
    RunFor(1.0);
    TempData::brakePressed = true;
    RunFor(12.0);
    // The signed speed in metres per second is turned into positive km/h: -10 becomes 36. Twelve
    // seconds gives the car time to reach the limit, and it must end within 5 km/h of it.
    EXPECT_NEAR(-car_->speed() * 3.6f, car_->carTemplate().reverseSpeedKmh, 5.0f);
}

TEST_F(DrivingInputTest, DisabledInputWritesZeroButAPendingResetStillRuns) {
    RunFor(1.0);
    car_->DisableInput();
    Input::SetKey(Key::W, true);
    Input::SetKey(Key::A, true);
    Input::SetKey(Key::Space, true);
    Input::SetKey(Key::Return, true);  // the reset key
    Frames(1);
    // After one frame the reset may still be waiting or may already have lifted the car, so either
    // is accepted; two frames later it must be done.
    EXPECT_TRUE(input()->doReset || car_->transform().position().y > 1.0f);
    const float y0 = 0.0f;
    Frames(2);
    EXPECT_EQ(car_->steerInput, 0.0f);
    EXPECT_EQ(car_->throttleInput, 0.0f);
    EXPECT_EQ(car_->brakeInput, 0.0f);
    EXPECT_EQ(car_->handbrakeInput, 0.0f);
    EXPECT_FALSE(input()->doReset);
    EXPECT_GT(Pos().y, y0 + 1.0f) << "the reset lifted the car";
    RunFor(3.0);
    EXPECT_LT(std::fabs(car_->speed()), 0.2f) << "input off: the car does not drive";
    // The handbrake key is let go but W stays held, so once input is enabled again the car must
    // pull away without a new key press.
    Input::SetKey(Key::Space, false);
    car_->EnableInput();
    RunFor(1.0);
    EXPECT_GT(car_->speed(), 1.0f);
}

TEST_F(DrivingInputTest, DisabledInputComponentLeavesEveryInputAtZero) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    TempData::steerLeftPressed = true;
    TempData::handbrakePressed = true;
    Frames(2);
    ASSERT_EQ(car_->throttleInput, 1.0f);
    // Called while all three flags are still set: the inputs must be cleared by the call itself,
    // or the car would go on with the last values written.
    input()->OnDisabled();
    EXPECT_EQ(car_->steerInput, 0.0f);
    EXPECT_EQ(car_->throttleInput, 0.0f);
    EXPECT_EQ(car_->brakeInput, 0.0f);
    EXPECT_EQ(car_->handbrakeInput, 0.0f);
}

TEST_F(DrivingInputTest, PauseFreezesTheCarAndReleasesItWithItsSpeed) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    RunFor(3.0);
    auto* pause = car_->sceneObject().GetComponent<RigidbodyPause>();
    ASSERT_NE(pause, nullptr);
    const float speed = car_->speed();
    // Down for one frame and up for the next makes one tap, which toggles the pause once.
    Input::SetKey(Key::P, true);
    Frames(1);
    Input::SetKey(Key::P, false);
    Frames(1);
    EXPECT_TRUE(pause->pausedState);
    EXPECT_TRUE(car_->rigidbody()->isKinematic());
    EXPECT_FALSE(car_->enabled());
    // No wheel collider may be found while paused; after release the search must return one for
    // every wheel again.
    EXPECT_EQ(car_->sceneObject().GetComponentsInChildren<platform::WheelCollider>().size(), 0u);
    const Vec3 frozen = Pos();
    RunFor(1.0);
    EXPECT_LT(glm::length(Pos() - frozen), 1e-3f);
    Input::SetKey(Key::P, true);
    Frames(1);
    Input::SetKey(Key::P, false);
    Frames(1);
    EXPECT_FALSE(pause->pausedState);
    EXPECT_FALSE(car_->rigidbody()->isKinematic());
    EXPECT_TRUE(car_->enabled());
    EXPECT_EQ(car_->sceneObject().GetComponentsInChildren<platform::WheelCollider>().size(), car_->wheels.size());
    // Accelerate is held throughout, so the car gains a little in the frames around the pause; the
    // 2 m/s margin covers that.
    EXPECT_NEAR(car_->speed(), speed, 2.0f) << "it goes on with the speed it had";
}

class SwipeInputTest : public torvalo::test::RuntimeFixture {};

TEST_F(SwipeInputTest, ReportsPreviousMinusCurrent) {
    SwipeInput& swipe = *platform::SceneObject::Create("Turntable")->AddComponent<SwipeInput>();
    int starts = 0, ends = 0;
    std::vector<platform::Vec2> deltas;
    swipe.onSwipeStart = [&] { ++starts; };
    swipe.onSwipeEnd = [&] { ++ends; };
    swipe.onSwipe = [&](platform::Vec2 d) { deltas.push_back(d); };
    platform::ui::PointerEventData e;
    e.position = {100, 50};
    swipe.OnPointerDown(e);
    EXPECT_TRUE(swipe.IsDown);
    EXPECT_EQ(swipe.lastPosition, platform::Vec2(100, 50));
    e.position = {90, 55};
    swipe.OnDrag(e);
    // Moving from (100, 50) to (90, 55) gives 100 - 90 = 10 and 50 - 55 = -5, so a drag to the
    // left reports a positive x.
    EXPECT_EQ(swipe.cachedVector, platform::Vec2(10, -5));
    EXPECT_EQ(swipe.lastPosition, platform::Vec2(90, 55));
    swipe.OnPointerUp(e);
    EXPECT_FALSE(swipe.IsDown);
    swipe.OnReset();
    EXPECT_EQ(swipe.cachedVector, platform::Vec2(0, 0));
    // One drag leads to two reports: the movement, then a zero vector once the swipe has been
    // released and reset, so a listener isn't left with the last delta.
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], platform::Vec2(10, -5));
    EXPECT_EQ(deltas[1], platform::Vec2(0, 0));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace torvalo::vehicle::test
