// Timed routines: first step at once, waits on both clocks, nesting, stopping.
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

// Checks at which point of a frame routines resume and when their bodies are freed. StartRoutine
// runs a body up to its first wait, then Frames or RunFor drive the later resumptions. The bodies
// write into variables of the test through references, and Owner logs its updates into the same
// list, so one vector shows how both interleave. Guards placed in the bodies count the ones that
// have been torn down.
struct Owner : Behaviour {
    // Must be set before a frame runs, because Update and LateUpdate use it without a null check.
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};

/// Counts frames of routine bodies destroyed, to prove stopped routines are freed.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

class Routines : public torvalo::test::RuntimeFixture {
protected:
    Routines() {
        owner = SceneObject::Create("owner")->AddComponent<Owner>();
        owner->log = &log;
    }
    Owner* owner;
    std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second");
    co_await NextFrame();
    log.push_back("third");
}

TEST_F(Routines, RunsAtOnceUpToItsFirstWaitThenOnceAFrameAfterUpdate) {
    // Gets the owner's first frame over with, so the log below holds only what follows
    // StartRoutine.
    Frames(1);
    log.clear();
    owner->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    Frames(2);
    // Each wait for the next frame resumes between Update and LateUpdate, one step a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "Update", "second", "LateUpdate", "Update", "third", "LateUpdate"}));
}

Routine WaitGame(double seconds, double& resumedAt) {
    co_await Wait(seconds);
    resumedAt = Time::time();
}

Routine WaitReal(double seconds, double& resumedAt) {
    co_await WaitRealtime(seconds);
    resumedAt = Time::realtimeSinceStartup();
}

TEST_F(Routines, GameTimeWaitsStandStillWhilePausedAndRealTimeWaitsRunOn) {
    struct Case {
        const char* name;
        float scale;
        bool gameResumes;
    };
    for (Case c : {Case{"running", 1.0f, true}, Case{"paused", 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        // Neither clock goes below zero, so -1 means "not resumed yet".
        double game = -1, real = -1;
        const double start = Time::time(), startReal = Time::realtimeSinceStartup();
        Time::SetTimeScale(c.scale);
        owner->StartRoutine(WaitGame(0.5, game));
        owner->StartRoutine(WaitReal(0.5, real));
        // 0.45 s and then 0.1 s more put the 0.5 s deadline between the two sets of checks.
        RunFor(0.45);
        EXPECT_EQ(game, -1);
        EXPECT_EQ(real, -1);
        RunFor(0.1);
        // A wait can end only on a frame, so it may resume up to 1/60 s late.
        EXPECT_NEAR(real - startReal, 0.5, 1.0 / 60 + 1e-9);
        if (c.gameResumes)
            EXPECT_NEAR(game - start, 0.5, 1.0 / 60 + 1e-9);
        else
            EXPECT_EQ(game, -1);
        Time::SetTimeScale(1);
        // In the paused case the game-time routine is still waiting and holds a reference to this
        // pass's "game". It has to go before that variable does.
        owner->StopAllRoutines();
    }
}

Routine UntilFlag(const bool& flag, int& resumedFrame, bool invert) {
    // Both branches wait for the same moment, flag turning true, once through each kind of
    // predicate wait.
    if (invert)
        co_await WaitWhile([&] { return !flag; });
    else
        co_await WaitUntil([&] { return flag; });
    resumedFrame = int(Time::frameCount());
}

TEST_F(Routines, PredicateWaitsResumeInTheFrameTheConditionHolds) {
    for (bool invert : {false, true}) {
        bool flag = false;
        int resumed = -1;
        owner->StartRoutine(UntilFlag(flag, resumed, invert));
        Frames(3);
        EXPECT_EQ(resumed, -1);
        flag = true;
        Frames(1);
        // Equal frame numbers show that the predicate is tested and the routine resumed within one
        // frame, with no extra frame in between.
        EXPECT_EQ(resumed, Time::frameCount());
    }
}

Routine Inner(std::vector<std::string>& log, int& destroyed) {
    Guard guard{&destroyed};
    log.push_back("inner start");
    co_await NextFrame();
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log, int& destroyed) {
    Guard guard{&destroyed};
    log.push_back("outer start");
    // Awaiting a routine starts it at once, so "inner start" follows "outer start" without a frame
    // passing.
    co_await Inner(log, destroyed);
    log.push_back("outer after inner");
    co_await NextFrame();
    log.push_back("outer end");
}

TEST_F(Routines, AwaitingAnotherRoutineContinuesInTheSameFrameItEnds) {
    int destroyed = 0;
    Frames(1);
    log.clear();
    owner->StartRoutine(Outer(log, destroyed));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "Update", "inner end", "outer after inner",
                                             "LateUpdate", "Update", "outer end", "LateUpdate"}));
    // One guard for each of the two bodies: both are freed on normal completion, not only when
    // stopped.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(runtime().routines().LiveCount(), 0u);
}

Routine Forever(int& steps, int& destroyed) {
    Guard guard{&destroyed};
    for (;;) {
        // Counts before waiting, so after n frames the total is n + 1: one from the start and one
        // for each resumption.
        ++steps;
        co_await NextFrame();
    }
}

// Puts the endless loop one level down, so stopping the outer routine must also free the one it
// awaits.
Routine NestedForever(int& steps, int& destroyed) {
    Guard guard{&destroyed};
    co_await Forever(steps, destroyed);
}

TEST_F(Routines, StopEndsTheWholeChainAndFreesIt) {
    enum class How { Handle, All, Deactivate, Destroy };
    for (How how : {How::Handle, How::All, How::Deactivate, How::Destroy}) {
        SCOPED_TRACE(int(how));
        auto* o = SceneObject::Create("o")->AddComponent<Owner>();
        o->log = &log;
        int steps = 0, destroyed = 0;
        RoutineHandle h = o->StartRoutine(NestedForever(steps, destroyed));
        Frames(2);
        // One step at the start plus two frames.
        EXPECT_EQ(steps, 3);
        switch (how) {
            case How::Handle: o->StopRoutine(h); break;
            case How::All: o->StopAllRoutines(); break;
            case How::Deactivate: o->sceneObject().SetActive(false); break;
            case How::Destroy: SceneObject::Destroy(&o->sceneObject()); break;
        }
        Frames(2);
        // Destruction waits for the end of the frame, so the routine takes one more step first.
        EXPECT_EQ(steps, how == How::Destroy ? 4 : 3);
        EXPECT_EQ(destroyed, 2);
        // The object of the other three cases still exists. It is destroyed here, and the frame
        // after lets the deferred destruction finish before the next pass.
        if (how != How::Destroy) SceneObject::Destroy(&o->sceneObject());
        Frames(1);
    }
}

TEST_F(Routines, DisablingTheBehaviourAloneKeepsItsRoutinesRunning) {
    int steps = 0, destroyed = 0;
    owner->StartRoutine(Forever(steps, destroyed));
    owner->SetEnabled(false);
    Frames(2);
    // 1 + 2 steps, as if nothing had changed: routines depend on the object being active, not on
    // the behaviour being enabled.
    EXPECT_EQ(steps, 3);
}

TEST_F(Routines, StartingOnAnInactiveObjectFailsWithALogLine) {
    LogCapture capture;
    int steps = 0, destroyed = 0;
    owner->sceneObject().SetActive(false);
    RoutineHandle h = owner->StartRoutine(Forever(steps, destroyed));
    EXPECT_FALSE(h);
    // The refusal comes before the body runs at all, so even the part ahead of the first wait is
    // skipped.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(destroyed, 0);  // never started: its frame had no guard yet
    EXPECT_TRUE(capture.Contains("is inactive"));
}

Routine StopsItself(Behaviour& self, int& after) {
    co_await NextFrame();
    // The stop is issued from inside the body that is being stopped. The increment lies behind the
    // next wait, so it shows whether the routine is ever resumed again.
    self.StopAllRoutines();
    co_await NextFrame();
    ++after;
}

TEST_F(Routines, ARoutineCanStopItselfSafely) {
    int after = 0;
    owner->StartRoutine(StopsItself(*owner, after));
    Frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(runtime().routines().LiveCount(), 0u);
}

}  // namespace
