// Fitting menu content into the safe area, with and without a bottom banner, at 16:9 and 20:9.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/SharedFunction.h"
#include "ui/menus/WaitForSecondsRealtimeCacheable.h"

using namespace torvalo;
using platform::Vec2;
using platform::Vec4;
using torvalo::test::MenuFixture;

namespace {

// Checks layout numbers rather than pixels: a screen size, safe area and banner state are set,
// content is fitted, and its anchors and offsets are read back. The anchors carry the safe area as
// fractions of the screen, while the offsets carry the banner's room and the content's own
// margins. Two tests call the fitting function directly, and a third reaches it through a menu and
// the top bar. The last test covers a reusable timer instead, by counting frames with game time
// stopped.
class SafeSpaceTest : public MenuFixture {};

TEST_F(SafeSpaceTest, ContentFitsTheSafeAreaAndLeavesRoomForABanner) {
    struct Case {
        const char* name;
        int w, h;
        platform::Rect safe;
        bool banner, showBanner;
        Vec2 anchorMin, anchorMax;
        float bottom;  // the content's bottom offset (units)
    };
    // 20:9 with a 110 px notch each side and a 40 px home bar; the canvas keeps 1080 units high.
    const float bannerUnits = platform::AdvertService::kBannerHeightDp * 96.0f / 160.0f;  // dpi 96, scale 1
    // Safe rectangles are x, y, width, height, with y counted from the bottom: 110 + 2180 = 2290
    // gives the right anchor 2290/2400, and 40 + 1040 = 1080 puts the top anchor at 1. Without a
    // banner the 40 px bar shows only in the anchor; with one, the expected offset includes it as
    // well.
    const Case cases[] = {
        {"16:9 plain", 1920, 1080, {0, 0, 1920, 1080}, false, true, {0, 0}, {1, 1}, 0},
        {"16:9 banner", 1920, 1080, {0, 0, 1920, 1080}, true, true, {0, 0}, {1, 1}, bannerUnits + 25},
        {"16:9 banner not asked for", 1920, 1080, {0, 0, 1920, 1080}, true, false, {0, 0}, {1, 1}, 0},
        {"20:9 notch",
         2400,
         1080,
         {110, 40, 2180, 1040},
         false,
         true,
         {110.f / 2400, 40.f / 1080},
         {2290.f / 2400, 1},
         0},
        {"20:9 notch banner",
         2400,
         1080,
         {110, 40, 2180, 1040},
         true,
         true,
         {110.f / 2400, 40.f / 1080},
         {2290.f / 2400, 1},
         bannerUnits + 25 + 40},
    };
    for (const Case& c : cases) {
        // Must come before SetSafeArea, because SetScreen resets the safe area to the whole
        // screen.
        SetScreen(c.w, c.h);
        platform::Screen::SetSafeArea(c.safe);
        platform::AdvertService::SetBannerShowing(c.banner);
        // A new canvas and content for each case, so offsets left by the previous fit cannot carry
        // over.
        platform::ui::Canvas* canvas = platform::ui::Build::Canvas(std::string("canvas ") + c.name);
        platform::ui::RectTransform* content =
            platform::ui::Build::Element(*canvas, "content", platform::ui::Place::Fill(Vec4(12, 0, 0, 0)));
        SharedFunction::AdjustSafeSpace(*canvas, *content, c.showBanner, false);
        EXPECT_NEAR(content->anchorMin.x, c.anchorMin.x, 1e-5f) << c.name;
        EXPECT_NEAR(content->anchorMin.y, c.anchorMin.y, 1e-5f) << c.name;
        EXPECT_NEAR(content->anchorMax.x, c.anchorMax.x, 1e-5f) << c.name;
        EXPECT_NEAR(content->anchorMax.y, c.anchorMax.y, 1e-5f) << c.name;
        EXPECT_NEAR(content->offsetMin().y, c.bottom, 1e-3f) << c.name;
        EXPECT_NEAR(content->offsetMin().x, 12.0f, 1e-3f) << c.name;  // the left offset is kept
    }
}

TEST_F(SafeSpaceTest, ATopBannerMovesTheTopEdgeDown) {
    SetScreen(2400, 1080);
    platform::AdvertService::SetBannerShowing(true);
    platform::ui::Canvas* canvas = platform::ui::Build::Canvas("canvas");
    platform::ui::RectTransform* content =
        platform::ui::Build::Element(*canvas, "content", platform::ui::Place::Fill(Vec4(0, 0, 30, 0)));
    SharedFunction::AdjustSafeSpace(*canvas, *content, true, true);
    const float banner = platform::AdvertService::GetNonPaddedHeight(canvas->scaleFactor());
    // offsetMax is measured from the top right anchor, so moving inwards is negative: the right
    // margin of 30 reads as -30.
    EXPECT_NEAR(content->offsetMax().y, -(banner + 25.0f), 1e-3f);
    EXPECT_NEAR(content->offsetMax().x, -30.0f, 1e-3f);
    EXPECT_NEAR(content->offsetMin().y, 0.0f, 1e-3f);
}

TEST_F(SafeSpaceTest, AMenuFitsItsContentWhenItShows) {
    SetScreen(2400, 1080);
    platform::Screen::SetSafeArea({110, 0, 2180, 1080});
    BuildMenus();
    IMenu& menu = *manager().garageMenu;
    // Stops the test here if the menu has no content, since the checks below dereference it.
    ASSERT_NE(menu.contentToAdjust, nullptr);
    manager().DisplayGarageMenu();
    EXPECT_NEAR(menu.contentToAdjust->anchorMin.x, 110.0f / 2400, 1e-5f);
    EXPECT_NEAR(menu.contentToAdjust->anchorMax.x, 2290.0f / 2400, 1e-5f);
    // The top bar's content fits too, never with banner room.
    platform::AdvertService::SetBannerShowing(true);
    manager().topBar->SetTopBar(true, "", TopBarLeftType::Back);
    EXPECT_NEAR(menus_.topBar->content->anchorMin.x, 110.0f / 2400, 1e-5f);
    EXPECT_NEAR(menus_.topBar->content->offsetMin().y, 0.0f, 1e-3f);
}

TEST_F(SafeSpaceTest, TheCachedWaitRunsOnRealTimeAndRestarts) {
    WaitForSecondsRealtimeCacheable wait(0.5f);
    // With game time stopped, a wait counted in scaled time would never end.
    platform::Time::SetTimeScale(0.0f);
    EXPECT_TRUE(wait.keepWaiting());
    Frames(31);
    EXPECT_FALSE(wait.keepWaiting());
    EXPECT_EQ(&wait.Restart(), &wait);
    EXPECT_TRUE(wait.keepWaiting());
    // Awaited in a routine, it resumes after 0.5 s of real time, paused game or not.
    struct Waiter : platform::Behaviour {
        int steps = 0;
        // Points at the test's local timer, so the routine has to finish before the test returns;
        // two rounds ensure that.
        WaitForSecondsRealtimeCacheable* w = nullptr;
        platform::Routine Run() {
            for (int i = 0; i < 2; ++i) {
                // Restart returns the timer itself, so one object serves both rounds.
                co_await w->Restart();
                ++steps;
            }
        }
    };
    auto* waiter = platform::SceneObject::Create("waiter")->AddComponent<Waiter>();
    // Set before the routine starts, because Run dereferences it in its first step.
    waiter->w = &wait;
    waiter->StartRoutine(waiter->Run());
    // With frames of 1/60 s, 25 frames are about 0.42 s, short of the first wait; 35 pass it, and
    // 70 pass the second.
    Frames(25);
    EXPECT_EQ(waiter->steps, 0);
    Frames(10);
    EXPECT_EQ(waiter->steps, 1);
    Frames(35);
    EXPECT_EQ(waiter->steps, 2);
    // MenuFixture's TearDown does not restore the time scale, so it is put back here.
    platform::Time::SetTimeScale(1.0f);
}

}  // namespace
