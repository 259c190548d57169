// Rich-text markup, text layout (wrapping, alignment, overflow, fixed advances, inline sprites)
// and best-fit sizing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiFixture.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextSprites.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

// Follows text from markup to pixels: RichText::Parse turns a string into styled items and
// sprites, TextLayout::Lay places them as glyphs in a box, and the Text control picks a size,
// caches nothing stale and draws quads into DrawList2D. Most tests call the parser and the layout
// directly with their own settings; the last ones go through labels on the fixture's canvas.
// Widths are mostly compared with measured advances, so they do not depend on one font's metrics.
// Utf8 turns parsed code points back into bytes for comparison with literals, and covers code
// points up to U+FFFF.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two bytes: U+00E9 has 3 above its low six bits and 0x29 in them, giving C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes: U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Adds an opaque picture and returns its id. The 64x32 shape matters: a sprite twice as wide as
// tall shows whether the layout keeps the proportions.
std::uint32_t CoinImage() {
    auto img = std::make_shared<Image2D>();
    img->width = 64;
    img->height = 32;
    img->rgba.assign(64 * 32 * 4, 255);
    return Images2D::Add(img);
}

// The fixture clears the sprite table before each test, so a test that uses the coin has to
// register it itself.
class TextTest : public UiFixture {};

TEST_F(TextTest, MarkupIsReadAndUnknownTagsStayAsText) {
    // Registered under both a name and the index 0, so the rows below can reach it either way,
    // while "gem" and 7 match nothing.
    TextSprites::Register("coin", 0, CoinImage());
    struct Case {
        const char* markup;
        const char* plain;
        int sprites;
    };
    // A tag that is not understood, or has a bad value, stays in the text whole, and parsing goes
    // on after it. Accepted tags may be in either case, quoted or not, and left unclosed; closers
    // with nothing to close vanish. A sprite takes one place in the plain text as U+FFFC (EF BF
    // BC), and a byte that is not valid UTF-8 becomes U+FFFD.
    const Case cases[] = {
        {"<color=#ff0000>Red</color> plain", "Red plain", 0},
        {"<color=#FFFFFF55>00<color=#ffffffff>7", "007", 0},
        {"<size=50%>small</size>", "small", 0},
        {"<size=20>x</size><size=+4>y</size><size=1.5em>z", "xyz", 0},
        {"<mspace=30>123</mspace><mspace=0.6em>4<mspace=\"0.5em\">5", "12345", 0},
        {"<b>Bold</b> <B>too</b>", "Bold too", 0},
        {"<sprite name=\"coin\"> 5", "\xEF\xBF\xBC 5", 1},
        {"<sprite name=coin><sprite=0><sprite index=0>", "\xEF\xBF\xBC\xEF\xBF\xBC\xEF\xBF\xBC", 3},
        {"<sprite name=\"gem\">", "<sprite name=\"gem\">", 0},
        {"<sprite=7>", "<sprite=7>", 0},
        {"<foo>bar</foo>", "<foo>bar</foo>", 0},
        {"<i>x</i>", "<i>x</i>", 0},
        {"<color=#12345>x", "<color=#12345>x", 0},
        {"<color=blue>x</color><color=#zz0000>y", "x<color=#zz0000>y", 0},
        {"<size=0>x<size=abc>y", "<size=0>x<size=abc>y", 0},
        {"a < b > c", "a < b > c", 0},
        {"unclosed <color=#fff", "unclosed <color=#fff", 0},
        {"</color></size></b>stray closers", "stray closers", 0},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", 0},
        {"bad\xFF byte", "bad\xEF\xBF\xBD byte", 0},
    };
    for (const Case& c : cases) {
        const RichText t = RichText::Parse(c.markup);
        EXPECT_EQ(Utf8(t.Plain()), c.plain) << c.markup;
        EXPECT_EQ(int(t.sprites.size()), c.sprites) << c.markup;
    }
    // Without markup everything is plain.
    EXPECT_EQ(Utf8(RichText::Parse("<b>x</b>", false).Plain()), "<b>x</b>");
}

TEST_F(TextTest, StylesCarryColourSizeBoldAndAdvance) {
    // Five visible characters, a to e, make five items, so the indices below count letters and not
    // tags.
    const RichText t = RichText::Parse("<color=#ff000080>a<size=50%>b</size></color><b>c<mspace=30>d</b>e");
    ASSERT_EQ(t.items.size(), 5u);
    // An item holds an index into the styles table, not a style of its own.
    auto style = [&](int i) { return t.styles[t.items[std::size_t(i)].style]; };
    ASSERT_TRUE(style(0).color);
    EXPECT_NEAR(style(0).color->r, 1.0f, 1e-6f);
    EXPECT_NEAR(style(0).color->a, 128.0f / 255.0f, 1e-6f);
    // A percentage is kept relative and resolved against the base size: 50% of 40 is 20.
    EXPECT_FLOAT_EQ(style(1).Resolve(40), 20);
    // Size nests inside colour, so b keeps the red while c, after both closers, has no colour of
    // its own.
    EXPECT_TRUE(style(1).color);
    EXPECT_FALSE(style(2).color);
    EXPECT_TRUE(style(2).bold);
    EXPECT_FLOAT_EQ(style(3).mspace, 30);
    EXPECT_TRUE(style(3).bold);
    EXPECT_FALSE(style(4).bold);
    EXPECT_FLOAT_EQ(style(4).mspace, 30);  // no </mspace>: still fixed
}

TEST_F(TextTest, FixedAdvanceMakesDigitsLineUp) {
    TextLayoutSettings s;
    s.fontSize = 60;
    s.wrap = false;
    // The speed read-out: three cells of 30 units whatever the digits.
    for (const char* text :
         {"<mspace=30><color=#ffffff55>00<color=#ffffffff>7", "<mspace=30>100", "<mspace=30>111"}) {
        const TextLayoutResult r = TextLayout::Lay(RichText::Parse(text), s);
        ASSERT_EQ(r.glyphs.size(), 3u) << text;
        // Three cells of 30 make 90, and the colour tags add neither glyphs nor width.
        EXPECT_NEAR(r.extent.x, 90.0f, 1e-3f) << text;
    }
    const TextLayoutResult r = TextLayout::Lay(RichText::Parse("<mspace=30>181"), s);
    const float w1 = Font::Get(FontFace::Regular).Advance('1', 60),
                w8 = Font::Get(FontFace::Regular).Advance('8', 60);
    // Each character is centred in its cell.
    EXPECT_NEAR(r.glyphs[0].pen.x, (30 - w1) / 2, 1e-3f);
    EXPECT_NEAR(r.glyphs[1].pen.x, 30 + (30 - w8) / 2, 1e-3f);
    // The same digit has the same offset in its cell, so the distance is exactly two cells
    // whatever the font.
    EXPECT_NEAR(r.glyphs[2].pen.x - r.glyphs[0].pen.x, 60, 1e-3f);
    const TextLayoutResult em = TextLayout::Lay(RichText::Parse("<mspace=0.5em>88"), s);
    // An em is the font size: 0.5 of 60 is 30 a cell, and two cells make 60.
    EXPECT_NEAR(em.extent.x, 60.0f, 1e-3f);
    // Markup colours: faint leading zeros, opaque last digit.
    const TextLayoutResult speed =
        TextLayout::Lay(RichText::Parse("<mspace=30><color=#ffffff55>00<color=#ffffffff>7"), s);
    EXPECT_NEAR(speed.glyphs[0].color->a, 0x55 / 255.0f, 1e-6f);
    EXPECT_NEAR(speed.glyphs[2].color->a, 1.0f, 1e-6f);
}

TEST_F(TextTest, SizePercentScalesGlyphsAndSpritesSitInline) {
    TextSprites::Register("coin", 0, CoinImage());
    TextLayoutSettings s;
    s.fontSize = 40;
    s.wrap = false;
    const TextLayoutResult r = TextLayout::Lay(RichText::Parse("A<size=50%>A</size><sprite=0>A"), s);
    ASSERT_EQ(r.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(r.glyphs[0].size, 40);
    EXPECT_FLOAT_EQ(r.glyphs[1].size, 20);
    const float a40 = Font::Get(FontFace::Regular).Advance('A', 40);
    EXPECT_NEAR(r.glyphs[1].pen.x, a40, 1e-3f);  // no kerning between different sizes
    EXPECT_EQ(r.glyphs[2].sprite, 0);
    // A sprite is as tall as the font size, and its width follows the picture: 40 * 64 / 32 = 80.
    // The pen then moves on by that same width.
    EXPECT_FLOAT_EQ(r.glyphs[2].spriteSize.y, 40);
    EXPECT_FLOAT_EQ(r.glyphs[2].spriteSize.x, 80);  // the picture is twice as wide as tall
    EXPECT_NEAR(r.glyphs[3].pen.x - r.glyphs[2].pen.x, 80, 1e-3f);
    // Every glyph of one line shares the baseline.
    EXPECT_FLOAT_EQ(r.glyphs[0].pen.y, r.glyphs[1].pen.y);
}

TEST_F(TextTest, LinesWrapAlignAndOverflow) {
    // The settings are changed step by step and carry over, so each block below relies on what
    // earlier ones left in s.
    TextLayoutSettings s;
    s.fontSize = 40;
    // The word is measured first and the boxes are sized from it, so the line counts hold for
    // whatever width the font gives.
    const float word = TextLayout::Lay(RichText::Parse("Purchase"), s).extent.x;
    // Room for one word but not for two, so three words take three lines.
    s.box = Vec2(word * 1.5f, 400);
    TextLayoutResult r = TextLayout::Lay(RichText::Parse("Purchase Purchase Purchase"), s);
    EXPECT_EQ(r.lines, 3);
    EXPECT_TRUE(r.fits);
    EXPECT_NEAR(r.extent.x, word, 0.5f);

    // Right and centre alignment measure each line without its trailing space.
    s.alignment = TextAnchor::UpperRight;
    r = TextLayout::Lay(RichText::Parse("Purchase"), s);
    EXPECT_NEAR(r.glyphs.front().pen.x, s.box.x - word, 1.0f);
    s.alignment = TextAnchor::LowerCenter;
    r = TextLayout::Lay(RichText::Parse("Purchase"), s);
    EXPECT_NEAR(r.glyphs.front().pen.x, (s.box.x - word) / 2, 1.0f);
    // The pen marks the baseline and y grows downwards, so the last line's baseline sits one
    // descent above the bottom of the box.
    EXPECT_NEAR(r.glyphs.front().pen.y, 400 - Font::Get(FontFace::Regular).Descent(40), 0.5f);

    // A word longer than the line breaks inside and says it does not fit.
    s.alignment = TextAnchor::UpperLeft;
    s.box = Vec2(word * 0.6f, 400);
    r = TextLayout::Lay(RichText::Parse("Purchase"), s);
    // Both lines are inside the 400 high box; the broken word alone makes the result not fit.
    EXPECT_EQ(r.lines, 2);
    EXPECT_FALSE(r.fits);

    // Explicit line breaks, and lines below the box.
    s.box = Vec2(1000, 100);
    r = TextLayout::Lay(RichText::Parse("one\ntwo\nthree"), s);
    // With the overflow setting still at its default, the third line is kept although it passes
    // the bottom, and just fits tells of it.
    EXPECT_EQ(r.lines, 3);
    EXPECT_FALSE(r.fits);
    // Whole lines past the bottom are dropped: two of them fit into 100, the third does not.
    s.overflow = TextOverflow::Truncate;
    r = TextLayout::Lay(RichText::Parse("one\ntwo\nthree"), s);
    EXPECT_EQ(r.lines, 2);
    EXPECT_LE(r.extent.y, 100);
    s.overflow = TextOverflow::Ellipsis;
    s.wrap = false;
    s.box = Vec2(word * 1.2f, 100);
    r = TextLayout::Lay(RichText::Parse("Purchase Purchase"), s);
    EXPECT_EQ(r.lines, 1);
    // The cut leaves room for the ellipsis itself, so the line including it stays within the box.
    EXPECT_EQ(r.glyphs.back().c, U'\u2026');
    EXPECT_LE(r.extent.x, s.box.x + 0.01f);
}

TEST_F(TextTest, BestFitFindsTheLargestSizeThatFits) {
    Text* roomy = Build::Label(*canvas, "roomy", "Drive", Place::Centre({600, 200}));
    Text* tight = Build::Label(*canvas, "tight", "Customise your car", Place::Centre({260, 60}));
    Text* hopeless =
        Build::Label(*canvas, "hopeless", "Far too long a label for this", Place::Centre({40, 10}));
    // With wrapping off, a long label can meet its width just by shrinking, not by breaking into
    // lines.
    for (Text* t : {roomy, tight, hopeless}) {
        t->autoSize = true;
        t->fontSizeMin = 12;
        t->fontSizeMax = 72;
        t->wrap = false;
    }
    // There is room for more, but the search stops at fontSizeMax.
    EXPECT_FLOAT_EQ(roomy->resolvedFontSize(), 72);
    EXPECT_TRUE(roomy->layout().fits);

    const float fitted = tight->resolvedFontSize();
    EXPECT_LT(fitted, 72);
    EXPECT_GT(fitted, 12);
    EXPECT_TRUE(tight->layout().fits);
    EXPECT_LE(tight->layout().extent.x, 260.01f);
    // A little larger would not fit.
    TextLayoutSettings s;
    // Ties the search to a precision finer than half a unit. The box and wrap must match the
    // label's, or this would test a different fit.
    s.fontSize = fitted + 0.5f;
    s.box = Vec2(260, 60);
    s.wrap = false;
    EXPECT_FALSE(TextLayout::Lay(tight->parsed(), s).fits);

    // When nothing in the range fits, the minimum is used and the text overflows, which
    // layout().fits reports.
    EXPECT_FLOAT_EQ(hopeless->resolvedFontSize(), 12);
    EXPECT_FALSE(hopeless->layout().fits);

    // The layout follows the text and the rectangle.
    tight->SetText("Go");
    EXPECT_GT(tight->resolvedFontSize(), fitted);
    tight->SetText("Customise your car");
    // The width doubles through a plain field, with no setter to announce it, so the label has to
    // notice the new rectangle by itself. The long text is back first, so the larger size can come
    // just from the width.
    tight->rectTransform()->sizeDelta.x = 520;
    EXPECT_GT(tight->resolvedFontSize(), fitted);
}

TEST_F(TextTest, TextKeepsItsMarkupAndDrawsItsRuns) {
    Text* t = Build::Label(*canvas, "speedText", "<mspace=30><color=#ffffff55>00<color=#ffffffff>7",
                           Place::Centre({300, 100}), 60);
    EXPECT_EQ(t->text(), "<mspace=30><color=#ffffff55>00<color=#ffffffff>7");
    t->color = Vec4(1, 1, 1, 0.5f);
    Frames(1);
    const DrawList2D& list = DrawList2D::Current();
    // Four vertices to a glyph: 0 to 3 are the first zero, 8 to 11 the last digit.
    ASSERT_EQ(list.vertices.size(), 12u);  // three glyph quads
    // The run's alpha is multiplied by the label's: 85 / 255 * 0.5 is about 0.167, and the opaque
    // digit ends at 0.5.
    EXPECT_NEAR(list.vertices[0].color.a, 0x55 / 255.0f * 0.5f, 1e-4f);
    EXPECT_NEAR(list.vertices[8].color.a, 0.5f, 1e-4f);
    // The glyphs share one atlas image, so they go out as a single command.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NE(list.commands[0].image, 0u);  // the glyph atlas
    auto atlas = Images2D::Get(list.commands[0].image);
    ASSERT_TRUE(atlas);
    // The glyph's quad samples coverage from the atlas: some texel inside it is opaque.
    const Vec2 uv0 = list.vertices[9].uv, uv1 = list.vertices[11].uv;
    // Vertices 9 and 11 are opposite corners of the last digit's quad. The loops need 9 to hold
    // the smaller u and v; otherwise they would visit no texel and the count would stay 0.
    int opaque = 0;
    for (int y = int(uv0.y * atlas->height); y < int(uv1.y * atlas->height); ++y)
        for (int x = int(uv0.x * atlas->width); x < int(uv1.x * atlas->width); ++x)
            opaque +=
                atlas->rgba[(std::size_t(y) * std::size_t(atlas->width) + std::size_t(x)) * 4 + 3] > 200;
    EXPECT_GT(opaque, 10);
}

TEST_F(TextTest, AFontThatCannotBeReadIsReportedAndTheOldOneKept) {
    // Has to exist before the load, so that the message falls within its lifetime.
    LogCapture log;
    EXPECT_FALSE(Font::Load(FontFace::Regular, "/no/such/font.ttf"));
    EXPECT_TRUE(log.Contains("/no/such/font.ttf"));
    // The failed load leaves the face usable, with real metrics behind it, instead of an empty
    // font.
    EXPECT_TRUE(Font::Get(FontFace::Regular).loaded());
    EXPECT_GT(Font::Get(FontFace::Regular).Advance('W', 40), 10);
}

}  // namespace
