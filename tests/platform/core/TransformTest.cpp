// The axis and angle conventions, and parent/child poses.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Pins down the pose conventions with cases worked out by hand: Y is up, +Z is forward and angles
// are in degrees. The Euler tests exercise only the conversion functions, while the Transforms
// tests create scene objects and so need the runtime fixture. They follow one world or local
// position through moves and parent changes. Vectors are compared by component within a tolerance,
// since rotation brings rounding errors.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using Transforms = torvalo::test::RuntimeFixture;

TEST(Euler, YawTurnsClockwiseSeenFromAboveAndPitchDown) {
    struct Case {
        Vec3 euler, forward, up;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // positive pitch puts the nose down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // positive roll tips the top toward -X
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch is applied before yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Quat q = EulerToQuat(c.euler);
        ExpectNear(q * kForward, c.forward);
        // Forward alone would miss roll: {0, 0, 90} leaves it at +Z and moves only the up vector.
        ExpectNear(q * kUp, c.up);
    }
    EXPECT_NEAR(HeadingOf({1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(HeadingOf({-1, 0, 0}), 270.0f, 1e-4f);
    // Takes the short way through 0: from 350 to 10 is +20, not -340.
    EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
}

TEST(Euler, AnglesRoundTripIntoTheZeroTo360Range) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(-30, 200, 45), Vec3(80, 359, 1), Vec3(0, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        const Quat a = EulerToQuat(e), b = EulerToQuat(back);
        // The angles may come back as other numbers, since -30 is outside the range, so the
        // rotations are compared instead. q and -q are the same rotation, hence the absolute
        // value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
    }
}

TEST_F(Transforms, ChildPoseFollowsTheParentAndReparentingKeepsTheWorldPose) {
    auto* car = SceneObject::Create("car");
    auto* wheel = SceneObject::Create("wheel", &car->transform());
    car->transform().SetPosition({10, 0, 5});
    car->transform().SetEulerAngles({0, 90, 0});
    wheel->transform().SetLocalPosition({0, 0, 2});  // two metres ahead of the car
    // A yaw of 90 turns the local {0, 0, 2} into {2, 0, 0}; adding the car's {10, 0, 5} gives {12,
    // 0, 5}.
    ExpectNear(wheel->transform().position(), {12, 0, 5});
    ExpectNear(wheel->transform().forward(), {1, 0, 0});
    ExpectNear(car->transform().InverseTransformPoint({12, 0, 5}), {0, 0, 2});

    const auto before = wheel->transform().version();
    car->transform().Translate({0, 1, 0});
    // Only the car moved, yet the wheel's version grows, so a change can be noticed on the child
    // itself.
    EXPECT_GT(wheel->transform().version(), before);

    // By default the world pose is kept. With no parent left, the local position becomes equal to
    // it.
    wheel->transform().SetParent(nullptr);
    ExpectNear(wheel->transform().position(), {12, 1, 5});
    ExpectNear(wheel->transform().localPosition(), {12, 1, 5});
    EXPECT_EQ(car->transform().childCount(), 0u);

    // With false the local numbers are kept instead, now read relative to the car, so the wheel
    // jumps in the world, from {12, 1, 5} to {15, 2, -7}.
    wheel->transform().SetParent(&car->transform(), false);
    ExpectNear(wheel->transform().localPosition(), {12, 1, 5});
    EXPECT_EQ(car->transform().Find("wheel"), &wheel->transform());
    // A cycle is refused.
    car->transform().SetParent(&wheel->transform());
    EXPECT_EQ(car->transform().parent(), nullptr);
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
    auto* box = SceneObject::Create("box");
    box->SetActive(false);
    auto* coin = SceneObject::Create("coin");
    // Only the inherited state changes; the coin's own flag stays on, which is why detaching it
    // below makes it active again without a SetActive call.
    coin->transform().SetParent(&box->transform());
    EXPECT_FALSE(coin->activeInHierarchy());
    coin->transform().SetParent(nullptr);
    EXPECT_TRUE(coin->activeInHierarchy());
}

}  // namespace
