// The game-mode screen: the traffic-free mode's lock at 35 km, its fixed totals, and the mode
// buttons' guards while a car is being made.
#include <cmath>
#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/front/MenuGameModeSelect.h"

namespace torvalo::test {
namespace {

using platform::AnalyticsService;

class GameModeTest : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        WithControllers();
    }
    // The cast is by reference, so a slot holding another menu type throws std::bad_cast and fails
    // the test at once instead of reading members through a wrong type.
    MenuGameModeSelect& modes() { return *dynamic_cast<MenuGameModeSelect*>(manager().gameModeSelectMenu); }
    // The stack is cut back to the main menu first, so each call builds the screen afresh from the
    // saved data. Saved values therefore have to be set before this is called, as the tests below
    // do.
    void ShowModes() {
        manager().ClearToMainMenu(true);
        manager().DisplayGameModeSelectMenu();
        Frames(1);
    }
};

struct LockCase {
    float km;
    const char* shown;
    bool locked;
};

class NoTrafficLockTest : public GameModeTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(NoTrafficLockTest, OpensAtThirtyFiveKilometres) {
    const LockCase& c = GetParam();
    SaveData::SetDistanceTravelled(c.km);
    ShowModes();
    EXPECT_EQ(modes().txtNoTrafficDistance->text(), c.shown);
    EXPECT_EQ(modes().noTrafficLock->activeSelf(), c.locked);
    EXPECT_EQ(modes().noTrafficLockDistance->activeSelf(), c.locked);
    EXPECT_EQ(modes().imgNoTrafficImage->sprite, c.locked ? modes().sprBwNoTraffic : modes().sprNoTraffic);
    // The picture check above proves something only if the two sprites differ. Were both unset or
    // equal, it would pass whichever one the screen chose.
    ASSERT_NE(modes().sprBwNoTraffic, modes().sprNoTraffic);

    // A locked press has to be inert: no car starts being made and no mode is reported, so the
    // count stays 0.
    Tap("btnNoTraffic");
    EXPECT_EQ(game_->IsCreating, !c.locked);
    EXPECT_EQ(AnalyticsService::Count("Mode"), c.locked ? 0 : 1);
    if (!c.locked) {
        EXPECT_EQ(AnalyticsService::Last("Mode"), "value=NoTraffic");
        EXPECT_FALSE(TempData::withTraffic);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, NoTrafficLockTest,
                         ::testing::Values(LockCase{0.0f, "0/35KM", true}, LockCase{34.99f, "34/35KM", true},
                                           LockCase{35.0f, "35/35KM", false},
                                           LockCase{1234.7f, "1,234/35KM", false}),
                         [](const auto& c) { return "Metres" + std::to_string(std::lround(c.param.km * 1000)); });

TEST_F(GameModeTest, TotalsAreFixedAndCheckpointsAreComing) {
    SaveData::SetEventsCompleted(3);
    ShowModes();
    const std::string owned = std::to_string(TempData::TotalCarsUnlocked());
    EXPECT_EQ(modes().txtCarCollected->text(), owned + "/27") << "the catalogue's 27 cars, as on every other screen";
    EXPECT_EQ(modes().txtChallengesComplete->text(), "3/9");
    EXPECT_EQ(modes().txtCheckpointDistance->text(), "Coming Soon!");
    EXPECT_EQ(AnalyticsService::Last("page"), "page=GameModeSelect");
    Tap("btnCheckpoint");
    EXPECT_FALSE(game_->IsCreating);
    EXPECT_EQ(CurrentMenu(), "MenuGameModeSelect");
}

TEST_F(GameModeTest, FreeRoamStartsWithTrafficOnceWhileACarIsMade) {
    // 50 km is past the 35 km lock, so the no-traffic press further down can be refused only
    // because a car is being made.
    SaveData::SetDistanceTravelled(50.0f);
    ShowModes();
    Tap("btnTraffic");
    EXPECT_TRUE(game_->IsCreating);
    EXPECT_TRUE(TempData::withTraffic);
    EXPECT_TRUE(SaveData::OnboardingGameplay());
    EXPECT_EQ(AnalyticsService::Last("onboarding"), "onboarding=gameplay");
    EXPECT_EQ(AnalyticsService::Last("Mode"), "value=FreeRoam");
    // Presses while the car is being made are ignored, whichever mode.
    ASSERT_TRUE(game_->IsCreating);
    // The handlers are called directly, so the guard is tested in the handlers themselves and not
    // in whether a button can be pressed.
    modes().FreeRoamOnClick();
    modes().NoTrafficOnClick();
    EXPECT_EQ(AnalyticsService::Count("Mode"), 1);
    // An accepted no-traffic press sets this to false, so it staying true shows that the second
    // mode changed nothing.
    EXPECT_TRUE(TempData::withTraffic);
}

}  // namespace
}  // namespace torvalo::test
