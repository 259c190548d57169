// The loading panel's show and hide timing and the level transition panel's dots.
#include <gtest/gtest.h>

#include "data/TempData.h"
#include "game/BootSetup.h"
#include "game/LevelTransitionPanel.h"
#include "game/LoadingPanel.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "support/RuntimeFixture.h"
#include "ui/menus/MenuManager.h"

namespace torvalo {
namespace {

/// Stands in for the game controller, which copies the frame time into TempData every frame.
class FrameTimeCopier : public platform::Behaviour {
public:
    void Update() override { TempData::deltaTime = platform::Time::deltaTime(); }
};

// Builds both panels as the boot does, but without the game controller, so FrameTimeCopier has to
// supply the frame time. The panels are reached through panels_ or through their static Instance.
class LoadingPanelsTest : public test::RuntimeFixture {
protected:
    void SetUp() override {
        TempData::Reset();
        platform::SceneObject::Create("frameTime")->AddComponent<FrameTimeCopier>();
        panels_ = CreateLoadingPanels();
        RegisterBootValues();
        Frames(1);
    }
    // The hook is static and leads to this test's panel, so it must be cleared before the panel
    // goes.
    void TearDown() override { MenuManager::showLoadingPanelWithTimer = {}; }
    BootPanels panels_;
};

TEST_F(LoadingPanelsTest, BothStartHiddenAndAreReachedThroughInstance) {
    ASSERT_EQ(LoadingPanel::Instance, panels_.loading);
    ASSERT_EQ(LevelTransitionPanel::Instance, panels_.transition);
    EXPECT_FALSE(panels_.loading->IsShowing());
    EXPECT_FALSE(panels_.transition->panel->activeSelf());
    EXPECT_EQ(panels_.transition->dots.size(), std::size_t(LevelTransitionPanel::kDotCount));
    EXPECT_EQ(panels_.loading->panel->name, "panel");
}

TEST_F(LoadingPanelsTest, ShowIndefinitelyStaysUntilHide) {
    panels_.loading->ShowIndefinitely();
    // Showing is not counted: after two calls a single Hide is enough to take the panel down.
    panels_.loading->ShowIndefinitely();  // again: still one shown panel
    RunFor(5.0);
    EXPECT_TRUE(panels_.loading->IsShowing());
    EXPECT_EQ(platform::Values::Get("LoadingPanel.showing"), "true");
    panels_.loading->Hide();
    EXPECT_FALSE(panels_.loading->IsShowing());
    EXPECT_EQ(platform::Values::Get("LoadingPanel.showing"), "false");
}

// Times of zero and below are raised to a short minimum: both rows still show at 0.08 s and are
// done by 0.14 s. Longer times are kept, so 0.5 s ends between 0.45 s and 0.55 s.
TEST_F(LoadingPanelsTest, TimerShowsAtLeastAMomentThenCompletesAndHides) {
    struct Case {
        float time;
        double stillShowingAt;  ///< s after the call
        double doneBy;
    };
    const Case cases[] = {{0.0f, 0.08, 0.14}, {-1.0f, 0.08, 0.14}, {0.5f, 0.45, 0.55}, {3.0f, 2.9, 3.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        int completed = 0;
        bool showingAtCompletion = false;
        panels_.loading->ShowWithTimer(c.time, [&] {
            ++completed;
            // Noted inside the callback, because by the time RunFor returns the panel is hidden
            // and the order could no longer be seen.
            showingAtCompletion = panels_.loading->IsShowing();
        });
        EXPECT_TRUE(panels_.loading->IsShowing());
        RunFor(c.stillShowingAt);
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(panels_.loading->IsShowing());
        RunFor(c.doneBy - c.stillShowingAt);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(showingAtCompletion);  // the completion runs before the cover lifts
        EXPECT_FALSE(panels_.loading->IsShowing());
        // Another half second catches a timer that would complete a second time.
        RunFor(0.5);
        EXPECT_EQ(completed, 1);
    }
}

// The menus know only this static hook, not the panel. The test never sets it, so the check also
// shows that the set-up connects it: 1 s still covers at 0.9 s and is gone at 1.1 s.
TEST_F(LoadingPanelsTest, MenuManagerTimerReachesThePanel) {
    ASSERT_TRUE(MenuManager::showLoadingPanelWithTimer);
    MenuManager::showLoadingPanelWithTimer(1.0f);
    RunFor(0.9);
    EXPECT_TRUE(panels_.loading->IsShowing());
    RunFor(0.2);
    EXPECT_FALSE(panels_.loading->IsShowing());
}

TEST_F(LoadingPanelsTest, AsyncOperationsKeepThePanelUntilAllAreDone) {
    int builds = 0;
    platform::Scenes::RegisterBuilder("test/slow", [&](platform::Scene& scene, platform::SceneLoadSteps& steps) {
        // Twenty steps make this load last for many frames. Only the first creates an object; the
        // others are there to take up time.
        for (int i = 0; i < 20; ++i) steps.Add([&builds, &scene] {
            if (++builds == 1) platform::SceneObject::Create("thing", scene);
        });
    });
    platform::Scenes::RegisterBuilder("test/quick", [](platform::Scene& scene, platform::SceneLoadSteps&) {
        platform::SceneObject::Create("quick", scene);
    });
    platform::AsyncOp slow = platform::Scenes::LoadAdditive("test/slow");
    platform::AsyncOp quick = platform::Scenes::LoadAdditive("test/quick", 10);
    // The operation that finishes first is also first in the list, so a panel that waited only for
    // the first entry would hide too early.
    panels_.loading->ShowForAsyncOperation(std::vector<platform::AsyncOp>{quick, slow});
    EXPECT_TRUE(panels_.loading->IsShowing());
    while (!quick->isDone()) Frames(1);
    // Guards the test itself: if both loads ended together, the next check would prove nothing.
    ASSERT_FALSE(slow->isDone());
    Frames(1);
    EXPECT_TRUE(panels_.loading->IsShowing());  // one done is not enough
    // The frame limit makes a load that gets stuck fail the assertion below instead of hanging the
    // test.
    for (int i = 0; i < 200 && !slow->isDone(); ++i) Frames(1);
    ASSERT_TRUE(slow->isDone());
    // Leaves the panel a moment to notice the finished load and hide.
    Frames(2);
    EXPECT_FALSE(panels_.loading->IsShowing());

    // The same again with a single operation instead of a list.
    platform::AsyncOp again = platform::Scenes::LoadAdditive("test/quick");
    panels_.loading->ShowForAsyncOperation(again);
    EXPECT_TRUE(panels_.loading->IsShowing());
    for (int i = 0; i < 200 && !again->isDone(); ++i) Frames(1);
    Frames(2);
    EXPECT_FALSE(panels_.loading->IsShowing());
}

TEST_F(LoadingPanelsTest, DotsFillOnePerSecondAndWrap) {
    LevelTransitionPanel& transition = *panels_.transition;
    transition.ShowPanel();
    EXPECT_TRUE(transition.isVisible);
    EXPECT_TRUE(transition.panel->activeSelf());
    EXPECT_EQ(transition.ShownDotCount(), 0);  // right after showing, no dot
    // After all four dots comes a step with none, so a full round takes five seconds. Seven
    // seconds in, the second round has reached two dots, which is the count published under
    // dotsShown.
    const int expected[] = {1, 2, 3, 4, 0, 1, 2};
    for (int shown : expected) {
        RunFor(0.5);
        RunFor(0.5);
        ASSERT_EQ(transition.ShownDotCount(), shown);
        // Dots fill from the first in display order.
        for (int i = 0; i < LevelTransitionPanel::kDotCount; ++i)
            EXPECT_EQ(transition.dots[std::size_t(i)]->activeSelf(), i < shown) << i;
    }
    EXPECT_EQ(platform::Values::Get("LevelTransitionPanel.dotsShown"), "2");
    transition.ShowPanel();  // already showing: the dots carry on
    // One more second takes two dots to three. Had the second ShowPanel started the animation
    // again, only one would show.
    RunFor(1.0);
    EXPECT_EQ(transition.ShownDotCount(), 3);
}

TEST_F(LoadingPanelsTest, HidingStopsTheDotsAndShowingAgainStartsAfresh) {
    LevelTransitionPanel& transition = *panels_.transition;
    transition.ShowPanel();
    RunFor(2.5);
    ASSERT_EQ(transition.ShownDotCount(), 2);
    transition.HidePanel();
    EXPECT_FALSE(transition.isVisible);
    EXPECT_FALSE(transition.panel->activeSelf());
    EXPECT_EQ(platform::Values::Get("LevelTransitionPanel.isVisible"), "false");
    RunFor(3.0);
    // Hiding keeps the old count; it is the next ShowPanel that clears it to zero.
    EXPECT_EQ(transition.ShownDotCount(), 2);  // stopped: the dots no longer move

    // Hidden and shown again within the same step: one animation, from no dot.
    transition.ShowPanel();
    // Leaves the first animation 0.3 s into its step. If it lived on beside the new one, it would
    // add a dot after 0.7 s and the new one another after 1 s, giving two where one is expected.
    RunFor(0.3);
    transition.HidePanel();
    transition.ShowPanel();
    EXPECT_EQ(transition.ShownDotCount(), 0);
    RunFor(1.0);
    EXPECT_EQ(transition.ShownDotCount(), 1);
    RunFor(1.0);
    EXPECT_EQ(transition.ShownDotCount(), 2);
}

}  // namespace
}  // namespace torvalo
