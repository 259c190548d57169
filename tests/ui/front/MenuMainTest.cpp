// The home screen: the free-coins advert's amount and pay-out, the daily reward entry's timing,
// and the first-visit reports of its buttons.
#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Text.h"
#include "ui/front/MenuMain.h"

namespace torvalo::test {
namespace {

using platform::AdvertService;
using platform::AnalyticsService;

class MenuMainTest : public FrontFixture {
protected:
    // The reference cast throws if the slot holds another menu type, so a wrong set-up stops the
    // test here.
    MenuMain& main() { return *dynamic_cast<MenuMain*>(manager().mainMenu); }
    void ShowHome() {
        manager().ClearToMainMenu(true);
        Frames(1);
    }
};

struct FreeCoinsCase {
    int multiplier;
    int coins;  // shown and paid
};

class FreeCoinsTest : public MenuMainTest, public ::testing::WithParamInterface<FreeCoinsCase> {};

// The amount is the multiplier times 1.25 with the fraction dropped: 2 gives 2.5 and pays 2, 3
// gives 3.75 and pays 3, 100 pays 125. A multiplier of 1 gives 1.25, which is under two, so it
// pays the minimum of 1, as 0 does. The label and the pay-out must use the same figure.
TEST_P(FreeCoinsTest, TheAdvertPaysWhatTheButtonShows) {
    SetMultiplier(GetParam().multiplier);
    // The balance starts above zero so that a reward which replaced the coins instead of adding to
    // them would be noticed.
    SaveData::SetCoins(40);
    ShowHome();
    const int n = GetParam().coins;
    EXPECT_EQ(main().txtVideoAmount->text(), "x" + std::to_string(n));
    Tap("btnFreeVid");
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
    EXPECT_EQ(SaveData::Coins(), 40) << "nothing is paid before the advert ends";
    // One second more than the advert's length, so its end and the reward that follows are both
    // past when the balance is read.
    RunFor(AdvertService::kRewardedSeconds + 1.0);
    EXPECT_EQ(SaveData::Coins(), 40 + n);
    EXPECT_EQ(AnalyticsService::Earned("Coin"), double(n));
    EXPECT_EQ(SaveData::RewardedVideosWatched(), 1);
    EXPECT_EQ(AnalyticsService::Last("RewardedVideo"), "value=MainMenuFreeCoins;count=1");
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(box().currentMessage->title, "COIN REWARD");
    EXPECT_EQ(box().currentMessage->message, "You earned " + std::to_string(n) + " coins!");
}

// Below two coins the advert pays one; 1.25 coins per unit of the multiplier otherwise.
INSTANTIATE_TEST_SUITE_P(Multipliers, FreeCoinsTest,
                         ::testing::Values(FreeCoinsCase{1, 1}, FreeCoinsCase{0, 1}, FreeCoinsCase{2, 2},
                                           FreeCoinsCase{3, 3}, FreeCoinsCase{100, 125}),
                         [](const auto& c) { return "Multiplier" + std::to_string(c.param.multiplier); });

TEST_F(MenuMainTest, AFailedAdvertPaysNothingAndSaysSo) {
    SaveData::SetCoins(40);
    ShowHome();
    // The mode is switched before the tap, so that the advert started by it is the one that fails.
    AdvertService::SetMode(platform::AdvertMode::Fail);
    Tap("btnFreeVid");
    RunFor(AdvertService::kRewardedSeconds + 1.0);
    EXPECT_EQ(SaveData::Coins(), 40);
    // The watched count rises only with a paid reward, so a failed advert leaves it at 0 along
    // with the coins.
    EXPECT_EQ(SaveData::RewardedVideosWatched(), 0);
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(box().currentMessage->title, "AN ERROR OCURRED");
}

// Only the day of the claim is kept, so the time of day is lost and the wait runs from that day's
// midnight. A claim at 14:30 is therefore due again at the next midnight, nine and a half hours
// later.
TEST_F(MenuMainTest, TheDailyRewardIsOfferedFromOneWholeDayAfterTheClaim) {
    ShowHome();
    EXPECT_TRUE(main().btnDailyReward->activeSelf()) << "a fresh install has a reward due";

    const platform::DateTime claimed = *platform::DateTime::TryCreate(2024, 3, 2, 14, 30);
    SaveData::SetLastDateOpened(claimed);  // kept as 02/03/2024 00:00:00
    const platform::DateTime midnight = *platform::DateTime::TryCreate(2024, 3, 2);
    struct Case {
        double secondsAfterMidnight;
        bool due;
    };
    // The middle two cases are one second apart and pin the limit: 86,399 seconds is not yet due
    // and 86,400 is. The first is later than the claim but on the same day, and the last shows
    // that a missed day does not lose the offer.
    const Case cases[] = {{20 * 3600.0, false}, {86400.0 - 1.0, false}, {86400.0, true}, {5 * 86400.0, true}};
    for (const Case& c : cases) {
        // The clock is moved before the screen is shown again, because the entry is checked after
        // a fresh show and not while the screen stays open.
        platform::Clock::SetNow(midnight.AddSeconds(c.secondsAfterMidnight));
        ShowHome();
        EXPECT_EQ(main().btnDailyReward->activeSelf(), c.due) << c.secondsAfterMidnight << " s after";
    }
}

TEST_F(MenuMainTest, CountersAndTheGarageView) {
    std::vector<std::int32_t> cams;
    // Subscribed before the home screen is shown, so the camera change sent while showing it is
    // caught.
    GlobalCallbacks::Instance()->switchGarageCam.Subscribe([&](std::int32_t c) { cams.push_back(c); });
    SaveData::SetEventsCompleted(4);
    // This fixture buys no starter car, so this is the only owned one and the counter starts with
    // 1.
    catalogue_->dataList[3].SetIsPurchased(true);
    // Set by hand, so that finding it false below proves that showing the home screen clears it.
    TempData::gamePaused = true;
    ShowHome();
    EXPECT_EQ(main().txtCarsUnlocked->text(), "1/" + std::to_string(catalogue_->dataList.size()));
    EXPECT_EQ(main().txtChallengesDone->text(), "4/9");
    EXPECT_FALSE(TempData::gamePaused);
    EXPECT_EQ(cams, std::vector<std::int32_t>{0}) << "the home screen stands over the normal garage view";
    EXPECT_EQ(AnalyticsService::Last("page"), "page=MainMenu");
}

struct FirstVisitCase {
    const char* button;
    const char* menuAfter;
    // A pointer to a getter and not a value, since the flag has to be read again after each visit.
    bool (*flag)();
    const char* report;
};

class FirstVisitTest : public MenuMainTest, public ::testing::WithParamInterface<FirstVisitCase> {};

// The saved flag is what silences the second visit: the first tap sets it and reports, and the
// second finds it set. Two visits must therefore leave a count of one.
TEST_P(FirstVisitTest, OnlyTheFirstVisitIsReported) {
    const FirstVisitCase& c = GetParam();
    ShowHome();
    for (int visit = 0; visit < 2; ++visit) {
        Tap(c.button);
        EXPECT_EQ(CurrentMenu(), c.menuAfter);
        EXPECT_TRUE(c.flag());
        // The screen is popped between the visits, so the second tap goes through the home
        // screen's button again. The assertion below stops the loop if that return did not work.
        manager().PopMenu(true, false);
        Frames(1);
        ASSERT_EQ(CurrentMenu(), "MenuMain");
    }
    EXPECT_EQ(AnalyticsService::Count("onboarding"), 1);
    EXPECT_EQ(AnalyticsService::Last("onboarding"), std::string("onboarding=") + c.report);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FirstVisitTest,
                         ::testing::Values(FirstVisitCase{"btnDrive", "MenuGameModeSelect", &SaveData::OnboardingGameModes,
                                                          "gamemode"},
                                           FirstVisitCase{"btnGarage", "MenuGarage", &SaveData::OnboardingGarage,
                                                          "garage"}),
                         [](const auto& c) { return std::string(c.param.button); });

TEST_F(MenuMainTest, DriveTakesTheCoinRespawnSwitch) {
    // The remote value is in place before the home screen and the tap, since Drive copies it into
    // the shared run data.
    platform::RemoteConfigService::Create({{"ShouldCoinsRespawn", platform::RemoteValue(true)}});
    ShowHome();
    Tap("btnDrive");
    EXPECT_TRUE(TempData::coinsRespawnable);
}

TEST_F(MenuMainTest, TheDailyRewardEntryOpensTheOverlay) {
    ShowHome();
    Tap("btnDailyRewards");
    // The overlay is pushed on top of the home screen without replacing it, so both are on the
    // stack.
    EXPECT_EQ(manager().MenuStack.size(), 2u);
    EXPECT_EQ(CurrentMenu(), "DailyRwardsMenu");
    EXPECT_TRUE(main().IsPanelShowing()) << "an overlay leaves the home screen showing beneath";
}

}  // namespace
}  // namespace torvalo::test
