// The front screens' layout at 16:9 and on a 20:9 phone with a notch: every control lies inside
// the safe area and clear of the top bar, and no two controls of a screen overlap.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "support/ScreenBox.h"

namespace torvalo::test {
namespace {


// The safe rectangle is in pixels and measured from the bottom left, while the control boxes are
// measured from the top.
struct ScreenCase {
    const char* name;
    int width, height;
    platform::Rect safe;
};

// Each show function starts by clearing to a base menu, so the cases do not depend on the order
// they run in.
struct MenuCase {
    const char* name;
    void (*show)(MenuManager&);
    std::vector<const char*> controls;
    bool topBar;
};

const MenuCase kMenus[] = {
    {"home", [](MenuManager& m) { m.ClearToMainMenu(true); },
     {"btnFreeVid", "btnDailyRewards", "btnGarage", "btnDrive", "carsCard", "challengesCard"}, true},
    {"modes",
     [](MenuManager& m) {
         m.ClearToMainMenu(true);
         m.DisplayGameModeSelectMenu();
     },
     {"btnTraffic", "btnNoTraffic", "btnCheckpoint", "carsCard", "challengesCard"}, true},
    {"pause",
     [](MenuManager& m) {
         m.ClearToWorldMenu(true);
         m.DisplayPauseMenu();
     },
     {"btnHome", "btnContinue", "board"}, false},
};

class LayoutTest : public FrontFixture, public ::testing::WithParamInterface<ScreenCase> {};

// The screen and its safe area are set before a menu is shown, and one frame passes before the
// boxes are read.
TEST_P(LayoutTest, ControlsFitTheSafeAreaWithoutOverlapping) {
    const ScreenCase& s = GetParam();
    SetScreen(s.width, s.height);
    platform::Screen::SetSafeArea(s.safe);
    // The safe area's top edge in pixels from the top, and the top bar's band below it.
    const float safeTop = float(s.height) - (s.safe.y + s.safe.height);
    // Sizes are given for a screen 1080 high. The bar's 150 units become 100 pixels at 720, and on
    // the notched phone the controls must start at 40 + 150 = 190.
    const float scale = float(s.height) / 1080.0f;
    for (const MenuCase& m : kMenus) {
        m.show(manager());
        Frames(1);
        std::vector<Box> boxes;
        for (const char* name : m.controls) {
            const Box b = BoxOf(name);
            const float left = s.safe.x, right = s.safe.x + s.safe.width;
            EXPECT_GE(b.x0, left - 0.5f) << m.name << "/" << name;
            EXPECT_LE(b.x1, right + 0.5f) << m.name << "/" << name;
            // A screen without the top bar is held only to the screen's own top edge, not to the
            // safe area's.
            EXPECT_GE(b.y0, (m.topBar ? safeTop + 150.0f * scale : 0.0f) - 0.5f) << m.name << "/" << name;
            EXPECT_LE(b.y1, float(s.height) + 0.5f) << m.name << "/" << name;
            // Each control is compared with the ones before it, so a pair is tested once, and
            // index i means the same control in boxes and in m.controls.
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const Box& o = boxes[i];
                // Boxes are apart when one lies wholly to one side of the other. Edges that just
                // touch pass.
                const bool apart = b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0;
                EXPECT_TRUE(apart) << m.name << ": " << name << " overlaps " << m.controls[i];
            }
            boxes.push_back(b);
        }
    }
}

// The notched phone loses 96 pixels on the left and on the right and 40 at the top.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(ScreenCase{"Wide16x9", 1920, 1080, {0, 0, 1920, 1080}},
                                           ScreenCase{"Phone20x9Notch", 2400, 1080, {96, 0, 2400 - 192, 1080 - 40}},
                                           ScreenCase{"Small16x9", 1280, 720, {0, 0, 1280, 720}}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace torvalo::test
