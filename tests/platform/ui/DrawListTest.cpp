// What the interface hands the renderer: triangles for visible graphics only, in stacking order,
// with group alpha, clip rectangles and the image kinds (sliced, filled, radial).
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

// Builds small interfaces on the fixture's 1920x1080 canvas, runs a frame and reads the resulting
// triangles back from the shared current draw list. Box places plain coloured quads, List reaches
// the list and Bounds turns a run of vertices into a screen rectangle to compare. Scene changes
// count only after Frames has run, so the tests alternate between editing and stepping. The last
// test leaves the fixture aside and compares the lists of two runtimes that differ only in whether
// their backend can render.
class DrawListTest : public UiFixture {
protected:
    // The empty sprite makes a plain quad: four vertices, six indices and image 0 in its command.
    Image* Box(Build::Parent parent, const std::string& name, const Place& place, Vec4 color = Vec4(1.0f)) {
        return Build::Image(parent, name, place, {}, color);
    }
    // Refers to the shared list, not a copy, so what it shows changes with later frames.
    static const DrawList2D& List() { return DrawList2D::Current(); }
    /// Screen bounds of vertices [first, first + count): left, top, right, bottom.
    static Vec4 Bounds(std::size_t first, std::size_t count) {
        // The corners start inverted so that the first vertex replaces both. A count of zero would
        // return these start values, and the range must lie within the list, which is why callers
        // check the vertex count first.
        Vec2 lo(1e9f), hi(-1e9f);
        for (std::size_t i = first; i < first + count; ++i) {
            lo = glm::min(lo, List().vertices[i].position);
            hi = glm::max(hi, List().vertices[i].position);
        }
        return {lo.x, lo.y, hi.x, hi.y};
    }
};

// One box of the seven may reach the list; the others are each ruled out for a different reason,
// so a total of four vertices covers them together.
TEST_F(DrawListTest, OnlyVisibleGraphicsAreDrawn) {
    Box(*canvas, "shown", Place::Centre({100, 100}));
    RectTransform* hiddenParent = Build::Element(*canvas, "hiddenParent", Place::Fill());
    Box(*hiddenParent, "child", Place::Centre({100, 100}));
    hiddenParent->sceneObject().SetActive(false);
    Box(*canvas, "transparent", Place::Centre({100, 100}), Vec4(1, 1, 1, 0));
    Box(*canvas, "offScreen", Place::Centre({100, 100}, {3000, 0}));
    Box(*canvas, "disabled", Place::Centre({100, 100}))->SetEnabled(false);
    Box(*canvas, "faded", Place::Centre({100, 100}))->sceneObject().AddComponent<CanvasGroup>()->alpha = 0;
    RectTransform* mask = Build::Element(*canvas, "mask", Place::TopLeft({0, 0}, {50, 50}));
    mask->sceneObject().AddComponent<RectMask2D>();
    // The mask spans 0 to 50 across, while this child is centred at 25 + 200 = 225 and spans 215
    // to 235, wholly outside it.
    Box(*mask, "clippedAway", Place::Centre({20, 20}, {200, 0}));
    Frames(1);
    ASSERT_EQ(List().vertices.size(), 4u);
    const Vec4 b = Bounds(0, 4);
    // 100 pixels about the centre (960, 540): 960 - 50 = 910 to 1010 across and 540 - 50 = 490 to
    // 590 down.
    EXPECT_EQ(b, Vec4(910, 490, 1010, 590));
    ASSERT_EQ(List().commands.size(), 1u);
    EXPECT_EQ(List().commands[0].indexCount, 6u);

    // Nothing on screen: an empty list, not last frame's.
    SceneObject::Destroy(SceneObject::Find("shown"));
    Frames(2);
    EXPECT_TRUE(List().vertices.empty());
    EXPECT_TRUE(List().commands.empty());
}

TEST_F(DrawListTest, GroupsMultiplyAlphaDownTheirSubtree) {
    RectTransform* outer = Build::Element(*canvas, "outer", Place::Fill());
    outer->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = Build::Element(*outer, "inner", Place::Fill());
    auto* innerGroup = inner->sceneObject().AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Box(*inner, "box", Place::Centre({100, 100}), Vec4(1, 0, 0, 0.8f));
    Frames(1);
    ASSERT_EQ(List().vertices.size(), 4u);
    // The box's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(List().vertices[0].color.a, 0.2f, 1e-6f);
    // Fading leaves red, green and blue alone; the colour is not premultiplied by alpha.
    EXPECT_EQ(Vec3(List().vertices[0].color), Vec3(1, 0, 0));
    // The inner group now cuts off the outer one but still applies itself: 0.8 * 0.5 = 0.4.
    innerGroup->ignoreParentGroups = true;
    Frames(1);
    EXPECT_NEAR(List().vertices[0].color.a, 0.4f, 1e-6f);
}

TEST_F(DrawListTest, StackingOrderAndBatching) {
    // The higher canvas gets its box before the lower one does, so drawing in order of creation
    // would fail the checks below.
    Canvas* top = Build::Canvas("top", 3);
    Box(*top, "overlay", Place::Centre({10, 10}, {-300, 0}));
    Box(*canvas, "first", Place::Centre({10, 10}, {-100, 0}));
    Image* second = Box(*canvas, "second", Place::Centre({10, 10}, {100, 0}));
    Frames(1);
    ASSERT_EQ(List().vertices.size(), 12u);
    // Bottom canvas first, its children in sibling order, then the higher canvas.
    EXPECT_NEAR(Bounds(0, 4).x, 960 - 105, 1e-3f);
    // The left edge is the centre plus the offset less half the width: 960 + 100 - 5.
    EXPECT_NEAR(Bounds(4, 4).x, 960 + 95, 1e-3f);
    EXPECT_NEAR(Bounds(8, 4).x, 960 - 305, 1e-3f);
    // Plain colours share one command.
    EXPECT_EQ(List().commands.size(), 1u);
    // Three quads of six indices each.
    EXPECT_EQ(List().commands[0].indexCount, 18u);

    // Moved to the front, the circle needs a command of its own and the two plain boxes after it
    // still share one. Left between them it would force three commands, as stacking order comes
    // before batching.
    second->transform().SetAsFirstSibling();
    second->sprite = Sprites::Circle();
    Frames(1);
    EXPECT_NEAR(Bounds(0, 4).x, 960 + 95, 1e-3f);
    ASSERT_EQ(List().commands.size(), 2u);
    EXPECT_EQ(List().commands[0].image, second->sprite.image);
    EXPECT_EQ(List().commands[1].image, 0u);
}

TEST_F(DrawListTest, ScrollViewsClipTheirContent) {
    ScrollRect* strip = Build::ScrollStrip(*canvas, "strip", Place::Centre({600, 200}));
    for (int i = 0; i < 8; ++i)
        Box(strip->content, "item" + std::to_string(i), Place::Centre({200, 150}), Vec4(0, 1, 0, 1));
    Box(*canvas, "outside", Place::TopLeft({0, 0}, {10, 10}), Vec4(1, 0, 0, 1));
    Frames(1);
    // The strip centred on the screen: 960 - 300 = 660 and 540 - 100 = 440.
    const Rect view{660, 440, 600, 200};
    std::size_t clippedQuads = 0, plainQuads = 0;
    for (const DrawCommand2D& c : List().commands) {
        // A clip of zero width marks a command that is not clipped.
        if (c.clip.width > 0) {
            EXPECT_NEAR(c.clip.x, view.x, 1e-3f);
            EXPECT_NEAR(c.clip.y, view.y, 1e-3f);
            EXPECT_NEAR(c.clip.width, view.width, 1e-3f);
            EXPECT_NEAR(c.clip.height, view.height, 1e-3f);
            // Quads are counted by their indices, six apiece, so the result does not depend on how
            // they are batched into commands.
            clippedQuads += c.indexCount / 6;
        } else {
            plainQuads += c.indexCount / 6;
        }
    }
    // Items at 24, 248, 472, 696 ... from the strip's left edge: the first three show (the third partly).
    EXPECT_EQ(clippedQuads, 3u);
    EXPECT_EQ(plainQuads, 1u);  // the strip's own hit area is transparent and not drawn

    // At the far end three items show again, now the last three, with the left edge cutting the
    // first of them. Items start 224 apart, so the eighth begins at 24 + 7 * 224 = 1592 in the
    // content.
    strip->SetHorizontalNormalizedPosition(1);
    Frames(1);
    std::size_t shown = 0;
    for (const DrawCommand2D& c : List().commands)
        if (c.clip.width > 0) shown += c.indexCount / 6;
    EXPECT_EQ(shown, 3u);

    // A mask can hide its own graphic but still clips.
    auto* m =
        Box(*canvas, "maskBox", Place::BottomLeft({0, 0}, {100, 100}))->sceneObject().AddComponent<Mask>();
    m->showMaskGraphic = false;
    // Three times as wide as the mask, so the clip width of 100 checked below can only come from
    // the mask.
    Box(m, "inside", Place::Centre({300, 30}), Vec4(0, 0, 1, 1));
    Frames(1);
    const auto blue = std::find_if(List().vertices.begin(), List().vertices.end(),
                                   [](const Vertex2D& v) { return v.color == Vec4(0, 0, 1, 1); });
    ASSERT_NE(blue, List().vertices.end());
    // The mask box was added to the canvas last, so its child's command ends the list.
    const DrawCommand2D& last = List().commands.back();
    EXPECT_EQ(last.clip.width, 100.0f);
    EXPECT_EQ(last.indexCount, 6u) << "only the child, not the mask's graphic";
}

TEST_F(DrawListTest, SlicedFilledAndRadialImages) {
    Image* panel = Build::Image(*canvas, "panel", Place::Centre({400, 200}), Sprites::RoundedRect(30));
    panel->type = ImageType::Sliced;
    Frames(1);
    ASSERT_EQ(List().vertices.size(), 36u);  // nine patches
    // The lower-left corner patch keeps the radius whatever the size.
    EXPECT_EQ(Bounds(0, 4), Vec4(760, 610, 790, 640));
    // Without the middle patch eight remain, 8 * 4 = 32 vertices.
    panel->fillCenter = false;
    Frames(1);
    EXPECT_EQ(List().vertices.size(), 32u);

    panel->type = ImageType::Filled;
    panel->fillMethod = FillMethod::Horizontal;
    // A quarter of the 400 pixel width is 100, measured from the right edge: 1160 - 100 = 1060.
    panel->fillAmount = 0.25f;
    panel->SetFillOrigin(OriginHorizontal::Right);
    Frames(1);
    ASSERT_EQ(List().vertices.size(), 4u);
    EXPECT_EQ(Bounds(0, 4), Vec4(1060, 440, 1160, 640));

    // The sweep turns about the panel's centre (960, 540) and is stretched to the panel's
    // proportions. An eighth therefore ends at the corner, x = 1160; a true 45 degrees would leave
    // through the top edge at x = 1060.
    panel->fillMethod = FillMethod::Radial360;
    panel->SetFillOrigin(Origin360::Top);
    panel->fillClockwise = true;
    struct Case {
        float amount;
        Vec4 bounds;
    };
    const Case cases[] = {
        {0.25f, {960, 440, 1160, 540}},   // top-right quarter
        {0.5f, {960, 440, 1160, 640}},    // right half
        {0.125f, {960, 440, 1160, 540}},  // to the top-right corner
        {1.0f, {760, 440, 1160, 640}},
    };
    for (const Case& c : cases) {
        panel->fillAmount = c.amount;
        Frames(1);
        ASSERT_FALSE(List().vertices.empty()) << c.amount;
        // The number of vertices varies with the amount, so the bounds take in the whole list.
        const Vec4 b = Bounds(0, List().vertices.size());
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(b[k], c.bounds[k], 1e-2f) << c.amount << " " << k;
    }
    // Nothing to fill means no vertices at all, not triangles without area.
    panel->fillAmount = 0.0f;
    Frames(1);
    EXPECT_TRUE(List().vertices.empty());
    panel->fillClockwise = false;
    panel->fillAmount = 0.25f;
    Frames(1);
    const Vec4 b = Bounds(0, List().vertices.size());
    EXPECT_NEAR(b.x, 760, 1e-2f);  // anticlockwise from the top: the top-left quarter
    EXPECT_NEAR(b.z, 960, 1e-2f);
}

// Interface offsets point up while screen y points down, so an offset of -8 puts the shadow 8
// pixels lower: 490 + 8 = 498. It comes first in the list so that the card covers it.
TEST_F(DrawListTest, ShadowsDrawFirstOffsetBelow) {
    Image* img = Box(*canvas, "card", Place::Centre({100, 100}));
    img->shadowColor = Vec4(0, 0, 0, 0.5f);
    img->shadowOffset = Vec2(0, -8);
    img->color = Vec4(1, 1, 1, 0.5f);
    Frames(1);
    ASSERT_EQ(List().vertices.size(), 8u);
    EXPECT_EQ(Bounds(0, 4), Vec4(910, 498, 1010, 598));
    // The shadow fades with its graphic: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(List().vertices[0].color.a, 0.25f, 1e-6f);
    EXPECT_EQ(Bounds(4, 4), Vec4(910, 490, 1010, 590));
}

}  // namespace

// Without a renderer the interface lays its list out only when the list is read; what is read then
// is the list a drawn frame makes, vertex for vertex, while a panel fades and a caption counts up.
TEST(DrawListFilling, AListLaidOutWhenReadMatchesTheOneADrawnFrameMakes) {
    // The answer to CanRender is the only difference between the two backends.
    struct DrawingBackend : HeadlessBackend {
        bool CanRender() const override { return true; }
    };
    // The runtime lives inside the lambda, so the first run has ended before the second starts.
    const auto run = [](HeadlessBackend& backend) {
        std::vector<DrawList2D> frames;
        Runtime runtime(backend);
        Screen::SetSize(1920, 1080);
        Screen::SetSafeArea({0, 0, 1920, 1080});
        Canvas* canvas = Build::Canvas("Canvas");
        RectTransform* panel = Build::Panel(*canvas, "panel", Place::Centre({600, 300}));
        auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
        Text* caption = Build::Caption(*panel, "count", "0", Place::Centre({400, 80}), 48);
        Build::Button(*panel, "go", "Go", Place::Centre({200, 80}, {0, 100}));
        Build::Image(*canvas, "corner", Place::TopLeft({10, 10}, {64, 64}), {}, Vec4(0, 1, 0, 1));
        for (int i = 0; i < 5; ++i) {
            // Alpha falls from 1 to 0.4 over the five frames, while the caption goes from one
            // digit to three.
            group->alpha = 1.0f - 0.15f * float(i);
            caption->SetText(std::to_string(i * 111));
            runtime.Frame();
            // Copied before the next frame replaces it; this read is also what makes the headless
            // run lay its list out.
            frames.push_back(DrawList2D::Current());
        }
        return frames;
    };
    HeadlessBackend headless;
    DrawingBackend drawing;
    const std::vector<DrawList2D> later = run(headless), drawn = run(drawing);
    ASSERT_EQ(later.size(), drawn.size());
    for (std::size_t f = 0; f < drawn.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        // Two empty lists would match and prove nothing.
        ASSERT_FALSE(drawn[f].vertices.empty());
        ASSERT_EQ(later[f].vertices.size(), drawn[f].vertices.size());
        for (std::size_t v = 0; v < drawn[f].vertices.size(); ++v) {
            // Compared exactly, without a tolerance, since both ways must do the same arithmetic.
            EXPECT_EQ(later[f].vertices[v].position, drawn[f].vertices[v].position);
            EXPECT_EQ(later[f].vertices[v].uv, drawn[f].vertices[v].uv);
            EXPECT_EQ(later[f].vertices[v].color, drawn[f].vertices[v].color);
        }
        EXPECT_EQ(later[f].indices, drawn[f].indices);
        ASSERT_EQ(later[f].commands.size(), drawn[f].commands.size());
        for (std::size_t c = 0; c < drawn[f].commands.size(); ++c) {
            EXPECT_EQ(later[f].commands[c].image, drawn[f].commands[c].image);
            EXPECT_EQ(later[f].commands[c].indexCount, drawn[f].commands[c].indexCount);
        }
    }
}
