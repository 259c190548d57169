// The event framework on a small test kind: activation and its guard, the countdown with pauses,
// the end (screens, failure count, forced end, best time), an end during the countdown or before
// the event car arrived, the next unplayed event, visibility and the saved values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/BoxSmashEvent.h"
#include "events/ChaseEvent.h"
#include "events/EventHooks.h"
#include "events/JumpRampEvent.h"
#include "events/SpeedTrap.h"
#include "events/SprintEvent.h"
#include "events/UserEventController.h"
#include "events/UserEvents.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using platform::TimeSpan;

/// A kind that ends and wins on demand.
class TestEvent : public UserEvents {
public:
    // BuildMap sets the kind after the component exists but before the map is activated, so the
    // controller's first look already sees the right one.
    EventStunt kind = EventStunt::BoxSmash;
    // The controller reads these two through EventEndCriteria and SuccessCriteria below. EndBy
    // raises endNow for a single frame, and won decides whether that end is a pass or a fail.
    bool endNow = false, won = false;
    // Counters for the three callbacks: steps of play, loads after the wait for the car swap, and
    // starts. Tests compare them to prove that a step did or did not run.
    int updates = 0, loads = 0, starts = 0;

    // The saved key is this prefix followed by the guid, so event e0 uses "TestDone_e0". Tests
    // write and read that key directly in Prefs.
    bool Completed() override { return ReadCompleted("TestDone_"); }
    void SetCompleted(bool value) override { WriteCompleted("TestDone_", value); }
    EventStunt Event() const override { return kind; }
    void OnUpdate() override { ++updates; }
    void LoadEventIn() override {
        // Counted before the base class runs, so the load shows even when the base asks for an
        // event car that has not arrived yet.
        ++loads;
        UserEvents::LoadEventIn();
    }
    void OnEventStart() override {
        ++starts;
        UserEvents::OnEventStart();
    }
    bool EventEndCriteria() override { return endNow; }
    bool SuccessCriteria() override { return won; }
};

class EventFrameworkTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // The caches are static and outlive a fixture. They are dropped once the new store is
        // open, so that no value from an earlier test is read in place of this store's.
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::AnalyticsService::Reset();
        // A static that some tests switch off. Setting it here keeps their choice from leaking
        // into the next test.
        UserEventController::hideUIOverlayOnEnd = true;
        EventHooks::Reset();
        // The returned closure holds its own copy of the text, so it stays valid after SetUp
        // returns. It also captures this, which is why TearDown has to reset the hooks.
        const auto record = [this](std::string what) { return [this, what] { calls.push_back(what); }; };
        // The amount is part of the recorded text, so a check for "reward 300" tests the screen
        // and the sum at once.
        EventHooks::displayRewardScreen = [this](int reward, EventStunt) { calls.push_back("reward " + std::to_string(reward)); };
        EventHooks::displayFailedScreen = record("failed");
        EventHooks::stopCountdownSound = record("countdown silenced");
        EventHooks::showTraffic = [this](bool show) { calls.push_back(show ? "traffic on" : "traffic off"); };
        EventHooks::toggleCollectables = [this](bool on) { calls.push_back(on ? "collectables on" : "collectables off"); };
        // Input is kept as a state and not added to calls. Tests that expect calls to be empty or
        // to match exactly are therefore not disturbed by it.
        EventHooks::setCarInput = [this](bool on) { input = on; };
        // The own car comes back fresh, with its input on.
        EventHooks::resetToOwnCar = [this] {
            calls.push_back("own car");
            input = true;
        };
        EventHooks::overlayEventPlayScreen = [this](bool show, EventStunt, bool) { overlay = show; };
        EventHooks::isCityMap = [] { return true; };
        // With deferCar set, the arrival callback is parked in pendingCar and the test decides
        // when the car arrives. Otherwise the car arrives inside this very call.
        EventHooks::swapToEventCar = [this](std::function<void()> arrived) {
            calls.push_back("event car");
            if (deferCar)
                pendingCar = std::move(arrived);
            else
                arrived();
        };
        logSink_ = platform::Log::AddSink([this](platform::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // The sink and the hooks capture this fixture, so both must go before it is destroyed, or
        // a later log line or hook call would reach a dead object.
        platform::Log::RemoveSink(logSink_);
        EventHooks::Reset();
        TempData::Reset();
        platform::Prefs::Close();
    }

    /// A map with a controller over test events e0.. of the given kinds.
    void BuildMap(std::vector<EventStunt> kinds) {
        map_ = platform::SceneObject::Create("Map");
        // The map stays inactive until each event has its guid and kind and is in the controller's
        // list. What runs on activation, such as hiding completed speed traps, depends on those
        // values.
        map_->SetActive(false);
        controller_ = map_->AddComponent<UserEventController>();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // The events are children of the map, so destroying map_ takes them along. A test that
            // does this must also clear events_, because BuildMap appends to it.
            platform::SceneObject* o = platform::SceneObject::Create("e" + std::to_string(i), &map_->transform());
            auto* e = o->AddComponent<TestEvent>();
            // The guid equals the object's name, which makes the save keys predictable: e0 gives
            // "TestDone_e0" and "UserEventTimee0".
            e->guid = o->name;
            e->kind = kinds[i];
            events_.push_back(e);
            controller_->allUserEvents.emplace_back(e);
        }
        map_->SetActive(true);
        Frames(1);
    }
    /// Activates with the countdown and runs until it is playable.
    void Play(TestEvent* e) {
        controller_->MarkEventAsActive(e, true);
        // 4.4 seconds outlast the countdown: the first test below finds it still running after
        // 4.05 unpaused seconds and over after 4.35.
        RunFor(4.4);
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_TRUE(controller_->IsPlaying());
    }
    // The outcome is set before the end flag, and one frame lets the controller poll both. The
    // flag is then lowered, or the next play of the same event would end on its first step.
    void EndBy(TestEvent* e, bool won) {
        e->won = won;
        e->endNow = true;
        Frames(1);
        e->endNow = false;
    }
    // Matches the whole text, and looks only at calls recorded since the list was last cleared.
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    // Matches part of a line, so anything the logger puts around the message does not matter. The
    // log is never cleared during a test, so a "not logged" check must come before the step that
    // logs the text.
    bool Logged(const std::string& what) const {
        for (const auto& l : log)
            if (l.find(what) != std::string::npos) return true;
        return false;
    }

    TempDir dir_;
    platform::SceneObject* map_ = nullptr;
    // The controller and the events belong to objects under map_; these raw pointers dangle once
    // the map is destroyed.
    UserEventController* controller_ = nullptr;
    std::vector<TestEvent*> events_;
    std::vector<std::string> calls, log;
    std::function<void()> pendingCar;
    bool deferCar = false, input = true, overlay = false;
    std::uint64_t logSink_ = 0;
};

TEST_F(EventFrameworkTest, CountdownGivesInputBackAfterFourUnpausedSecondsAndPausesHoldIt) {
    BuildMap({EventStunt::BoxSmash});
    TestEvent* e = events_[0];
    controller_->MarkEventAsActive(e, true);
    // The event is current from the moment of activation, long before IsPlaying turns true. Input
    // goes off and the overlay comes up in the same call.
    EXPECT_EQ(controller_->CurrentEvent(), e);
    EXPECT_FALSE(input);
    EXPECT_TRUE(overlay);
    RunFor(0.1);
    EXPECT_EQ(e->loads, 0) << "the car swap waits 0.2 s";
    // This makes 0.3 seconds since activation, past the 0.2 second wait, so load and start have
    // each run exactly once.
    RunFor(0.2);
    EXPECT_EQ(e->loads, 1);
    EXPECT_EQ(e->starts, 1);
    EXPECT_TRUE(Called("traffic off"));
    EXPECT_TRUE(Called("collectables off"));
    // A second of pause during the countdown moves the start back by that second.
    TempData::gamePaused = true;
    RunFor(1.0);
    TempData::gamePaused = false;
    // Unpaused time is now 0.1 + 0.2 + 3.75 = 4.05 seconds, short of 4.2, while 5.05 seconds have
    // passed in total. A countdown that ignored the pause would be over by now.
    RunFor(3.75);
    EXPECT_FALSE(controller_->IsPlaying()) << "4.2 s after activation plus 1 s paused is not over yet";
    EXPECT_EQ(e->updates, 0);
    // Brings the unpaused time to 4.35 seconds, past the end of the countdown. Input must return
    // together with the start of play.
    RunFor(0.3);
    EXPECT_TRUE(controller_->IsPlaying());
    EXPECT_TRUE(input);
    Frames(2);
    EXPECT_GT(e->updates, 0);
    // Paused play runs no step.
    const int updates = e->updates;
    TempData::gamePaused = true;
    Frames(5);
    EXPECT_EQ(e->updates, updates);
}

TEST_F(EventFrameworkTest, ActivationWhileBusyIsRefusedAndEntryNeedsNoCurrentEvent) {
    BuildMap({EventStunt::BoxSmash, EventStunt::Sprint});
    controller_->MarkEventAsActive(events_[0], true);
    controller_->MarkEventAsActive(events_[1], true);
    EXPECT_EQ(controller_->CurrentEvent(), events_[0]);
    // The previous event is recorded on activation, not at the end, and the refused call must not
    // overwrite it.
    EXPECT_EQ(controller_->previousEvent.Get(), events_[0]);
    EXPECT_TRUE(Logged("Event is currently active. Cannot set event e1 as active"));

    platform::SceneObject* car = platform::SceneObject::Create("PlayerCar");
    car->tag = "Player";
    auto* collider = car->AddComponent<platform::SphereCollider>();
    // A running event hides the others, so e1 is switched on again by hand. The refusal below then
    // comes from the entry check and not from an inactive object.
    events_[1]->sceneObject().SetActive(true);
    events_[1]->OnTriggerEnter(*collider);
    EXPECT_FALSE(events_[1]->IsLoadedIn()) << "no offer while another event runs";
    EXPECT_FALSE(Logged("Entered Event"));

    RunFor(4.4);
    // Once e0 has ended there is no current event, and the same entry that was ignored above now
    // makes the offer. Leaving the trigger withdraws it.
    EndBy(events_[0], false);
    events_[1]->OnTriggerEnter(*collider);
    EXPECT_TRUE(events_[1]->IsLoadedIn());
    EXPECT_TRUE(Logged("Entered Event"));
    events_[1]->OnTriggerExit(*collider);
    EXPECT_FALSE(events_[1]->IsLoadedIn());
    EXPECT_TRUE(Logged("Exited Event"));
}

TEST_F(EventFrameworkTest, EndsPayCountAndReportByHowTheyEnd) {
    struct Case {
        const char* name;
        bool won, forced;
        // The first two say which screen must appear. A forced end expects neither, so both are
        // false there.
        bool reward, failed;
        int failures;
        const char* action;
    };
    const Case cases[] = {
        {"won", true, false, true, false, 0, "pass"},
        {"lost", false, false, false, true, 1, "fail"},
        {"ended from the pause menu", false, true, false, false, 0, "fail"},
    };
    // One map serves the three cases, so the event stays completed after the first. The lost and
    // the forced run also show that a later end does not take the completion back.
    BuildMap({EventStunt::BoxSmash});
    TestEvent* e = events_[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Each case starts from zero, because failures of the same event in a row would otherwise
        // add up across cases.
        TempData::numOfFailedEventAttempts = 0;
        platform::AnalyticsService::Reset();
        Play(e);
        if (c.forced) {
            // A forced end reports "fail" to analytics like a loss, but it shows no failed screen
            // and leaves the failure count at 0.
            controller_->EndEvent(true);
        } else {
            // With this off, an end that was played out leaves the overlay up. The forced case
            // expects the overlay hidden all the same.
            UserEventController::hideUIOverlayOnEnd = false;
            EndBy(e, c.won);
        }
        EXPECT_EQ(controller_->CurrentEvent(), nullptr);
        EXPECT_FALSE(controller_->IsPlaying());
        EXPECT_EQ(Called("reward 300"), c.reward);
        EXPECT_EQ(Called("failed"), c.failed);
        EXPECT_EQ(TempData::numOfFailedEventAttempts, c.failures);
        EXPECT_EQ(platform::AnalyticsService::Last("StuntBoxSmash"), std::string("action=") + c.action);
        EXPECT_EQ(overlay, !c.forced) << "only an end that hides the interface hides the overlay";
        EXPECT_TRUE(Called("own car"));
        EXPECT_TRUE(Called("collectables on"));
        EXPECT_EQ(TempData::previousType, EventStunt::BoxSmash);
    }
    EXPECT_TRUE(e->Completed());
    // Three runs with a single win count as one completed event.
    EXPECT_EQ(SaveData::EventsCompleted(), 1);
    EXPECT_EQ(platform::AnalyticsService::Earned("Coin"), 0.0) << "reset before the last case";
}

TEST_F(EventFrameworkTest, FailuresCountInARowOfTheSameEvent) {
    BuildMap({EventStunt::BoxSmash, EventStunt::RampJump});
    UserEventController::hideUIOverlayOnEnd = false;
    // Trace: e0 fails twice for 1 and 2, e1 starts over at 1 and reaches 2, then e0 gives 1 and
    // not 3. Only the current streak is kept, not a count for each event.
    const struct {
        int event;
        int failuresAfter;
    } steps[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {0, 1}};
    for (const auto& s : steps) {
        controller_->MarkEventAsActive(events_[s.event], true);
        RunFor(4.4);
        EndBy(events_[s.event], false);
        EXPECT_EQ(TempData::numOfFailedEventAttempts, s.failuresAfter);
    }
    // Replay is a retry of the same event: the count stays.
    controller_->Replay();
    // No event was current after the last end, so Replay has to work from the event played before.
    EXPECT_EQ(controller_->CurrentEvent(), events_[0]);
    EXPECT_EQ(TempData::numOfFailedEventAttempts, 1);
}

TEST_F(EventFrameworkTest, AnEndDuringTheCountdownRunsNoLaterStep) {
    // The car swap comes 0.2 seconds after activation: 0.1 ends before it with no load, 1.0 ends
    // after it but still within the countdown.
    for (double endAfter : {0.1, 1.0}) {
        SCOPED_TRACE(endAfter);
        calls.clear();
        BuildMap({EventStunt::BoxSmash});
        TestEvent* e = events_[0];
        controller_->MarkEventAsActive(e, true);
        RunFor(endAfter);
        controller_->EndEvent(true);
        const int loads = e->loads;
        // Ended before the car swap the player kept their own car; after it, the own car comes back.
        EXPECT_EQ(Called("own car"), loads > 0);
        EXPECT_TRUE(Called("countdown silenced")) << "no beep goes on after the end";
        // Drops what the end itself recorded, so that anything found below came from a step that
        // was still waiting.
        calls.clear();
        // Five seconds outlast both the wait for the swap and the whole countdown, so a step that
        // had survived the end would have shown itself.
        RunFor(5.0);
        EXPECT_EQ(e->loads, loads) << "no car swap after the end";
        EXPECT_FALSE(controller_->IsPlaying());
        EXPECT_EQ(controller_->CurrentEvent(), nullptr);
        // The message is built only when the check fails, and then calls holds at least one entry,
        // so front() is valid.
        EXPECT_TRUE(calls.empty()) << calls.front();
        EXPECT_TRUE(input) << "the player drives on";
        platform::SceneObject::Destroy(map_);
        // The pointers went with the map. Without this, events_[0] in the next round would still
        // be the destroyed event, as BuildMap adds to the end.
        events_.clear();
        Frames(1);
    }
}

TEST_F(EventFrameworkTest, AnEndBeforeTheEventCarArrivesBringsTheOwnCarBack) {
    BuildMap({EventStunt::BoxSmash});
    deferCar = true;
    controller_->MarkEventAsActive(events_[0], true);
    // Past the 0.2 second wait, so the event car has been asked for and its callback is parked in
    // pendingCar.
    RunFor(0.5);
    ASSERT_TRUE(pendingCar) << "the event car is on its way";
    controller_->EndEvent(true);
    EXPECT_FALSE(Called("own car")) << "nothing to swap back yet";
    calls.clear();
    // The callback outlives the event it was made for. It has to notice that the event is over and
    // ask for the own car instead of carrying on with the start.
    pendingCar();
    // An exact comparison: no other recorded hook may run on the late arrival.
    EXPECT_EQ(calls, std::vector<std::string>{"own car"}) << "the late event car goes again at once";
    EXPECT_FALSE(controller_->IsPlaying());
}

// The countdown runs on game time whatever the event car does: a car that arrives during it
// waits with its input off, one that arrives after it drives at once.
TEST_F(EventFrameworkTest, ALateEventCarDrivesOnceTheCountdownIsOver) {
    // A car arriving after 1 second is still inside the countdown and must wait. One arriving
    // after 5 seconds finds it over and gets its input at once.
    const struct {
        double arrivesAfter;
        bool drivesOnArrival;
    } cases[] = {{1.0, false}, {5.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrivesAfter);
        BuildMap({EventStunt::BoxSmash});
        deferCar = true;
        controller_->MarkEventAsActive(events_[0], true);
        RunFor(c.arrivesAfter);
        ASSERT_TRUE(pendingCar) << "the event car is on its way";
        pendingCar();
        // Cleared so that the ASSERT in the next round can pass only on a new request for a car.
        pendingCar = nullptr;
        EXPECT_EQ(input, c.drivesOnArrival);
        // Both cases are now well past the countdown, at 6 and 10 seconds after activation, so
        // they must end in the same state.
        RunFor(5.0);
        EXPECT_TRUE(controller_->IsPlaying());
        EXPECT_TRUE(input) << "the event is played with the input on";
        controller_->EndEvent(true);
        platform::SceneObject::Destroy(map_);
        events_.clear();
        Frames(1);
    }
}

TEST_F(EventFrameworkTest, ASecondEndIsNothing) {
    BuildMap({EventStunt::BoxSmash});
    Play(events_[0]);
    EndBy(events_[0], true);
    calls.clear();
    // The win has already cleared the current event, so this call finds nothing to end. It must
    // neither pay nor swap cars again.
    controller_->EndEvent(true);
    EXPECT_TRUE(calls.empty()) << "no second reward";
}

TEST_F(EventFrameworkTest, AWinPaysItsRewardInTheSameSaveAsItsCompletion) {
    BuildMap({EventStunt::BoxSmash});
    TestEvent* e = events_[0];
    // A known start makes the sum checkable: 50 plus the reward of 300 gives 350.
    SaveData::SetCoins(50);
    // Whatever commit the game might be killed after, the store holds the flag and the coins
    // together or neither.
    std::vector<std::pair<int, int>> stored;  // coins, flag at each commit
    // The observer reads Prefs and not SaveData, because the cached values may be ahead of what
    // has been committed.
    platform::Prefs::SetCommitObserver([&stored] {
        stored.emplace_back(platform::Prefs::GetInt("Coins"), platform::Prefs::GetInt("TestDone_e0"));
    });
    Play(e);
    EndBy(e, true);
    // The observer refers to the local list stored, so it has to be removed before the test
    // returns.
    platform::Prefs::SetCommitObserver({});
    EXPECT_EQ(SaveData::Coins(), 350);
    // Without a commit the loop below would pass without checking anything.
    ASSERT_FALSE(stored.empty());
    // The two conditions must agree: 350 coins with flag 0 fails, and so does 50 coins with flag
    // 1.
    for (const auto& [coins, flag] : stored) EXPECT_EQ(coins == 350, flag == 1) << coins << " with flag " << flag;
    EXPECT_EQ(stored.back(), std::make_pair(350, 1));
    EXPECT_EQ(platform::AnalyticsService::Earned("Coin"), 300.0);
}

TEST_F(EventFrameworkTest, BestTimeTakesTheFirstWinThenOnlyFasterOnes) {
    BuildMap({EventStunt::Sprint});
    TestEvent* e = events_[0];
    // A total of -1 second stands for "no time yet", so it must not be treated as a very fast run.
    EXPECT_EQ(e->PersonalBestTime().TotalSeconds(), -1.0);
    // 42.5 beats the missing time, 40.0 beats 42.5, and 45.0 is slower and leaves 40.0 in place.
    const struct {
        double elapsed;
        double bestAfter;
    } runs[] = {{42.5, 42.5}, {40.0, 40.0}, {45.0, 40.0}};
    for (const auto& r : runs) {
        const TimeSpan t = TimeSpan::FromSeconds(r.elapsed);
        if (UserEvents::IsNewBest(e->PersonalBestTime(), t)) e->SetPersonalBestTime(t);
        EXPECT_DOUBLE_EQ(e->PersonalBestTime().TotalSeconds(), r.bestAfter);
    }
    // A stored time of zero also counts as no time; otherwise no run could ever beat it.
    EXPECT_TRUE(UserEvents::IsNewBest(TimeSpan::FromSeconds(0.0), TimeSpan::FromSeconds(99.0)));
    // The reward screen hears of the last best set, until the event starts again.
    EXPECT_DOUBLE_EQ(e->NewBestSeconds(), 40.0);
    e->OnEventStart();
    EXPECT_DOUBLE_EQ(e->NewBestSeconds(), -1.0);
    SaveData::ResetAllCaches();
    // The time is saved as a float under "UserEventTime" plus the guid, here e0.
    EXPECT_FLOAT_EQ(platform::Prefs::GetFloat("UserEventTimee0", 0.0f), 40.0f);
}

TEST_F(EventFrameworkTest, NextUnplayedPrefersUncompletedThenAnyButThePrevious) {
    BuildMap({EventStunt::Sprint, EventStunt::BoxSmash, EventStunt::Sprint, EventStunt::Sprint});
    // With nothing completed, list order decides: e0 comes before the sprints e2 and e3, and e1 is
    // of another kind.
    EXPECT_EQ(controller_->GetNextUnplayedEvent(EventStunt::Sprint), events_[0]);
    events_[0]->SetCompleted(true);
    EXPECT_EQ(controller_->GetNextUnplayedEvent(EventStunt::Sprint), events_[2]);
    events_[2]->SetCompleted(true);
    events_[3]->SetCompleted(true);
    // Set by hand instead of playing the event. With the three sprints completed, the search falls
    // back to completed ones and skips e0, so e2 is next.
    controller_->previousEvent = platform::Ref<UserEvents>(events_[0]);
    EXPECT_EQ(controller_->GetNextUnplayedEvent(EventStunt::Sprint), events_[2]) << "completed, but not the one just played";
    // The map has no chase, so neither the first choice nor the fallback finds anything.
    EXPECT_EQ(controller_->GetNextUnplayedEvent(EventStunt::Chase), nullptr);
    EXPECT_EQ(controller_->GetNextUnplayedEvent(EventStunt::BoxSmash), events_[1]) << "not completed";
    events_[1]->SetCompleted(true);
    controller_->previousEvent = platform::Ref<UserEvents>(events_[1]);
    EXPECT_EQ(controller_->GetNextUnplayedEvent(EventStunt::BoxSmash), nullptr) << "the only box smash was just played";
}

TEST_F(EventFrameworkTest, CompletedSpeedTrapsHideAndOtherCompletedEventsStay) {
    // Written before the map is built, so the events are already completed when the controller
    // first looks at them.
    platform::Prefs::SetInt("TestDone_e0", 1);
    platform::Prefs::SetInt("TestDone_e1", 1);
    BuildMap({EventStunt::SpeedTrap, EventStunt::BoxSmash, EventStunt::SpeedTrap});
    EXPECT_FALSE(events_[0]->sceneObject().activeSelf());
    EXPECT_TRUE(events_[1]->sceneObject().activeSelf());
    EXPECT_TRUE(events_[2]->sceneObject().activeSelf());
    // The count comes from the saved flags of e0 and e1. No event has been played yet.
    EXPECT_EQ(SaveData::EventsCompleted(), 2);
    controller_->MarkEventAsActive(events_[1], true);
    EXPECT_FALSE(events_[2]->sceneObject().activeSelf()) << "others hide while one runs";
    RunFor(4.4);
    EndBy(events_[1], true);
    // The end brings the others back by the same rule as at the start: e2 returns, while the
    // completed trap e0 stays hidden.
    EXPECT_FALSE(events_[0]->sceneObject().activeSelf());
    EXPECT_TRUE(events_[1]->sceneObject().activeSelf());
    EXPECT_TRUE(events_[2]->sceneObject().activeSelf());
    EXPECT_TRUE(Called("reward 300")) << "a completed event pays again";
}

/// The kinds' save keys: a value that does not parse reads as the default.
TEST_F(EventFrameworkTest, KindsKeepTheirSaveKeysAndReadBadValuesAsDefaults) {
    struct Case {
        std::function<UserEvents*(platform::SceneObject&)> make;
        // The full key, prefix and guid "g". The odd spellings are part of the saved data:
        // changing one would make finished events read as not completed.
        const char* key;
        EventStunt kind;
        const char* category;  // analytics, or null
    };
    const Case cases[] = {
        {[](platform::SceneObject& o) { return o.AddComponent<BoxSmashEvent>(); }, "BoxSmashDone_g", EventStunt::BoxSmash, "StuntBoxSmash"},
        {[](platform::SceneObject& o) { return o.AddComponent<JumpRampEvent>(); }, "JumpRampeDone_g", EventStunt::RampJump, "StuntRampJump"},
        {[](platform::SceneObject& o) { return o.AddComponent<SprintEvent>(); }, "SprintDone_g", EventStunt::Sprint, "StuntSprint"},
        {[](platform::SceneObject& o) { return o.AddComponent<SpeedTrap>(); }, "SpeepTrapDone_g", EventStunt::SpeedTrap, nullptr},
        {[](platform::SceneObject& o) { return o.AddComponent<ChaseEvent>(); }, "ChaseDone_g", EventStunt::Chase, "StuntChase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The five kinds share the guid and with it the key "UserEventTimeg", so store and caches
        // are emptied before each one.
        platform::Prefs::DeleteAll();
        SaveData::ResetAllCaches();
        // Neither text is a number. Completed() has to answer false and the best time -1 instead
        // of failing on them.
        platform::Prefs::SetString(c.key, "yes");
        platform::Prefs::SetString("UserEventTimeg", "fast");
        platform::SceneObject* o = platform::SceneObject::Create("event");
        UserEvents* e = c.make(*o);
        e->guid = "g";
        EXPECT_EQ(e->Event(), c.kind);
        EXPECT_FALSE(e->Completed());
        EXPECT_EQ(e->PersonalBestTime().TotalSeconds(), -1.0);
        e->SetCompleted(true);
        EXPECT_EQ(platform::Prefs::GetInt(c.key, 0), 1);
        platform::AnalyticsService::Reset();
        e->OnEventStart();
        // A speed trap has no category of its own here, so its case checks that starting it sends
        // nothing under "SpeedCamera".
        EXPECT_EQ(platform::AnalyticsService::Count(c.category ? c.category : "SpeedCamera"), c.category ? 1 : 0);
        platform::SceneObject::Destroy(o);
    }
}

}  // namespace
}  // namespace torvalo::test
