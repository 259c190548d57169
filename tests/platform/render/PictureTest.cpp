// Pictures a maintainer can look at, each also checked by its pixel statistics: the sky by day
// and by night, and an interface panel with rich text, an inline coin and a radial gauge drawn
// through the toolkit. The PNGs are kept in the build folder (tests/platform/render/pictures).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RenderFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextSprites.h"

using namespace platform;
using torvalo::test::Picture;
using torvalo::test::Rgb;

namespace {

class PictureTest : public torvalo::test::RenderFixture {
protected:
    void TearDown() override {
        ui::TextSprites::Clear();
        RenderFixture::TearDown();
    }
};

float Luma(const Rgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST_F(PictureTest, TheNightSkyIsDarkAndBlueAgainstTheDaySky) {
    Camera* camera = MakeCamera({0, 1.5f, 0}, {0, 4, 10});
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->fieldOfView = 70.0f;
    auto sky = Material::Create("Sky");
    RenderSettings::skybox = sky;
    struct Look {
        const char* name;
        float dayNight;
        Rgb mean;
    };
    Look looks[] = {{"sky-day", 0.0f, {}}, {"sky-night", 1.0f, {}}};
    for (Look& look : looks) {
        sky->SetFloat("_Day_Night", look.dayNight);
        const Picture p = Render();
        look.mean = p.Mean(0, 0, p.width, p.height);
        KeepPicture(look.name);
    }
    const Rgb day = looks[0].mean, night = looks[1].mean;
    EXPECT_GT(Luma(day), 120.0f);                    // a bright day
    EXPECT_LT(Luma(night), 0.35f * Luma(day));       // clearly darker at night
    EXPECT_GT(night.b, night.r + 5.0f);              // and a blue dark, not grey
    EXPECT_GT(night.b, night.g);
    EXPECT_GT(day.b, day.r);                         // a blue day sky too
    // Halfway is between the two.
    sky->SetFloat("_Day_Night", 0.5f);
    const Picture dusk = Render();
    const float duskLuma = Luma(dusk.Mean(0, 0, dusk.width, dusk.height));
    EXPECT_LT(duskLuma, Luma(day));
    EXPECT_GT(duskLuma, Luma(night));
}

TEST_F(PictureTest, AnInterfacePanelShowsItsColourRunsInlineCoinAndAQuarterRadialFill) {
    constexpr int kW = 640, kH = 360;  // a third of the canvas's 1920 x 1080 reference
    backend_->SetWindowSize(kW, kH);
    MakeCamera({0, 0, -5}, {0, 0, 0}, {0.05f, 0.05f, 0.08f, 1.0f});
    ui::Icons::RegisterTextSprites(48);
    ui::Canvas* canvas = ui::Build::Canvas("Canvas");
    ui::RectTransform* panel = ui::Build::Panel(*canvas, "Panel", ui::Place::Fill(60));
    ui::Text* label = ui::Build::Label(*panel, "lblRuns", "<color=#00ff00>GREEN</color> WHITE",
                                       ui::Place::TopLeft({60, 60}, {1000, 140}), 110, ui::TextAnchor::MiddleLeft, true);
    ui::Text* coins = ui::Build::Label(*panel, "lblCoins", "<sprite name=\"coin\"> 1,250",
                                       ui::Place::TopLeft({60, 260}, {900, 140}), 110, ui::TextAnchor::MiddleLeft, true);
    const Vec4 ringColour{1.0f, 0.15f, 0.1f, 1.0f};
    ui::Image* ring = ui::Build::Image(*panel, "Gauge", ui::Place::BottomRight({100, 100}, {480, 480}),
                                       ui::Sprites::Ring(0.25f), ringColour);
    ring->type = ui::ImageType::Filled;
    ring->fillMethod = ui::FillMethod::Radial360;
    ring->SetFillOrigin(ui::Origin360::Top);

    auto screenRect = [](const ui::Text* t) {
        const auto c = t->rectTransform()->GetWorldCorners();
        Vec2 lo = c[0], hi = c[0];
        for (const Vec2& v : c) lo = glm::min(lo, v), hi = glm::max(hi, v);
        return std::pair{lo, hi};
    };
    auto count = [](const Picture& p, Vec2 lo, Vec2 hi, auto&& test) {
        int n = 0;
        for (int y = std::max(0, int(lo.y)); y < std::min(p.height, int(hi.y)); ++y)
            for (int x = std::max(0, int(lo.x)); x < std::min(p.width, int(hi.x)); ++x) n += test(p.At(x, y));
        return n;
    };
    auto green = [](const Rgb& c) { return c.g > 200 && c.r < 90 && c.b < 90; };
    auto white = [](const Rgb& c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    auto gold = [](const Rgb& c) { return c.r > 180 && c.g > 100 && c.b < 110 && c.r > c.g + 20; };
    auto red = [](const Rgb& c) { return c.r > 180 && c.g < 90 && c.b < 90; };

    ring->fillAmount = 1.0f;
    const Picture full = Render(2);
    ASSERT_EQ(full.width, kW);
    const auto ringCorners = ring->rectTransform()->GetWorldCorners();
    Vec2 rlo = ringCorners[0], rhi = ringCorners[0];
    for (const Vec2& v : ringCorners) rlo = glm::min(rlo, v), rhi = glm::max(rhi, v);
    const int fullRing = count(full, rlo, rhi, red);
    ASSERT_GT(fullRing, 2000);

    ring->fillAmount = 0.25f;
    const Picture p = Render(1);
    KeepPicture("interface-panel");
    const int quarter = count(p, rlo, rhi, red);
    EXPECT_NEAR(float(quarter) / float(fullRing), 0.25f, 0.03f);
    // From the top, clockwise: the quarter is the top-right one.
    const Vec2 mid = (rlo + rhi) * 0.5f;
    EXPECT_GT(count(p, {mid.x, rlo.y}, {rhi.x, mid.y}, red), quarter * 9 / 10);

    // The green run is green and the rest of the line white: split the label where the
    // second word starts.
    const auto [lo, hi] = screenRect(label);
    const ui::TextLayoutResult& lay = label->layout();
    float splitUnits = 0;
    for (std::size_t i = 0; i < lay.glyphs.size(); ++i)
        if (lay.glyphs[i].c == 'W') splitUnits = lay.glyphs[i].pen.x;
    ASSERT_GT(splitUnits, 0.0f);
    const float split = lo.x + splitUnits * (hi.x - lo.x) / label->rectTransform()->rect().width;
    const int greenLeft = count(p, lo, {split, hi.y}, green), whiteLeft = count(p, lo, {split, hi.y}, white);
    const int greenRight = count(p, {split, lo.y}, hi, green), whiteRight = count(p, {split, lo.y}, hi, white);
    EXPECT_GT(greenLeft, 300);
    EXPECT_LT(whiteLeft, greenLeft / 20);
    EXPECT_GT(whiteRight, 300);
    EXPECT_LT(greenRight, whiteRight / 20);

    // The coin sits inline before the number: gold pixels in the first text-height of the line.
    const auto [clo, chi] = screenRect(coins);
    const float em = (chi.y - clo.y) * 110.0f / 140.0f;
    EXPECT_GT(count(p, clo, {clo.x + em * 1.2f, chi.y}, gold), int(em * em * 0.25f));
    EXPECT_EQ(count(p, {clo.x + em * 1.3f, clo.y}, chi, gold), 0);
}

}  // namespace
