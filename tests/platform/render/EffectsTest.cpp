// Particle systems and skid trails, simulated without drawing.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkidTrail.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Runs particle systems and skid trails on simulated time and checks their counts, positions and
// fading without drawing. Particle tests configure a system right after creating it and then
// advance time, because playing on awake takes effect once frames run. Skid tests feed points by
// hand and pass the time to the fade and prune calls themselves.
class EffectsTest : public torvalo::test::RuntimeFixture {
protected:
    // Turns off randomness and cone spread so that particles leave straight along forward and the
    // expected numbers can be worked out by hand.
    ParticleSystem* System(bool playOnAwake = true) {
        auto* ps = SceneObject::Create("Smoke")->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->randomness = 0.0f;
        ps->coneAngle = 0.0f;
        return ps;
    }
};

TEST_F(EffectsTest, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem* ps = System();
    ps->emissionRate = 30.0f;
    ps->startLifetime = 2.0f;
    RunFor(1.0);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // At 3 s about 90 particles have been emitted and the first 30 have outlived their 2 s,
    // leaving 30 x 2 = 60.
    RunFor(2.0);
    EXPECT_NEAR(ps->particleCount(), 60, 2);  // two seconds' worth alive at any time
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    RunFor(1.0);
    EXPECT_GT(ps->particleCount(), 0);  // the live ones finish
    // Now 2.1 s after Stop, longer than the lifetime of even the last particle emitted.
    RunFor(1.1);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, MovesAlongForwardUnderGravityAndFades) {
    ParticleSystem* ps = System(false);
    ps->transform().SetEulerAngles({0, 90, 0});  // emits along +X
    ps->startSpeed = 10.0f;
    ps->gravityModifier = 1.0f;
    ps->startLifetime = 2.0f;
    ps->endAlphaMultiplier = 0.0f;
    ps->endSizeMultiplier = 3.0f;
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 0);  // not playing on its own
    ps->Emit(1);
    RunFor(1.0);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    // After 1 s at speed 10 the particle is 10 along x, and it has fallen half of 9.81 x 1
    // squared, about 4.9.
    EXPECT_NEAR(p.position.x, 10.0f, 0.3f);
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.3f);
    // Half of the 2 s life has passed, so alpha is half way from 1 to 0, and size half way from 1
    // to 3, which is 2.
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
    EXPECT_NEAR(ps->SizeOf(p), 2.0f, 0.05f);
}

TEST_F(EffectsTest, RespectsTheParticleCapAndEndsAOneShotCycle) {
    ParticleSystem* ps = System();
    ps->emissionRate = 1000.0f;
    // Without the cap, 1000 per second living 0.2 s would keep about 200 alive.
    ps->maxParticles = 50;
    ps->loop = false;
    ps->duration = 0.5f;
    ps->startLifetime = 0.2f;
    RunFor(0.3);
    EXPECT_EQ(ps->particleCount(), 50);
    // Emission ends at 0.5 s and the last particles die by about 0.7 s, well before this reaches
    // 1.3 s. A system that does not loop then stops playing by itself.
    RunFor(1.0);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(EffectsTest, TheSameSeedGivesTheSameParticles) {
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* ps = System();
        ps->randomness = 0.5f;
        ps->coneAngle = 40.0f;
        ps->randomSeed = seed;
        RunFor(0.5);
        std::vector<Vec3> out;
        // Copies the positions out because the system is destroyed before they are compared.
        for (const auto& p : ps->particles()) out.push_back(p.position);
        SceneObject::Destroy(&ps->sceneObject());
        Frames(1);
        return out;
    };
    // The declarators are evaluated left to right, so each run finishes and removes its system
    // before the next starts.
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(EffectsTest, SkidMarksJoinCloseDropOldAndFade) {
    auto* trail = SceneObject::Create("Wheel")->AddComponent<SkidTrail>();
    trail->maxPoints = 10;
    trail->fadeTime = 2.0f;
    trail->AddPoint({0, 0, 0}, kUp, 0.3f, 0.5f);
    trail->AddPoint({0, 0, 0.05f}, kUp, 0.3f, 0.9f);  // closer than the spacing: strengthens the last
    ASSERT_EQ(trail->points().size(), 1u);
    EXPECT_FLOAT_EQ(trail->points()[0].intensity, 0.9f);
    // The first point's edges are checked after this one, since a single point gives no direction
    // of travel. Travel is along z, so the 0.3 width lies along x.
    trail->AddPoint({0, 0, 1}, kUp, 0.3f, 1.0f);
    // Edges lie across the direction of travel, lifted off the ground.
    const auto& first = trail->points()[0];
    EXPECT_NEAR(first.right.x - first.left.x, 0.3f, 1e-5f);
    EXPECT_NEAR(first.left.y, trail->groundOffset, 1e-6f);

    trail->EndSegment();
    trail->AddPoint({5, 0, 0}, kUp, 0.3f, 1.0f);
    EXPECT_TRUE(trail->points().back().segmentStart);
    EXPECT_FALSE(trail->points()[1].segmentStart);

    // Brings the total to 23 points, of which the newest 10 stay, at z = 11 to 20. The oldest one
    // left was in the middle of a mark, and it becomes a start because its predecessor is gone.
    for (int i = 0; i < 20; ++i) trail->AddPoint({5, 0, float(i + 1)}, kUp, 0.3f, 1.0f);
    EXPECT_EQ(trail->points().size(), 10u);
    EXPECT_TRUE(trail->points().front().segmentStart);  // what was cut off starts a new mark
    // No frame has run, so the points share one age and intensity; the difference comes from their
    // place in the trail.
    EXPECT_LT(trail->AlphaOf(0, Time::time()), trail->AlphaOf(9, Time::time()));  // the tail fades

    const double laid = Time::time();
    // Passes a later time instead of advancing the clock: 1 s into a 2 s fade leaves half the
    // alpha.
    EXPECT_NEAR(trail->AlphaOf(9, laid + 1.0), trail->AlphaOf(9, laid) * 0.5f, 1e-3f);
    RunFor(2.1);
    trail->Prune(Time::time());
    EXPECT_TRUE(trail->points().empty());
}

}  // namespace
