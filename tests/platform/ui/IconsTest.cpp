// The drawn icons: every one has a shape with soft edges at any size, the same shape at every
// size, its own look (gold coin, blue gem, white glyphs), a cache per size, and text sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Icons.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextSprites.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

struct Coverage {
    float covered = 0;       // sum of alpha / 255 over the image, as a fraction of its pixels
    int soft = 0;            // pixels partly covered (the anti-aliased edge)
    int solid = 0;           // fully covered pixels
    bool touchesEdge = false;
    Vec3 meanColour{0.0f};   // of the solid pixels, 0..1
};

Coverage Measure(const Image2D& img) {
    Coverage c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
            c.covered += float(p[3]) / 255.0f;
            if (p[3] == 255) {
                ++c.solid;
                c.meanColour += Vec3(p[0], p[1], p[2]) / 255.0f;
            } else if (p[3] > 0) {
                ++c.soft;
            }
            if (p[3] > 40 && (x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1)) c.touchesEdge = true;
        }
    if (c.solid) c.meanColour /= float(c.solid);
    c.covered /= float(img.width * img.height);
    return c;
}

TEST(Icons, EveryIconIsASoftEdgedShapeThatKeepsItsFormAtEverySize) {
    for (std::string_view name : Icons::Names()) {
        SCOPED_TRACE(std::string(name));
        const auto large = Icons::Draw(name, 128), small = Icons::Draw(name, 24);
        ASSERT_TRUE(large && small);
        ASSERT_EQ(large->width, 128);
        ASSERT_EQ(small->height, 24);
        const Coverage l = Measure(*large), s = Measure(*small);
        EXPECT_GT(l.covered, 0.10f);
        EXPECT_LT(l.covered, 0.85f);
        EXPECT_GT(l.solid, 1000);
        EXPECT_GT(l.soft, 100);  // anti-aliased, not jagged
        EXPECT_FALSE(l.touchesEdge);
        // The same drawing at a fifth of the size: about as much of the square covered.
        EXPECT_NEAR(s.covered, l.covered, 0.03f);
    }
}

TEST(Icons, TheCoinIsGoldTheGemBlueAndTheGlyphsWhite) {
    const Coverage coin = Measure(*Icons::Draw("coin", 96)), gem = Measure(*Icons::Draw("gem", 96));
    EXPECT_GT(coin.meanColour.r, 0.75f);
    EXPECT_GT(coin.meanColour.r, coin.meanColour.g + 0.1f);
    EXPECT_GT(coin.meanColour.g, coin.meanColour.b + 0.3f);
    EXPECT_GT(gem.meanColour.b, 0.8f);
    EXPECT_GT(gem.meanColour.b, gem.meanColour.r + 0.3f);
    for (std::string_view name : Icons::Names()) {
        if (name == "coin" || name == "gem") continue;
        SCOPED_TRACE(std::string(name));
        const auto img = Icons::Draw(name, 64);
        bool white = true;  // every painted pixel, edges included, so an Image's colour tints it cleanly
        for (std::size_t i = 0; i < img->rgba.size(); i += 4)
            if (img->rgba[i + 3] > 0 && (img->rgba[i] < 250 || img->rgba[i + 1] < 250 || img->rgba[i + 2] < 250))
                white = false;
        EXPECT_TRUE(white);
    }
}

TEST(Icons, NoTwoIconsLookAlike) {
    const auto names = Icons::Names();
    std::vector<std::shared_ptr<Image2D>> images;
    for (std::string_view n : names) images.push_back(Icons::Draw(n, 48));
    for (std::size_t i = 0; i < images.size(); ++i)
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            float differ = 0;
            for (std::size_t k = 3; k < images[i]->rgba.size(); k += 4)
                differ += std::abs(float(images[i]->rgba[k]) - float(images[j]->rgba[k])) / 255.0f;
            EXPECT_GT(differ / (48.0f * 48.0f), 0.05f) << names[i] << " and " << names[j];
        }
}

TEST(Icons, GetKeepsOneImagePerNameAndSizeAndRefusesUnknownNames) {
    const Sprite a = Icons::Get("pause", 40), b = Icons::Get("pause", 40), c = Icons::Get("pause", 80);
    ASSERT_TRUE(a.valid());
    EXPECT_EQ(a.image, b.image);
    EXPECT_NE(a.image, c.image);
    EXPECT_EQ(a.size, Vec2(40.0f));
    ASSERT_TRUE(Images2D::Get(c.image));
    EXPECT_EQ(Images2D::Get(c.image)->width, 80);
    // Removed behind its back, it is drawn again.
    Images2D::Remove(a.image);
    const Sprite again = Icons::Get("pause", 40);
    EXPECT_TRUE(Images2D::Get(again.image));
    LogCapture log;
    EXPECT_FALSE(Icons::Get("horn", 40).valid());
    EXPECT_FALSE(Icons::Get("horn", 50).valid());
    EXPECT_TRUE(log.Contains("no icon named \"horn\""));
    EXPECT_EQ(Icons::Draw("horn", 40), nullptr);
}

class IconTextSprites : public UiFixture {};

TEST_F(IconTextSprites, RegisteredIconsAreWhatSpriteTagsShow) {
    Icons::RegisterTextSprites(48);
    const std::uint32_t coin = Icons::Get("coin", 48).image, gem = Icons::Get("gem", 48).image;
    struct Case {
        const char* markup;
        std::uint32_t image;
    };
    const Case cases[] = {{"<sprite name=\"coin\"> 250", coin}, {"<sprite=0>  250", coin}, {"<sprite name=gem>", gem},
                          {"<sprite=1>", gem}};
    for (const Case& c : cases) {
        const RichText t = RichText::Parse(c.markup);
        ASSERT_EQ(t.sprites.size(), 1u) << c.markup;
        EXPECT_EQ(t.sprites[0].image, c.image) << c.markup;
        EXPECT_FLOAT_EQ(t.sprites[0].aspect, 1.0f) << c.markup;
    }
    for (std::string_view name : Icons::Names()) EXPECT_NE(TextSprites::Find(name), nullptr) << name;
}

}  // namespace

namespace {

using platform::ui::IconPainter;

}  // namespace

// A fill told its shape's box paints exactly what the whole-canvas fill paints (edges included),
// for shapes at the canvas edge, off centre, tiny and larger than the canvas.
TEST(IconPainterTest, AFillWithinItsBoxPaintsWhatTheWholeCanvasFillPaints) {
    using P = IconPainter;
    const struct {
        const char* name;
        P::Shape shape;
        platform::Vec2 low, high;
    } cases[] = {
        {"disc off centre", [](platform::Vec2 p) { return P::Circle(p, {0.3f, -0.2f}, 0.4f); }, {-0.1f, -0.6f}, {0.7f, 0.2f}},
        {"disc past the edge", [](platform::Vec2 p) { return P::Circle(p, {0.9f, 0.9f}, 0.5f); }, {0.4f, 0.4f}, {1.4f, 1.4f}},
        {"hairline spoke", [](platform::Vec2 p) { return P::Segment(p, {0, 0}, {-0.5f, 0.6f}, 0.012f); },
         {-0.512f, -0.012f}, {0.012f, 0.612f}},
        {"tiny nut", [](platform::Vec2 p) { return P::Circle(p, {0.05f, 0.1f}, 0.01f); }, {0.04f, 0.09f}, {0.06f, 0.11f}},
        {"larger than the canvas", [](platform::Vec2 p) { return P::Circle(p, {0, 0}, 3.0f); }, {-3, -3}, {3, 3}},
    };
    for (const auto& c : cases) {
        for (int size : {17, 64, 192}) {
            IconPainter whole(size), boxed(size);
            const platform::Vec4 under(0.1f, 0.2f, 0.3f, 0.5f), colour(0.9f, 0.4f, 0.1f, 0.8f);
            whole.Fill([](platform::Vec2) { return -1.0f; }, under);
            boxed.Fill([](platform::Vec2) { return -1.0f; }, under);
            whole.Fill(c.shape, colour);
            boxed.Fill(c.shape, colour, c.low, c.high);
            EXPECT_EQ(whole.ToImage()->rgba, boxed.ToImage()->rgba) << c.name << " at " << size << " px";
        }
    }
}
