// The attention widgets: an element moving out and back (or snapping back), and an image flipping
// through its pictures every half second, both starting over when re-enabled.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/RuntimeFixture.h"
#include "ui/front/AnchoredMove.h"
#include "ui/front/SpriteSwitcher.h"

namespace torvalo::test {
namespace {

namespace ui = platform::ui;
using platform::Vec2;

// Runs the two attention widgets on simulated time and samples the position or picture at chosen
// moments. Each test switches its object off, adds the component, fills in its fields and only
// then switches it on, because the widgets begin when enabled. Switching the object off and on
// again later checks that neither carries on from where it stopped.
class WidgetsTest : public RuntimeFixture {
protected:
    // The canvas is made on the first call, and later elements of the same test share it.
    ui::RectTransform* Element(const char* name) {
        if (!canvas_) canvas_ = ui::Build::Canvas("canvas");
        return ui::Build::Element(*canvas_, name, ui::Place::Centre({100, 100}));
    }
    ui::Canvas* canvas_ = nullptr;
};

// A leg takes 0.5 s for 100 units, so 200 units a second. At 0.6 s an element going out and back
// is 0.1 s into its return, at 80, while one that snaps back is 0.1 s into a new climb, at 20.
// With a rest of 0.2 s the return starts only at 0.7 s, so 80 is reached at 0.8 s.
struct MoveCase {
    const char* name;
    bool snap;
    float delay;
    std::vector<std::pair<double, float>> heights;  // (time since enabled, height) over 100 units
};

class AnchoredMoveTest : public WidgetsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(AnchoredMoveTest, FollowsItsLegs) {
    const MoveCase& c = GetParam();
    ui::RectTransform* rect = Element("mover");
    // Off while the component is added, so it can't start moving with its default fields.
    rect->sceneObject().SetActive(false);
    auto* move = rect->sceneObject().AddComponent<AnchoredMove>();
    move->endAnchorPos = Vec2(0, 100);
    move->movementTime = 0.5f;
    move->delayBetweenMovement = c.delay;
    move->snapBackToStart = c.snap;
    rect->sceneObject().SetActive(true);
    double now = 0;
    for (const auto& [at, height] : c.heights) {
        // The listed times count from enabling, but RunFor takes a duration, so only the
        // difference to the previous sample is run.
        RunFor(at - now);
        now = at;
        // Within two frames of the ideal path.
        EXPECT_NEAR(rect->anchoredPosition.y, height, 7.0f) << "at " << at << " s";
        EXPECT_EQ(rect->anchoredPosition.x, 0.0f);
    }
    rect->sceneObject().SetActive(false);
    EXPECT_EQ(rect->anchoredPosition, Vec2(0.0f)) << "disabled, it rests at the start";
    rect->sceneObject().SetActive(true);
    // A quarter second is half of the first leg, hence 50. A movement that resumed its old leg
    // would be elsewhere.
    RunFor(0.25);
    EXPECT_NEAR(rect->anchoredPosition.y, 50.0f, 7.0f) << "re-enabled, it starts over";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnchoredMoveTest,
    ::testing::Values(MoveCase{"OutAndBack", false, 0.0f, {{0.25, 50}, {0.5, 100}, {0.6, 80}, {0.9, 20}, {1.1, 20}, {1.75, 50}}},
                      MoveCase{"SnapBack", true, 0.0f, {{0.25, 50}, {0.6, 20}, {0.9, 80}, {1.1, 20}}},
                      MoveCase{"RestsAtEachEnd", false, 0.2f, {{0.25, 50}, {0.6, 100}, {0.8, 80}, {1.3, 0}, {1.35, 0}, {1.95, 100}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WidgetsTest, SpriteSwitcherFlipsEveryHalfSecondAndStartsOver) {
    ui::RectTransform* rect = Element("flipper");
    rect->sceneObject().SetActive(false);
    auto* image = rect->sceneObject().AddComponent<ui::Image>();
    auto* flip = rect->sceneObject().AddComponent<SpriteSwitcher>();
    const std::vector<ui::Sprite> pictures{ui::Icons::Get("coin", 32), ui::Icons::Get("gem", 32), ui::Icons::Get("star", 32)};
    flip->imgSwitcher = image;
    flip->sprites = pictures;
    rect->sceneObject().SetActive(true);
    // Gives the index of the picture on show, or -1 if it is none of the three.
    const auto shown = [&]() -> int {
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (image->overrideSprite == pictures[i]) return int(i);
        return -1;
    };
    EXPECT_EQ(shown(), 0);
    std::vector<int> seen;
    // Moves the samples to the middle of each half second, at 0.25, 0.75, 1.25 and 1.75 s, so a
    // flip that falls a frame early or late doesn't change the result.
    RunFor(0.25);
    for (int step = 0; step < 4; ++step) {
        seen.push_back(shown());
        RunFor(0.5);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    // The loop ends at 2.25 s, so this reaches 2.75 s, after five flips: 5 modulo 3 is picture 2.
    // Starting from a picture other than the first makes the restart visible.
    RunFor(0.5);
    ASSERT_EQ(shown(), 2);
    rect->sceneObject().SetActive(false);
    rect->sceneObject().SetActive(true);
    // No time runs between enabling and these checks, so both the index and the picture must be
    // set back at once.
    EXPECT_EQ(flip->currentIndex, 0);
    EXPECT_EQ(shown(), 0);
    // Long enough for one flip after the restart, too short for the second at 1.0 s.
    RunFor(0.6);
    EXPECT_EQ(shown(), 1);
}

}  // namespace
}  // namespace torvalo::test
