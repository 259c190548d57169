// The axis and angle conventions, and parent/child poses.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Compares each component by absolute difference, so a failure names the axis. The default
// tolerance suits the small coordinates used here; values in the thousands would need a wider one,
// since float spacing grows with size.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using Transforms = torvalo::test::RuntimeFixture;

// The angles are degrees, with x as pitch, y as yaw and z as roll. In the last row pitch takes
// forward from +Z to -Y, which yaw about Y then leaves alone, and takes up from +Y to +Z, which
// yaw carries on to +X. Applying yaw first would leave forward at +X.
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
        // One direction leaves the turn about itself open, so forward and up are both needed to
        // fix the rotation.
        ExpectNear(q * kForward, c.forward);
        ExpectNear(q * kUp, c.up);
    }
    EXPECT_NEAR(HeadingOf({1, 0, 0}), 90.0f, 1e-4f);
    // Headings run from 0 to 360, so facing -X reads 270 and not -90.
    EXPECT_NEAR(HeadingOf({-1, 0, 0}), 270.0f, 1e-4f);
    // The difference takes the short way across zero: from 350 to 10 is +20, not -340.
    EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
}

TEST(Euler, AnglesRoundTripIntoTheZeroTo360Range) {
    // Includes a negative pitch, which has to come back as an equivalent angle inside the range,
    // and a yaw of 359 close to its upper end.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(-30, 200, 45), Vec3(80, 359, 1), Vec3(0, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        const Quat a = EulerToQuat(e), b = EulerToQuat(back);
        // A quaternion and its negation describe the same rotation, so the dot product may be near
        // 1 or -1. The rotations are compared and not the angles, because -30 and 330 mean the
        // same turn.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
    }
}

TEST_F(Transforms, ChildPoseFollowsTheParentAndReparentingKeepsTheWorldPose) {
    auto* car = SceneObject::Create("car");
    auto* wheel = SceneObject::Create("wheel", &car->transform());
    car->transform().SetPosition({10, 0, 5});
    car->transform().SetEulerAngles({0, 90, 0});
    wheel->transform().SetLocalPosition({0, 0, 2});  // two metres ahead of the car
    // The yaw of 90 turns the local offset (0, 0, 2) into (2, 0, 0), and adding the car's position
    // (10, 0, 5) gives (12, 0, 5).
    ExpectNear(wheel->transform().position(), {12, 0, 5});
    ExpectNear(wheel->transform().forward(), {1, 0, 0});
    ExpectNear(car->transform().InverseTransformPoint({12, 0, 5}), {0, 0, 2});

    // The version of a child has to grow when only its parent moves, or code that compares
    // versions would miss the change in world pose.
    const auto before = wheel->transform().version();
    car->transform().Translate({0, 1, 0});
    EXPECT_GT(wheel->transform().version(), before);

    // By default SetParent keeps the world pose, so with no parent the local position takes over
    // the world numbers.
    wheel->transform().SetParent(nullptr);
    ExpectNear(wheel->transform().position(), {12, 1, 5});
    ExpectNear(wheel->transform().localPosition(), {12, 1, 5});
    EXPECT_EQ(car->transform().childCount(), 0u);

    // Passing false keeps the local numbers instead, so the wheel moves in the world: (12, 1, 5)
    // is now an offset from the car.
    wheel->transform().SetParent(&car->transform(), false);
    ExpectNear(wheel->transform().localPosition(), {12, 1, 5});
    EXPECT_EQ(car->transform().Find("wheel"), &wheel->transform());
    // A cycle is refused.
    car->transform().SetParent(&wheel->transform());
    EXPECT_EQ(car->transform().parent(), nullptr);
}

// A transform keeps its world rotation, matrix and inverse between moves: after every kind of
// move of itself or of an ancestor, each reads what the chain of local poses gives afresh.
TEST_F(Transforms, KeptWorldPoseFollowsEveryMoveUpTheChain) {
    auto* root = SceneObject::Create("root");
    auto* other = SceneObject::Create("other");
    auto* body = SceneObject::Create("body", &root->transform());
    auto* wheel = SceneObject::Create("wheel", &body->transform());
    other->transform().SetPosition({-3, 2, 7});
    other->transform().SetEulerAngles({0, -40, 0});
    wheel->transform().SetLocalPosition({0.8f, -0.3f, 1.4f});
    // Scale applies first, then rotation, then translation, as the product acts on a point from
    // right to left.
    const auto local = [](const Transform& t) {
        return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.0f), t.localScale());
    };
    // Rebuilds the expected pose from local values alone, so it can't share a stale world value
    // with the transform being tested.
    const auto check = [&](const char* move) {
        SCOPED_TRACE(move);
        Mat4 world(1.0f);
        Quat rotation(1, 0, 0, 0);
        std::vector<const Transform*> chain;
        // Walks from the wheel upwards but inserts at the front, leaving the root first. The
        // products below need that order.
        for (const Transform* t = &wheel->transform(); t; t = t->parent()) chain.insert(chain.begin(), t);
        for (const Transform* t : chain) {
            world = world * local(*t);
            // Rotations are combined without scale, and normalising at each link keeps rounding
            // errors from building up along the chain.
            rotation = glm::normalize(rotation * t->localRotation());
        }
        const Transform& w = wheel->transform();
        ExpectNear(w.position(), Vec3(world[3]));
        ExpectNear(w.forward(), rotation * kForward);
        ExpectNear(w.up(), rotation * kUp);
        ExpectNear(w.InverseTransformPoint(Vec3(world * Vec4(1, 2, 3, 1))), {1, 2, 3});
        // The fourth column of the matrix is the wheel's own origin in the world, so the inverse
        // must bring it back to zero.
        ExpectNear(Vec3(w.worldToLocalMatrix() * world[3]), {0, 0, 0});
        // Read twice: the kept values are read back as they are.
        ExpectNear(w.forward(), rotation * kForward);
    };
    // The moves build on each other, so each starts from the pose the last one left. The root's
    // scale of 2 is still in force when the wheel is placed in world space and when the body moves
    // to its new parent.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"first read", [] {}},
        {"root turned", [&] { root->transform().SetLocalEulerAngles({0, 75, 0}); }},
        {"root moved", [&] { root->transform().SetPosition({4, 0, -9}); }},
        {"root scaled", [&] { root->transform().SetLocalScale({2, 2, 2}); }},
        {"body tilted", [&] { body->transform().SetLocalEulerAngles({10, 0, -5}); }},
        {"body moved", [&] { body->transform().Translate({0, 0.5f, 1}); }},
        {"wheel placed", [&] { wheel->transform().SetPositionAndRotation({1, 1, 1}, EulerToQuat({0, 30, 0})); }},
        {"body reparented", [&] { body->transform().SetParent(&other->transform()); }},
        {"new parent turned", [&] { other->transform().Rotate({0, 15, 0}); }},
        {"body to the root", [&] { body->transform().SetParent(nullptr, false); }},
    };
    for (const auto& [name, move] : moves) {
        // Every value is read (and kept) before the move, so a stale one would show.
        (void)wheel->transform().rotation();
        (void)wheel->transform().worldToLocalMatrix();
        (void)wheel->transform().position();
        move();
        check(name);
    }
}

// The coin is never switched off itself; it only inherits the inactive state of the box. Leaving
// the box must therefore bring it back without a SetActive call.
TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
    auto* box = SceneObject::Create("box");
    box->SetActive(false);
    auto* coin = SceneObject::Create("coin");
    coin->transform().SetParent(&box->transform());
    EXPECT_FALSE(coin->activeInHierarchy());
    coin->transform().SetParent(nullptr);
    EXPECT_TRUE(coin->activeInHierarchy());
}

}  // namespace
