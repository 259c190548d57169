// The sprint on a small course built the way the map builds it: gates live one at a time in
// order, the end and the win, the clock and the best time, respawns at the last gate (by trigger
// and by the reset button) and a gate's opening over one second.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/MapData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/DriftGate.h"
#include "events/EventHooks.h"
#include "events/RespawnCarDuringEvent.h"
#include "events/SprintEvent.h"
#include "events/SprintScene.h"
#include "events/UserEventController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using platform::Vec3;

/// A straight course along +x: gate i at x = 100 (i + 1), its respawn point 15 m before it.
MapSprint Course(int gates, bool canRespawn = true) {
    MapSprint s;
    for (int i = 0; i < gates; ++i) {
        MapGate g;
        // Gate 0 stands at x = 100, gate 1 at 200, and so on. The rotation of 90 degrees about y
        // goes with a course that runs along x.
        g.transform.position = {100.0f * float(i + 1), 2.5f, 0.0f};
        g.transform.rotation = {0.0f, 90.0f, 0.0f};
        // The full width of an open gate, which the last test measures against.
        g.scale = 8.5f;
        MapTransform spawn;
        // Gate 0 respawns at x = 85 and gate 1 at 185. The offset of 2 in z tells a respawn point
        // apart from both the gate and the start.
        spawn.position = {100.0f * float(i + 1) - 15.0f, 0.5f, 2.0f};
        g.carSpawnPos = spawn;
        s.gates.push_back(g);
    }
    MapVolume block;
    block.transform.position = {150.0f, 0.6f, 16.0f};
    block.size = {8.0f, 1.2f, 1.0f};
    s.blockers.push_back(block);
    // A copy of the block moved from z = 16 to z = 30, so it lies behind the block as seen from
    // the road.
    MapVolume respawn = block;
    respawn.transform.position.z = 30.0f;
    s.respawnTriggers.push_back(respawn);
    s.canRespawn = canRespawn;
    return s;
}

class SprintEventTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::AnalyticsService::Reset();
        EventHooks::Reset();
        // Keeps just the position. Tests read the list to see whether and where the car was put,
        // including the placement at the start when the event loads.
        EventHooks::placeCar = [this](const Vec3& at, const platform::Quat&) { placed.push_back(at); };
        EventHooks::playEventSound = [this] { ++chimes; };
        EventHooks::displayRewardScreen = [this](int, EventStunt) { ++rewards; };
        EventHooks::displayFailedScreen = [this] { ++failures; };
        player_ = platform::SceneObject::Create("PlayerCar");
        player_->tag = "Player";
        car_ = player_->AddComponent<platform::SphereCollider>();
    }
    void TearDown() override {
        // The table tests call TearDown after each case and gtest calls it once more at the end.
        // The null checks and the cleared pointers keep the second call from destroying the same
        // objects again.
        if (map_) platform::SceneObject::Destroy(map_);
        if (player_) platform::SceneObject::Destroy(player_);
        map_ = player_ = nullptr;
        Frames(1);
        EventHooks::Reset();
        TempData::Reset();
        platform::Prefs::Close();
    }

    /// A map holding one sprint over the course, started by its controller.
    void BuildSprint(const MapSprint& course) {
        map_ = platform::SceneObject::Create("Map");
        map_->SetActive(false);
        controller_ = map_->AddComponent<UserEventController>();
        platform::SceneObject* o = platform::SceneObject::Create("sprint", &map_->transform());
        // The test never assigns hightlightArea itself, so this child and the spawn point are
        // created before the scene is built.
        platform::SceneObject::Create("HighlightArea", &o->transform());
        platform::SceneObject* spawn = platform::SceneObject::Create("SpawnPosition", &o->transform());
        // The x of -20 lies before the first gate, so a car placed at the start cannot be mistaken
        // for one placed at a gate.
        spawn->transform().SetPosition({-20.0f, 0.5f, 0.0f});
        sprint_ = o->AddComponent<SprintEvent>();
        // A new guid for each build, so a second sprint in the same test does not read the
        // completion or best time saved by the first.
        sprint_->guid = "sprint" + std::to_string(builds_++);
        sprint_->spawnPosition = &spawn->transform();
        // The course must be in place before Build runs, as Build makes the gates, blockers and
        // respawn triggers from it.
        sprint_->placement = course;
        SprintScene::Build(*o, *sprint_);
        controller_->allUserEvents.emplace_back(sprint_);
        // Activated last, when the sprint is complete and in the controller's list.
        map_->SetActive(true);
        Frames(1);
    }
    void Play() {
        controller_->MarkEventAsActive(sprint_, true);
        // Long enough for the countdown to end; the clock may already have run for a moment when
        // this returns.
        RunFor(4.4);
        ASSERT_TRUE(controller_->IsPlaying());
    }
    /// The player's car drives into gate i.
    void Enter(int gate) { sprint_->gates[std::size_t(gate)]->OnTriggerEnter(*car_); }
    // Returns the ids of the active gates, which count from 0. During a sprint this should be at
    // most one.
    std::vector<int> LiveGates() const {
        std::vector<int> live;
        for (const auto& g : sprint_->gates)
            if (g->sceneObject().activeSelf()) live.push_back(g->id);
        return live;
    }

    TempDir dir_;
    platform::SceneObject* map_ = nullptr;
    platform::SceneObject* player_ = nullptr;
    platform::SphereCollider* car_ = nullptr;
    UserEventController* controller_ = nullptr;
    SprintEvent* sprint_ = nullptr;
    std::vector<Vec3> placed;
    int chimes = 0, rewards = 0, failures = 0, builds_ = 0;
};

TEST_F(SprintEventTest, IdleSprintShowsOnlyItsStartAndLoadingOpensTheFirstGate) {
    BuildSprint(Course(3));
    EXPECT_TRUE(LiveGates().empty());
    EXPECT_FALSE(sprint_->blocker[0]->activeSelf());
    EXPECT_TRUE(sprint_->hightlightArea->activeSelf());
    controller_->MarkEventAsActive(sprint_, true);
    // The wait before loading is over but the countdown is not, so the first gate is already up
    // while the car still stands at the start.
    RunFor(0.3);
    EXPECT_EQ(LiveGates(), std::vector<int>{0});
    EXPECT_TRUE(sprint_->blocker[0]->activeSelf());
    EXPECT_FALSE(sprint_->hightlightArea->activeSelf());
    ASSERT_FALSE(placed.empty()) << "the event car is stopped at the start";
    // This is the spawn position set in BuildSprint.
    EXPECT_EQ(placed.back(), Vec3(-20.0f, 0.5f, 0.0f));
}

// Gates entered in the listed order: only the next one counts, and only it is live after.
TEST_F(SprintEventTest, GatesCountOnlyInOrder) {
    struct Case {
        const char* name;
        int gates;
        std::vector<int> entries;
        // The gate expected next, which is also the number of gates passed in order. After the
        // last gate it equals the gate count.
        int index;
        std::vector<int> live;
        int chimes;
        bool ended;
    };
    // In {2, 1} neither gate is the next one, so the index stays 0. In {0, 0, 1} the second 0 is
    // ignored, giving index 2 and two chimes. In {0, 2} the sprint still waits for gate 1.
    const Case cases[] = {
        {"one gate ends and wins", 1, {0}, 1, {}, 1, true},
        {"a later gate first is ignored", 3, {2, 1}, 0, {0}, 0, false},
        {"in order, then a gate again", 3, {0, 0, 1}, 2, {2}, 2, false},
        {"skipping the middle gate", 3, {0, 2}, 1, {1}, 1, false},
        {"all three in order", 3, {0, 1, 2}, 3, {}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // These counters live in the fixture and are not reset by SetUp, so each case has to clear
        // them.
        chimes = rewards = failures = 0;
        BuildSprint(Course(c.gates));
        Play();
        for (int g : c.entries) {
            // A gate that is not live has no trigger in the world; entering the live one hides it.
            if (sprint_->gates[std::size_t(g)]->sceneObject().activeSelf()) Enter(g);
            else EXPECT_FALSE(sprint_->UpdateGateIndex(g));
        }
        EXPECT_EQ(sprint_->CurrentGateIndex(), c.index);
        EXPECT_EQ(LiveGates(), c.live);
        EXPECT_EQ(chimes, c.chimes);
        // The last gate only moves the index. The controller notices the end on its next frame and
        // then shows the reward.
        Frames(1);
        EXPECT_EQ(controller_->IsInEvent(), !c.ended);
        EXPECT_EQ(rewards, c.ended ? 1 : 0);
        EXPECT_EQ(failures, 0);
        if (c.ended) {
            EXPECT_TRUE(sprint_->Completed());
            // After the win the course folds away and the start marker returns, the same picture
            // as before the sprint.
            EXPECT_TRUE(LiveGates().empty());
            EXPECT_FALSE(sprint_->blocker[0]->activeSelf());
            EXPECT_TRUE(sprint_->hightlightArea->activeSelf());
            EXPECT_EQ(platform::AnalyticsService::Last("StuntSprint"), "action=pass");
        }
        TearDown();
    }
}

TEST_F(SprintEventTest, TheClockRunsWhilePlayingAndAFasterWinSetsTheBest) {
    BuildSprint(Course(1));
    // A best of 1 second lets the first run of over 2 seconds lose against it and the second,
    // shorter run win.
    sprint_->SetPersonalBestTime(platform::TimeSpan::FromSeconds(1.0));
    Play();
    // The clock starts when the countdown ends, a little before Play returns, so the test measures
    // the difference and not the total.
    const float start = sprint_->CurrentTime();
    RunFor(2.0);
    EXPECT_NEAR(sprint_->CurrentTime() - start, 2.0, 0.01);
    // Paused frames do not count.
    TempData::gamePaused = true;
    RunFor(1.0);
    TempData::gamePaused = false;
    EXPECT_NEAR(sprint_->CurrentTime() - start, 2.0, 0.01);
    Enter(0);
    Frames(1);
    EXPECT_DOUBLE_EQ(sprint_->PersonalBestTime().TotalSeconds(), 1.0) << "a slower win keeps the best";

    Play();
    // With the moment left over from Play this stays under 1 second, provided the clock started
    // again from zero.
    RunFor(0.5);
    Enter(0);
    Frames(1);
    EXPECT_LT(sprint_->CurrentTime(), 1.0f);
    // The clock is a float and the saved time a TimeSpan, so they are compared with a small
    // tolerance.
    EXPECT_NEAR(sprint_->PersonalBestTime().TotalSeconds(), sprint_->CurrentTime(), 1e-4) << "a faster win is the new best";
}

TEST_F(SprintEventTest, RespawnPutsTheCarAtTheLastGatePassedOrAtTheStart) {
    struct Case {
        const char* name;
        bool canRespawn;
        int passed;
        std::optional<Vec3> at;
    };
    // Passing two gates means entering gates 0 and 1. The last one passed stands at x = 200, and
    // its point 15 m before it is at 185.
    const Case cases[] = {
        {"before any gate: the start", true, 0, Vec3(-20.0f, 0.5f, 0.0f)},
        {"after gate 2: gate 2's point", true, 2, Vec3(185.0f, 0.5f, 2.0f)},
        {"respawning off: nowhere", false, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BuildSprint(Course(3, c.canRespawn));
        Play();
        for (int g = 0; g < c.passed; ++g) Enter(g);
        // Loading the event has already placed the car at the start. That entry must go, or the
        // size check below would count it.
        placed.clear();
        // The respawn trigger behind the road block.
        sprint_->respawnTriggers[0]->GetComponent<RespawnCarDuringEvent>()->OnTriggerEnter(*car_);
        if (c.at) {
            ASSERT_EQ(placed.size(), 1u);
            EXPECT_EQ(placed[0], *c.at);
        } else {
            EXPECT_TRUE(placed.empty());
        }
        // The reset button does the same when respawning is allowed, and leaves the usual reset otherwise.
        placed.clear();
        // HandlesReset both answers and acts: it returns true after taking over the reset, and
        // false to leave it to the usual one, in which case the car is not placed.
        EXPECT_EQ(sprint_->HandlesReset(), c.canRespawn);
        EXPECT_EQ(placed.size(), c.at ? 1u : 0u);
        TearDown();
    }
}

TEST_F(SprintEventTest, RespawnTriggersDoNothingOutsideASprint) {
    // Built but not played, so the trigger exists while the controller has no current event to
    // respawn in.
    BuildSprint(Course(2));
    auto* trigger = sprint_->respawnTriggers[0]->GetComponent<RespawnCarDuringEvent>();
    trigger->OnTriggerEnter(*car_);
    EXPECT_TRUE(placed.empty()) << "no event is current";
}

TEST_F(SprintEventTest, AGateWidensFromNothingToFullWidthInOneSecond) {
    BuildSprint(Course(2));
    Play();
    // Passing gate 0 makes gate 1 live and starts its opening.
    Enter(0);
    const platform::Transform& gate = sprint_->gates[1]->transform();
    Frames(1);
    // One frame in, the width is still under a tenth of 8.5, while the height is full from the
    // beginning; only x is animated.
    EXPECT_LT(gate.localScale().x, 8.5f * 0.1f);
    EXPECT_FLOAT_EQ(gate.localScale().y, 8.5f);
    RunFor(0.5);
    // Halfway through the second the width is about half of 8.5, or 4.25. The margin of 5 percent
    // allows for the extra frame above.
    EXPECT_NEAR(gate.localScale().x, 8.5f * 0.5f, 8.5f * 0.05f);
    RunFor(0.6);
    // A little over 1.1 seconds have passed, so the width must have stopped at exactly 8.5 and not
    // grown beyond it.
    EXPECT_FLOAT_EQ(gate.localScale().x, 8.5f);
}

}  // namespace
}  // namespace torvalo::test
