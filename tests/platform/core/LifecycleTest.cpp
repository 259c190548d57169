// Lifecycle calls, frame order, deferred destruction and weak references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Runs small scenes one frame at a time and checks the exact order of the callbacks their
// behaviours get. Recorder appends each callback as "tag.Callback" to this list, which all
// recorders share, so entries from different objects appear in the order they happened. Take()
// hands the list over and leaves it empty, so an expectation sees only what came after the
// previous Take(). The list outlives a single test, which is why the fixture clears it on
// construction.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag, bool fixed = false) : tag_(std::move(tag)), fixed_(fixed) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        // Fixed steps are noted only on request, so the exact lists in the other tests do not
        // depend on which frames contain a step.
        if (fixed_) Note("FixedUpdate");
    }
    void Update() override {
        Note("Update");
        // The hook runs after the note, so this Update stands in the log before any callbacks the
        // hook sets off.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Unfocus"); }
    std::function<void()> onUpdate;

private:
    void Note(const char* what) { g_calls.push_back(tag_ + "." + what); }
    std::string tag_;
    bool fixed_;
};

class Lifecycle : public torvalo::test::RuntimeFixture {
protected:
    Lifecycle() { g_calls.clear(); }
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    using V = std::vector<std::string>;
};

TEST_F(Lifecycle, ActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    auto* o = SceneObject::Create("car");
    o->AddComponent<Recorder>("a", true);
    // No frame has run yet: both calls come from inside AddComponent, while Start waits for the
    // frame loop.
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    Frames(2);  // at 60 frames a second, the 0.02 s step runs in frame 2 (1/30 s >= 0.02 s)
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivatedAndStartsOnce) {
    auto* o = SceneObject::Create("car");
    // Deactivated before the component is added, so AddComponent has nothing to wake.
    o->SetActive(false);
    o->AddComponent<Recorder>("a");
    Frames(1);
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    Frames(1);
    // The second off and on cycle adds only OnDisable and OnEnable. Awake and Start do not repeat,
    // and the frame spent inactive logs nothing.
    o->SetActive(false);
    Frames(1);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable",
                         "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourWakesButWaitsToStartUntilEnabled) {
    auto* o = SceneObject::Create("car");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>("a");
    // Disabled while the object is still inactive, so the later activation finds an active object
    // with a disabled behaviour: Awake runs, OnEnable and Start do not.
    r->SetEnabled(false);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (V{"a.Awake"}));
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenAndReactivationRestoresOnlyActiveOnes) {
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", &parent->transform());
    auto* off = SceneObject::Create("off", &parent->transform());
    off->SetActive(false);
    child->AddComponent<Recorder>("c");
    off->AddComponent<Recorder>("o");
    // Drops the Awake and OnEnable that "c" logged during setup.
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own flag and stays true; activeInHierarchy also takes the parents
    // into account.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    // "o" has no entries because its own flag is off, so switching the parent back on does not
    // activate it.
    EXPECT_EQ(Take(), (V{"c.OnDisable", "c.OnEnable"}));
    EXPECT_FALSE(off->activeInHierarchy());
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndClearsReferences) {
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    auto* killer = SceneObject::Create("killer")->AddComponent<Recorder>("k");
    Ref<SceneObject> parentRef(parent), childRef(child);
    bool stillThereAfterDestroy = false;
    killer->onUpdate = [&] {
        // A Ref tests false once its object is gone, so the hook does nothing in a frame after the
        // destruction.
        if (!parentRef) return;
        SceneObject::Destroy(parentRef.Get());
        // Read in the same Update as the Destroy call: the child and its component must still be
        // reachable until the frame ends.
        stillThereAfterDestroy = bool(childRef) && childRef->GetComponent<Recorder>() != nullptr;
    };
    Frames(1);
    EXPECT_TRUE(stillThereAfterDestroy);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    auto calls = Take();
    // The child was updated in the frame it was destroyed, then disabled, then destroyed.
    auto at = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) - calls.begin(); };
    EXPECT_LT(at("c.LateUpdate"), at("c.OnDisable"));
    EXPECT_LT(at("c.OnDisable"), at("c.OnDestroy"));
    // A missing entry yields calls.size(), which would pass as "later than OnDisable" above, so
    // the presence of OnDestroy needs its own check.
    EXPECT_NE(at("c.OnDestroy"), std::ptrdiff_t(calls.size()));
}

TEST_F(Lifecycle, NeverWokenObjectGetsNoOnDestroy) {
    auto* o = SceneObject::Create("sleeper");
    o->SetActive(false);
    o->AddComponent<Recorder>("s");
    // OnDestroy is the counterpart of Awake: a behaviour that never had the one does not get the
    // other.
    SceneObject::Destroy(o);
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateWaitsForTheNextFrame) {
    auto* spawner = SceneObject::Create("spawner")->AddComponent<Recorder>("s");
    bool spawned = false;
    spawner->onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        SceneObject::Create("new")->AddComponent<Recorder>("n");
    };
    Frames(1);
    // Drops the spawning frame. Had "n" already started there, its Start would be lost here and
    // the check below would fail.
    Take();
    Frames(1);
    auto calls = Take();
    // Pending starts run ahead of the frame's updates, so "n.Start" precedes even "s.Update",
    // although the spawner is older.
    EXPECT_EQ(calls.front(), "n.Start");
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObject) {
    auto* o = SceneObject::Create("car");
    auto* r = o->AddComponent<Recorder>("r");
    Ref<Recorder> ref(r);
    Frames(1);
    Take();
    // Given a component rather than an object, Destroy removes just that component. It is deferred
    // as well, so the next frame still updates it before OnDisable and OnDestroy.
    SceneObject::Destroy(r);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Take(), (V{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledGameTime) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside a fixed step deltaTime reports the step length, not the 1/60 s of the frame.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
    };
    auto* c = SceneObject::Create("c")->AddComponent<Counter>();
    Frames(60);
    // 60 frames of 1/60 s make 1 s of game time, and 1 s / 0.02 s gives 50 steps.
    EXPECT_EQ(c->steps, 50);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(c->steps, 50);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    // At scale 0 game time and fixed steps stand still, while real time and the frame count go on:
    // 120 frames make 2 s.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    EXPECT_EQ(Time::frameCount(), 120);
}

TEST_F(Lifecycle, FocusNoticesReachOnlyActiveBehaviours) {
    SceneObject::Create("on")->AddComponent<Recorder>("on");
    auto* off = SceneObject::Create("off");
    off->AddComponent<Recorder>("off");
    // Switched off after it was woken, so what counts is the state at delivery, not whether the
    // behaviour was ever enabled.
    off->SetActive(false);
    Frames(1);
    Take();
    backend().QueueFocus(false);
    Frames(1);
    auto calls = Take();
    // The queued notice is delivered at the start of the next frame, ahead of that frame's
    // updates.
    EXPECT_EQ(calls.front(), "on.Unfocus");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "off.Unfocus"), 0);
}

TEST_F(Lifecycle, FindSkipsInactiveObjectsAndFindsByTag) {
    auto* a = SceneObject::Create("target");
    a->SetActive(false);
    auto* b = SceneObject::Create("target");
    b->tag = "Player";
    // Both objects share the name and the inactive one was created first, so taking simply the
    // first match would return the wrong object.
    EXPECT_EQ(SceneObject::Find("target"), b);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), b);
    EXPECT_EQ(SceneObject::Find("nothing"), nullptr);
}

}  // namespace
