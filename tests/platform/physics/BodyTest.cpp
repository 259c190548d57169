// Rigid bodies: gravity and resting contact, forces, kinematic motion, teleports, interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Drops, pushes, spins and teleports rigid bodies in a headless runtime and compares the outcome
// with motion worked out by hand. Time moves in two ways: Frames and RunFor go through the
// runtime, while Physics::Simulate makes a step directly, which gives a test exact control over
// the step count. Gravity and autoSimulation are global state. The PhysicsFixture destructor
// restores autoSimulation but not gravity, so a test that zeroes gravity sets it back as its last
// action.
class Bodies : public torvalo::test::PhysicsFixture {};

TEST_F(Bodies, DroppedBoxFallsUnderGravityAndRestsOnTheGround) {
    Ground();
    Rigidbody* box = Box("box", {0, 5, 0});
    // Free fall first: after 0.5 s it has dropped g t² / 2 and moves at g t.
    RunFor(0.5);
    // The ideal drop is 1.226 m. Stepping that updates velocity before position gives 9.81 * 0.02²
    // * (1 + ... + 25) = 1.275 m over 25 steps, so the tolerance has to cover about 0.05 m.
    EXPECT_NEAR(box->position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.08f);
    EXPECT_NEAR(box->velocity().y, -9.81f * 0.5f, 0.15f);
    RunFor(2.0);
    EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(box->velocity()), 0.05f);
    EXPECT_NEAR(box->position().x, 0.0f, 1e-3f);
}

TEST_F(Bodies, TransformFollowsTheBodyAndMovingItByHandTeleports) {
    Ground();
    Rigidbody* box = Box("box", {0, 0.5f, 0});
    RunFor(0.5);
    // This writes the transform, not the body. The x and z checks below would fail if the next
    // step copied the old body pose back over it.
    box->transform().SetPosition({10, 3, -4});
    Frames(2);  // one fixed step picks the move up, then the box falls from there
    EXPECT_NEAR(box->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(box->position().z, -4.0f, 1e-3f);
    EXPECT_LT(box->position().y, 3.0f);
    EXPECT_GT(box->position().y, 2.5f);
}

TEST_F(Bodies, ForceModesChangeVelocityByTheirOwnRules) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        float expected;  // m/s after one step
    };
    // Force is divided by mass and scaled by the step, Acceleration is only scaled by the step,
    // Impulse is only divided by mass, and VelocityChange is taken as it is. The expected speeds
    // are therefore 1, 2, 5 and 10 m/s.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, {100, 0, 0}, 100.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, {100, 0, 0}, 100.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, {10, 0, 0}, 5.0f},
        {ForceMode::VelocityChange, 2.0f, {10, 0, 0}, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Box("b", {0, 10, 0}, Vec3(1.0f), c.mass);
        rb->SetAngularDrag(0);
        rb->AddForce(c.push, c.mode);
        Physics::Simulate(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << int(c.mode);
        // Continuous forces last one step only.
        Physics::Simulate(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << int(c.mode);
        // Destruction waits for the end of the frame, so the Frames(1) below is needed to clear
        // this box before the next case puts another in the same place.
        SceneObject::Destroy(&rb->sceneObject());
        Frames(1);
    }
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(Bodies, ForceOffCentreSpinsTheBody) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* rb = Box("b", {0, 10, 0});
    rb->SetAngularDrag(0);
    // The impulse below gives 30 rad/s, so the cap is raised first to keep it from clipping the
    // value under test.
    rb->SetMaxAngularVelocity(100);
    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
    Physics::Simulate(0.02f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
    // (0.5, 0, 0) x (0, 0, 10) = (0, -5, 0) against the unit box's inertia of 1/6.
    EXPECT_NEAR(rb->angularVelocity().y, -30.0f, 1e-2f);
    // Spin is capped at the body's limit.
    rb->SetMaxAngularVelocity(7);
    Physics::Simulate(0.02f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-3f);
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(Bodies, CentreOfMassComesFromTheCollidersUnlessSet) {
    auto* o = SceneObject::Create("two boxes");
    o->transform().SetPosition({0, 5, 0});
    auto* rb = o->AddComponent<Rigidbody>();
    auto* a = o->AddComponent<BoxCollider>();
    a->SetCenter({-1, 0, 0});
    auto* big = SceneObject::Create("big", &o->transform());
    big->transform().SetLocalPosition({2, 0, 0});
    big->AddComponent<BoxCollider>()->SetSize({2, 1, 1});  // twice the volume of the first
    // Each collider weighs in by volume: (-1 * 1 + 2 * 2) / 3 = 1. The child's box counts because
    // the child has no body of its own.
    EXPECT_NEAR(rb->centerOfMass().x, (-1.0f * 1 + 2.0f * 2) / 3.0f, 1e-4f);
    rb->SetCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.5f, 1e-4f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, KinematicMovePositionGlidesAndPushesDynamicBodies) {
    Ground();
    auto* pusherObj = SceneObject::Create("pusher");
    pusherObj->transform().SetPosition({-3, 0.5f, 0});
    auto* pusher = pusherObj->AddComponent<Rigidbody>();
    pusher->SetIsKinematic(true);
    pusherObj->AddComponent<BoxCollider>();
    Rigidbody* crate = Box("crate", {0, 0.5f, 0});
    RunFor(0.2);
    // 100 steps of 0.04 m carry the pusher from -3 to 1. Stepping by hand pairs each MovePosition
    // with exactly one step, which frames at another rate would not do.
    for (int i = 0; i < 100; ++i) {
        pusher->MovePosition(pusher->position() + Vec3(0.04f, 0, 0));  // 2 m/s
        Physics::Simulate(0.02f);
    }
    EXPECT_NEAR(pusher->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(pusher->position().y, 0.5f, 1e-4f);  // gravity and contacts leave it alone
    EXPECT_NEAR(pusher->velocity().x, 2.0f, 1e-2f);
    // The pusher's front face ends at 1.5 and the crate is half a metre deep behind its centre, so
    // the crate cannot be much short of 2.0 unless the two overlap.
    EXPECT_GT(crate->position().x, 1.9f);  // pushed ahead of the pusher
    EXPECT_NEAR(pusherObj->transform().position().x, 1.0f, 1e-3f);
}

TEST_F(Bodies, FrozenRotationKeepsABodyUpright) {
    Ground();
    Rigidbody* rb = Box("b", {0, 3, 0});
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The push acts half a metre above the centre, so it would tip the box over if rotation were
    // free.
    rb->AddForceAtPosition({0, 0, 50}, rb->position() + Vec3(0, 0.5f, 0), ForceMode::Impulse);
    RunFor(1.0);
    EXPECT_GT(std::fabs(glm::dot(rb->rotation() * kUp, kUp)), 0.9999f);
    EXPECT_GT(rb->position().z, 1.0f);
}

TEST_F(Bodies, SleepsAtRestAndWakesWhenPushed) {
    Ground();
    Rigidbody* rb = Box("b", {0, 0.5f, 0});
    RunFor(3.0);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    // Checked before any step runs: the push itself has to wake the body.
    EXPECT_FALSE(rb->IsSleeping());
    RunFor(0.1);
    EXPECT_GT(rb->position().z, 0.1f);
}

TEST_F(Bodies, PausedSimulationHoldsEverythingAndHandSteppingStillWorks) {
    Rigidbody* rb = Box("b", {0, 10, 0});
    Physics::autoSimulation = false;
    RunFor(0.5);
    // Exact equality is intended, because frames go by without a step and nothing may touch the
    // position.
    EXPECT_EQ(rb->position().y, 10.0f);
    Physics::Simulate(0.1f);
    EXPECT_LT(rb->position().y, 10.0f);
    EXPECT_EQ(rb->transform().position().y, rb->position().y);
    Physics::autoSimulation = true;
}

/// Records where the game sees the body in each Update.
struct Watcher : Behaviour {
    // Must be set before the first Update, which dereferences it without a check.
    Rigidbody* target = nullptr;
    std::vector<float> seen;
    // Reads the transform rather than the body, since the blended position between steps shows up
    // there.
    void Update() override { seen.push_back(target->transform().position().x); }
};

TEST_F(Bodies, InterpolatedBodyMovesSmoothlyAtSixtyFramesOverFiftySteps) {
    Physics::SetGravity({0, 0, 0});
    auto make = [&](RigidbodyInterpolation mode, float z) {
        Rigidbody* rb = Box("mover", {0, 0, z});
        rb->SetInterpolation(mode);
        rb->SetAngularDrag(0);
        rb->SetVelocity({6, 0, 0});
        auto* w = SceneObject::Create("watcher")->AddComponent<Watcher>();
        w->target = rb;
        return w;
    };
    Watcher* smooth = make(RigidbodyInterpolation::Interpolate, 0.0f);
    Watcher* jumpy = make(RigidbodyInterpolation::None, 5.0f);
    Frames(61);
    auto spread = [](const std::vector<float>& xs) {
        float lo = 1e9f, hi = -1e9f;
        // Starts with the move from sample 10 to sample 11, so start-up frames do not count. The
        // list needs at least 12 samples to give a meaningful spread.
        for (std::size_t i = 11; i < xs.size(); ++i) {
            const float d = xs[i] - xs[i - 1];
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return hi - lo;
    };
    // 6 m/s over 1/60 s frames is 0.1 m a frame; without blending a frame moves 0, 0.12 or 0.24.
    EXPECT_LT(spread(smooth->seen), 0.002f);
    // Six frames span five steps, so about one frame in six stands still while the others move
    // 0.12 m.
    EXPECT_GT(spread(jumpy->seen), 0.1f);
    Physics::SetGravity({0, -9.81f, 0});
}

}  // namespace
