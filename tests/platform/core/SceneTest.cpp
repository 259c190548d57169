// Scenes loaded additively over frames, woken on completion, unloaded whole.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Loads scenes from registered builders and checks through this shared list when their objects
// wake, start and are destroyed. A builder creates its first root directly and queues the rest as
// load steps, which the runtime works off over frames within a set budget. Tests follow a load
// through the AsyncOp that LoadAdditive returns, which reports progress, completion and success.
// Because objects wake only when a load completes, an empty list proves that no partly built scene
// came alive.
std::vector<std::string> g_events;

struct Waker : Behaviour {
    explicit Waker(std::string n) : n(std::move(n)) {}
    std::string n;
    void Awake() override { g_events.push_back(n + ".Awake"); }
    void Start() override { g_events.push_back(n + ".Start"); }
    void OnDestroy() override { g_events.push_back(n + ".OnDestroy"); }
};

class Scenes_ : public torvalo::test::RuntimeFixture {
protected:
    Scenes_() {
        g_events.clear();
        // One step a frame makes the length of a load predictable; the test with many loads raises
        // the limit.
        Scenes::SetStepsPerFrame(1);
        // A scene of one root plus `steps` more roots, one built per frame.
        auto builder = [](int steps, std::string tag) {
            // Captured by value, because the arguments of the outer lambda are gone by the time a
            // load calls this one.
            return [steps, tag](Scene& scene, SceneLoadSteps& load) {
                SceneObject::Create(tag + "-root", scene)->AddComponent<Waker>(tag + "0");
                // The steps run after this builder has returned, so i and tag are copied. The
                // scene is held by reference and must outlive its pending steps.
                for (int i = 1; i <= steps; ++i)
                    load.Add([&scene, i, tag] {
                        SceneObject::Create(tag + "-" + std::to_string(i), scene)
                            ->AddComponent<Waker>(tag + std::to_string(i));
                    });
            };
        };
        Scenes::RegisterBuilder("scenes/a", builder(3, "a"));
        Scenes::RegisterBuilder("scenes/b", builder(1, "b"));
        Scenes::RegisterBuilder("scenes/broken", [](Scene& scene, SceneLoadSteps& load) {
            SceneObject::Create("half", scene)->AddComponent<Waker>("half");
            // Throws from a queued step rather than from the builder itself, so the failure meets
            // a scene that already holds an object.
            load.Add([] { throw std::runtime_error("maps/broken.json: road 4: unknown junction 9"); });
        });
    }
};

TEST_F(Scenes_, LoadSpreadsOverFramesAndWakesObjectsOnlyAtCompletion) {
    AsyncOp op = Scenes::LoadAdditive("scenes/a");
    bool completedWithObjectsAwake = false;
    op->OnCompleted([&](AsyncOperation& done) {
        // Four events are the Awakes of a0 to a3, so the callback runs after the whole scene has
        // woken and before any Start.
        completedWithObjectsAwake = done.succeeded() && g_events.size() == 4;
    });
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_TRUE(g_events.empty()) << "woke before the load finished";
        // Objects of a scene that is still loading are hidden from Find.
        EXPECT_EQ(SceneObject::Find("a-root"), nullptr);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    Frames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(completedWithObjectsAwake);
    EXPECT_NE(SceneObject::Find("a-3"), nullptr);
    Frames(1);
    // Start waits for the frame after completion, and the root built last also starts last.
    EXPECT_EQ(g_events.back(), "a3.Start");
}

TEST_F(Scenes_, HigherPriorityLoadsFinishFirst) {
    std::vector<std::string> order;
    AsyncOp a = Scenes::LoadAdditive("scenes/a", 0);
    // Requested second, but priority 5 beats 0, so it overtakes the load already queued.
    AsyncOp b = Scenes::LoadAdditive("scenes/b", 5);
    a->OnCompleted([&](AsyncOperation&) { order.push_back("a"); });
    b->OnCompleted([&](AsyncOperation&) { order.push_back("b"); });
    Frames(10);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
}

TEST_F(Scenes_, UnloadDestroysTheSceneButKeepsPersistentObjects) {
    AsyncOp op = Scenes::LoadAdditive("scenes/b");
    Frames(5);
    Scene* scene = op->scene();
    ASSERT_NE(scene, nullptr);
    SceneObject* keeper = SceneObject::Create("keeper", *scene);
    // The keeper was created in the scene, so only this call takes it out of reach of the unload.
    Scenes::DontDestroyOnLoad(keeper);
    Ref<SceneObject> root(SceneObject::Find("b-root")), kept(keeper);
    AsyncOp unload = Scenes::Unload(scene);
    Frames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(root);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Scenes::GetSceneByName("scenes/b"), nullptr);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b0.OnDestroy"), 1);
}

TEST_F(Scenes_, AFailedBuildLeavesNothingBehindAndSaysWhy) {
    // Installed before the loads are requested, so it catches their messages whenever they are
    // logged.
    LogCapture capture;
    AsyncOp bad = Scenes::LoadAdditive("scenes/broken");
    // An unregistered name does not throw here; the failure arrives through the operation, like
    // that of a broken build.
    AsyncOp unknown = Scenes::LoadAdditive("scenes/nowhere");
    Frames(4);
    for (const AsyncOp& op : {bad, unknown}) {
        EXPECT_TRUE(op->isDone());
        EXPECT_FALSE(op->succeeded());
    }
    EXPECT_TRUE(capture.Contains("scenes/broken"));
    EXPECT_TRUE(capture.Contains("unknown junction 9"));
    EXPECT_TRUE(capture.Contains("scenes/nowhere"));
    EXPECT_EQ(Scenes::GetSceneByName("scenes/broken"), nullptr);
    // The "half" object was created before the throw but never woken, so its removal logs no
    // OnDestroy either.
    EXPECT_TRUE(g_events.empty()) << "a half-built scene woke";
}

TEST_F(Scenes_, ABuilderMayStartFurtherLoads) {
    // Many loads started from inside a build make the pending list grow under the running load.
    Scenes::RegisterBuilder("scenes/chain", [](Scene& scene, SceneLoadSteps&) {
        SceneObject::Create("chain-root", scene);
        // The returned operations are dropped, and the loads still run to the end.
        for (int i = 0; i < 32; ++i) Scenes::LoadAdditive("scenes/b");
    });
    AsyncOp op = Scenes::LoadAdditive("scenes/chain");
    // At one step a frame, four frames could not finish 33 loads.
    Scenes::SetStepsPerFrame(64);
    Frames(4);
    EXPECT_TRUE(op->succeeded());
    EXPECT_NE(SceneObject::Find("chain-root"), nullptr);
    // Each request builds a scene of its own, even under a name that is already loaded, so b0
    // wakes 32 times.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b0.Awake"), 32);
}

TEST_F(Scenes_, UnloadWhileLoadingCancelsTheLoad) {
    AsyncOp op = Scenes::LoadAdditive("scenes/a");
    Frames(1);
    // The operation already gives access to the unfinished scene, which is what makes cancelling
    // possible.
    AsyncOp unload = Scenes::Unload(op->scene());
    Frames(5);
    EXPECT_TRUE(op->isDone());
    // A cancelled load still ends as done, but not succeeded, so code polling isDone() does not
    // wait forever.
    EXPECT_FALSE(op->succeeded());
    EXPECT_TRUE(unload->succeeded());
    EXPECT_TRUE(g_events.empty());
}

}  // namespace
