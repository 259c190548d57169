#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "content/MapScene.h"
#include "content/MapSceneCell.h"
#include "data/TempData.h"
#include "game/CityMap.h"
#include "game/CoreMap.h"
#include "game/GlobalCallbacks.h"
#include "game/MapBase.h"
#include "game/MapHooks.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "world/DayNightController.h"
#include "world/LightmapLerper.h"
#include "platform/render/Lightmaps.h"
#include "world/FarPlaneAdjustor.h"
#include "world/WorldAmbience.h"
#include "support/CityStreetView.h"

namespace torvalo::test {
namespace {

using platform::Vec3;

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    /// Mean of r, g, b over a rectangle of fractions of the picture (0..1 each, each channel 0..1).
    Vec3 Mean(float x0, float y0, float x1, float y1) const {
        Vec3 sum(0.0f);
        int n = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x) {
                const std::uint8_t* p = &rgba[std::size_t(y * width + x) * 4];
                sum += Vec3(p[0], p[1], p[2]) / 255.0f;
                ++n;
            }
        return n ? sum / float(n) : sum;
    }
    float Brightness(float x0 = 0, float y0 = 0, float x1 = 1, float y1 = 1) const {
        const Vec3 m = Mean(x0, y0, x1, y1);
        return (m.x + m.y + m.z) / 3.0f;
    }
    /// Pixels brighter than a level in every channel's mean.
    int BrightPixels(float level) const {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            n += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / (3.0f * 255.0f) > level;
        return n;
    }
};

/// The city at street level, loaded once for the tests of this file, with the day-night cycle
/// and its ramps from the shipped file (the scene attach gives the cycle the city's sun).
class CityView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::SdlOptions options;
        options.offscreen = true;
        options.width = 480;
        options.height = 270;
        backend = platform::SdlBackend::Create(options, skipReason).release();
        if (!backend) return;
        runtime = new platform::Runtime(*backend);
        TempData::Reset();
        GlobalCallbacks::Reset();
        MapHooks::Reset();
        platform::QualitySettings::SetQualityLevel(2);
        CoreMap::currentMap = SceneIds::Maps::City;
        WorldAmbience::Install();
        cycle = platform::SceneObject::Create("DayNightController")->AddComponent<DayNightController>();
        city = LoadCity(*runtime);
        if (!city) {
            skipReason = "the city did not load";
            return;
        }
        // The city's behaviour (its wet roads' mirror by quality) carries the night materials.
        CityMap* map = CityBehaviour(*city);
        map->dayNightMaterials.push_back(platform::RenderSettings::skybox);
        for (MapSceneCell* cell : city->cells)
            if (cell->windows) map->dayNightMaterials.push_back(cell->windows->GetComponent<platform::MeshRenderer>()->materials()[0]);
        cycle->sceneValues = WorldAmbience::SceneValuesOf(DayNightData::Load());
        platform::SceneObject* eye = StreetCamera(*city);
        // The car's reflection probe, where the car would stand below the driver's eye.
        platform::SceneObject* car = platform::SceneObject::Create("Car");
        car->transform().SetPosition(eye->transform().position() - platform::Vec3(0, 1.6f, 0));
        carProbe = WorldAmbience::AddCarProbe(*car);
        platform::SceneObject* beam = platform::SceneObject::Create("Headlights", &eye->transform());
        beam->transform().SetLocalPosition({0, -0.9f, 1.0f});
        beam->transform().SetLocalEulerAngles({10.0f, 0, 0});
        headlights = beam->AddComponent<platform::Light>(platform::LightType::Spot);
        headlights->range = 40.0f;
        headlights->spotAngle = 60.0f;
        headlights->intensity = 3.0f;
        headlights->SetEnabled(false);
    }
    static void TearDownTestSuite() {
        WorldAmbience::Uninstall();
        delete runtime;
        runtime = nullptr;
        delete backend;
        backend = nullptr;
        GlobalCallbacks::Reset();
        MapHooks::Reset();
        CoreMap::ResetStatics();
        TempData::Reset();
        platform::QualitySettings::SetQualityLevel(2);
    }
    void SetUp() override {
        if (!backend || !city) GTEST_SKIP() << "no offscreen GL here: " << skipReason;
    }

    /// Sets the time of day, runs long enough for every lamp's delay, and reads the frame back.
    static Frame Shoot(float dayTime, const std::string& name) {
        cycle->dayTime = dayTime;
        cycle->Tick();
        for (int i = 0; i < 30; ++i) runtime->Frame();  // the lamps' delay is at most 0.45 s
        return Read(name);
    }
    static Frame Read(const std::string& name) {
        Frame f;
        EXPECT_TRUE(backend->renderer().ReadFrame(f.rgba, f.width, f.height));
        if (!name.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(TORVALO_PICTURE_DIR, ec);
            const char* why = "";
            backend->SaveScreenshot((std::string(TORVALO_PICTURE_DIR) + "/" + name + ".png").c_str(), &why);
        }
        return f;
    }

    static inline platform::SdlBackend* backend = nullptr;
    static inline platform::Runtime* runtime = nullptr;
    static inline std::string skipReason;
    static inline DayNightController* cycle = nullptr;
    static inline MapScene* city = nullptr;
    static inline platform::Light* headlights = nullptr;
    static inline platform::ReflectionProbe* carProbe = nullptr;
};

TEST_F(CityView, ByNightItIsDarkerAndBluerWithLitLampsAndHeadlightsThatLightTheRoad) {
    const Frame noon = Shoot(0.75f, "city-noon");
    EXPECT_TRUE(cycle->IsDay());
    const Frame midnight = Shoot(0.25f, "city-midnight");
    EXPECT_FALSE(cycle->IsDay());
    headlights->SetEnabled(true);
    const Frame headlit = Shoot(0.25f, "city-midnight-headlights");
    headlights->SetEnabled(false);
    // The lamps switched off again, for comparison.
    std::vector<platform::MeshRenderer*> glow;
    for (MapSceneCell* cell : city->cells)
        if (cell->lampGlow) glow.push_back(cell->lampGlow->GetComponent<platform::MeshRenderer>());
    for (auto* r : glow) r->SetEnabled(false);
    for (int i = 0; i < 2; ++i) runtime->Frame();
    const Frame unlit = Read("");
    for (auto* r : glow) r->SetEnabled(true);

    std::cout << "[ brightness noon " << noon.Brightness() << ", midnight " << midnight.Brightness()
              << ", bright pixels " << midnight.BrightPixels(0.8f)
              << ", road ahead " << midnight.Brightness(0.35f, 0.7f, 0.65f, 1.0f) << " -> "
              << headlit.Brightness(0.35f, 0.7f, 0.65f, 1.0f) << " ]\n";
    EXPECT_LT(midnight.Brightness(), 0.6f * noon.Brightness());
    // The sky (the top band between the buildings) is bluer by night: blue's share grows.
    const Vec3 skyDay = noon.Mean(0.4f, 0.0f, 0.6f, 0.15f), skyNight = midnight.Mean(0.4f, 0.0f, 0.6f, 0.15f);
    EXPECT_GT(skyNight.z / (skyNight.x + skyNight.y + skyNight.z + 1e-4f), skyDay.z / (skyDay.x + skyDay.y + skyDay.z + 1e-4f));
    // The lamp heads glow: switching them off darkens a few pixels a lot.
    int dimmed = 0;
    for (std::size_t i = 0; i + 3 < midnight.rgba.size(); i += 4)
        dimmed += midnight.rgba[i] + midnight.rgba[i + 1] + midnight.rgba[i + 2] >
                  unlit.rgba[i] + unlit.rgba[i + 1] + unlit.rgba[i + 2] + 3 * 90;
    EXPECT_GE(dimmed, 4);
    // The headlights light the road ahead.
    EXPECT_GT(headlit.Brightness(0.35f, 0.7f, 0.65f, 1.0f), 1.3f * midnight.Brightness(0.35f, 0.7f, 0.65f, 1.0f));
}

TEST_F(CityView, TheNightCityTakesItsBakedLampLightAndTheDayItsShadeWithoutAnotherDrawCall) {
    auto* lerper = city->sceneObject().GetComponent<LightmapLerper>();
    ASSERT_NE(lerper, nullptr) << "the city has baked lighting";
    for (MapSceneCell* cell : city->cells)
        if (cell->trees) {
            EXPECT_EQ(cell->trees->GetComponent<platform::MeshRenderer>()->lightmapIndex, 0);
        }
    Shoot(0.03f, "city-dusk-baked");  // just past the turn: the lamps' pools in the last light
    const Frame night = Shoot(0.25f, "city-midnight-baked");
    EXPECT_EQ(lerper->lightmap, 1.0f) << "the turn to night set the night scenario";
    // The car's probe draws a face on some frames only: its calls are left out of the comparison.
    auto callsWithoutProbe = [] {
        const platform::RenderStats& stats = platform::RenderStats::LastFrame();
        return stats.drawCalls - stats.probeDrawCalls;
    };
    const int nightCalls = callsWithoutProbe();
    // The same midnight with the day's bake: the lamps' pools go, and nothing else changes.
    lerper->lightmap = 0.0f;
    for (int i = 0; i < 2; ++i) runtime->Frame();
    const Frame unbaked = Read("");
    EXPECT_EQ(callsWithoutProbe(), nightCalls);
    const float road = night.Brightness(0.2f, 0.7f, 0.8f, 1.0f), dark = unbaked.Brightness(0.2f, 0.7f, 0.8f, 1.0f);
    std::cout << "[ road at midnight " << dark << " -> " << road << " with the lamps' baked light ]\n";
    EXPECT_GT(road, 1.4f * dark);
    // By day the bake only takes sky from narrow places: noon without any baked light is brighter.
    const Frame noon = Shoot(0.75f, "");
    EXPECT_EQ(lerper->lightmap, 0.0f);
    platform::LightmapSettings::lightmaps.clear();
    for (int i = 0; i < 2; ++i) runtime->Frame();
    const Frame plain = Read("");
    lerper->cachedValue = -1.0f;  // loads the day's again
    for (int i = 0; i < 2; ++i) runtime->Frame();
    EXPECT_LT(noon.Brightness(), plain.Brightness());
}

TEST_F(CityView, EachQualityLevelDrawsMoreThanTheOneBelowAndShadowsStartAtMedium) {
    cycle->dayTime = 0.75f;
    cycle->Tick();
    std::vector<int> drawCalls;
    std::vector<bool> shadowPass;
    for (int level = 0; level < 4; ++level) {
        platform::QualitySettings::SetQualityLevel(level);
        TempData::SetDeviceRating(static_cast<DeviceRating>(level));
        // Every pass counted: the frame's own with the wet roads' mirror, and a probe refresh on
        // top (the game spreads one over six frames; here all six faces count in one).
        for (int i = 0; i < 2; ++i) runtime->Frame();
        const platform::RenderStats stats = platform::RenderStats::LastFrame();
        carProbe->facesPerFrame = 6;
        carProbe->RenderProbe();
        runtime->Frame();
        carProbe->facesPerFrame = 1;
        const int probe = platform::RenderStats::LastFrame().probeDrawCalls;
        const int reflection = stats.reflectionDrawCalls - stats.probeDrawCalls;
        drawCalls.push_back(stats.drawCalls - stats.probeDrawCalls + probe);
        shadowPass.push_back(stats.shadowPass);
        std::cout << "[ " << platform::QualitySettings::current().name << ": " << drawCalls.back() << " draw calls ("
                  << stats.shadowDrawCalls << " shadow, " << reflection << " wet-road mirror, " << probe
                  << " probe refresh), " << stats.triangles << " triangles ]\n";
        EXPECT_EQ(reflection > 0, level > 0) << "the mirror is off at VeryLow only";
        EXPECT_EQ(probe > 0, level > 0) << "the car's probe is off at VeryLow only";
    }
    for (std::size_t i = 1; i < drawCalls.size(); ++i) EXPECT_GT(drawCalls[i], drawCalls[i - 1]) << "level " << i;
    EXPECT_EQ(shadowPass, (std::vector<bool>{false, false, true, true}));
    EXPECT_LE(drawCalls[2], 200);
    EXPECT_LE(drawCalls[0], 120);
    platform::QualitySettings::SetQualityLevel(2);
    TempData::SetDeviceRating(DeviceRating::Medium);
}

}  // namespace
}  // namespace torvalo::test
