// Reflections drawn offscreen and read back: a reflection probe's cube map seen in car paint, its
// refresh spread over frames, its faces by day and by night, and the planar mirror of wet ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Renderer.h"

using namespace platform;
using torvalo::test::Picture;
using torvalo::test::Rgb;

namespace {

constexpr int kHiddenLayer = 5;  // drawn into reflections only

class ReflectionTest : public torvalo::test::RenderFixture {
protected:
    /// A smooth silver car body at the origin, with a probe at its centre.
    ReflectionProbe* CarWithProbe() {
        auto paint = Material::Create("Car/Body");
        paint->SetColor("_Color", {0.75f, 0.75f, 0.75f, 1});
        paint->SetFloat("_Metalic", 0.8f);
        paint->SetFloat("_Smooth", 1.0f);
        body_ = MakeObject("Car", MeshBuilder::Sphere(1.0f, 48, 32), paint, {0, 0, 0});
        SceneObject* at = SceneObject::Create("Probe");
        at->transform().SetParent(&body_->transform(), false);
        auto* probe = at->AddComponent<ReflectionProbe>();
        probe->ignoreHierarchy = Ref<SceneObject>(&body_->sceneObject());
        return probe;
    }
    /// A bright red wall the camera does not see, facing the origin from direction d.
    MeshRenderer* RedWall(const Vec3& d) {
        auto red = Material::Create("Unlit");
        red->SetColor("_Color", {1.0f, 0.0f, 0.0f, 1});
        MeshRenderer* wall = MakeObject("Wall", MeshBuilder::Box(Vec3(12.0f)), red, d * 12.0f);
        wall->sceneObject().SetLayer(kHiddenLayer);
        return wall;
    }
    Camera* LookAtCar() {
        Camera* camera = MakeCamera({0, 0, -3.2f}, {0, 0, 0}, {0, 0, 0, 1});
        camera->cullingMask &= ~(1u << kHiddenLayer);
        return camera;
    }
    std::vector<std::uint8_t> Face(const ReflectionProbe& probe, int face, int& size) {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(backend_->renderer().ReadProbeFace(probe, face, rgba, size));
        return rgba;
    }

    MeshRenderer* body_ = nullptr;
};

float Redness(const Rgb& c) { return c.r - std::max(c.g, c.b); }

float MeanLuma(const std::vector<std::uint8_t>& rgba) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) sum += 0.2126 * rgba[i] + 0.7152 * rgba[i + 1] + 0.0722 * rgba[i + 2];
    return rgba.empty() ? 0.0f : float(sum / double(rgba.size() / 4));
}

TEST_F(ReflectionTest, CarPaintReflectsWhatTheProbeSeesOnTheSideFacingIt) {
    // The sphere fills the middle of the picture: about 46 pixels across at 160 x 90.
    struct Case {
        const char* where;
        Vec3 wall;
        int x0, y0, x1, y1;  // the part of the body that faces the wall
    };
    const Case cases[] = {
        {"behind the camera", {0, 0, -1}, 74, 40, 86, 50},
        {"right", {1, 0, 0}, 98, 40, 104, 50},
        {"left", {-1, 0, 0}, 56, 40, 62, 50},
        {"above", {0, 1, 0}, 74, 22, 86, 27},
        {"below", {0, -1, 0}, 74, 63, 86, 68},
    };
    LookAtCar();
    MakeSun(glm::normalize(Vec3(0.3f, -1.0f, 0.5f)));
    ReflectionProbe* probe = CarWithProbe();
    MeshRenderer* wall = RedWall({0, 0, -1});
    const Picture sky = Render();  // no refresh yet: the paint reflects the sky
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_LT(Redness(sky.Mean(c.x0, c.y0, c.x1, c.y1)), 10.0f);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        wall->transform().SetPosition(c.wall * 12.0f);
        probe->RenderProbe();
        const Picture seen = Render();
        KeepPicture(std::string("probe-wall-") + c.where);
        EXPECT_GT(Redness(seen.Mean(c.x0, c.y0, c.x1, c.y1)), 40.0f);
        if (c.wall.z < 0.0f) continue;  // the middle is its own opposite
        // The opposite side does not turn red.
        const int mx = 160 - c.x1, my = 90 - c.y1;
        EXPECT_LT(Redness(seen.Mean(mx, my, mx + (c.x1 - c.x0), my + (c.y1 - c.y0))), 20.0f) << "mirrored the wrong way";
    }
}

TEST_F(ReflectionTest, ARefreshCanSpreadOverFramesAndCountsItsDrawCalls) {
    LookAtCar();
    ReflectionProbe* probe = CarWithProbe();
    probe->facesPerFrame = 2;
    RedWall({0, 0, -1});
    Render();
    EXPECT_EQ(RenderStats::LastFrame().probeFaces, 0);
    EXPECT_EQ(RenderStats::LastFrame().reflectionDrawCalls, 0);
    const int plain = RenderStats::LastFrame().drawCalls;

    probe->RenderProbe();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(probe->pendingFace(), frame * 2);
        EXPECT_EQ(probe->completedRefreshes(), 0u) << "finished before its last face";
        const Picture p = Render();
        const RenderStats& stats = RenderStats::LastFrame();
        EXPECT_EQ(stats.probeFaces, 2);
        EXPECT_GE(stats.reflectionDrawCalls, 2) << "each face draws the sky at least";
        EXPECT_EQ(stats.drawCalls, plain + stats.reflectionDrawCalls);
        if (frame < 2) {
            EXPECT_LT(Redness(p.Mean(74, 40, 86, 50)), 10.0f) << "a half-drawn cube is not reflected";
        }
    }
    EXPECT_EQ(probe->pendingFace(), -1);
    EXPECT_EQ(probe->completedRefreshes(), 1u);
    EXPECT_GT(Redness(Render().Mean(74, 40, 86, 50)), 40.0f);
    EXPECT_EQ(RenderStats::LastFrame().probeFaces, 0) << "it draws only when asked";

    // A disabled probe draws nothing and is reflected nowhere.
    probe->SetEnabled(false);
    probe->RenderProbe();
    EXPECT_LT(Redness(Render().Mean(74, 40, 86, 50)), 10.0f);
    EXPECT_EQ(RenderStats::LastFrame().probeFaces, 0);
}

TEST_F(ReflectionTest, AProbeSeesTheNightDarkerThanTheDay) {
    MakeCamera({0, 2, -6}, {0, 0, 0});
    auto sky = Material::Create("Sky");
    RenderSettings::skybox = sky;
    Light* sun = MakeSun(glm::normalize(Vec3(0.3f, -1.0f, 0.4f)));
    MakeObject("Ground", MeshBuilder::Plane(60, 60), Lit({0.5f, 0.5f, 0.5f, 1}), {0, -1, 0});
    MakeObject("House", MeshBuilder::Box({4, 4, 4}), Lit({0.8f, 0.7f, 0.5f, 1}), {6, 1, 0});
    auto* probe = SceneObject::Create("Probe")->AddComponent<ReflectionProbe>();
    struct Time {
        float night, sunIntensity;
        Vec4 ambient;
    };
    const Time day{0.0f, 1.1f, {0.55f, 0.6f, 0.68f, 1}}, night{1.0f, 0.05f, {0.08f, 0.09f, 0.14f, 1}};
    float luma[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Time& t = i == 0 ? day : night;
        sky->SetFloat("_Day_Night", t.night);
        sun->intensity = t.sunIntensity;
        RenderSettings::ambientLight = t.ambient;
        probe->RenderProbe();
        Render();
        int size = 0;
        for (int face = 0; face < 6; ++face) luma[i] += MeanLuma(Face(*probe, face, size)) / 6.0f;
        EXPECT_EQ(size, 64);
    }
    EXPECT_GT(luma[0], 40.0f) << "the day is lit";
    EXPECT_LT(luma[1], 0.6f * luma[0]) << "day " << luma[0] << ", night " << luma[1];
}

class PuddleTest : public torvalo::test::RenderFixture {
protected:
    /// Wet ground at y = 0 with a red box standing above it and a blue one buried under it, seen
    /// from a low camera looking down at the ground before the red box.
    void SetUp() override {
        RenderFixture::SetUp();
        if (!backend_) return;
        MakeCamera({0, 1.6f, -4}, {0, 0, 1.5f}, {0.0f, 0.0f, 0.0f, 1});
        MakeSun(glm::normalize(Vec3(0.2f, -1.0f, 0.3f)), 0.8f);
        RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
        auto wet = Lit({0.35f, 0.35f, 0.37f, 1});
        wet->EnableKeyword("_PUDDLES");
        wet->SetFloat("_Wetness", 1.0f);
        MakeObject("Road", MeshBuilder::Plane(40, 40), wet, {0, 0, 0});
        auto red = Material::Create("Unlit");
        red->SetColor("_Color", {1, 0, 0, 1});
        MakeObject("Red", MeshBuilder::Box({1.5f, 1.5f, 1.5f}), red, {0, 1.0f, 5});
        auto blue = Material::Create("Unlit");
        blue->SetColor("_Color", {0, 0, 1, 1});
        MakeObject("Buried", MeshBuilder::Box({1.5f, 1.5f, 1.5f}), blue, {0, -1.0f, 3});
        mirror_ = SceneObject::Create("PuddleReflector")->AddComponent<PlanarReflection>();
    }
    PlanarReflection* mirror_ = nullptr;
};

struct RedRows {
    int pixels = 0;
    int top = 1 << 20, bottom = -1;
};
RedRows RedBelow(const Picture& p, int fromRow) {
    RedRows r;
    for (int y = std::max(fromRow, 0); y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.At(x, y);
            if (c.r > 40.0f && c.r > 2.0f * c.g && c.r > 2.0f * c.b) {
                ++r.pixels;
                r.top = std::min(r.top, y);
                r.bottom = std::max(r.bottom, y);
            }
        }
    return r;
}

TEST_F(PuddleTest, WetGroundMirrorsWhatStandsAboveItWithinReach) {
    mirror_->SetEnabled(false);
    const Picture dry = Render();
    const RedRows box = RedBelow(dry, 0);
    ASSERT_GT(box.pixels, 50) << "the box is in view";
    EXPECT_EQ(RenderStats::LastFrame().reflectionDrawCalls, 0) << "no pass while off";
    const int plain = RenderStats::LastFrame().drawCalls;

    struct Case {
        const char* name;
        float farClipPlane;
        float smallObjectCull;  // the box is 1.3 m across its half diagonal, some 9 m from the mirrored eye
        bool reflected;
    };
    const Case cases[] = {{"within reach", 100.0f, 0.05f, true},
                          {"beyond reach", 3.0f, 0.05f, false},
                          {"too small for its distance", 100.0f, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirror_->SetEnabled(true);
        mirror_->farClipPlane = c.farClipPlane;
        mirror_->smallObjectCull = c.smallObjectCull;
        const Picture wet = Render();
        if (c.smallObjectCull < 0.1f) KeepPicture(std::string("puddle-") + (c.reflected ? "near" : "far"));
        // (The box's own edge row, anti-aliased against darker wet ground, may read red too.)
        const RedRows mirrored = RedBelow(wet, box.bottom + 2);
        const RenderStats& stats = RenderStats::LastFrame();
        EXPECT_GE(stats.reflectionDrawCalls, c.reflected ? 1 : 0);
        EXPECT_EQ(stats.drawCalls, plain + stats.reflectionDrawCalls);
        if (c.reflected) {
            // Upside down below the box, and as tall as it nearly.
            EXPECT_GT(mirrored.pixels, box.pixels / 3);
            EXPECT_LE(mirrored.top, box.bottom + 4) << "the mirror image meets the box at the ground";
            EXPECT_GT(mirrored.bottom - mirrored.top, (box.bottom - box.top) / 2);
        } else {
            EXPECT_EQ(mirrored.pixels, 0);
        }
        // What lies under the wet ground never shows in it.
        int blue = 0;
        for (int y = 0; y < wet.height; ++y)
            for (int x = 0; x < wet.width; ++x) {
                const Rgb px = wet.At(x, y);
                if (px.b > 40.0f && px.b > 2.0f * px.r && px.b > 2.0f * px.g) ++blue;
            }
        EXPECT_EQ(blue, 0);
    }
}

TEST_F(PuddleTest, DryPartsOfTheMaskAndALowerResolutionStillDrawTheSameMirror) {
    mirror_->resolutionMultiplier = 0.25f;
    const RedRows quarter = RedBelow(Render(), 0);
    mirror_->resolutionMultiplier = 1.0f;
    const RedRows full = RedBelow(Render(), 0);
    EXPECT_NEAR(quarter.pixels, full.pixels, full.pixels * 0.25f) << "a smaller texture, the same picture";
    // A dry road shows no mirror even with the pass drawn.
    for (auto* r : MeshRenderer::Live())
        if (r->sceneObject().name == "Road") r->sharedMaterial()->SetFloat("_Wetness", 0.0f);
    mirror_->SetEnabled(false);
    const RedRows boxOnly = RedBelow(Render(), 0);
    mirror_->SetEnabled(true);
    EXPECT_EQ(RedBelow(Render(), 0).pixels, boxOnly.pixels);
}

}  // namespace
