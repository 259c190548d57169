// The city at each quality level, by day and by night: one street-level view at 1280 x 720
// offscreen, as cases CityView/<level>/<day|night> with the frame's draw calls, triangles and
// whether the shadow map was drawn; and the day-night turn's frame with every lamp group and a
// full set of traffic cars listening (main-thread work of the tick that turns).
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "platform/render/ReflectionProbe.h"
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
    platform::ReflectionProbe* probe = nullptr;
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
        // The city's own behaviour sets its wet roads' mirror by quality, as in the game.
        torvalo::test::CityBehaviour(*const_cast<MapScene*>(map));
        platform::SceneObject* eye = torvalo::test::StreetCamera(*map);
        // The player's car carries a reflection probe, below the driver's eye.
        platform::SceneObject* car = platform::SceneObject::Create("Car");
        car->transform().SetPosition(eye->transform().position() - platform::Vec3(0, 1.6f, 0));
        c.probe = WorldAmbience::AddCarProbe(*car);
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
    // Every pass counted: draw_calls and triangles are the dearest frame's (a probe face, the wet
    // roads' mirror, the shadow map and the view); the frames of a probe refresh (one face each)
    // are also told apart: plain_draw_calls is a frame without one, probe_face_draw_calls the
    // dearest face. The CPU column is the main thread's time a frame (with a software GPU it holds
    // the driver's own vertex work too).
    // The counts come from one second of frames (the probe refreshes once a second), whatever
    // number of frames the timing takes.
    platform::RenderStats plain, dearest;
    int probeFace = 0;
    for (int i = 0; i < 60; ++i) {
        c.runtime->Frame();
        const platform::RenderStats& frame = platform::RenderStats::LastFrame();
        if (frame.probeFaces == 0) plain = frame;
        if (frame.drawCalls > dearest.drawCalls) dearest = frame;
        probeFace = std::max(probeFace, frame.probeDrawCalls);
    }
    for (auto _ : state) c.runtime->Frame();
    state.counters["draw_calls"] = dearest.drawCalls;
    state.counters["triangles"] = dearest.triangles;
    state.counters["shadow_pass"] = dearest.shadowPass ? 1 : 0;
    state.counters["plain_draw_calls"] = plain.drawCalls;
    state.counters["mirror_draw_calls"] = plain.reflectionDrawCalls;
    state.counters["probe_face_draw_calls"] = probeFace;
}

/// One whole refresh of the car's reflection probe in a single frame (all six faces), at Medium.
void BM_ProbeRefresh(benchmark::State& state) {
    City& c = TheCity();
    if (!c.runtime || !c.probe) {
        state.SkipWithError(("no city view: " + c.error).c_str());
        return;
    }
    platform::QualitySettings::SetQualityLevel(2);
    TempData::SetDeviceRating(DeviceRating::Medium);
    c.probe->facesPerFrame = 6;
    int drawCalls = 0;
    for (auto _ : state) {
        c.probe->RenderProbe();
        c.runtime->Frame();
        drawCalls = platform::RenderStats::LastFrame().probeDrawCalls;
    }
    c.probe->facesPerFrame = 1;
    state.counters["probe_draw_calls"] = drawCalls;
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
    benchmark::RegisterBenchmark("ProbeRefresh", BM_ProbeRefresh)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
