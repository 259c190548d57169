// The world's life with runtimes and scenes, colliders following their objects, and determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "PhysicsFixture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

class Lifetime : public torvalo::test::PhysicsFixture {};

TEST_F(Lifetime, CollidersLeaveAndRejoinWithTheirObject) {
    auto* post = SceneObject::Create("post");
    post->transform().SetPosition({0, 0, 5});
    auto* box = post->AddComponent<BoxCollider>();
    // Casts 10 units along +Z from the origin, which reaches the post at z = 5. It asks the world
    // anew each time, so it shows whether the collider is there at that moment.
    auto hits = [] { return Physics::Raycast({0, 0, 0}, kForward, 10.0f); };
    EXPECT_TRUE(hits());
    post->SetActive(false);
    EXPECT_FALSE(hits());
    EXPECT_FALSE(box->inWorld());
    post->SetActive(true);
    EXPECT_TRUE(hits());
    // Disabling the component must take the collider out just as deactivating its object does, and
    // enabling it must put it back.
    box->SetEnabled(false);
    EXPECT_FALSE(hits());
    box->SetEnabled(true);
    EXPECT_TRUE(hits());
    // A parent going inactive takes the child's collider along.
    auto* holder = SceneObject::Create("holder");
    // Reparenting keeps the world pose, so the post stays in the path of the ray.
    post->transform().SetParent(&holder->transform());
    holder->SetActive(false);
    EXPECT_FALSE(hits());
    holder->SetActive(true);
    EXPECT_TRUE(hits());
    SceneObject::Destroy(holder);
    // Runs a frame before looking, so the test does not depend on Destroy acting at once. The post
    // must go with the holder, which the collider count of zero confirms.
    Frames(1);
    EXPECT_FALSE(hits());
    EXPECT_EQ(Physics::GetStats().colliders, 0u);
}

TEST_F(Lifetime, ABodyClaimsTheCollidersBelowItAndLetsThemGo) {
    Ground();
    auto* crate = SceneObject::Create("crate");
    crate->transform().SetPosition({0, 3, 0});
    auto* lid = SceneObject::Create("lid", &crate->transform());
    // The lid's centre is 0.6 above the crate's and the lid is 0.2 thick, so it fills 0.5 to 0.7
    // and sits flush on the crate's unit box.
    lid->transform().SetLocalPosition({0, 0.6f, 0});
    auto* lidBox = lid->AddComponent<BoxCollider>();
    lidBox->SetSize({1, 0.2f, 1});
    crate->AddComponent<BoxCollider>();
    // Without a Rigidbody above them the two boxes are static, so half a second of simulation must
    // leave the crate at height 3.
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    RunFor(0.5);
    EXPECT_NEAR(crate->transform().position().y, 3.0f, 1e-5f);  // static: stays
    // The colliders exist before the body does, so adding it has to claim those already in the
    // world, including the one on the child.
    auto* rb = crate->AddComponent<Rigidbody>();
    EXPECT_EQ(lidBox->attachedRigidbody(), rb);
    RunFor(2.0);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);  // fell as one body
    EXPECT_NEAR(lid->transform().position().y, 1.1f, 0.03f);
    // Destroys only the component. The crate and the lid stay where they landed and become static
    // again.
    SceneObject::Destroy(rb);
    Frames(1);
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, -kUp, 20.0f, hit));
    EXPECT_EQ(hit.collider, lidBox);
    // The crate rests with its centre at 0.5, the lid's centre is 0.6 higher and half its
    // thickness is 0.1, which puts the top at 1.2. The downward ray meets it before the crate.
    EXPECT_NEAR(hit.point.y, 1.2f, 0.03f);
}

// The body a collider belongs to is looked up once and kept: moving the collider between parents,
// and bodies coming and going above it, must each be seen at the next step.
TEST_F(Lifetime, AColliderFollowsItsParentChainBetweenBodies) {
    // This flag is shared by the whole process and is set back at the end. The checks in between
    // use EXPECT, which does not leave the test early, so a failed one still reaches that line.
    Physics::autoSimulation = false;
    Rigidbody* a = Box("cartA", {0, 50, 0});
    Rigidbody* b = Box("cartB", {10, 50, 0});
    a->SetIsKinematic(true);
    b->SetIsKinematic(true);
    // The mount has no body of its own, so a collider placed under it must find cartB's body two
    // levels up.
    auto* mount = SceneObject::Create("mount", &b->transform());
    auto* tag = SceneObject::Create("tag");
    tag->transform().SetPosition({0, 60, 0});
    auto* box = tag->AddComponent<BoxCollider>();
    // Automatic stepping is off, so the sync has to be requested before the attached body is read.
    const auto bodyOf = [&] {
        Physics::SyncTransforms();
        return box->attachedRigidbody();
    };
    EXPECT_EQ(bodyOf(), nullptr);
    // Ends by going back to the first parent after a spell at the root, so an answer kept from an
    // earlier visit has to be replaced and then found again.
    const struct {
        Transform* parent;
        Rigidbody* body;
    } moves[] = {{&a->transform(), a}, {&mount->transform(), b}, {nullptr, nullptr}, {&a->transform(), a}};
    for (const auto& m : moves) {
        tag->transform().SetParent(m.parent);
        EXPECT_EQ(bodyOf(), m.body) << (m.parent ? m.parent->sceneObject().name : "root");
    }
    // The body above it goes and a new one comes, with the chain unchanged.
    SceneObject& cart = a->sceneObject();
    // Takes away the body but not its object, so the collider's parents stay the same and only the
    // lookup result may change. The cart was fetched first because the body pointer must not be
    // used after this.
    SceneObject::Destroy(a);
    Frames(1);
    EXPECT_EQ(bodyOf(), nullptr);
    auto* fresh = cart.AddComponent<Rigidbody>();
    fresh->SetIsKinematic(true);
    EXPECT_EQ(bodyOf(), fresh);
    Physics::autoSimulation = true;
}

TEST_F(Lifetime, CollidersOfAnUnloadedSceneLeaveTheWorld) {
    // The builder creates the wall in the scene it is handed, which ties the wall to that scene's
    // unloading.
    Scenes::RegisterBuilder("scenes/physics-test", [](Scene& scene, SceneLoadSteps&) {
        auto* o = SceneObject::Create("wall", scene);
        o->transform().SetPosition({0, 0, 5});
        o->AddComponent<BoxCollider>();
    });
    AsyncOp load = Scenes::LoadAdditive("scenes/physics-test");
    // Waits at most ten frames, so a load that never finishes fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 10 && !load->isDone(); ++i) Frames(1);
    ASSERT_TRUE(load->succeeded());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward, 10.0f));
    AsyncOp unload = Scenes::Unload(Scenes::GetSceneByName("scenes/physics-test"));
    for (int i = 0; i < 10 && !unload->isDone(); ++i) Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, 10.0f));
    EXPECT_EQ(Physics::GetStats().colliders, 0u);
}

/// Builds a busy little world, runs it for ten seconds and hashes every body's state.
std::uint64_t RunScenario() {
    HeadlessBackend backend;
    // Held by pointer so that it can be ended explicitly below, while the backend it refers to is
    // still alive.
    auto runtime = std::make_unique<Runtime>(backend);
    auto* ground = SceneObject::Create("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({300, 1, 300});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        auto* o = SceneObject::Create("crate");
        // Crate 5, for example, starts at (0.8, 6.5, 8.3). The small sideways offsets and
        // differing tilts make the crates tumble into each other, which gives the solver many
        // contacts to resolve.
        o->transform().SetPosition({float(i % 3) * 0.4f, 1.0f + float(i) * 1.1f, 8.0f + float(i % 2) * 0.3f});
        o->transform().SetEulerAngles({float(i) * 7.0f, float(i) * 13.0f, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(50);
        o->AddComponent<BoxCollider>();
        bodies.push_back(rb);
    }
    std::vector<torvalo::test::Car> cars;
    for (int i = 0; i < 2; ++i) {
        torvalo::test::Car car;
        auto* o = SceneObject::Create("car");
        o->transform().SetPosition({float(i) * 6.0f - 3.0f, 1.0f, 0});
        car.body = o->AddComponent<Rigidbody>();
        car.body->SetMass(1400);
        car.body->SetInterpolation(RigidbodyInterpolation::Interpolate);
        o->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
        for (int k = 0; k < 4; ++k) {
            auto* w = SceneObject::Create("wheel", &o->transform());
            // Odd k is on the +X side and k below 2 is at the front, so the order is front left,
            // front right, rear left, rear right.
            w->transform().SetLocalPosition({k % 2 ? 0.8f : -0.8f, -0.35f, k < 2 ? 1.3f : -1.3f});
            car.wheels[k] = w->AddComponent<WheelCollider>();
            car.wheels[k]->SetRadius(0.35f);
        }
        bodies.push_back(car.body);
        cars.push_back(car);
    }
    // 600 frames at a sixtieth of a second make ten seconds. The controls depend only on the frame
    // number, never on a clock, so both runs get the same inputs.
    for (int frame = 0; frame < 600; ++frame) {
        const float t = float(frame) / 60.0f;
        // The first car drives until frame 359 and brakes from frame 360, where t is exactly 6. It
        // steers only from frame 121 to 239, since both limits are strict.
        cars[0].Drive(t < 6 ? 350.0f : 0.0f);
        cars[0].Brake(t >= 6 ? 900.0f : 0.0f);
        cars[0].Steer(t > 2 && t < 4 ? 15.0f : 0.0f);
        cars[1].Drive(200.0f);
        cars[1].Steer(-8.0f);
        runtime->Frame();
    }
    std::uint64_t hash = 1469598103934665603ull;
    // Works on raw bytes, so even a difference in the last bit of a float feeds into the hash. The
    // result also depends on order, which is why the bodies are visited in the order they were
    // created.
    auto mix = [&](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (Rigidbody* rb : bodies) {
        const Vec3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
        const Quat q = rb->rotation();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
        mix(&v, sizeof v);
        mix(&w, sizeof w);
    }
    for (const auto& car : cars)
        for (auto* w : car.wheels) {
            const float rpm = w->rpm();
            mix(&rpm, sizeof rpm);
        }
    // The scenario must have done something worth hashing.
    EXPECT_GT(glm::length(cars[0].body->position() - Vec3(-3, 0, 0)), 10.0f);
    // Crate 5 starts at 1 + 5 * 1.1 = 6.5, so ending below 3 proves that it fell. Without such
    // checks, two runs in which nothing moved would also match.
    EXPECT_LT(bodies[5]->position().y, 3.0f);
    // The raw pointers in bodies and cars belong to this runtime, so everything is hashed and
    // checked before it goes.
    runtime.reset();
    return hash;
}

// Both runs share one process, so anything the first leaves behind that affects the second shows
// up as a different hash. No stored hash is compared, so the result may differ between platforms.
TEST(PhysicsDeterminism, TwoIdenticalRunsEndBitIdentical) {
    const std::uint64_t first = RunScenario();
    const std::uint64_t second = RunScenario();
    EXPECT_EQ(first, second);
}

TEST(PhysicsLifetime, TheWorldGoesAwayWithEachRuntime) {
    // Repeats the cycle so that a world left over from one round is caught at the start of the
    // next.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(Physics::GetStats().worldExists);
        HeadlessBackend backend;
        {
            // The inner scope destroys the runtime before the checks that follow it, while the
            // backend lives on.
            Runtime runtime(backend);
            auto* o = SceneObject::Create("box");
            o->AddComponent<Rigidbody>();
            o->AddComponent<BoxCollider>();
            auto* trigger = SceneObject::Create("zone")->AddComponent<SphereCollider>();
            trigger->SetTrigger(true);
            SceneObject::Create("wheel", &o->transform())->AddComponent<WheelCollider>();
            for (int i = 0; i < 5; ++i) runtime.Frame();
            const Physics::Stats stats = Physics::GetStats();
            EXPECT_TRUE(stats.worldExists);
            EXPECT_EQ(stats.bodies, 1u);
            // Counts the box and the sphere. The wheel collider has its own count.
            EXPECT_EQ(stats.colliders, 2u);
            EXPECT_EQ(stats.wheels, 1u);
            // Box and sphere are both created at the origin, and five frames are too few for the
            // box to fall out.
            EXPECT_EQ(stats.triggerPairs, 1u);  // the falling box is in the zone
        }
        EXPECT_FALSE(Physics::GetStats().worldExists);
        RaycastHit hit;
        // A query without a world must simply report no hit.
        EXPECT_FALSE(Physics::Raycast({0, 10, 0}, -kUp, 20.0f, hit));
    }
}

}  // namespace
