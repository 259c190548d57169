// The daily reward overlay: when a reward falls due however the clock moves, what the overlay shows
// on each step, the guard against a second claim, and stored values that cannot be read.
#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/front/DailyRwardsMenu.h"
#include "ui/front/DayRewardContainer.h"
#include "ui/front/MenuMain.h"

namespace torvalo::test {
namespace {

using platform::Clock;
using platform::DateTime;

class DailyRwardsMenuTest : public FrontFixture {
protected:
    MenuMain& main() { return *dynamic_cast<MenuMain*>(manager().mainMenu); }
    DailyRwardsMenu& rewards() { return *dynamic_cast<DailyRwardsMenu*>(manager().dailyRewardMenu); }
    // Goes in through the home screen's button, which is hidden when no reward is due, so this
    // works only while one is. A failed ASSERT here leaves this helper, not the calling test.
    void OpenOverlay() {
        manager().ClearToMainMenu(true);
        Frames(1);
        Tap("btnDailyRewards");
        ASSERT_EQ(CurrentMenu(), "DailyRwardsMenu");
    }
    /// Claims at the current clock and runs the pay-out to its end.
    void ClaimAndWait() {
        OpenOverlay();
        Tap("btnClaim");
        // Waits out the pay delay and then the close delay, with half a second to spare, so the
        // next claim starts from a closed overlay.
        RunFor(DailyRwardsMenu::kPayDelaySeconds + DailyRwardsMenu::kCloseDelaySeconds + 0.5);
    }
    static DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        // The optional is dereferenced unchecked, so pass only dates that exist.
        return *DateTime::TryCreate(y, mo, d, h, mi, s);
    }
};

// Each row: the stored claim date (none: a fresh store), where the clock goes, whether a reward is due.
struct ClockCase {
    const char* what;
    std::optional<DateTime> claimed;
    DateTime now;
    bool due;
};

TEST_F(DailyRwardsMenuTest, TheClockDecidesWhenTheNextRewardIsDue) {
    const auto d = [](int y, int mo, int dd, int h = 0, int mi = 0, int s = 0) { return At(y, mo, dd, h, mi, s); };
    const ClockCase cases[] = {
        {"fresh store", std::nullopt, d(2024, 1, 1, 9), true},
        {"claimed at 23:59, one minute before midnight", d(2024, 6, 1, 23, 59), d(2024, 6, 1, 23, 59, 59), false},
        {"claimed at 23:59, at midnight", d(2024, 6, 1, 23, 59), d(2024, 6, 2), true},
        {"clock set two days back", d(2024, 6, 10, 8), d(2024, 6, 8, 8), false},
        {"two days back, a day after the claim's date", d(2024, 6, 10, 8), d(2024, 6, 11), true},
        {"ten days forward", d(2024, 6, 10, 8), d(2024, 6, 20, 8), true},
        {"claimed on the last day there is", d(9999, 12, 31, 12), DateTime::MaxValue(), false},
        {"year 9999 after a claim in year 1", d(1, 1, 1, 5), DateTime::MaxValue(), true},
    };
    for (const ClockCase& c : cases) {
        platform::Prefs::DeleteKey("LastDateOpened");
        // Deleting the key is not enough, since SaveData may still hold the previous row's date.
        // The reload has to come before this row's own date is stored.
        SaveData::ReloadAfterRollback();
        if (c.claimed) SaveData::SetLastDateOpened(*c.claimed);
        Clock::SetNow(c.now);
        // Calendar days decide, not elapsed hours. A claim at 08:00 on 10 June is due again at
        // midnight, 16 hours later, while a clock set back to 8 June gives nothing. A claim on the
        // last day of year 9999 has no following day, so it must come out as not due.
        EXPECT_EQ(MenuMain::IsDailyRewardDue(), c.due) << c.what;
    }
}

TEST_F(DailyRwardsMenuTest, AClockSetForwardPaysOneClaimAndASetBackOneOnlyDelaysIt) {
    SaveData::SetCoins(0);
    Clock::SetNow(At(2025, 4, 1, 10));
    ClaimAndWait();
    ASSERT_EQ(SaveData::Coins(), 150);

    // Ten days on: one reward is due, and once claimed nothing more.
    Clock::SetNow(At(2025, 4, 11, 10));
    ClaimAndWait();
    // The second claim adds 300, the amount of the next step, to the first 150. Ten days away
    // still count as one claim.
    EXPECT_EQ(SaveData::Coins(), 450);
    // The claim was made at 10:00 but only the date is stored, which is why the next reward falls
    // due at midnight.
    EXPECT_EQ(SaveData::LastDateOpened(), At(2025, 4, 11));
    EXPECT_FALSE(MenuMain::IsDailyRewardDue());

    // Back three days: the stored future date stays as it is, and the reward waits for it.
    Clock::SetNow(At(2025, 4, 8, 10));
    EXPECT_FALSE(MenuMain::IsDailyRewardDue());
    EXPECT_EQ(SaveData::LastDateOpened(), At(2025, 4, 11)) << "a future stamp is not clamped to today";
    Frames(1);
    EXPECT_FALSE(main().btnDailyReward->activeSelf());
    // Midnight on the 12th is the first moment past the stored 11th, so the wait ends here.
    Clock::SetNow(At(2025, 4, 12));
    EXPECT_TRUE(MenuMain::IsDailyRewardDue());
}

TEST_F(DailyRwardsMenuTest, TheLastStepShowsTheCarUntilItIsOwned) {
    SaveData::SetDailyRewards(DailyRwardsMenu::kCarStep);
    OpenOverlay();
    DailyRwardsMenu& menu = rewards();
    EXPECT_EQ(menu.imgCardIcon->sprite, menu.sprCar);
    EXPECT_EQ(menu.txtRewardAmount->text(), "x1");
    EXPECT_EQ(menu.imgRewardIcon->sprite, menu.sprCar);
    EXPECT_EQ(menu.txtDaysLeft->text(), "Claim Now!");
    EXPECT_FALSE(menu.btnClaimx2->sceneObject().activeSelf());
    // Only the container of the current step, index 4, gets the highlighted background.
    for (std::size_t i = 0; i < menu.rewardContainers.size(); ++i)
        EXPECT_EQ(menu.rewardContainers[i]->background->sprite, i == 4 ? menu.sprDateBg : menu.sprNormalBg) << i;

    // The step stays the same; owning the car alone turns the prize into 1000 coins. The overlay
    // is closed and opened again so that it picks up the change.
    catalogue_->GetDataForId(VehicleIds::Ids::OldBuggatti)->SetIsPurchased(true);
    manager().PopMenu(true, false);
    OpenOverlay();
    EXPECT_EQ(menu.imgCardIcon->sprite, menu.sprSingleGold);
    EXPECT_EQ(menu.txtRewardAmount->text(), "x1000");
    EXPECT_EQ(menu.imgRewardIcon->sprite, menu.sprGold);
    SaveData::SetCoins(0);
    Tap("btnClaim");
    RunFor(DailyRwardsMenu::kPayDelaySeconds + 0.2);
    EXPECT_EQ(SaveData::Coins(), 1000) << "an owned car pays its coins instead";
    // The car step is the last one, so claiming it wraps the counter round to 0.
    EXPECT_EQ(SaveData::DailyRewards(), 0);
}

TEST_F(DailyRwardsMenuTest, TheCoverIsUpExactlyWhileAClaimPaysOut) {
    SaveData::SetCoins(0);
    SaveData::SetDailyRewards(2);
    OpenOverlay();
    DailyRwardsMenu& menu = rewards();
    // The stored step is 2 and the car comes at step 4, which leaves 2 days.
    EXPECT_EQ(menu.txtDaysLeft->text(), "  Come back <color=#FDB336>2</color> \nmore days");
    EXPECT_FALSE(menu.backgroundPanel->activeSelf());
    Tap("btnClaim");
    EXPECT_TRUE(menu.backgroundPanel->activeSelf());
    EXPECT_TRUE(menu.IsPayingOut());
    // Called directly because the cover is there to stop taps. Both calls must be ignored while
    // the first claim is pending, or the total below would exceed 400.
    menu.ClaimReward();  // pressed again behind the cover
    menu.ClaimDoubleReward();
    RunFor(DailyRwardsMenu::kPayDelaySeconds + DailyRwardsMenu::kCloseDelaySeconds + 0.5);
    EXPECT_EQ(SaveData::Coins(), 400) << "one claim, paid once";
    EXPECT_FALSE(menu.backgroundPanel->activeSelf());
    EXPECT_FALSE(menu.IsPayingOut());

    // The next day, without leaving the game, the reward can be claimed again.
    Clock::Advance(86400.0);
    Frames(1);
    EXPECT_TRUE(main().btnDailyReward->activeSelf());
    OpenOverlay();
    EXPECT_FALSE(menu.backgroundPanel->activeSelf());
    Tap("btnClaim");
    RunFor(DailyRwardsMenu::kPayDelaySeconds + 0.2);
    // Step 3 adds 500 to the 400 already paid, which shows that the guard was released after the
    // first claim.
    EXPECT_EQ(SaveData::Coins(), 900);
}

TEST_F(DailyRwardsMenuTest, NothingIsClaimedWhenNoRewardIsDue) {
    Clock::SetNow(At(2025, 9, 9, 9));
    SaveData::SetLastDateOpened(At(2025, 9, 9));
    SaveData::SetCoins(5);
    SaveData::SetDailyRewards(1);
    DailyRwardsMenu& menu = rewards();
    // With no reward due the home screen hides its button, so the overlay is opened through the
    // manager. Each of the three claim calls must then refuse by itself.
    manager().OverlayDailyRewards();  // however it was opened
    menu.ClaimReward();
    menu.DoubleReward();
    menu.ClaimDoubleReward();
    // Payment comes after a delay, so coins checked straight away would prove nothing.
    RunFor(DailyRwardsMenu::kPayDelaySeconds + DailyRwardsMenu::kCloseDelaySeconds + 0.5);
    EXPECT_EQ(SaveData::Coins(), 5);
    EXPECT_EQ(SaveData::DailyRewards(), 1);
    EXPECT_FALSE(menu.IsPayingOut());
}

TEST_F(DailyRwardsMenuTest, UnreadableStoredValuesReadAsTheirDefaults) {
    std::vector<std::string> lines;
    const auto sink = platform::Log::AddSink([&](platform::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // The steps run from 0 to 4, so 7 is out of range and must read as 0.
    platform::Prefs::SetInt("DailyReward", 7);
    platform::Prefs::SetString("LastDateOpened", "the day after tomorrow");
    SaveData::ReloadAfterRollback();
    EXPECT_EQ(SaveData::DailyRewards(), 0);
    // The second read is deliberate: the count below expects the bad value to be logged once, not
    // on each read.
    EXPECT_EQ(SaveData::DailyRewards(), 0);
    // The earliest possible date stands in for the unreadable one, so a reward is due at once.
    EXPECT_EQ(SaveData::LastDateOpened(), DateTime::MinValue());
    EXPECT_TRUE(MenuMain::IsDailyRewardDue());
    // The sink writes into a local vector by reference, so it must be gone before that vector is.
    platform::Log::RemoveSink(sink);
    int dailyLines = 0, dateLines = 0;
    for (const std::string& line : lines) {
        dailyLines += line.find("\"DailyReward\"") != std::string::npos;
        dateLines += line.find("\"LastDateOpened\"") != std::string::npos;
    }
    EXPECT_EQ(dailyLines, 1);
    EXPECT_EQ(dateLines, 1);

    // The overlay pays step 0 for it and stores a sound step.
    SaveData::SetCoins(0);
    ClaimAndWait();
    EXPECT_EQ(SaveData::Coins(), 150);
    // Claiming step 0 writes 1 over the stored 7, so the bad value does not outlive the first
    // claim.
    EXPECT_EQ(platform::Prefs::GetInt("DailyReward"), 1);
}

}  // namespace
}  // namespace torvalo::test
