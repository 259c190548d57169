// Baked light drawn in the lit passes: a renderer's lightmap adds lamp light and takes away sky
// light where it says so, its direction image and shadow mask shape it, and the scenario switch
// changes the picture in the next frame without adding a draw call.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/LightmapSwitcher.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Texture2D.h"

using namespace platform;
using torvalo::test::Picture;
using torvalo::test::Rgb;

namespace {

class LightmapRenderTest : public torvalo::test::RenderFixture {
protected:
    /// A grey floor 10 m square at the origin under a camera looking straight down, dim ambient,
    /// its lightmap covering the floor exactly (world -5..5 maps to uv 0..1).
    MeshRenderer* Floor() {
        RenderSettings::ambientLight = {0.5f, 0.5f, 0.5f, 1.0f};
        MakeCamera({0, 9, 0}, {0, 0, 0.001f}, {0, 0, 0, 1});
        MeshRenderer* floor = MakeObject("Floor", MeshBuilder::Plane(10.0f, 10.0f), Lit({0.6f, 0.6f, 0.6f, 1}), {0, 0, 0});
        floor->lightmapIndex = 0;
        floor->lightmapScaleOffset = {0.1f, 0.1f, 0.5f, 0.5f};
        return floor;
    }
    /// A 2 x 1 lightmap: the west texel (world x < 0) holds left, the east one right.
    static std::shared_ptr<Texture2D> TwoTexels(const Vec4& left, const Vec4& right, bool linear = false) {
        auto t = Texture2D::Create(2, 1, linear);
        t->SetPixel(0, 0, left);
        t->SetPixel(1, 0, right);
        t->filterMode = FilterMode::Point;
        t->wrapMode = WrapMode::Clamp;
        t->mipmaps = false;
        t->Apply();
        return t;
    }
    // The camera looks down with +z up the picture, so world +x (east) is on the screen's right.
    static Rgb West(const Picture& p) { return p.Mean(50, 35, 70, 55); }
    static Rgb East(const Picture& p) { return p.Mean(90, 35, 110, 55); }
    static float Luma(const Rgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_F(LightmapRenderTest, BakedLampLightAddsColourAndTheSkyShareDimsTheAmbient) {
    MeshRenderer* floor = Floor();
    floor->lightmapIndex = -1;
    const Picture plain = Render();
    EXPECT_NEAR(Luma(West(plain)), Luma(East(plain)), 2.0f);

    // West: warm lamp light under a full sky; east: no lamp and a fifth of the sky.
    LightmapSettings::lightmaps = {{TwoTexels({1.0f, 0.6f, 0.2f, 1.0f}, {0, 0, 0, 0.2f}), nullptr, nullptr}};
    floor->lightmapIndex = 0;
    const int callsBefore = RenderStats::LastFrame().drawCalls;
    const Picture lit = Render();
    KeepPicture("lightmap-floor");
    EXPECT_EQ(RenderStats::LastFrame().drawCalls, callsBefore) << "baked light is sampled in the same pass";
    const Rgb w = West(lit), e = East(lit);
    EXPECT_GT(Luma(w), Luma(West(plain)) + 30.0f);
    EXPECT_GT(w.r, w.b + 40.0f) << "the lamp light is warm";
    EXPECT_LT(Luma(e), Luma(East(plain)) - 20.0f) << "a street that sees little sky is darker";

    // A renderer without a lightmap, or one naming a lightmap that is not there, draws as before.
    floor->lightmapIndex = 3;
    const Picture missing = Render();
    EXPECT_NEAR(Luma(West(missing)), Luma(West(plain)), 2.0f);
    EXPECT_NEAR(Luma(East(missing)), Luma(East(plain)), 2.0f);
}

TEST_F(LightmapRenderTest, TheSwitcherChangesTheScenarioAndItsLightGoesWithIt) {
    Floor();
    auto* switcher = SceneObject::Create("Lighting")->AddComponent<LightmapSwitcher>();
    const auto day = TwoTexels({0, 0, 0, 1}, {0, 0, 0, 1});
    const auto night = TwoTexels({0, 0, 0, 1}, {0.9f, 0.8f, 0.5f, 1});
    switcher->Load({{day, nullptr, nullptr}}, LightmapsMode::NonDirectional);
    const Picture first = Render();
    switcher->Load({{night, nullptr, nullptr}}, LightmapsMode::NonDirectional);
    const Picture second = Render();
    EXPECT_NEAR(Luma(West(second)), Luma(West(first)), 2.0f);
    EXPECT_GT(Luma(East(second)), Luma(East(first)) + 30.0f) << "the night scenario lights the east";
    EXPECT_EQ(switcher->loads(), 2);

    SceneObject::Destroy(&switcher->sceneObject());
    const Picture gone = Render(2);
    EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    EXPECT_NEAR(Luma(East(gone)), Luma(East(first)), 2.0f);
}

TEST_F(LightmapRenderTest, TheDirectionTurnsBakedLightAwayFromFacesThatLookAwayFromIt) {
    // A wall facing the camera (-z), its west half lit from the camera's side, its east half from
    // behind the wall.
    RenderSettings::ambientLight = {0, 0, 0, 1};
    MakeCamera({0, 0, -9}, {0, 0, 0}, {0, 0, 0, 1});
    MeshRenderer* wall = MakeObject("Wall", MeshBuilder::Plane(10.0f, 10.0f), Lit({0.6f, 0.6f, 0.6f, 1}), {0, 0, 0});
    wall->transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0)));
    wall->lightmapIndex = 0;
    wall->lightmapScaleOffset = {0.1f, 0.1f, 0.5f, 0.5f};
    const auto colour = TwoTexels({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1});
    const auto direction = TwoTexels({0.5f, 0.65f, 0.0f, 0.0f}, {0.5f, 0.65f, 1.0f, 0.0f}, true);
    LightmapSettings::lightmaps = {{colour, direction, nullptr}};
    LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
    const Picture flat = Render();
    EXPECT_NEAR(Luma(West(flat)), Luma(East(flat)), 2.0f) << "without the mode the direction is not read";
    LightmapSettings::lightmapsMode = LightmapsMode::CombinedDirectional;
    const Picture directional = Render();
    KeepPicture("lightmap-wall-direction");
    EXPECT_GT(Luma(West(directional)), Luma(West(flat)) + 15.0f) << "a face turned to the light takes more";
    EXPECT_LT(Luma(East(directional)), Luma(East(flat)) - 15.0f) << "a face turned away takes less";
}

TEST_F(LightmapRenderTest, TheShadowMaskShadesTheSunLikeABakedBuildingShadow) {
    Floor();
    LightmapSettings::lightmaps = {{TwoTexels({0, 0, 0, 1}, {0, 0, 0, 1}), nullptr,
                                    TwoTexels({1, 1, 1, 1}, {0, 0, 0, 1}, true)}};
    LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
    MakeSun({0, -1, 0.2f}, 1.5f);
    const Picture sunny = Render();
    EXPECT_GT(Luma(West(sunny)), Luma(East(sunny)) + 40.0f);
}

}  // namespace
