// The city at each quality level, by day and by night: one street-level view at 1280 x 720
// offscreen, as cases CityView/<level>/<day|night> with the frame's draw calls, triangles and
// whether the shadow map was drawn; and the day-night turn's frame with every lamp group and a
// full set of traffic cars listening (main-thread work of the tick that turns).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/MapScene.h"
#include "data/TempData.h"
#include "game/CoreMap.h"
#include "game/NightToggle.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderStats.h"
#include "world/DayNightController.h"
#include "world/FarPlaneAdjustor.h"
#include "world/WorldAmbience.h"
#include "support/CityStreetView.h"

using namespace torvalo;

namespace {

struct City {
    std::unique_ptr<platform::SdlBackend> backend;
    std::unique_ptr<platform::Runtime> runtime;
    DayNightController* cycle = nullptr;
    std::string error;
};

/// Loaded once for every case.
City& TheCity() {
    static City city = [] {
        City c;
        platform::SdlOptions options;
        options.offscreen = true;
        options.width = 1280;
        options.height = 720;
        c.backend = platform::SdlBackend::Create(options, c.error);
        if (!c.backend) return c;
        c.runtime = std::make_unique<platform::Runtime>(*c.backend);
        CoreMap::currentMap = SceneIds::Maps::City;
        WorldAmbience::Install();
        c.cycle = platform::SceneObject::Create("DayNightController")->AddComponent<DayNightController>();
        c.cycle->sceneValues = WorldAmbience::SceneValuesOf(DayNightData::Load());
        const MapScene* map = torvalo::test::LoadCity(*c.runtime);
        if (!map) {
            c.error = "the city did not load";
            return c;
        }
        torvalo::test::StreetCamera(*map);
        return c;
    }();
    return city;
}

void CityView(benchmark::State& state, int level, bool night) {
    City& c = TheCity();
    if (!c.runtime || !c.cycle) {
        state.SkipWithError(("no city view: " + c.error).c_str());
        return;
    }
    platform::QualitySettings::SetQualityLevel(level);
    TempData::SetDeviceRating(static_cast<DeviceRating>(level));
    c.cycle->dayTime = night ? 0.25f : 0.75f;
    c.cycle->Tick();
    for (int i = 0; i < 30; ++i) c.runtime->Frame();  // the lamps' delay
    for (auto _ : state) c.runtime->Frame();
    const platform::RenderStats& stats = platform::RenderStats::LastFrame();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["shadow_pass"] = stats.shadowPass ? 1 : 0;
}

/// The tick that turns day to night and back, with the city's lamps and 40 traffic cars listening.
void BM_NightTurn(benchmark::State& state) {
    City& c = TheCity();
    if (!c.cycle) {
        state.SkipWithError(("no city: " + c.error).c_str());
        return;
    }
    int lightsSwitched = 0;
    std::vector<platform::EventToken> cars;
    for (int i = 0; i < 40; ++i) cars.push_back(NightToggle::Assign([&lightsSwitched](bool) { ++lightsSwitched; }));
    bool night = false;
    for (auto _ : state) {
        night = !night;
        c.cycle->dayTime = night ? 0.25f : 0.75f;
        c.cycle->Tick();
    }
    for (auto& t : cars) NightToggle::DeAssign(t);
    state.counters["listeners"] = double(c.cycle->onNightToggle.Count() + 40);
    benchmark::DoNotOptimize(lightsSwitched);
}

const bool registered = [] {
    const char* levels[] = {"VeryLow", "Low", "Medium", "High"};
    for (int level = 0; level < 4; ++level)
        for (bool night : {false, true})
            benchmark::RegisterBenchmark((std::string("CityView/") + levels[level] + (night ? "/night" : "/day")).c_str(),
                                         [level, night](benchmark::State& s) { CityView(s, level, night); })
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NightTurn", BM_NightTurn)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
