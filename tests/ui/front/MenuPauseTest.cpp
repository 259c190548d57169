// The pause screen: the run's figures, the next distance car's progress (kept when no car is left
// to earn), the event-time buttons, and every way back to play.
#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/front/MenuPause.h"
#include "ui/menus/MenuUserEvent.h"

namespace torvalo::test {
namespace {

class MenuPauseTest : public FrontFixture {
protected:
    // The tests start in the world with the driving menu as the bottom of the stack, so pausing
    // puts its screen on top of that and leaving it has a menu to return to.
    void SetUp() override {
        FrontFixture::SetUp();
        WithControllers();
        manager().ClearToWorldMenu(true);
        Frames(1);
    }
    // These statics outlive a test. The two hooks can hold lambdas that refer to a test's locals,
    // which are gone by now, so they are emptied before another test can call them. Physics is
    // switched on again for tests that end while still paused.
    void TearDown() override {
        MenuPause::endCurrentEvent = nullptr;
        MenuPause::isEventOffered = nullptr;
        TempData::unlockedNewCar = false;
        platform::Physics::autoSimulation = true;
        FrontFixture::TearDown();
    }
    MenuPause& pause() { return *dynamic_cast<MenuPause*>(manager().pauseMenu); }
    // Pausing goes through the game controller, so the pause flag and the menu change together.
    // The figures are read from the run data as the screen opens, so they must be set before this
    // call.
    void Pause() {
        game_->PauseGame(true);
        Frames(1);
        ASSERT_EQ(CurrentMenu(), "MenuPause");
    }
    // Play is resumed first and the stack is then cut to the world menu, which makes the next
    // Pause open the screen anew.
    void Resume() {
        game_->ResumeGame();
        manager().ClearToWorldMenu(true);
        Frames(1);
    }
};

struct UnlockCase {
    float km;
    const char* distance;
    const char* progress;
    const char* status;
    float fill;
};

class NextUnlockTest : public MenuPauseTest, public ::testing::WithParamInterface<UnlockCase> {};

// The first car earned by distance needs 6 km.
TEST_P(NextUnlockTest, ShowsTheProgressTowardTheNextDistanceCar) {
    const UnlockCase& c = GetParam();
    TempData::distanceTravelled = c.km;
    Pause();
    EXPECT_EQ(pause().txtDistaneAmount->text(), c.distance);
    EXPECT_EQ(pause().txtUnlockDistance->text(), c.progress);
    EXPECT_EQ(pause().txtStatus->text(), c.status);
    EXPECT_FLOAT_EQ(pause().imgCircleFill->fillAmount, c.fill);
    EXPECT_EQ(pause().txtClaimNow->text(), "Next Unlock!");
    // No new car was earned in this set-up, so the claim button stays away even at 100%.
    EXPECT_FALSE(pause().btnClaimNow2->sceneObject().activeSelf());
    EXPECT_TRUE(pause().imgCar->sprite.valid());
}

INSTANTIATE_TEST_SUITE_P(Distances, NextUnlockTest,
                         ::testing::Values(UnlockCase{0.0f, "0.00 KM", "0/6", "Unlock Status: 0%", 0.0f},
                                           UnlockCase{3.0f, "3.00 KM", "3/6", "Unlock Status: 50%", 0.5f},
                                           UnlockCase{1540.256f, "1,540.26 KM", "1,540/6", "Unlock Status: 100%", 1.0f}),
                         [](const auto& c) { return "Km" + std::to_string(int(c.param.km)); });

TEST_F(MenuPauseTest, WithNoDistanceCarLeftTheDisplayKeepsItsContent) {
    TempData::distanceTravelled = 3.0f;
    Pause();
    // A copy of the sprite, kept so that the later check compares with what the first pause
    // showed.
    const platform::ui::Sprite car = pause().imgCar->sprite;
    Resume();
    // With the whole catalogue bought, no distance car remains to be chosen as the next one, and
    // the screen has nothing to fill the display from.
    for (VehicleData::Data& record : catalogue_->dataList) record.SetIsPurchased(true);
    TempData::distanceTravelled = 9.0f;
    Pause();
    EXPECT_EQ(pause().txtDistaneAmount->text(), "9.00 KM") << "the run's figures still follow";
    // Had the display been refreshed at 9 km against the old target it would read 9/6 and 100%.
    // The old 3/6 shows that it was left alone, not recalculated.
    EXPECT_EQ(pause().txtUnlockDistance->text(), "3/6");
    EXPECT_EQ(pause().txtStatus->text(), "Unlock Status: 50%");
    EXPECT_FLOAT_EQ(pause().imgCircleFill->fillAmount, 0.5f);
    EXPECT_EQ(pause().imgCar->sprite, car);
}

TEST_F(MenuPauseTest, ANewCarOffersClaimNowWhichGoesToTheGarage) {
    TempData::unlockedNewCar = true;
    Pause();
    EXPECT_EQ(pause().txtClaimNow->text(), "Car Unlock!");
    ASSERT_TRUE(pause().btnClaimNow2->sceneObject().activeSelf());
    Tap("btnClaimNow2");
    EXPECT_EQ(UISound::lastPlayed, UISound::Negative);
    // The change to the garage is not finished within the tap, so two frames pass before the flag
    // is read.
    Frames(2);
    EXPECT_TRUE(TempData::inGarage);
}

// Continue, the back key and End Event all leave the screen and let play run again.
struct LeaveCase {
    const char* name;
    bool inEvent;
    bool back;  // the back key instead of a tap
    const char* button;
};

class LeaveTest : public MenuPauseTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, PlayResumes) {
    const LeaveCase& c = GetParam();
    // The screen chooses its buttons from this answer as it opens, so it is set before Pause. End
    // Event and Home take turns: one is shown during an event, the other outside it.
    GameController::isEventRunning = [&] { return c.inEvent; };
    std::vector<bool> ended;
    // Each call is recorded with its argument, so both a missing call and a repeated one would
    // show in the list.
    MenuPause::endCurrentEvent = [&](bool forced) { ended.push_back(forced); };
    Pause();
    EXPECT_EQ(pause().btnEndEvent->sceneObject().activeSelf(), c.inEvent);
    EXPECT_EQ(pause().btnHome->sceneObject().activeSelf(), !c.inEvent);
    EXPECT_TRUE(TempData::gamePaused);
    if (c.back)
        PressBack();
    else
        Tap(c.button);
    EXPECT_EQ(CurrentMenu(), "MenuHUD");
    // One entry means the pause screen was taken off the stack and not merely covered by the
    // driving menu.
    EXPECT_EQ(manager().MenuStack.size(), 1u);
    EXPECT_FALSE(TempData::gamePaused);
    EXPECT_TRUE(platform::Physics::autoSimulation);
    // Only End Event may end the event, once and with true. Continue during an event must leave it
    // running, so the list stays empty, as it does for the back key, whose case has no button
    // name.
    EXPECT_EQ(ended, std::string(c.button) == "btnEndEvent" ? std::vector<bool>{true} : std::vector<bool>{});
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest,
                         ::testing::Values(LeaveCase{"Continue", false, false, "btnContinue"},
                                           LeaveCase{"ContinueInEvent", true, false, "btnContinue"},
                                           LeaveCase{"BackKey", false, true, ""},
                                           LeaveCase{"EndEvent", true, false, "btnEndEvent"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MenuPauseTest, ContinueBringsBackAnEventStillOffered) {
    int offered = 0;
    // The hook counts its calls and answers yes each time, since the count is raised before it is
    // compared with 0.
    MenuPause::isEventOffered = [&](UserEvents*) { return ++offered > 0; };
    Pause();
    Tap("btnContinue");
    EXPECT_EQ(offered, 0) << "no event menu holds an event";
    EXPECT_FALSE(manager().userEventMenu->IsPanelShowing());

    // With an event held, the yes from the hook now matters. The address of a local serves as a
    // pointer that is not null.
    manager().userEventMenu->CachedEvent = reinterpret_cast<UserEvents*>(&offered);  // only compared, never used
    Pause();
    // The same handler as the button's, but with the forced flag, which leaves the event menu
    // hidden even though the event is still offered.
    pause().ContinueOnClick(true);
    EXPECT_FALSE(manager().userEventMenu->IsPanelShowing()) << "a forced hide leaves it away";
    Pause();
    Tap("btnContinue");
    EXPECT_TRUE(manager().userEventMenu->IsPanelShowing());
    // The pointer refers to a local of this test, so it is taken back before that local goes.
    manager().userEventMenu->CachedEvent = nullptr;
}

TEST_F(MenuPauseTest, HomeEndsTheDrive) {
    // Set by hand, so that finding it false after the tap shows that Home unloaded the world.
    world_->isLoaded = true;
    Pause();
    Tap("btnHome");
    EXPECT_FALSE(world_->isLoaded);
    EXPECT_EQ(CurrentMenu(), "MenuMain");
    EXPECT_FALSE(TempData::gamePaused) << "the home screen clears the pause";
}

}  // namespace
}  // namespace torvalo::test
