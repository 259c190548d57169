// The screens around an event: the start card's texts and start, the reward screen's count, its
// double-up, advert failure and next race, the speed-camera screen, and the failed screen's retry
// and continue. Taps go through the pointer as a finger's; the event controller is a recorder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/core/Automation.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/menus/EventMenuHooks.h"
#include "ui/menus/EventMenus.h"
#include "ui/menus/MenuSpeedTrap.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/menus/MenuUserEvent.h"
#include "ui/menus/MenuUserEventFailed.h"
#include "ui/menus/MenuUserEventReward.h"

namespace torvalo::test {
namespace {

using platform::AdvertMode;
using platform::AdvertService;
using platform::AnalyticsService;

// Stand-ins for events: only their addresses are handed around.
UserEvents* const kPlayed = reinterpret_cast<UserEvents*>(0x1000);
// Has to differ from kPlayed so that the started list tells a next race from the event just shown.
// Neither address may be dereferenced.
UserEvents* const kNext = reinterpret_cast<UserEvents*>(0x2000);

// Builds the menus in the world state with recorders in place of the event controller. A test sets
// what the hooks answer, displays a screen, lets time run and then reads the screen, the menu
// stack and the saved coins.
class EventMenusTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        EventMenuHooks::Reset();
        EventMenuHooks::markEventAsActive = [this](UserEvents* e) { started.push_back(e); };
        EventMenuHooks::replay = [this] { ++replays; };
        // Gives the same answer for every kind of event. Null, the default, means there is no next
        // one to offer.
        EventMenuHooks::nextUnplayedEvent = [this](EventStunt) { return next; };
        EventMenuHooks::setCarVolume = [this](float v, float) { carVolume = v; };
        AdvertService::Create();
        // Registers the event screens, so it has to run before BuildMenus().
        menus::InstallEventMenus();
        BuildMenus();
        manager().SetUpForWorld();
        RunFor(2.5);  // the advert layer is up and a between-plays advert is ready
    }
    void TearDown() override {
        // The hooks capture this fixture or a test's locals, so they are dropped before anything
        // is torn down.
        EventMenuHooks::Reset();
        MenuFixture::TearDown();
    }

    bool OnScreen(const std::string& name) { return platform::Automation::FindInterfaceObject()(name).has_value(); }
    std::string Top() { return manager().CurrentMenu()->ClassName(); }
    std::string Figure(const EventResultScreen& s) { return s.rewardAmountText->text(); }

    MenuUserEventReward& reward() { return *manager().userEventReward; }
    MenuSpeedTrap& trap() { return *manager().speedTrapMenu; }

    std::vector<UserEvents*> started;
    int replays = 0;
    UserEvents* next = nullptr;
    // Starts at full, so both the muting and the return to 1 can be seen.
    float carVolume = 1.0f;
};

TEST_F(EventMenusTest, StartCardShowsTheEventAndStartsIt) {
    double best = 75.5;
    // Captures the variable by reference, so each row changes what the card reads without setting
    // the hook again.
    EventMenuHooks::bestTimeSeconds = [&best](UserEvents*) { return best; };
    // Times are minutes, seconds and hundredths: 125.25 s is 2 min 5 s and 25 hundredths,
    // 02:05:25. Zero and below count as no time yet and show the blanks. The chase row must stay
    // right after the speed trap, whose name it keeps.
    const struct {
        EventStunt kind;
        double best;
        const char* name;
        const char* bestText;
    } cases[] = {{EventStunt::BoxSmash, 75.5, "Box Smash", "01:15:50"},
                 {EventStunt::RampJump, -1.0, "Ramp Jump", "_ _:_ _:_ _"},
                 {EventStunt::Sprint, 0.0, "Sprint", "_ _:_ _:_ _"},
                 {EventStunt::SpeedTrap, 125.25, "Speed Trap", "02:05:25"},
                 // A chase keeps the name it had.
                 {EventStunt::Chase, 9.99, "Speed Trap", "00:09:99"}};
    MenuUserEvent& card = *manager().userEventMenu;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        best = c.best;
        manager().DisplayUserEventMenu(c.kind, 1500, kPlayed);
        EXPECT_EQ(card.txtEventName->text(), c.name);
        EXPECT_EQ(card.txtBestTime->text(), c.bestText);
        EXPECT_EQ(card.txtReward->text(), "<sprite=0>  1,500");
        EXPECT_EQ(card.txtEventBest->text(), "01:00:00");
    }
    // It fades in over a second and stays beside the HUD.
    RunFor(0.5);
    // Half-way through a one-second fade the alpha is near 0.5. The wide bounds leave room for the
    // length of a frame.
    EXPECT_GT(card.fadeGroup->alpha, 0.3f);
    EXPECT_LT(card.fadeGroup->alpha, 0.7f);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(card.fadeGroup->alpha, 1.0f);
    // The card is not pushed on the stack, so the one entry that was there remains alone.
    EXPECT_EQ(manager().MenuStack.size(), 1u);
    Tap("btnStart");
    EXPECT_EQ(started, std::vector<UserEvents*>{kPlayed});
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
}

TEST_F(EventMenusTest, RewardCountsInWhatTheEventPaidAndDoublesItOnceClosingOnce) {
    SaveData::SetCoins(1300);  // the event has paid its 300 as it ended
    manager().DisplayEventRewardScreen(300, EventStunt::BoxSmash);
    EXPECT_EQ(Top(), "MenuUserEventReward");
    EXPECT_EQ(carVolume, 0.0f);
    // The back key does nothing while the screen counts.
    RunFor(1.0);
    PressBack();
    EXPECT_EQ(Top(), "MenuUserEventReward");
    EXPECT_TRUE(reward().finishedPanel->activeSelf());
    RunFor(5.0);
    PressBack();
    EXPECT_EQ(Top(), "MenuUserEventReward");
    EXPECT_EQ(Figure(reward()), "<sprite name=\"coin\"> 300");
    // The count is for show only. The event had already paid, so adding the figure again would
    // make this 1600 before any doubling.
    EXPECT_EQ(SaveData::Coins(), 1300);
    EXPECT_EQ(reward().rewardAmountHolder->color, EventResultScreen::SettledColour());

    Tap("doubleUpButton");
    EXPECT_FALSE(OnScreen("noThanksButton"));
    // Neither the back key nor anything else closes it while the advert plays and the double
    // count runs.
    for (int i = 0; i < 4; ++i) {
        RunFor(2.0);
        PressBack();
        EXPECT_EQ(Top(), "MenuUserEventReward") << i;
    }
    // The advert adds the reward a second time, 1300 + 300 = 1600, while the figure on screen
    // counts on to the doubled 600.
    EXPECT_EQ(SaveData::Coins(), 1600);
    EXPECT_EQ(SaveData::RewardedVideosWatched(), 1);
    EXPECT_EQ(Figure(reward()), "<sprite name=\"coin\"> 600");
    RunFor(3.0);
    // With no next event of the kind it closes itself, once: the HUD is back and stays.
    EXPECT_EQ(manager().MenuStack.size(), 1u);
    EXPECT_EQ(Top(), "MenuHUD");
    EXPECT_TRUE(manager().hudMenu->IsPanelShowing());
    // Runs on after the closing to show that nothing closes or pays a second time.
    RunFor(1.0);
    EXPECT_EQ(Top(), "MenuHUD");
    EXPECT_EQ(SaveData::Coins(), 1600);
    // An event's double-up is reported under the same value as the speed camera's.
    EXPECT_EQ(AnalyticsService::Last("RewardedVideo"), "value=SpeedTrapDoubleUp;count=1");
    // Only the 300 from the advert is reported here, since the first 300 was set directly in the
    // saved data.
    EXPECT_EQ(AnalyticsService::Earned("Coin"), 300.0);
    EXPECT_EQ(carVolume, 1.0f);
}

TEST_F(EventMenusTest, AFailedDoubleUpKeepsTheRewardAndBringsContinueBack) {
    // Set after the fixture has brought the service up, so only adverts asked for from here on
    // fail.
    AdvertService::SetMode(AdvertMode::Fail);
    SaveData::SetCoins(300);
    manager().DisplayEventRewardScreen(300, EventStunt::Sprint);
    RunFor(6.0);
    Tap("doubleUpButton");
    // The advert has neither played nor failed yet, and the back key must not close the screen
    // meanwhile.
    PressBack();
    EXPECT_EQ(Top(), "MenuUserEventReward");
    RunFor(AdvertService::kFailAfterSeconds + 0.5);
    EXPECT_TRUE(box().IsShowingDialog());
    EXPECT_EQ(box().currentMessage->title, "AN ERROR OCURRED");  // titles show in capitals
    EXPECT_EQ(box().currentMessage->message, "Something went wrong when showing the advert. Please try again later.");
    EXPECT_EQ(SaveData::Coins(), 300);
    EXPECT_EQ(SaveData::RewardedVideosWatched(), 0);
    // The dialog is dismissed and given two frames before the button on the screen below it is
    // tapped.
    box().OkOnClick();
    Frames(2);
    // Continue closes through the between-plays advert, once.
    Tap("continueButton");
    EXPECT_EQ(UISound::lastPlayed, UISound::Negative);
    EXPECT_FALSE(reward().IsPanelShowing());
    // The panel is already hidden while the advert runs. A back press now must not close anything
    // further, so the stack still ends at one entry.
    PressBack();
    RunFor(AdvertService::kBetweenPlaysSeconds + 1.0);
    EXPECT_EQ(Top(), "MenuHUD");
    EXPECT_EQ(manager().MenuStack.size(), 1u);
}

TEST_F(EventMenusTest, NextRaceIsOfferedOnlyWhenThereIsOne) {
    // The cast gives both entries one type, which a braced list in a range-for needs. The empty
    // case runs first and ends at the HUD, where the second begins.
    for (UserEvents* upcoming : {static_cast<UserEvents*>(nullptr), kNext}) {
        SCOPED_TRACE(upcoming ? "a next event" : "none");
        next = upcoming;
        started.clear();
        manager().DisplayEventRewardScreen(300, EventStunt::Sprint);
        // Long enough for the count to finish and for the decline button to appear.
        RunFor(9.0);
        Tap("noThanksButton");
        RunFor(0.2);
        if (!upcoming) {
            EXPECT_EQ(Top(), "MenuHUD");
            continue;
        }
        EXPECT_TRUE(OnScreen("btnContinueRacing"));
        // The decline button is looked for only after this further wait, while the button to race
        // on is there after the first 0.2 s.
        RunFor(1.6);
        EXPECT_TRUE(OnScreen("btnNoThanks"));
        Tap("btnContinueRacing");
        RunFor(AdvertService::kBetweenPlaysSeconds + 1.0);
        EXPECT_EQ(Top(), "MenuHUD");
        EXPECT_EQ(manager().MenuStack.size(), 1u);
        // Exactly one start, and of the next event, once the time for the between-plays advert has
        // passed.
        EXPECT_EQ(started, std::vector<UserEvents*>{kNext});
    }
}

TEST_F(EventMenusTest, ANewBestTimeIsAnnounced) {
    manager().DisplayEventRewardScreen(300, EventStunt::Sprint, 75.5);
    Frames(1);
    EXPECT_TRUE(reward().txtNewBest->sceneObject().activeInHierarchy());
    EXPECT_EQ(reward().txtNewBest->text(), "NEW BEST  01:15:50");
    RunFor(9.0);
    Tap("noThanksButton");
    // The same screen is shown again without a best time, so the line from the first showing must
    // be hidden and not left over.
    manager().DisplayEventRewardScreen(300, EventStunt::Sprint);
    Frames(1);
    EXPECT_FALSE(reward().txtNewBest->sceneObject().activeInHierarchy());
}

TEST_F(EventMenusTest, SpeedCameraScreenShowsTheSpeedAndDoublesTheCameraReward) {
    SaveData::SetCoins(100);  // paid by the camera
    // The display call takes only the speed, so the reward has to be on the screen beforehand.
    trap().rewardAmount = 100;
    manager().DisplaySpeedTrapMenu(88.6f);
    // The speed is rounded, not cut: 88.6 shows as 89.
    EXPECT_EQ(trap().currentSpeedText->text(), "Captured Speed:   89mph");
    PressBack();
    RunFor(4.0);
    EXPECT_EQ(Figure(trap()), "<sprite name=\"coin\"> 100");
    EXPECT_EQ(Top(), "MenuSpeedTrap");
    Tap("doubleUpButton");
    RunFor(AdvertService::kRewardedSeconds + 1.0);
    // The camera's 100 was already in the saved coins, and the advert adds the same again.
    EXPECT_EQ(SaveData::Coins(), 200);
    EXPECT_EQ(AnalyticsService::Last("RewardedVideo"), "value=SpeedTrapDoubleUp;count=1");
    // The second count has begun by now, and the back key is ignored during it as during the
    // first.
    PressBack();
    EXPECT_EQ(Top(), "MenuSpeedTrap");
    RunFor(4.0);
    // The double count closes the screen itself, without a between-plays advert.
    EXPECT_EQ(Figure(trap()), "<sprite name=\"coin\"> 200");
    EXPECT_EQ(Top(), "MenuHUD");
    EXPECT_EQ(AdvertService::HouseAdvertShowing(), platform::HouseAdvertKind::None);
    EXPECT_EQ(manager().MenuStack.size(), 1u);
    EXPECT_EQ(SaveData::Coins(), 200);
}

TEST_F(EventMenusTest, FailedScreenRetriesTheSameEventOrGoesBackToDriving) {
    // Retry goes first so that the second pass can show continue leaving the replay count at 1.
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "continue");
        TempData::numOfFailedEventAttempts = 2;
        manager().DisplayEventFailedScreen();
        Frames(1);
        // The buttons come in late: absent on the first frame, and tapped only after 2.1 s.
        EXPECT_FALSE(OnScreen("btnRetry"));
        RunFor(2.1);
        Tap(retry ? "btnRetry" : "btnContinue");
        EXPECT_EQ(Top(), "MenuHUD");
        EXPECT_EQ(manager().MenuStack.size(), 1u);
        EXPECT_EQ(replays, 1);  // retried once, and continue replays nothing
        // Neither way out touches the number of failed attempts, which is set to 2 before each
        // pass.
        EXPECT_EQ(TempData::numOfFailedEventAttempts, 2);
    }
}

}  // namespace
}  // namespace torvalo::test
