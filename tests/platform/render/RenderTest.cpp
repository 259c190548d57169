// Pictures drawn offscreen and read back: orientation, lighting, fog, paint finishes, the 2D
// pass, culling, shadows, render textures, particles, skid marks and screenshots.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "RenderFixture.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkidTrail.h"
#include "support/TempDir.h"

using namespace platform;
using torvalo::test::Picture;
using torvalo::test::Rgb;

namespace {

// Draws small scenes offscreen at 160 x 90 and judges them by the pixels read back and by the
// frame's counters. A test places a camera, lights and objects with the fixture's helpers, calls
// Render, then compares averaged areas or single pixels within a tolerance. Picture values run
// from 0 to 255 while material and clear colours run from 0 to 1, so the helpers convert between
// them. RenderSettings and QualitySettings are global, so a change holds for the frames that
// follow it. RenderStats::LastFrame describes the latest frame and has to be read before the next
// Render.
class RenderTest : public torvalo::test::RenderFixture {};

// Red must pass 60 and be more than twice each other channel. The default clear colour, about (26,
// 51, 77), and any grey therefore fail, while (200, 10, 10) passes.
bool Reddish(const Rgb& c) { return c.r > 60.0f && c.r > c.g * 2.0f && c.r > c.b * 2.0f; }

// Averages the positions of the reddish pixels, with the origin at the top left. A picture without
// any gives (-1, -1), which callers must test for before they use the position.
Vec2 RedCentroid(const Picture& p) {
    Vec2 sum{0.0f};
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (Reddish(p.At(x, y))) {
                sum += Vec2(float(x), float(y));
                ++n;
            }
    return n ? sum / float(n) : Vec2(-1.0f);
}

// Weighted brightness on the 0 to 255 scale, taken from the stored values without undoing their
// gamma. The weights add up to 1, so white gives 255.
float Luma(const Rgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Takes the expected colour in 0 to 1 and the tolerance in steps of 255: 0.1 is compared as 25.5.
// Alpha is not compared. A miss is not fatal, so the remaining checks of the test still run.
void ExpectNear(const Rgb& actual, const Vec4& expected01, float tolerance, const char* where) {
    EXPECT_NEAR(actual.r, expected01.r * 255.0f, tolerance) << where;
    EXPECT_NEAR(actual.g, expected01.g * 255.0f, tolerance) << where;
    EXPECT_NEAR(actual.b, expected01.b * 255.0f, tolerance) << where;
}

TEST_F(RenderTest, LitRedBoxShowsRedInTheCentreAndTheClearColourAtTheCorners) {
    const Vec4 clear{0.1f, 0.2f, 0.3f, 1.0f};
    MakeCamera({0, 0, -5}, {0, 0, 0}, clear);
    MakeSun(glm::normalize(Vec3(0.3f, -1.0f, 0.6f)));
    MakeObject("Box", MeshBuilder::Box(Vec3(2.0f)), Lit({0.8f, 0.05f, 0.05f, 1}), {0, 0, 0});

    const Picture p = Render();
    ASSERT_EQ(p.width, torvalo::test::kRenderWidth);
    ASSERT_EQ(p.height, torvalo::test::kRenderHeight);
    // An average over a small area keeps one odd pixel from deciding the result.
    const Rgb centre = p.Mean(75, 40, 85, 50);
    EXPECT_GT(centre.r, 120.0f);
    EXPECT_LT(centre.g, centre.r * 0.4f);
    EXPECT_LT(centre.b, centre.r * 0.4f);
    const int w = p.width - 1, h = p.height - 1;
    // The last valid pixel is at width - 1 and height - 1. The box stays clear of the corners, so
    // they must hold the clear colour almost exactly.
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) ExpectNear(p.At(x, y), clear, 2.0f, "corner");
}

// Pins down the orientation of the picture: with the camera looking along +z, +x must appear on
// the right and +y at the top. One box is moved from case to case, so this also needs a changed
// transform to show in the next frame.
TEST_F(RenderTest, ObjectsShowOnTheSideOfTheirAxis) {
    struct Case {
        Vec3 position;
        bool right, left, top, bottom;
    };
    const Case cases[] = {
        {{2.5f, 0, 0}, true, false, false, false},
        {{-2.5f, 0, 0}, false, true, false, false},
        {{0, 1.3f, 0}, false, false, true, false},
        {{0, -1.3f, 0}, false, false, false, true},
    };
    MakeCamera({0, 0, -6}, {0, 0, 0});
    MakeSun(glm::normalize(Vec3(0.2f, -0.5f, 1.0f)));
    auto* box = MakeObject("Box", MeshBuilder::Box(Vec3(1.0f)), Lit({0.9f, 0.05f, 0.05f, 1}), {0, 0, 0});
    for (const Case& c : cases) {
        box->transform().SetPosition(c.position);
        const Vec2 at = RedCentroid(Render());
        // Stops on the -1 that means no red was found. Without this, a box that is not drawn would
        // pass the left and top checks, since -1 is below both limits.
        ASSERT_GE(at.x, 0.0f) << "box not seen at " << c.position.x << "," << c.position.y;
        if (c.right) {
            // The picture's centre is (80, 45), so the limits ask for at least 20 pixels of shift
            // sideways and 10 up or down, not just a centroid slightly off the middle.
            EXPECT_GT(at.x, 100.0f);
        }
        if (c.left) {
            EXPECT_LT(at.x, 60.0f);
        }
        if (c.top) {
            EXPECT_LT(at.y, 35.0f);
        }
        if (c.bottom) {
            EXPECT_GT(at.y, 55.0f);
        }
    }
}

TEST_F(RenderTest, FogTurnsAFarObjectTowardTheFogColour) {
    MakeCamera({0, 0, 0}, {0, 0, 1});
    MakeSun(glm::normalize(Vec3(0.2f, -0.6f, 1.0f)));
    MakeObject("Far", MeshBuilder::Box(Vec3(6.0f)), Lit({0.8f, 0.05f, 0.05f, 1}), {0, 0, 40});
    // Taken before fog is switched on, as the measure for the foggy frames. Both use the same area
    // of the box's front.
    const Rgb clearAir = Render().Mean(76, 41, 84, 49);

    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    // The box is 6 deep and centred at z = 40, so its front is at 37. The usual linear formula
    // gives (37 - 5) / (50 - 5), about 0.71 fog, which is enough to halve the distance to the fog
    // colour.
    RenderSettings::fogStartDistance = 5.0f;
    RenderSettings::fogEndDistance = 50.0f;
    RenderSettings::fogColor = {0.55f, 0.55f, 0.55f, 1.0f};
    const Rgb foggy = Render().Mean(76, 41, 84, 49);
    KeepPicture("fog");

    // Straight-line distance in 0 to 255 colour space from the fog's grey, which is 140.25 in each
    // channel.
    auto distanceToFog = [](const Rgb& c) {
        const float f = 0.55f * 255.0f;
        return std::sqrt((c.r - f) * (c.r - f) + (c.g - f) * (c.g - f) + (c.b - f) * (c.b - f));
    };
    // Gap between the strongest and weakest channel, zero for a grey. Checked beside the distance
    // because a mere change in brightness could bring a red nearer to the grey without fading it.
    auto saturation = [](const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    EXPECT_LT(distanceToFog(foggy), distanceToFog(clearAir) * 0.5f);
    EXPECT_LT(saturation(foggy), saturation(clearAir) * 0.5f);

    // Exponential fog with a high density hides it almost completely.
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // At a distance of 37 the squared exponential leaves exp(-(0.1 * 37)^2), about one millionth
    // of the box's own colour. The small tolerance of 6 is therefore enough.
    RenderSettings::fogDensity = 0.1f;
    EXPECT_LT(distanceToFog(Render().Mean(76, 41, 84, 49)), 6.0f);
}

// Draws one sphere with five sets of paint values under the same camera and light, reduces each
// picture to a mean colour and a spread of brightness, and requires each pair of finishes to
// differ clearly.
TEST_F(RenderTest, CarPaintFinishesLookDifferent) {
    // The five finishes as the game sets them (black, white, metallic, smooth, min, max, carbon, decal).
    struct Finish {
        const char* name;
        float black, white, metal, smooth, min, max, carbon;
        int decal;  // 0 none, 1 gradient, 2 lines
    };
    const Finish finishes[] = {
        {"Solid", 0, 1, 0.2f, 1, 0.327f, 0.473f, 0, 0},      {"Gradient", 0, 0.85f, 0.6f, 0.9f, 0.327f, 0.473f, 0, 1},
        {"Matalic", 0, 1, 0.6f, 1, 0.15f, 0.6f, 0, 0},       {"Decal", 0, 0.85f, 0.6f, 1, 0.327f, 0.473f, 0, 2},
        {"CarbonFiber", 0, 0.8f, 0, 1, 0.1f, 0.5f, 1, 0},
    };
    // Both textures are white throughout and vary only in alpha, so they act as masks and the tint
    // can come from _DecalColor.
    const auto gradient = ProceduralTextures::Gradient(64, 64, {1, 1, 1, 0}, {1, 1, 1, 1});
    const auto lines = ProceduralTextures::Stripes(64, 6, 0.4f, {1, 1, 1, 1}, {1, 1, 1, 0});
    // Black, so that the pixels of the sphere can be told from the background by their sum alone.
    const Vec4 clear{0.0f, 0.0f, 0.0f, 1.0f};
    MakeCamera({0, 0.6f, -4.2f}, {0, 0, 0}, clear);
    MakeSun(glm::normalize(Vec3(0.5f, -0.7f, 0.6f)));
    auto body = Material::Create("Car/Body");
    body->SetColor("_Color", {0.75f, 0.08f, 0.05f, 1});
    body->SetColor("_DecalColor", {0.25f, 0.92f, 0.95f, 1});
    MakeObject("Car", MeshBuilder::Sphere(1.5f, 32, 24), body, {0, 0, 0});

    struct Stats {
        Rgb mean;
        float spread;  // standard deviation of brightness
    };
    std::vector<Stats> results;
    for (const Finish& f : finishes) {
        // The material is reused, so each pass has to set each value that varies, and a null
        // texture has to clear the mask. Otherwise Matalic, which follows Gradient, would still
        // carry the gradient.
        body->SetTexture("_Decal_with_Alpha_Mask", f.decal == 1 ? gradient : f.decal == 2 ? lines : nullptr);
        body->SetFloat("_Levels_Min_Black", f.black);
        body->SetFloat("_Levels_Min_White", f.white);
        body->SetFloat("_Metalic", f.metal);
        body->SetFloat("_Smooth", f.smooth);
        body->SetFloat("_Carbon_Fibre_Amount", f.carbon);
        body->SetFloat("_Levels_Min", f.min);
        body->SetFloat("_Levels_Max", f.max);
        const Picture p = Render();
        KeepPicture(std::string("paint-") + f.name);
        Rgb sum;
        std::vector<float> lumas;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Rgb c = p.At(x, y);
                // Leaves out the black background, which would otherwise dominate the mean and
                // make the finishes look more alike than they are.
                if (c.r + c.g + c.b < 3.0f) continue;  // background
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
                lumas.push_back(Luma(c));
            }
        // Shows that the sphere covers a fair part of the 14400 pixels, and keeps the divisions
        // below away from zero.
        ASSERT_GT(lumas.size(), 1000u) << f.name;
        const float n = float(lumas.size());
        Stats s{{sum.r / n, sum.g / n, sum.b / n}, 0.0f};
        // Luma is a weighted sum, so the luma of the mean colour equals the mean of the lumas and
        // needs no second pass over the pixels.
        const float meanLuma = Luma(s.mean);
        for (float l : lumas) s.spread += (l - meanLuma) * (l - meanLuma);
        // Mean squared deviation up to here; the root brings it back to brightness units, so it
        // can be added to colour differences.
        s.spread = std::sqrt(s.spread / n);
        results.push_back(s);
    }
    // Starting j after i compares each pair once and no finish with itself: five finishes give ten
    // pairs.
    for (std::size_t i = 0; i < results.size(); ++i)
        for (std::size_t j = i + 1; j < results.size(); ++j) {
            const Stats& a = results[i];
            const Stats& b = results[j];
            // The spread counts too, so that a pattern such as stripes can set two finishes apart
            // even when their mean colours are close.
            const float difference = std::abs(a.mean.r - b.mean.r) + std::abs(a.mean.g - b.mean.g) +
                                     std::abs(a.mean.b - b.mean.b) + std::abs(a.spread - b.spread);
            EXPECT_GT(difference, 15.0f) << finishes[i].name << " and " << finishes[j].name << " look alike";
        }
}

// Fills the 2D draw list by hand and checks points just inside and outside each quad. Coordinates
// are pixels with the origin at the top left and y pointing down, the same as in Picture.
TEST_F(RenderTest, InterfaceListDrawsQuadsAtTheirRectanglesWithClipsImagesAndAlpha) {
    const Vec4 clear{0.1f, 0.2f, 0.3f, 1.0f};
    MakeCamera({0, 0, -5}, {0, 0, 0}, clear);
    auto image = std::make_shared<Image2D>();
    image->width = image->height = 2;
    // All four pixels are the same opaque blue, so neither filtering nor the orientation of the
    // image can affect the result.
    image->rgba = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::uint32_t blue = Images2D::Add(image);

    DrawList2D& list = DrawList2D::Current();
    // Appends four corners, clockwise from the top left, two triangles and one command. Both sizes
    // are read before anything is added, because indices count from the start of the whole vertex
    // list: the second quad here gets base 4, first 6 and the indices 4, 5, 6, 4, 6, 7.
    auto quad = [&](float x0, float y0, float x1, float y1, Vec4 color, std::uint32_t img, Rect clip) {
        const auto base = std::uint32_t(list.vertices.size());
        const auto first = std::uint32_t(list.indices.size());
        list.vertices.push_back({{x0, y0}, {0, 0}, color});
        list.vertices.push_back({{x1, y0}, {1, 0}, color});
        list.vertices.push_back({{x1, y1}, {1, 1}, color});
        list.vertices.push_back({{x0, y1}, {0, 1}, color});
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        list.commands.push_back({img, first, 6, clip});
    };
    // Image 0 draws the plain vertex colour and an empty clip rectangle leaves the quad whole. In
    // the next call the clip is x, y, width and height, so it keeps x from 100 to 120.
    quad(40, 20, 80, 50, {0, 1, 0, 1}, 0, {});
    quad(100, 20, 140, 50, {1, 0, 0, 1}, 0, {100, 20, 20, 30});  // only its left half survives the clip
    quad(10, 60, 30, 80, {1, 1, 1, 1}, blue, {});
    // Half white over the clear colour should give (0.55, 0.6, 0.65), about (140, 153, 166) in the
    // picture, so the mix is done on the encoded values and not on linear light.
    quad(120, 60, 150, 85, {1, 1, 1, 0.5f}, 0, {});

    const Picture p = Render();
    ExpectNear(p.At(60, 35), {0, 1, 0, 1}, 1.0f, "green quad");
    ExpectNear(p.At(41, 21), {0, 1, 0, 1}, 1.0f, "green quad's corner");
    // Two pixels outside the edge at x = 40, and in the next check two below the edge at y = 50.
    // An offset or a flipped axis would put green here.
    ExpectNear(p.At(38, 35), clear, 2.0f, "left of the green quad");
    ExpectNear(p.At(60, 52), clear, 2.0f, "below the green quad");
    ExpectNear(p.At(110, 35), {1, 0, 0, 1}, 1.0f, "clipped quad, inside");
    ExpectNear(p.At(130, 35), clear, 2.0f, "clipped quad, outside");
    ExpectNear(p.At(20, 70), {0, 0, 1, 1}, 1.0f, "image quad");
    // Straight alpha: half white over the clear colour, blended as the interface was authored.
    ExpectNear(p.At(135, 72), glm::mix(clear, Vec4(1.0f), 0.5f), 2.0f, "half-transparent quad");
    // One call for each of the four commands at least. It is a lower bound, so other drawing in
    // the frame does not break the test.
    EXPECT_GE(RenderStats::LastFrame().drawCalls, 4);
    // The image registry is reached through static functions and not owned by this test, so the
    // entry is taken out again by its id.
    Images2D::Remove(blue);
}

TEST_F(RenderTest, ABadInterfaceListIsRefusedWithOneLogLine) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    DrawList2D& list = DrawList2D::Current();
    list.vertices.push_back({{0, 0}, {0, 0}, Vec4(1.0f)});
    // There is a single vertex, so indices 1 and 7 both point past the end and the renderer must
    // turn the list down before drawing from it.
    list.indices = {0, 1, 7};
    list.commands.push_back({0, 0, 3, {}});
    LogCapture log;
    // Capture starts before the first frame, and two frames are drawn, to show that the complaint
    // does not come back with each frame.
    Render(2);
    EXPECT_TRUE(log.Contains("Interface draw list refers past its vertices"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RenderTest, FrustumCullingDropsAnObjectBehindTheCamera) {
    MakeCamera({0, 0, 0}, {0, 0, 1});
    MakeSun(glm::normalize(Vec3(0.2f, -1.0f, 0.3f)));
    auto* box = MakeObject("Box", MeshBuilder::Box(Vec3(1.0f)), Lit(Vec4(1.0f)), {0, 0, 5});
    Render();
    // Copied by value, so the numbers survive the next Render.
    const RenderStats inFront = RenderStats::LastFrame();
    EXPECT_EQ(inFront.culledRenderers, 0);
    // Shadow draws are part of drawCalls and are taken off here, since an object outside the
    // camera's view may still have to cast a shadow into it.
    EXPECT_EQ(inFront.drawCalls - inFront.shadowDrawCalls, 1);

    box->transform().SetPosition({0, 0, -5});
    Render();
    const RenderStats behind = RenderStats::LastFrame();
    EXPECT_EQ(behind.culledRenderers, 1);
    EXPECT_EQ(behind.drawCalls - behind.shadowDrawCalls, 0);

    // A disabled renderer draws nothing and is not counted as culled either.
    box->transform().SetPosition({0, 0, 5});
    box->SetEnabled(false);
    Render();
    // The total is checked without taking off the shadow draws: a disabled renderer must not cast
    // a shadow either.
    EXPECT_EQ(RenderStats::LastFrame().drawCalls, 0);
    EXPECT_EQ(RenderStats::LastFrame().culledRenderers, 0);
}

// Compares a shadowed patch of ground with a lit one at four quality levels. The lower two must
// draw no shadow at all, the upper two must darken the patch and report shadow draws.
TEST_F(RenderTest, ShadowsFollowTheQualityLevel) {
    Camera* camera = MakeCamera({0, 6, -7}, {0.5f, 0, 0});
    MakeSun(glm::normalize(Vec3(1.0f, -1.0f, 0.0f)), 1.2f);
    auto ground = Lit(Vec4(0.8f, 0.8f, 0.8f, 1));
    ground->SetFloat("_Glossiness", 0.0f);  // matt, so the two sample points differ only by shadow
    MakeObject("Ground", MeshBuilder::Plane(30, 30), ground, {0, 0, 0});
    MakeObject("Block", MeshBuilder::Box(Vec3(1.5f)), Lit(Vec4(0.2f, 0.3f, 0.8f, 1)), {0, 2.0f, 0});
    // With light travelling along (1, -1, 0) the block's shadow falls around x = 2 on the ground.
    const Vec3 shadowAt = camera->WorldToScreenPoint({2.0f, 0, 0});
    // On the other side of the block from its shadow. The block spans x from -0.75 to 0.75 and y
    // from 1.25 to 2.75, so its shadow covers x from 0.5 to 3.5 and stays well away from -2.5.
    const Vec3 litAt = camera->WorldToScreenPoint({-2.5f, 0, 0});
    // Brightness of the shadowed patch divided by that of the lit one: near 1 without a shadow,
    // clearly lower with one. A ratio does not depend on how bright the sun makes the ground.
    auto ratio = [&](const Picture& p) {
        const int sx = int(shadowAt.x), sy = int(shadowAt.y), lx = int(litAt.x), ly = int(litAt.y);
        return Luma(p.Mean(sx - 2, sy - 2, sx + 3, sy + 3)) / Luma(p.Mean(lx - 2, ly - 2, lx + 3, ly + 3));
    };
    struct Case {
        const char* level;
        bool shadows;
    };
    for (const Case c : {Case{"VeryLow", false}, Case{"Low", false}, Case{"Medium", true}, Case{"High", true}}) {
        const auto& names = QualitySettings::names();
        // The level is found by name and turned into its index, so the test does not depend on the
        // order of the levels. A name that is not in the list would give an index one past the
        // last.
        QualitySettings::SetQualityLevel(int(std::find(names.begin(), names.end(), c.level) - names.begin()));
        const Picture p = Render();
        const RenderStats stats = RenderStats::LastFrame();
        if (c.shadows) {
            EXPECT_GT(stats.shadowDrawCalls, 0) << c.level;
            EXPECT_LT(ratio(p), 0.7f) << c.level;
        } else {
            EXPECT_EQ(stats.shadowDrawCalls, 0) << c.level;
            EXPECT_GT(ratio(p), 0.9f) << c.level;
        }
    }
}

TEST_F(RenderTest, HighQualityMultisamplesAndLowQualityDoesNot) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeSun(glm::normalize(Vec3(0.3f, -1.0f, 0.6f)));
    MakeObject("Box", MeshBuilder::Box(Vec3(2.0f)), Lit({0.8f, 0.05f, 0.05f, 1}), {0, 0, 0});
    // Asks the driver for its limit, which needs the shared backend's GL context to be current.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    QualitySettings::SetQualityLevel(3);
    EXPECT_TRUE(Reddish(Render().Mean(75, 40, 85, 50)));
    // Read after Render, once the frame has been drawn at the new level. High quality wants 4
    // samples but takes what the driver has: a limit of 8 gives 4, a limit of 2 gives 2, and a
    // limit of 1 turns multisampling off, reported as 0.
    EXPECT_EQ(backend_->renderer().msaaSamples(), maxSamples >= 2 ? std::min(4, int(maxSamples)) : 0);
    QualitySettings::SetQualityLevel(1);
    const Picture low = Render();
    EXPECT_EQ(backend_->renderer().msaaSamples(), 0);
    EXPECT_EQ(low.width, torvalo::test::kRenderWidth);  // drawn smaller, shown full size
    EXPECT_TRUE(Reddish(low.Mean(75, 40, 85, 50)));
}

TEST_F(RenderTest, OutputIsGammaCorrect) {
    // A mid-grey unlit colour comes out as the same sRGB value it was given.
    MakeCamera({0, 0, -5}, {0, 0, 0});
    auto grey = Material::Create("Unlit");
    grey->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    MakeObject("Grey", MeshBuilder::Box(Vec3(3.0f)), grey, {0, 0, 0});
    // 0.5 is about 0.214 in linear light and must be encoded back to about 127.5. A missing encode
    // would show about 55, a missing decode about 188, both far outside the tolerance.
    ExpectNear(Render().At(80, 45), {0.5f, 0.5f, 0.5f, 1}, 1.5f, "unlit grey");
}

// A tilted white box on black, drawn into a 64 x 64 float target: with samples, its edges get
// the in-between greys of partly covered pixels; without, every pixel is black or white.
TEST_F(RenderTest, ARenderTextureTakesTheSamplesAskedForOrTheMostTheGpuOffers) {
    auto white = Material::Create("Unlit");
    white->SetColor("_Color", {1, 1, 1, 1});
    // Placed 100 units to the side, out of the main camera's view, so only the offscreen camera
    // sees it.
    MeshRenderer* box = MakeObject("Subject", MeshBuilder::Box(Vec3(4.0f)), white, {100, 0, 0});
    // The tilt makes the edges cut across pixels. Edges parallel to the pixel grid could fall
    // between pixels and give no greys even with multisampling.
    box->transform().SetEulerAngles({0, 0, 17});
    MakeCamera({0, 0, -5}, {0, 0, 0});
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Draws the box into a new target with the given sample count and returns how many grey edge
    // pixels it found and how many samples the target really used.
    const auto edgeGreys = [&](int samples) {
        auto target = RenderTexture::Create(64, 64, 24, RenderTextureFormat::ARGBFloat);
        target->SetAntiAliasing(samples);
        Camera* offscreen = MakeCamera({100, 0, -8}, {100, 0, 0}, {0, 0, 0, 1});
        offscreen->targetTexture = target;
        offscreen->depth = -1;
        // MakeCamera tags each camera MainCamera, so the tag is taken off again to leave the first
        // camera as the only main one.
        offscreen->sceneObject().tag = "Untagged";
        Render();
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(backend_->renderer().ReadTexture(target, pixels));
        // The camera is removed and a frame run before returning, so that the next call's camera
        // does not draw together with this one.
        SceneObject::Destroy(&offscreen->sceneObject());
        Render();
        int greys = 0, whites = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // Looking at red alone is enough, because a white box on black has equal channels.
            // Each comparison adds 0 or 1, and values from 21 to 234 count as partly covered.
            greys += pixels[i] > 20 && pixels[i] < 235;
            whites += pixels[i] >= 235;
        }
        // Without this, an empty target would pass the check for no greys.
        EXPECT_GT(whites, 200) << samples << " samples: the box is drawn";
        return std::pair(greys, target->samplesInUse);
    };
    const auto [plainGreys, plainSamples] = edgeGreys(1);
    EXPECT_EQ(plainSamples, 1);
    EXPECT_EQ(plainGreys, 0);
    const auto [smoothGreys, smoothSamples] = edgeGreys(8);
    // A request above the driver's limit is lowered, not refused: asking for 8 where the limit is
    // 4 gives 4.
    EXPECT_EQ(smoothSamples, std::min(8, int(maxSamples)));
    if (maxSamples >= 2) {
        EXPECT_GT(smoothGreys, 20) << "the edges are smoothed";
    }
}

TEST_F(RenderTest, ACameraDrawsIntoARenderTextureThatAMaterialShows) {
    auto target = RenderTexture::Create(32, 32);
    Camera* offscreen = MakeCamera({100, 0, -8}, {100, 0, 0}, {0, 0, 0, 1});
    offscreen->targetTexture = target;
    // The target has to be filled before the main camera draws the box that shows it, since only
    // one frame is rendered. The lower depth puts this camera first.
    offscreen->depth = -1;
    offscreen->sceneObject().tag = "Untagged";
    auto red = Material::Create("Unlit");
    red->SetColor("_Color", {1, 0, 0, 1});
    MakeObject("Subject", MeshBuilder::Box(Vec3(6.0f)), red, {100, 0, 0});

    MakeCamera({0, 0, -5}, {0, 0, 0});
    auto screen = Material::Create("Unlit");
    screen->SetMainTexture(target);
    MakeObject("Monitor", MeshBuilder::Box(Vec3(3.0f)), screen, {0, 0, 0});

    const Picture p = Render();
    ExpectNear(p.At(80, 45), {1, 0, 0, 1}, 2.0f, "monitor");
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(backend_->renderer().ReadTexture(target, pixels));
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    // Pixel (16, 16) of the 32 x 32 target, four bytes each: (16 * 32 + 16) * 4 = byte 2112.
    const std::uint8_t* centre = &pixels[(16 * 32 + 16) * 4];
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(RenderStats::LastFrame().cameras, 2);
}

TEST_F(RenderTest, SpotLightsLightWhatIsInTheirConeAndRange) {
    RenderSettings::ambientLight = {0, 0, 0, 1};
    MakeCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    MakeObject("Box", MeshBuilder::Box(Vec3(2.0f)), Lit(Vec4(0.9f, 0.9f, 0.9f, 1)), {0, 0, 0});
    // With black ambient light and no lamp yet, this is the base level to which the box must
    // return when the lamp does not reach it.
    const float dark = Luma(Render().Mean(75, 40, 85, 50));

    SceneObject* lamp = SceneObject::Create("Headlight");
    // The box's front is at z = -1, two units from the lamp. A range of 8 reaches it, while a
    // range of 1 ends at z = -2, short of the face.
    lamp->transform().SetPosition({0, 0, -3});
    lamp->transform().LookAt({0, 0, 0});
    auto* spot = lamp->AddComponent<Light>(LightType::Spot);
    spot->range = 8.0f;
    spot->spotAngle = 60.0f;
    spot->intensity = 3.0f;
    EXPECT_GT(Luma(Render().Mean(75, 40, 85, 50)), dark + 40.0f);

    spot->range = 1.0f;  // out of reach of the box's face
    EXPECT_NEAR(Luma(Render().Mean(75, 40, 85, 50)), dark, 2.0f);
    // The range goes back to 8 first, so that only the direction of the cone can explain the dark
    // box in the last check.
    spot->range = 8.0f;
    lamp->transform().LookAt({0, 0, -10});  // pointing away
    EXPECT_NEAR(Luma(Render().Mean(75, 40, 85, 50)), dark, 2.0f);
}

// Two lamps of different colours reach the same box, so the colour of its face tells which of them
// were used for it.
TEST_F(RenderTest, EachObjectTakesTheNearestLightsUpToTheQualitysCount) {
    RenderSettings::ambientLight = {0, 0, 0, 1};
    MakeCamera({0, 0, -6}, {0, 0, 0}, {0, 0, 0, 1});
    auto white = Lit(Vec4(0.9f, 0.9f, 0.9f, 1));
    white->SetFloat("_Glossiness", 0.0f);
    MakeObject("Box", MeshBuilder::Box(Vec3(2.0f)), white, {0, 0, 0});
    const Rgb unlit = Render().Mean(75, 40, 85, 50);  // only the sky's reflection
    auto lamp = [](const char* name, Vec3 at, Vec4 color) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(at);
        auto* l = o->AddComponent<Light>(LightType::Point);
        l->color = color;
        l->range = 10.0f;
        l->intensity = 3.0f;
    };
    // Both lamps stand between the camera and the box, 1 and 2.5 units from its front, and both
    // are within their range of 10. Only the limit on lights per object can therefore drop the
    // green one.
    lamp("Near red", {0, 0, -2.0f}, {1, 0, 0, 1});
    lamp("Far green", {0, 0, -3.5f}, {0, 1, 0, 1});
    QualitySettings::SetQualityLevel(0);  // one light per object
    const Rgb one = Render().Mean(75, 40, 85, 50);
    EXPECT_GT(one.r, unlit.r + 60.0f);
    EXPECT_NEAR(one.g, unlit.g, 2.0f);
    QualitySettings::SetQualityLevel(2);
    const Rgb both = Render().Mean(75, 40, 85, 50);
    EXPECT_GT(both.r, unlit.r + 60.0f);
    // The green lamp is farther away and so weaker on the face, hence the lower limit than for
    // red.
    EXPECT_GT(both.g, unlit.g + 30.0f);
}

TEST_F(RenderTest, ParticlesAndSkidMarksAreDrawn) {
    const Vec4 clear{0.0f, 0.0f, 0.0f, 1.0f};
    // Looks almost straight down. The small offset in z keeps the view direction from being
    // parallel to the up axis, where a look-at rotation has no defined roll.
    Camera* camera = MakeCamera({0, 8, -0.01f}, {0, 0, 0}, clear);
    // Smoke takes the light of the sky and the sun: as authored at noon, dim under a night sky.
    Light* sun = MakeSun(glm::normalize(Vec3(0.2f, -0.8f, 0.4f)));
    auto white = Material::Create("Unlit");
    MakeObject("Road", MeshBuilder::Plane(40, 40), white, {0, 0, 0});
    auto* trail = SceneObject::Create("Tyre")->AddComponent<SkidTrail>();
    // Lays 21 points from z = -3 to z = 3 in steps of 0.3. Point 10 is at the origin, where the
    // mark is sampled below.
    for (int i = 0; i <= 20; ++i) trail->AddPoint({0, 0, -3.0f + 0.3f * float(i)}, kUp, 0.6f, 1.0f);
    const Picture marks = Render();
    const Vec3 onMark = camera->WorldToScreenPoint({0, 0, 0});
    const Vec3 offMark = camera->WorldToScreenPoint({2.5f, 0, 0});
    auto around = [](const Picture& p, const Vec3& at) {
        return p.Mean(int(at.x) - 2, int(at.y) - 2, int(at.x) + 3, int(at.y) + 3);
    };
    // The road is unlit white, so a darker patch at the origin can only come from the mark, and
    // the spot 2.5 units aside must stay nearly white.
    EXPECT_LT(Luma(around(marks, onMark)), 170.0f);
    EXPECT_GT(Luma(around(marks, offMark)), 250.0f);

    SceneObject* smokeObject = SceneObject::Create("Smoke");
    // Above the spot just found to be white, so a drop in green there shows the smoke covering the
    // road.
    smokeObject->transform().SetPosition({2.5f, 1.0f, 0});
    auto* smoke = smokeObject->AddComponent<ParticleSystem>();
    smoke->startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    smoke->startSize = 1.5f;
    // No speed and no fading keep the particles in place at full strength, so one pixel at the
    // emitter can be checked after a few frames.
    smoke->startSpeed = 0.0f;
    smoke->endAlphaMultiplier = 1.0f;
    smoke->emissionRate = 60.0f;
    // Still the count of the frame with road and marks only. The smoke must then add exactly one
    // draw call, however many particles are alive.
    const int before = RenderStats::LastFrame().drawCalls;
    const Picture smoky = Render(5);
    EXPECT_GT(smoke->particleCount(), 0);
    EXPECT_EQ(RenderStats::LastFrame().drawCalls, before + 1);
    // Projected again at the smoke's height of 1, because perspective puts it at another pixel
    // than the ground below it.
    const Vec3 smokeAt = camera->WorldToScreenPoint(smokeObject->transform().position());
    const Rgb atSmoke = smoky.At(int(smokeAt.x), int(smokeAt.y));
    EXPECT_GT(atSmoke.r, 200.0f);
    EXPECT_LT(atSmoke.g, 150.0f);
    sun->intensity = 0.05f;
    RenderSettings::ambientLight = {0.08f, 0.1f, 0.18f, 1.0f};
    const Rgb atNight = Render(2).At(int(smokeAt.x), int(smokeAt.y));
    EXPECT_LT(atNight.r, 0.5f * atSmoke.r);
    EXPECT_GT(atNight.r, atNight.g + 10.0f) << "still red smoke, only darker";
}

TEST_F(RenderTest, ScreenshotWritesTheLastFrameAsAPng) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeSun(glm::normalize(Vec3(0.3f, -1.0f, 0.6f)));
    MakeObject("Box", MeshBuilder::Box(Vec3(2.0f)), Lit({0.8f, 0.05f, 0.05f, 1}), {0, 0, 0});
    const Picture frame = Render();
    torvalo::test::TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    const char* reason = nullptr;
    // No frame is drawn between Render and the screenshot, so the file and the picture in memory
    // must show the same one.
    ASSERT_TRUE(backend_->SaveScreenshot(path.c_str(), &reason)) << reason;

    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file stores, so its pixels line up
    // with the RGBA bytes of the frame.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, frame.width);
    EXPECT_EQ(h, frame.height);
    // Same pixels, top row first, fully opaque.
    bool same = true;
    // Stops at the first difference. The frame's own alpha is left out of the comparison, as the
    // file has to be opaque in any case.
    for (std::size_t i = 0; i < frame.rgba.size() && same; i += 4)
        same = png[i] == frame.rgba[i] && png[i + 1] == frame.rgba[i + 1] && png[i + 2] == frame.rgba[i + 2] &&
               png[i + 3] == 255;
    EXPECT_TRUE(same);
    stbi_image_free(png);

    // The parent folder was not made, so saving must fail and give a reason that says so.
    const std::string missing = (dir.Path() / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(backend_->SaveScreenshot(missing.c_str(), &reason));
    EXPECT_NE(std::string(reason).find("does not exist"), std::string::npos) << reason;
}

TEST_F(RenderTest, EveryShaderCompilesAsDesktopGlslAndAsGlslEs) {
    std::string error;
    EXPECT_TRUE(backend_->renderer().CompileAllShaders(false, error)) << error;
    // Reached only after the desktop check above, so a driver without this extension still tests
    // the desktop shaders before the rest is skipped.
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "this driver cannot compile GLSL ES 3.00";
    EXPECT_TRUE(backend_->renderer().CompileAllShaders(true, error)) << error;
}

TEST_F(RenderTest, AMaterialWithAnUnknownShaderDrawsMagentaAndLogsOnce) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    static int run = 0;
    // The counter gives each run within one process a new name. With a fixed name, a repeated run
    // could find the shader already reported and see no log line.
    const std::string name = "No/Such/Shader" + std::to_string(++run);
    LogCapture log;
    auto broken = Material::Create(name);
    // A second material with the same unknown shader: the log must still hold just one line at the
    // end.
    auto again = Material::Create(name);
    MakeObject("Broken", MeshBuilder::Box(Vec3(2.0f)), broken, {0, 0, 0});
    ExpectNear(Render().At(80, 45), {1, 0, 1, 1}, 1.0f, "error colour");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(name));
}

}  // namespace

namespace {

// The phone path: an OpenGL ES 3.0 context, GLSL ES shaders, no framebuffer sRGB switch.
TEST(RenderGlesTest, AnEsContextDrawsTheSamePicture) {
    if (!torvalo::test::SharedBackend()) GTEST_SKIP() << "no offscreen GL context";
    SdlOptions options;
    options.offscreen = true;
    options.preferGles = true;
    options.width = torvalo::test::kRenderWidth;
    options.height = torvalo::test::kRenderHeight;
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) GTEST_SKIP() << "no OpenGL ES context: " << error;
    // Asking for ES does not force the driver to give it, so the context is checked before
    // anything is concluded from the picture.
    if (epoxy_is_desktop_gl()) GTEST_SKIP() << "the driver gave desktop GL";
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    {
        // The runtime lives in this inner block and is gone before the backend it refers to. The
        // pixels are copied into px first, so the checks after the block need neither scene nor
        // frame.
        Runtime runtime(*backend);
        SceneObject* o = SceneObject::Create("Camera");
        o->transform().SetPosition({0, 0, -5});
        auto* camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        SceneObject::Create("Sun")->AddComponent<Light>()->transform().SetRotation(LookRotation({0.3f, -1.0f, 0.6f}));
        auto red = Material::Create("Standard");
        red->SetColor("_Color", {0.8f, 0.05f, 0.05f, 1});
        SceneObject::Create("Box")->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(2.0f)), red);
        auto grey = Material::Create("Unlit");
        grey->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
        SceneObject* g = SceneObject::Create("Grey");
        // Moved to the right so that it shows beside the red box, around the pixel (125, 45)
        // sampled below.
        g->transform().SetPosition({2.6f, 0, 0});
        g->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(1.0f)), grey);
        runtime.Frame();
        // One frame must leave no GL error behind, such as one from a call that ES does not have.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ASSERT_TRUE(backend->renderer().ReadFrame(px, w, h));
    }
    // Rows are w pixels of four bytes: (80, 45) at a width of 160 starts at (45 * 160 + 80) * 4 =
    // 29120.
    auto at = [&](int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; };
    EXPECT_GT(at(80, 45)[0], 120);
    EXPECT_LT(at(80, 45)[1], 50);
    EXPECT_NEAR(at(0, 0)[2], 0.3f * 255.0f, 2.0f);  // clear colour, correctly encoded
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at(125, 45)[i], 128.0f, 2.0f) << "unlit grey";  // gamma right on ES too
    std::string shaderError;
    EXPECT_TRUE(backend->renderer().CompileAllShaders(true, shaderError)) << shaderError;
}

}  // namespace

namespace {

class RenderRobustnessTest : public torvalo::test::RenderFixture {};

TEST_F(RenderRobustnessTest, DataChangedBehindTheRenderersBackIsNeverReadPastItsEnd) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    LogCapture log;
    auto raw = std::make_shared<Mesh>("Hand made");
    raw->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    raw->indices = {0, 1, 2};  // Apply() forgotten
    MakeObject("Raw", raw, Lit(Vec4(1)), {0, 0, 0});

    auto box = MeshBuilder::Box(Vec3(2.0f));
    auto shrunk = ProceduralTextures::Solid({0, 1, 0, 1});
    shrunk->pixels().resize(4);  // fewer pixels than its size says
    shrunk->Apply();
    auto unlit = Material::Create("Unlit");
    unlit->SetMainTexture(shrunk);
    MeshRenderer* boxRenderer = MakeObject("Box", box, unlit, {0, 0, 0});
    const Picture first = Render();
    // The texture's data is green, so magenta proves that it was replaced and not read.
    ExpectNear(first.At(80, 45), {1, 0, 1, 1}, 1.0f, "texture shown as magenta");
    EXPECT_TRUE(log.Contains("'Hand made' was never applied"));
    EXPECT_TRUE(log.Contains("fewer pixels than its size"));

    // Sub-meshes edited without Apply() past the uploaded indices are skipped.
    box->subMeshes = {{0, 36}, {30, 600}};
    // Two materials, one for each sub-mesh, so the second is not left out merely for want of one.
    // The box has 36 indices, 6 faces of 2 triangles; the second range starts at 30 and asks for
    // 600, far past that end.
    boxRenderer->SetSharedMaterials({unlit, unlit});
    ExpectNear(Render(2).At(80, 45), {1, 0, 1, 1}, 1.0f, "the valid sub-mesh still draws");
}

}  // namespace
