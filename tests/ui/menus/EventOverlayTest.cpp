// The event overlay's and the HUD notices' read-outs as one table of formats, the countdown clip
// that stands still while the game is paused, and the box-hit glow that restarts on each hit.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Text.h"
#include "ui/menus/EventOverlay.h"
#include "ui/menus/MenuHUD.h"
#include "MenuTestSupport.h"

namespace torvalo::test {
namespace {

// Checks the read-outs in two ways: first the static formatting functions alone, with no menus
// built, then the overlay itself, shown through the menu manager and run over time. The overlay
// tests share a fixture that installs the overlay before building the menus. They show an event
// kind, let time pass and read which panels, steps and figures are visible. Pausing goes through
// the static TempData::gamePaused, so a test that sets it has to clear it again.
TEST(EventOverlayFormats, ReadOutsAsTheyAreShown) {
    struct Case {
        const char* what;
        std::string got, expected;
    };
    const auto time = EventOverlay::TimeReadout(75.5);
    // Rounding differs by read-out. The ramp, chase gap and speed round to the nearest, so a gap
    // of 62.4 shows 100 - 62.4 = 37.6 as 38, while the chase time drops its fraction and 19.97
    // shows 19. A multiplier pays only the extra on top of the coins: 25 * (5 - 1) = 100.
    const Case cases[] = {
        {"minutes of 75.5 s", time[0], "01"},
        {"seconds of 75.5 s", time[1], "15"},
        {"hundredths of 75.5 s", time[2], "50"},
        {"a time left below zero", EventOverlay::TimeReadout(-0.3)[1], "00"},
        {"ramp at 0 m is blank", EventOverlay::RampText(0.0f, 40.0f), ""},
        {"ramp just off the ramp", EventOverlay::RampText(0.001f, 40.0f), "<color=#FF0000>0<size=50%>m"},
        {"ramp at half the target", EventOverlay::RampText(20.0f, 40.0f), "<color=#BF7A00>20<size=50%>m"},
        {"ramp at the target", EventOverlay::RampText(40.0f, 40.0f), "<color=#00FF00>40<size=50%>m"},
        {"ramp beyond the target", EventOverlay::RampText(57.6f, 40.0f), "<color=#00FF00>58<size=50%>m"},
        {"first gate of three", EventOverlay::CheckpointText(1, 3), "<color=#00ff00>1</color>/3"},
        {"box smash share", EventOverlay::PercentageText(7, 30.0f), "23%"},
        {"box smash without a target", EventOverlay::PercentageText(3, 0.0f), "0%"},
        {"chase gap", EventOverlay::ChaseDistanceText(62.4f), "38<size=50%>M"},
        {"chase time left", EventOverlay::ChaseTimeText(19.97f), "19<size=30%>s"},
        {"speed camera", MenuHUD::SpeedTrapSpeedText(71.6f), "72<color=#aaaaaa> <size=75%>mph"},
        {"multiplier x5 of 25 coins", std::to_string(MenuHUD::MultiplierPayout(25, 5)), "100"},
        {"multiplier x8 of 25 coins", std::to_string(MenuHUD::MultiplierPayout(25, 8)), "175"},
        {"quarter 0 starts at 0 %", MenuHUD::ProgressText(MenuHUD::QuarterRange(0).first), "0%"},
        {"quarter 3 ends at 75 %", MenuHUD::ProgressText(MenuHUD::QuarterRange(3).second), "75%"},
        {"quarter 5 stays full", MenuHUD::ProgressText(MenuHUD::QuarterRange(5).second), "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Quarter n runs from (n - 1) / 4 to n / 4, held between 0 and 1. These fractions are exact as
    // floats, so a plain comparison is enough.
    EXPECT_EQ(MenuHUD::QuarterRange(4), std::make_pair(0.75f, 1.0f));
}

class EventOverlayTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        menus::InstallEventOverlay();
        BuildMenus();
        overlay_ = manager().eventOverlay;
        // A fatal failure during set-up keeps the test body from running, so tests can use the
        // pointer unchecked.
        ASSERT_NE(overlay_, nullptr);
        Frames(1);
    }
    /// The countdown step showing ("3", "2", "1", "GO!"), or "" for none.
    std::string Step() const {
        for (int i = 0; i < 4; ++i) {
            platform::Transform* step = overlay_->countdownText->transform().Find("Step" + std::to_string(i));
            // Looks at the whole parent chain, so a step under a hidden countdown does not count
            // and the result is empty.
            if (step && step->sceneObject().activeInHierarchy())
                return step->Find("text")->sceneObject().GetComponent<platform::ui::Text>()->text();
        }
        return "";
    }
    EventOverlay* overlay_ = nullptr;
};

TEST_F(EventOverlayTest, CountdownStepsOnTheBeatAndStandsStillWhilePaused) {
    manager().OverlayEventPlayScreen(true, EventStunt::Sprint, true);
    EXPECT_TRUE(overlay_->countdownText->activeSelf());
    EXPECT_FALSE(overlay_->driftPanel->activeSelf()) << "the panel waits 0.2 s";
    // Steps last a second each and are read half-way through: 3 at 0.5 s, 2 at 1.5 s, 1 at 2.5 s
    // and GO! at 3.5 s of running time.
    RunFor(0.5);
    EXPECT_EQ(Step(), "3");
    EXPECT_TRUE(overlay_->driftPanel->activeSelf());
    EXPECT_FALSE(overlay_->boxSmashPanel->activeSelf());
    RunFor(1.0);
    EXPECT_EQ(Step(), "2");
    TempData::gamePaused = true;
    // Without the freeze, these 3 s would carry the clip from 1.5 s to 4.5 s, well past the step
    // it must still show.
    RunFor(3.0);
    EXPECT_EQ(Step(), "2") << "frozen while paused";
    TempData::gamePaused = false;
    RunFor(1.0);
    EXPECT_EQ(Step(), "1");
    RunFor(1.0);
    EXPECT_EQ(Step(), "GO!");
    RunFor(1.5);
    EXPECT_FALSE(overlay_->countdownText->activeSelf()) << "gone once the clip is over";
    EXPECT_TRUE(overlay_->driftPanel->activeSelf());

    // Changes the kind without hiding the overlay first, so the sprint's panel must be taken down
    // by this call. With the last argument false there is no countdown.
    manager().OverlayEventPlayScreen(true, EventStunt::Chase, false);
    EXPECT_FALSE(overlay_->countdownText->activeSelf());
    EXPECT_TRUE(overlay_->chasePanel->activeSelf());
    EXPECT_FALSE(overlay_->driftPanel->activeSelf());
    manager().OverlayEventPlayScreen(false, EventStunt::Chase, false);
    EXPECT_FALSE(overlay_->IsPanelShowing());
}

TEST_F(EventOverlayTest, ASecondBoxHitFadesTheGlowInAgainFromNothing) {
    manager().OverlayEventPlayScreen(true, EventStunt::BoxSmash, false);
    overlay_->SetUpBoxSmash(60.0f, 30);
    EXPECT_EQ(overlay_->boxHitCollectedFade->alpha, 0.0f);
    overlay_->CollectedBox();
    RunFor(1.0);
    EXPECT_EQ(overlay_->boxHitCollectedFade->alpha, 1.0f);
    overlay_->CollectedBox();
    Frames(1);
    // One frame after the second hit the glow must be near zero. Had it carried on from the first
    // hit, it would still be close to 1.
    EXPECT_LT(overlay_->boxHitCollectedFade->alpha, 0.1f);
    RunFor(3.2);
    // The glow also goes out by itself, with no call to end it.
    EXPECT_EQ(overlay_->boxHitCollectedFade->alpha, 0.0f);
    // Splits 12.25 s into 12 and 25. The target of 30 is kept from SetUpBoxSmash, so 7 boxes make
    // 23.3%, shown as 23%.
    overlay_->UpdateBoxSmash(12.25f, 7);
    EXPECT_EQ(overlay_->txtCurrentScore->text(), "7");
    EXPECT_EQ(overlay_->txtDesiredScore->text(), "30");
    EXPECT_EQ(overlay_->txtPercentage->text(), "23%");
    EXPECT_EQ(overlay_->txtSecondsRemaining->text(), "12");
    EXPECT_EQ(overlay_->txtMilaSecondsRemaining->text(), "25");
}

}  // namespace
}  // namespace torvalo::test
