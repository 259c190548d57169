// Speed cameras on a small map: one measurement per entry at twice RealisticSpeed, a pass at or
// above the target pays at once and saves the pay with the completion, a slower pass only tells
// the HUD, what analytics hears ("count" rounded down), and a completed camera gone for good.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/EventHooks.h"
#include "events/SpeedTrap.h"
#include "events/UserEventController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/WorldLabel.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

class SpeedTrapTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::AnalyticsService::Reset();
        EventHooks::Reset();
        // The camera has hooks of its own beside EventHooks. Both sets are static and capture this
        // fixture, so both are reset here and in TearDown.
        SpeedTrap::ResetHooks();
        // Reads the member at the moment of measuring, so a test sets speed first and then drives
        // in.
        SpeedTrap::realisticSpeed = [this] { return speed; };
        // std::to_string prints a float with six decimals, which is why the expected texts read
        // "60.000000".
        SpeedTrap::displaySpeedTrapMenu = [this](float measured, int reward) {
            calls.push_back("menu " + std::to_string(measured) + " " + std::to_string(reward));
        };
        SpeedTrap::displaySpeedTrapFailed = [this](float measured, float target) {
            calls.push_back("failed " + std::to_string(measured) + " " + std::to_string(target));
        };
        SpeedTrap::playShutter = [this] { ++clicks; };
        EventHooks::cameraFlash = [this] { ++flashes; };
        EventHooks::playEventCompleteSound = [this] { calls.push_back("complete sound"); };
        car_ = platform::SceneObject::Create("PlayerCar");
        car_->tag = "Player";
        carCollider_ = car_->AddComponent<platform::SphereCollider>();
    }
    void TearDown() override {
        SpeedTrap::ResetHooks();
        EventHooks::Reset();
        TempData::Reset();
        platform::Prefs::Close();
    }

    /// A map with a controller over two cameras with targets 60 and 80.
    void BuildMap() {
        map_ = platform::SceneObject::Create("Map");
        // Inactive until targets, labels and lists are filled in, so that activation finds
        // complete cameras and the labels can show their targets.
        map_->SetActive(false);
        controller_ = map_->AddComponent<UserEventController>();
        auto* list = map_->AddComponent<SpeedTrapController>();
        for (int i = 0; i < 2; ++i) {
            platform::SceneObject* o = platform::SceneObject::Create("trap" + std::to_string(i), &map_->transform());
            // Added before the SpeedTrap, which is expected to find this box as its own collider.
            o->AddComponent<platform::BoxCollider>()->SetTrigger(true);
            auto* trap = o->AddComponent<SpeedTrap>();
            trap->guid = "t" + std::to_string(i);
            trap->targetSpeed = 60 + 20 * i;
            // Counts from 1 and appears as "value" in analytics, so the camera with guid t1
            // reports value=2.
            trap->cameraIndex = i + 1;
            for (const char* face : {"front", "back"}) {
                auto* label = platform::SceneObject::Create(face, &o->transform())->AddComponent<platform::ui::WorldLabel>();
                (std::string(face) == "front" ? trap->targetSpeedText : trap->targetSpeedTextBackwards) =
                    platform::Ref<platform::ui::WorldLabel>(label);
            }
            traps_.push_back(trap);
            // Each camera goes into the controller's events and into the separate list of speed
            // traps.
            controller_->allUserEvents.emplace_back(trap);
            list->speedTrapsList.emplace_back(trap);
        }
        map_->SetActive(true);
        Frames(1);
    }
    // One full pass through the trigger. The exit is included to show that it does not measure a
    // second time.
    void DriveThrough(SpeedTrap* trap, float realistic) {
        speed = realistic;
        trap->OnTriggerEnter(*carCollider_);
        trap->OnTriggerExit(*carCollider_);
    }

    TempDir dir_;
    platform::SceneObject* map_ = nullptr;
    platform::SceneObject* car_ = nullptr;
    platform::SphereCollider* carCollider_ = nullptr;
    UserEventController* controller_ = nullptr;
    std::vector<SpeedTrap*> traps_;
    std::vector<std::string> calls;
    float speed = 0.0f;
    int clicks = 0, flashes = 0;
};

TEST_F(SpeedTrapTest, OneMeasurementPerEntryPaysAtOrAboveTheTarget) {
    struct Case {
        const char* name;
        float realistic;  // RealisticSpeed; the camera measures twice this
        bool pass;
        const char* analytics;
        const char* call;
    };
    // The target is 60 and the measured speed is doubled: 10 gives 20, 29.95 gives about 59.9,
    // which fails and is reported as 59 after rounding down, and 30 gives exactly 60, which
    // passes. The pass comes last because it hides the camera.
    const Case cases[] = {
        {"well below", 10.0f, false, "value=1;outcome=FALSE;count=20", "failed 20.000000 60.000000"},
        {"just below", 29.95f, false, "value=1;outcome=FALSE;count=59", "failed 59.900002 60.000000"},
        {"exactly the target", 30.0f, true, "value=1;outcome=TRUE;count=60", "menu 60.000000 100"},
    };
    BuildMap();
    SpeedTrap* trap = traps_[0];
    EXPECT_EQ(trap->targetSpeedText->text(), "60 mph");
    EXPECT_EQ(trap->targetSpeedTextBackwards->text(), "60 mph");
    EXPECT_EQ(trap->thisCollider, trap->sceneObject().GetComponent<platform::BoxCollider>());
    SaveData::SetCoins(40);
    // The click, flash and analytics counts are not reset between cases, so they must equal the
    // number of passes so far.
    int entries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        DriveThrough(trap, c.realistic);
        ++entries;
        EXPECT_EQ(clicks, entries);
        EXPECT_EQ(flashes, entries);
        EXPECT_EQ(platform::AnalyticsService::Count("SpeedCamera"), entries);
        EXPECT_EQ(platform::AnalyticsService::Last("SpeedCamera"), c.analytics);
        ASSERT_FALSE(calls.empty());
        // Only the first call is compared, because a pass records the completion sound after its
        // menu.
        EXPECT_EQ(calls.front(), c.call);
        EXPECT_EQ(trap->Completed(), c.pass);
        EXPECT_EQ(trap->sceneObject().activeSelf(), !c.pass);
        // The two slow passes leave the 40 coins alone; the pass at the target adds 100, giving
        // 140.
        EXPECT_EQ(SaveData::Coins(), c.pass ? 140 : 40);
        EXPECT_EQ(SaveData::EventsCompleted(), c.pass ? 1 : 0);
        EXPECT_EQ(platform::AnalyticsService::Earned("Coin"), c.pass ? 100.0 : 0.0);
    }
    EXPECT_EQ(calls.back(), "complete sound");
    // The other camera was never measured, and a camera is never the current event.
    EXPECT_FALSE(traps_[1]->Completed());
    // The pass paid without the camera ever being activated as an event, so there is no countdown
    // or end to wait for.
    EXPECT_EQ(controller_->CurrentEvent(), nullptr);
}

TEST_F(SpeedTrapTest, APassSavesItsCoinsWithItsCompletion) {
    BuildMap();
    SaveData::SetCoins(5);
    std::vector<std::pair<int, int>> stored;  // coins, flag at each commit
    // Looks into the store at each commit, so a state with the coins but not the flag, or the
    // reverse, would be caught even if a later commit repaired it.
    platform::Prefs::SetCommitObserver([&stored] {
        stored.emplace_back(platform::Prefs::GetInt("Coins"), platform::Prefs::GetInt("SpeepTrapDone_t1"));
    });
    // Twice 45 is 90, above this camera's target of 80, so it pays 100 on top of the 5 coins.
    DriveThrough(traps_[1], 45.0f);
    // The observer holds a reference to the local list and must not outlive it.
    platform::Prefs::SetCommitObserver({});
    ASSERT_FALSE(stored.empty());
    for (const auto& [coins, flag] : stored) EXPECT_EQ(coins == 105, flag == 1) << coins << " with flag " << flag;
    EXPECT_EQ(stored.back(), std::make_pair(105, 1));
    EXPECT_EQ(platform::AnalyticsService::Last("SpeedCamera"), "value=2;outcome=TRUE;count=90");
}

TEST_F(SpeedTrapTest, ACompletedCameraIsHiddenFromTheStartAndDuringOtherEvents) {
    // Saved before the map is built, so the camera has to be hidden on activation and not by a
    // pass.
    platform::Prefs::SetInt("SpeepTrapDone_t0", 1);
    BuildMap();
    EXPECT_FALSE(traps_[0]->sceneObject().activeSelf());
    EXPECT_TRUE(traps_[1]->sceneObject().activeSelf());
    EXPECT_EQ(SaveData::EventsCompleted(), 1);
    // While another event is current a camera measures nothing.
    controller_->SetCurrentEvent(traps_[0]);
    // Twice 50 is 100, well over the target of 80. The missing result is therefore due to the
    // current event and not to a slow car.
    DriveThrough(traps_[1], 50.0f);
    EXPECT_EQ(platform::AnalyticsService::Count("SpeedCamera"), 0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace torvalo::test
