// The driving screen at 16:9 and on a 20:9 phone with a notch: every control lies inside the
// safe area, the pedals and steering are thumb-sized, and no two controls overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "data/ZBRemoteConfigData.h"
#include "platform/core/Runtime.h"
#include "support/ScreenBox.h"
#include "ui/menus/MenuHUD.h"

namespace torvalo::test {
namespace {


// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The safe area is in pixels with y counted from the bottom.
struct ScreenCase {
    const char* name;
    int width, height;
    platform::Rect safe;
};

// The order matters to the failure message: a box's index in the test is also its index here.
const char* const kControls[] = {"accelerateButton", "brakeButton", "handbrakeButton", "steerLeftButton",
                                 "steerRightButton", "pauseButton", "resetButton", "fixDamageButton",
                                 "btnGarage", "tractionControlButton", "btnToggleLights", "switchCameraButton",
                                 "speedText", "distanceText"};
const char* const kThumbControls[] = {"accelerateButton", "brakeButton", "handbrakeButton", "steerLeftButton",
                                      "steerRightButton"};

class MenuHUDLayoutTest : public MenuFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MenuHUDLayoutTest, ControlsFitTheSafeAreaAreThumbSizedAndApart) {
    const ScreenCase& s = GetParam();
    SetScreen(s.width, s.height);
    platform::Screen::SetSafeArea(s.safe);
    ZBRemoteConfigData::ResetRunCaches();
    menus::InstallMenuHUD();
    BuildMenus();
    manager().ClearToWorldMenu(true);
    Frames(2);
    // Sizes are judged in units of a 1080-high screen. At 720 high the scale is 0.667, so 120
    // units are 80 pixels.
    const float scale = float(s.height) / 1080.0f;
    // Boxes count y from the top, so the safe area is flipped. On the phone this gives 1080 - (0 +
    // 1040) = 40, the smallest y a control may have.
    const float safeTop = float(s.height) - (s.safe.y + s.safe.height);
    std::vector<Box> boxes;
    for (const char* name : kControls) {
        const Box b = BoxOf(name);
        EXPECT_GE(b.x0, s.safe.x - 0.5f) << name;
        EXPECT_LE(b.x1, s.safe.x + s.safe.width + 0.5f) << name;
        EXPECT_GE(b.y0, safeTop - 0.5f) << name;
        EXPECT_LE(b.y1, float(s.height) - s.safe.y + 0.5f) << name;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& o = boxes[i];
            // Being apart on one axis is enough, and touching edges pass.
            EXPECT_TRUE(b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0)
                << name << " overlaps " << kControls[i];
        }
        // Added only after the comparisons, so a box never meets itself and each pair is checked
        // once: 91 pairs for 14 controls.
        boxes.push_back(b);
    }
    for (const char* name : kThumbControls) {
        const Box b = BoxOf(name);
        EXPECT_GE((b.x1 - b.x0) / scale, 120.0f - 0.5f) << name;
        EXPECT_GE((b.y1 - b.y0) / scale, 120.0f - 0.5f) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuHUDLayoutTest,
                         ::testing::Values(ScreenCase{"Wide16x9", 1920, 1080, {0, 0, 1920, 1080}},
                                           ScreenCase{"Phone20x9Notch", 2400, 1080, {96, 0, 2400 - 192, 1080 - 40}},
                                           ScreenCase{"Small16x9", 1280, 720, {0, 0, 1280, 720}}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace torvalo::test
