// Canvas scaling, rectangle placement, safe-area fitting and layout groups.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

/// Screen-space bounds of an element: left, top, right, bottom (pixels).
Vec4 ScreenBox(const RectTransform& rt) {
    const auto c = rt.GetWorldCorners();
    // Seeds both corners from the first point and folds in all four, because a turned element may
    // have any of its corners leftmost or topmost.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

// Compares to a hundredth of a pixel, since scaled positions rarely come out exact.
void ExpectBox(const Vec4& actual, const Vec4& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.z, expected.z, 0.01f);
    EXPECT_NEAR(actual.w, expected.w, 0.01f);
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, CanvasScalesToTheScreen) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // A match of 1 takes the height ratio and 0 the width ratio, against 1920 by 1080. For 2400 by
    // 1080 these are 1 and 1.25; halfway on a log scale gives sqrt(1.25) = 1.118, not the plain
    // mean of 1.125.
    const Case cases[] = {
        {1920, 1080, 1.0f, 1.0f},
        {2400, 1080, 1.0f, 1.0f},  // 20:9 keeps the height: more room sideways
        {3840, 2160, 1.0f, 2.0f},
        {1280, 720, 1.0f, 2.0f / 3.0f},
        {2400, 1080, 0.0f, 1.25f},
        {2400, 1080, 0.5f, 1.118034f},  // blends on a log scale
        {2048, 1536, 1.0f, 1536.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        // Set for each case because they all share one canvas.
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // The canvas measures itself in its own units: 2400 pixels at a scale of 1.25 are 1920
        // units wide.
        EXPECT_NEAR(canvas->size().x * c.scale, float(c.w), 0.01f);
    }
}

// The elements are built once and then seen on three screens, so their boxes have to be worked out
// afresh from the anchors each time.
TEST_F(LayoutTest, AnchoredElementsFollowTheirCornersOnEveryScreen) {
    RectTransform* topRight = Build::Element(*canvas, "topRight", Place::TopRight({40, 40}, {200, 100}));
    RectTransform* bottomLeft = Build::Element(*canvas, "bottomLeft", Place::BottomLeft({30, 20}, {100, 50}));
    RectTransform* centre = Build::Element(*canvas, "centre", Place::Centre({400, 200}, {100, 50}));
    RectTransform* fill = Build::Element(*canvas, "fill", Place::Fill(Vec4(10, 20, 30, 40)));
    struct Case {
        int w, h;
        Vec4 topRight, bottomLeft, centre, fill;
    };
    // On the first screen the right box ends at 1920 - 40 = 1880 and starts 200 earlier. The
    // centre box's offset counts y upwards, so its top is 540 - 50 - 100 = 390. Fill margins run
    // left, top, right, bottom. The wider screen shifts the right box by 480 and the centre by
    // 240; the doubled screen doubles every number.
    const Case cases[] = {
        {1920,
         1080,
         {1680, 40, 1880, 140},
         {30, 1010, 130, 1060},
         {860, 390, 1260, 590},
         {10, 20, 1890, 1040}},
        {2400,
         1080,
         {2160, 40, 2360, 140},
         {30, 1010, 130, 1060},
         {1100, 390, 1500, 590},
         {10, 20, 2370, 1040}},
        {3840,
         2160,
         {3360, 80, 3760, 280},
         {60, 2020, 260, 2120},
         {1720, 780, 2520, 1180},
         {20, 40, 3780, 2080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetScreen(c.w, c.h);
        ExpectBox(ScreenBox(*topRight), c.topRight);
        ExpectBox(ScreenBox(*bottomLeft), c.bottomLeft);
        ExpectBox(ScreenBox(*centre), c.centre);
        ExpectBox(ScreenBox(*fill), c.fill);
    }
}

TEST_F(LayoutTest, OffsetsSizesAndLocalPositionAgree) {
    RectTransform* rt = Build::Element(*canvas, "panel", Place::Fill());
    // Set off-centre before the offsets, to show that they describe the edges wherever the pivot
    // lies.
    rt->pivot = Vec2(0.25f, 0.75f);
    // The minimum is measured from the parent's lower-left corner and the maximum from its
    // upper-right, y up. That leaves 1920 - 100 - 300 = 1520 by 1080 - 50 - 80 = 950.
    rt->SetOffsetMin({100, 50});
    rt->SetOffsetMax({-300, -80});
    EXPECT_EQ(rt->offsetMin(), Vec2(100, 50));
    EXPECT_EQ(rt->offsetMax(), Vec2(-300, -80));
    const Rect r = rt->rect();
    EXPECT_FLOAT_EQ(r.width, 1920 - 400);
    EXPECT_FLOAT_EQ(r.height, 1080 - 130);
    ExpectBox(ScreenBox(*rt), {100, 80, 1620, 1030});

    RectTransform* child = Build::Element(*rt, "child", Place::BottomLeft({0, 0}, {50, 50}));
    child->SetSize({120, 60});
    EXPECT_EQ(child->rect().width, 120.0f);
    // Counts from the parent's pivot, not from the corner the child is anchored to.
    child->SetLocalPosition({10, -20});
    EXPECT_NEAR(child->localPosition().x, 10, 1e-3f);
    EXPECT_NEAR(child->localPosition().y, -20, 1e-3f);
    // The parent's pivot sits 25% across, 75% up: (480, 712.5) from its lower-left corner.
    const Vec2 pivotOnScreen(100 + 0.25f * 1520, 1030 - 0.75f * 950);
    // Its pivot is its lower-left corner, so its centre lies (60, 30) further (y up).
    EXPECT_NEAR(child->ScreenCentre().x, pivotOnScreen.x + 10 + 60, 1e-2f);
    // A local y of -20 lies 20 lower on screen, hence the plus, and half the height of 60 goes
    // back up: 317.5 + 20 - 30 = 307.5.
    EXPECT_NEAR(child->ScreenCentre().y, pivotOnScreen.y + 20 - 30, 1e-2f);
}

TEST_F(LayoutTest, ScaleAndTurnOfTheTransformApplyAboutThePivot) {
    RectTransform* parent = Build::Element(*canvas, "parent", Place::Centre({400, 200}));
    RectTransform* child = Build::Element(*parent, "child", Place::TopRight({0, 0}, {100, 100}));
    parent->transform().SetLocalScale({2, 2, 1});
    // Unscaled, the child spans 100 to 200 right of the parent's centre and 0 to 100 above it.
    // Doubled about that centre this becomes 200 to 400 and 0 to 200, so x runs 1160 to 1360 and y
    // 340 to 540.
    ExpectBox(ScreenBox(*child), {1160, 340, 1360, 540});

    // Back to normal size first, so the next box shows the turn alone.
    parent->transform().SetLocalScale({1, 1, 1});
    parent->transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise
    // The top-right corner (200, 100) from the centre turns to (-100, 200): up and left on screen.
    ExpectBox(ScreenBox(*child), {960 - 100, 540 - 200, 960, 540 - 100});
    // Undoes the parent's turn, so the answer is the same as for an upright element.
    const auto local = child->ScreenToLocal(child->ScreenCentre());
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, -50, 1e-3f);  // the centre of a rectangle pivoted at its top-right corner
    EXPECT_NEAR(local->y, -50, 1e-3f);
    EXPECT_TRUE(child->ContainsScreenPoint(child->ScreenCentre()));
    EXPECT_FALSE(child->ContainsScreenPoint({1110, 490}));  // where its centre was before the turn
}

TEST_F(LayoutTest, SafeAreaKeepsContentClearOfTheNotch) {
    SetScreen(2400, 1080);
    // A notch of 110 pixels on each side and a home bar of 40 at the bottom (origin bottom left).
    Screen::SetSafeArea({110, 40, 2180, 1040});
    RectTransform* content = Build::Element(*canvas, "content", Place::Fill());
    RectTransform* corner = Build::Element(*content, "corner", Place::BottomLeft({20, 20}, {100, 100}));
    SafeArea::Fit(*content);
    // Anchors are fractions of the screen with y up: 110 / 2400 on the left and (40 + 1040) / 1080
    // = 1 at the top.
    const auto [lo, hi] = SafeArea::Anchors();
    EXPECT_NEAR(lo.x, 110.0f / 2400, 1e-6f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-6f);
    // The home bar takes the lowest 40 pixels, so the bottom edge is 1040 and the top stays at 0.
    ExpectBox(ScreenBox(*content), {110, 0, 2290, 1040});
    ExpectBox(ScreenBox(*corner), {130, 920, 230, 1020});

    // Offsets survive a refit (room kept for a banner).
    content->SetOffsetMin({0, 90});
    // Fitting again keeps the 90 as an inset from the safe edge: 1040 - 90 = 950.
    SafeArea::Fit(*content);
    ExpectBox(ScreenBox(*content), {110, 0, 2290, 950});
}

TEST_F(LayoutTest, LayoutGroupLinesChildrenUpAndFitsItsContent) {
    RectTransform* row = Build::Element(*canvas, "row", Place::TopLeft({0, 0}, {0, 200}));
    auto* group = row->sceneObject().AddComponent<LayoutGroup>();
    group->spacing = 10;
    // Padding runs left, right, top, bottom, unlike the margins of a fill placement. Here it is 20
    // on the left and 30 on the right.
    group->padding = Vec4(20, 30, 0, 0);
    group->fitContent = true;
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i)
        items[i] = Build::Element(*row, "item" + std::to_string(i), Place::Centre({100 + 50.0f * i, 80}));
    items[1]->sceneObject().SetActive(false);  // a hidden item takes no room
    Frames(1);
    // The row was built with no width; it grows to its visible items, with one gap between them
    // rather than two.
    EXPECT_FLOAT_EQ(row->rect().width, 20 + 100 + 10 + 200 + 30);
    // Across the row the items are centred: (200 - 80) / 2 = 60 from the top.
    ExpectBox(ScreenBox(*items[0]), {20, 60, 120, 140});
    ExpectBox(ScreenBox(*items[2]), {130, 60, 330, 140});

    group->axis = LayoutAxis::Vertical;
    group->childAlignment = LayoutAlign::Start;
    group->padding = Vec4(5, 0, 15, 0);
    // Arranges at once, so the boxes can be read without running a frame.
    LayoutGroup::ArrangeAll();
    ExpectBox(ScreenBox(*items[0]), {5, 15, 105, 95});
    // Below the first item and one gap: 15 + 80 + 10 = 105. Both items start at the left padding
    // of 5.
    ExpectBox(ScreenBox(*items[2]), {5, 105, 205, 185});
}

}  // namespace
