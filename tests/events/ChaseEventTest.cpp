// The chase with a real getaway car on hand-laid roads: the offer and its release by the chase
// area, a getaway car that cannot be made, the criteria (both limits in one frame is a win), the
// easing (0.4 of the chase speed, the failures cap of 25 %), the arrow's heading, and a route road
// that disappears mid-chase.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/ChaseEvent.h"
#include "events/ChaseNodePositions.h"
#include "events/EventHooks.h"
#include "events/EventsScene.h"
#include "events/UserEventController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "support/TempDir.h"
#include "traffic/NavigationCar.h"
#include "traffic/TrafficCarFixture.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using Zebrik::Traffic::NavigationCar;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::RoadPoint;

// Runs real events and traffic code, while the hooks to screens and scene are replaced by lambdas
// that write into the fields below, where the tests read them.
class ChaseEventTest : public TrafficCarFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::AnalyticsService::Reset();
        UserEventController::hideUIOverlayOnEnd = true;
        // The game's own wiring of the traffic's questions about the chase, then recorders.
        EventsScene::WireHooks();
        // This has to come after the wiring and before the recorders; any later and it would
        // remove them.
        EventHooks::Reset();
        EventHooks::playerCar = [this] { return &playerObject->transform(); };
        EventHooks::placeCar = [this](const Vec3& at, const platform::Quat& r) {
            playerObject->transform().SetPositionAndRotation(at, r);
        };
        // With makeCar false the request yields null, which is how a test makes the getaway car
        // unavailable.
        EventHooks::takeNavCar = [this] { return makeCar ? controller->GetNavCar() : nullptr; };
        EventHooks::showTraffic = [this](bool show) { traffic = show; };
        EventHooks::chaseProposal = [this](bool show, ChaseEvent*) { proposal = show; };
        EventHooks::chaseArrow = [this](bool show) { arrow = show; };
        EventHooks::chaseArrowHeading = [this](float h) { heading = h; };
        EventHooks::overlayEventPlayScreen = [this](bool show, EventStunt, bool) { overlay = show; };
        EventHooks::displayRewardScreen = [this](int, EventStunt) { result = "won"; };
        EventHooks::displayFailedScreen = [this] { result = "lost"; };
        // The sink copies each line because it receives just a view. Its id is kept so that
        // TearDown can remove it.
        logSink_ = platform::Log::AddSink([this](platform::LogLevel, std::string_view line) { log.emplace_back(line); });

        playerObject->tag = "Player";
        // This collider is what the tests pass to the trigger methods in place of a real physics
        // contact.
        playerCollider_ = playerObject->AddComponent<platform::SphereCollider>();
        first_ = MakeRoad("first", {0, 0, 0}, {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}});
        // Placed at z 210, 10 m past the last node of the first road at z 200. The route has to
        // bridge that gap.
        second_ = MakeRoad("second", {0, 0, 210}, {{0, 0, 0}, {0, 0, 150}, {0, 0, 300}});
    }
    // The sink and the hooks capture this fixture, and they are global, so they are removed before
    // it is destroyed.
    void TearDown() override {
        platform::Log::RemoveSink(logSink_);
        EventHooks::Reset();
        Zebrik::Traffic::TrafficHooks::Reset();
        TempData::Reset();
        platform::Prefs::Close();
    }

    /// A chase at the start of the first road: the getaway car waits just before its first node,
    /// the player 30 m behind it, in a 60 m chase area.
    void BuildChase(float duration = 60.0f) {
        map_ = platform::SceneObject::Create("Map");
        // The map stays inactive while it is put together and is switched on once the fields of
        // the chase are filled in, so the components start with complete data. The single frame
        // afterwards lets them start.
        map_->SetActive(false);
        events_ = map_->AddComponent<UserEventController>();
        platform::SceneObject* o = platform::SceneObject::Create("chase", &map_->transform());
        platform::SceneObject* spawn = platform::SceneObject::Create("SpawnPosition", &o->transform());
        spawn->transform().SetPosition({1.5f, 0.5f, -32.0f});
        platform::SceneObject* drop = platform::SceneObject::Create("CarDropPos", &o->transform());
        drop->transform().SetPosition({1.5f, 0.5f, -2.0f});
        platform::SceneObject* area = platform::SceneObject::Create("Area0", &o->transform());
        area->transform().SetPosition({0.0f, 0.0f, -10.0f});
        auto* box = area->AddComponent<platform::BoxCollider>();
        // Centred at z -10 and 60 m deep, the area reaches from z -40 to z 20. It holds both the
        // waiting player at -32 and the getaway car at -2.
        box->SetSize({60, 10, 60});
        box->SetTrigger(true);
        chase_ = o->AddComponent<ChaseEvent>();
        chase_->guid = "chase";
        chase_->spawnPosition = &spawn->transform();
        chase_->carDropPos = &drop->transform();
        chase_->colliders.emplace_back(box);
        chase_->eventDuration = duration;
        // The route is driven in this order.
        chase_->roadPoints = {RoadPoint{first_, true, false}, RoadPoint{second_, true, false}};
        events_->allUserEvents.emplace_back(chase_);
        map_->SetActive(true);
        Frames(1);
        playerObject->transform().SetPosition({1.5f, 0.5f, -32.0f});
    }
    // Accepts the offer and waits out the countdown: entering loads the getaway car, and marking
    // the event active starts it. The order matters, since the chase needs its car. A failed
    // assertion here leaves this helper, not the calling test.
    void Play() {
        chase_->OnEventEnter();
        events_->MarkEventAsActive(chase_, true);
        RunFor(4.4);
        ASSERT_TRUE(events_->IsPlaying());
    }
    // Null when the chase holds no car, as before an offer and after an end.
    NavigationCar* Chased() const { return chase_->navCar.Get(); }
    // Counts the lines containing the text; each match adds 1.
    int Logged(const std::string& what) const {
        int n = 0;
        for (const auto& l : log) n += l.find(what) != std::string::npos;
        return n;
    }

    TempDir dir_;
    platform::SceneObject* map_ = nullptr;
    UserEventController* events_ = nullptr;
    ChaseEvent* chase_ = nullptr;
    Road* first_ = nullptr;
    Road* second_ = nullptr;
    platform::SphereCollider* playerCollider_ = nullptr;
    std::vector<std::string> log;
    std::string result = "none";
    // traffic starts as true because an offer is expected to switch it off, while the other
    // displays start hidden.
    bool makeCar = true, traffic = true, proposal = false, arrow = false, overlay = false;
    // Headings run from 0 to 360, so -1 shows that no heading has been sent.
    float heading = -1.0f;
    std::uint64_t logSink_ = 0;
};

TEST_F(ChaseEventTest, DrivingInParksTheGetawayCarAndLeavingTheAreaLetsItGo) {
    BuildChase();
    TempData::withTraffic = true;
    chase_->OnTriggerEnter(*playerCollider_);
    ASSERT_NE(Chased(), nullptr);
    EXPECT_TRUE(chase_->IsLoadedIn());
    EXPECT_TRUE(proposal);
    EXPECT_FALSE(traffic) << "the traffic clears for the offer";
    EXPECT_TRUE(Chased()->sceneObject().activeSelf());
    EXPECT_TRUE(Near(Chased()->transform().position(), {1.5f, 2.5f, -2.0f})) << "2 m over its drop point";

    // Out of the start's trigger but still in the chase area: the offer stays.
    chase_->OnTriggerExit(*playerCollider_);
    EXPECT_TRUE(chase_->IsLoadedIn());
    EXPECT_TRUE(Chased()->sceneObject().activeSelf());
    // Declining in the area closes nothing of the chase either.
    chase_->OnEventExit();
    EXPECT_TRUE(chase_->IsLoadedIn());

    playerObject->transform().SetPosition({0, 0.5f, -200});
    // The same call as before with a different result: at z -200 the player is outside the area,
    // so now the chase lets go.
    chase_->OnEventExit();
    EXPECT_FALSE(chase_->IsLoadedIn());
    EXPECT_FALSE(proposal);
    EXPECT_TRUE(traffic);
    // The car is switched off but still held by the chase, which is why it can be asked for its
    // state here.
    EXPECT_FALSE(Chased()->sceneObject().activeSelf());
}

// The own car comes back inside the start after an end: that is no entry; leaving and driving
// in again is.
TEST_F(ChaseEventTest, AChaseEndedInsideItsStartIsOfferedAgainOnlyOnceTheCarHasLeftAndComeBack) {
    struct Case {
        const char* name;
        double playFor;  // s after the activation before the end from the pause menu
    };
    // One second falls within the countdown and five seconds lie past the 4.4 that Play() waits,
    // so both phases of the event are ended.
    for (const Case& c : {Case{"ended during its countdown", 1.0}, Case{"ended while played", 5.0}}) {
        SCOPED_TRACE(c.name);
        BuildChase();
        // A start trigger around the spawn point, from z -37 to z -27. The inside position lies at
        // its centre and the outside one far beyond both it and the chase area.
        auto* start = chase_->sceneObject().AddComponent<platform::BoxCollider>();
        start->SetTrigger(true);
        start->SetCenter({1.5f, 0.5f, -32.0f});
        start->SetSize({10.0f, 4.0f, 10.0f});
        const Vec3 inside{1.5f, 0.5f, -32.0f}, outside{1.5f, 0.5f, -120.0f};
        chase_->OnTriggerEnter(*playerCollider_);
        events_->MarkEventAsActive(chase_, true);
        RunFor(c.playFor);
        playerObject->transform().SetPosition(inside);
        events_->EndEvent(true);
        ASSERT_FALSE(events_->IsInEvent());
        // Two entries half a second apart: the block must not be used up by the first of them, nor
        // run out with time.
        for (int i = 0; i < 2; ++i) {
            chase_->OnTriggerEnter(*playerCollider_);
            EXPECT_FALSE(chase_->IsLoadedIn());
            EXPECT_FALSE(proposal);
            EXPECT_EQ(Chased(), nullptr);
            RunFor(0.5);
        }
        playerObject->transform().SetPosition(outside);
        Frames(1);
        // Leaving is what lifts the block. The car is moved out first, so position and trigger
        // event agree.
        chase_->OnTriggerExit(*playerCollider_);
        EXPECT_FALSE(chase_->WaitingForTheCarToLeave());
        playerObject->transform().SetPosition(inside);
        chase_->OnTriggerEnter(*playerCollider_);
        EXPECT_TRUE(chase_->IsLoadedIn()) << "driven in again";
        EXPECT_TRUE(proposal);
        // The frame lets the destruction take effect before the next case builds its own map. The
        // proposal flag is still true from this case and would spoil the next one's checks.
        platform::SceneObject::Destroy(map_);
        Frames(1);
        proposal = false;
    }
}

TEST_F(ChaseEventTest, AGetawayCarThatCannotBeMadeIsNotOfferedAndSaysSoOnce) {
    BuildChase();
    makeCar = false;
    chase_->OnTriggerEnter(*playerCollider_);
    // Leaving and entering again makes a second failed attempt, which must not log a second
    // message.
    chase_->OnTriggerExit(*playerCollider_);
    chase_->OnTriggerEnter(*playerCollider_);
    EXPECT_FALSE(chase_->IsLoadedIn());
    EXPECT_FALSE(proposal);
    EXPECT_TRUE(traffic) << "nothing was cleared for an offer that never came";
    EXPECT_EQ(Logged("Chase chase: the getaway car cannot be made"), 1);
}

// One playing frame after setting the time left and the gap: what the chase ends as.
TEST_F(ChaseEventTest, EndsWhenTimeRunsOutOrTheGapPassesAHundredMetres) {
    struct Case {
        const char* name;
        float timeLeft;
        float gap;
        const char* result;
    };
    // The limit is strict: 100 m continues and 100.5 m loses. A time of 0.001 s is shorter than a
    // frame, so it runs out in the one that follows; at 130 m both limits are passed and the time
    // decides, giving a win.
    const Case cases[] = {
        {"time left, close", 5.0f, 50.0f, "none"},
        {"exactly 100 m is still on", 5.0f, 100.0f, "none"},
        {"past 100 m is lost", 5.0f, 100.5f, "lost"},
        {"time up is won", 0.001f, 50.0f, "won"},
        {"time up and past 100 m in the same frame is won", 0.001f, 130.0f, "won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result = "none";
        BuildChase();
        Play();
        // Set after Play(), because the chase fills in its own time when it begins.
        chase_->SetCurrentTime(c.timeLeft);
        // Both cars held still for the frame: the getaway car parked at the gap behind the player.
        Chased()->myRigidbody->SetIsKinematic(true);
        const Vec3 at = Chased()->transform().position();
        // The offset is along z alone, so the distance between the two equals the gap.
        playerObject->transform().SetPosition(at - Vec3(0, 0, c.gap));
        Frames(1);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(events_->IsInEvent(), std::string(c.result) == "none");
        if (std::string(c.result) != "none") {
            EXPECT_FALSE(overlay) << "the chase hides its own overlay";
            EXPECT_FALSE(arrow);
            EXPECT_EQ(Chased(), nullptr);
            // A loss adds one to the failures that later slow the getaway car; a win from zero
            // leaves zero.
            EXPECT_EQ(TempData::numOfFailedEventAttempts, std::string(c.result) == "lost" ? 1 : 0);
        }
        platform::SceneObject::Destroy(map_);
        Frames(1);
        // The count is static and would carry over into the next case.
        TempData::numOfFailedEventAttempts = 0;
    }
}

TEST_F(ChaseEventTest, TheGetawayCarEasesOffBehindOrFacingAwayAndFailuresCapAtAQuarter) {
    // Two separate reasons to slow down: a gap above 45 m, with 45 itself not enough, or
    // directions that oppose each other, whatever the gap. The last pair is at right angles, with
    // a dot product of 0, and does not count.
    EXPECT_FALSE(ChaseEvent::ShouldSlowDown({0, 0, 1}, {0, 0, 1}, 45.0f));
    EXPECT_TRUE(ChaseEvent::ShouldSlowDown({0, 0, 1}, {0, 0, 1}, 45.5f));
    EXPECT_TRUE(ChaseEvent::ShouldSlowDown({0, 0, -1}, {0.1f, 0, 1}, 10.0f));
    EXPECT_FALSE(ChaseEvent::ShouldSlowDown({1, 0, 0}, {0, 0, 1}, 10.0f)) << "side on is not apart";

    BuildChase();
    chase_->OnEventEnter();
    events_->MarkEventAsActive(chase_, true);
    RunFor(0.5);
    NavigationCar* car = Chased();
    ASSERT_NE(car, nullptr);
    ASSERT_FLOAT_EQ(car->carSetting.limitSpeed, 55.0f) << "the getaway car's own limit";
    struct Case {
        int failures;
        bool easy;
        float limit;
    };
    // The chase speed is 80 % of the car's own limit: 55 * 0.8 = 44.
    const float chaseSpeed = 55.0f * 0.8f;
    // Each failure takes off 5 %, up to 25 %: one gives 41.8, five give 33, and nine still give
    // 33. Easing multiplies what is left by 0.4, so 44 becomes 17.6 and 33 becomes 13.2.
    const Case cases[] = {
        {0, false, chaseSpeed},         {0, true, chaseSpeed * 0.4f},   {1, false, chaseSpeed * 0.95f},
        {5, false, chaseSpeed * 0.75f}, {9, false, chaseSpeed * 0.75f}, {9, true, chaseSpeed * 0.75f * 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.failures) + (c.easy ? " failures, easing" : " failures"));
        // No frame runs between these changes and the question, so the limit has to be worked out
        // when asked and not kept from before.
        TempData::numOfFailedEventAttempts = c.failures;
        chase_->EasyModeSlowDown = c.easy;
        EXPECT_NEAR(car->SpeedLimit(), c.limit, 1e-3f);
    }
}

TEST_F(ChaseEventTest, TheArrowPointsAtTheGetawayCarAndTheGapIsMeasuredEachFrame) {
    // Degrees from +z turning towards +x, in the range from 0 up to 360: a target on the -x side
    // gives 270, not -90.
    EXPECT_FLOAT_EQ(ChaseEvent::HeadingTo({0, 0, 0}, {0, 0, 10}), 0.0f);
    EXPECT_FLOAT_EQ(ChaseEvent::HeadingTo({0, 0, 0}, {10, 0, 0}), 90.0f);
    EXPECT_FLOAT_EQ(ChaseEvent::HeadingTo({0, 0, 0}, {0, 0, -10}), 180.0f);
    EXPECT_FLOAT_EQ(ChaseEvent::HeadingTo({0, 0, 0}, {-10, 0, 0}), 270.0f);

    BuildChase();
    Play();
    EXPECT_TRUE(arrow);
    // From z -32 to z -2. The tolerance leaves room for the car having just begun to move.
    EXPECT_NEAR(chase_->distance, 30.0f, 1.0f) << "the player waits 30 m behind";
    EXPECT_NEAR(heading, 0.0f, 2.0f);
    RunFor(4.0);
    EXPECT_GT(Chased()->transform().position().z, 15.0f) << "it drove off up the road";
    // The player stands still while the car drives, so the gap must have been refreshed. Half a
    // metre allows for movement after the measurement within the same frame.
    EXPECT_NEAR(chase_->distance, glm::distance(playerObject->transform().position(), Chased()->transform().position()), 0.5f);
    EXPECT_LT(chase_->CurrentTime(), 56.0f);
}

TEST_F(ChaseEventTest, TheChaseSetsUpOnTheEventCarOnceItHasArrived) {
    std::function<void()> arrive;
    // The callback is stored instead of being run, so the test chooses when the event car arrives.
    EventHooks::swapToEventCar = [&arrive](std::function<void()> arrived) { arrive = std::move(arrived); };
    BuildChase();
    chase_->OnEventEnter();
    events_->MarkEventAsActive(chase_, true);
    RunFor(1.0);
    // Calling an empty std::function throws, so this is checked before arrive() is used.
    ASSERT_TRUE(arrive) << "the event car was asked for";
    // A second has passed, yet the chase must not set up: the swap is still pending and the offer
    // stays on screen.
    EXPECT_FALSE(arrow) << "the own car is still the current one";
    EXPECT_TRUE(proposal);
    arrive();
    Frames(2);
    EXPECT_TRUE(arrow);
    EXPECT_FALSE(proposal);
    // The time is still full two frames after the arrival, since the countdown comes before the
    // timer.
    EXPECT_FLOAT_EQ(chase_->CurrentTime(), 60.0f);
    EXPECT_EQ(Chased()->currentRoad.Get(), first_) << "on its route";
}

TEST_F(ChaseEventTest, ARouteRoadRemovedMidChaseStopsTheGetawayCar) {
    BuildChase(20.0f);
    Play();
    // The route still lists this road when it is destroyed, so the chase has to cope with an entry
    // whose road has gone.
    platform::SceneObject::Destroy(&second_->sceneObject());
    // The player keeps up, 20 m behind, while the getaway car runs out of road.
    float furthest = 0.0f;
    // The frame limit of 1500, or 25 s at 60 frames a second, exceeds the 20 s chase, so the loop
    // ends even if the event does not.
    for (int f = 0; f < 60 * 25 && events_->IsInEvent(); ++f) {
        // The car is fetched anew each frame because the chase gives it up when it ends.
        if (NavigationCar* car = Chased()) {
            furthest = std::max(furthest, car->transform().position().z);
            // At 20 m the player is well inside the 100 m limit, so the chase can only end by
            // time.
            playerObject->transform().SetPosition(car->transform().position() - Vec3(0, 0, 20));
        }
        Frames(1);
    }
    EXPECT_GT(furthest, 100.0f) << "it drove its first road";
    // The second road began at z 210; the remaining 20 m leave room for the car to come to a stop.
    EXPECT_LT(furthest, 230.0f) << "and went no further than where the second began";
    EXPECT_FALSE(events_->IsInEvent());
    EXPECT_EQ(result, "won") << "kept up with a car that stopped";
}

class ChaseNodePositionsTest : public RuntimeFixture {};

TEST_F(ChaseNodePositionsTest, SetUpCachesThePointAndDrawsItsSpeedOnce) {
    // The speed is drawn at random, so many nodes are tried; one draw would say little about the
    // range.
    for (int i = 0; i < 200; ++i) {
        platform::SceneObject* o = platform::SceneObject::Create("node");
        o->transform().SetPosition({1.0f, 2.0f, float(i)});
        auto* node = o->AddComponent<ChaseNodePositions>();
        node->SetUp(nullptr);
        const float drawn = node->calculatedSpeed;
        EXPECT_GE(drawn, 5.0f);
        EXPECT_LE(drawn, 99.0f);
        // The speed is a whole number although it is held as a float.
        EXPECT_EQ(drawn, std::floor(drawn));
        EXPECT_EQ(node->CachedPosition(), Vec3(1.0f, 2.0f, float(i)));
        // A repeated set-up must keep the first draw, otherwise the speed at a node could change
        // during a chase.
        node->SetUp(nullptr);
        EXPECT_EQ(node->calculatedSpeed, drawn) << "drawn once";
        platform::SceneObject::Destroy(o);
    }
}

}  // namespace
}  // namespace torvalo::test
