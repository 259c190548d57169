// Renderer cost: the showroom demo scene at 1280 x 720 (five painted cars, glass, sky, fog,
// shadows and the interface panel), a small town block drawn offscreen (culling, sorting,
// shadows, GL submission on whatever GL the machine has), and merging static scenery into one mesh.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderStats.h"

#include "DemoScenes.h"

using namespace platform;

namespace {

// A grid of buildings and parked cars around a street, with a sun: objects renderers each.
void BuildTown(int objects) {
    auto camera = SceneObject::Create("Camera");
    camera->transform().SetPosition({0, 6, -30});
    camera->transform().LookAt({0, 0, 20});
    camera->AddComponent<Camera>()->farClipPlane = 400.0f;
    SceneObject::Create("Sun")->transform().SetEulerAngles({50, 30, 0});
    SceneObject::Find("Sun")->AddComponent<Light>();
    auto ground = Material::Create("Standard");
    SceneObject::Create("Ground")->AddComponent<MeshRenderer>(MeshBuilder::Plane(400, 400), ground);
    auto walls = Material::Create("Standard");
    walls->SetColor("_Color", {0.75f, 0.72f, 0.66f, 1});
    auto paint = Material::Create("Car/Body");
    auto box = MeshBuilder::Box({6, 12, 6});
    auto car = MeshBuilder::Box({1.8f, 1.3f, 4.2f});
    for (int i = 0; i < objects; ++i) {
        const bool isCar = i % 3 == 0;
        SceneObject* o = SceneObject::Create(isCar ? "Car" : "Building");
        const float row = float(i / 20), col = float(i % 20);
        o->transform().SetPosition({(col - 10.0f) * (isCar ? 4.0f : 9.0f), isCar ? 0.65f : 6.0f, row * 10.0f});
        o->AddComponent<MeshRenderer>(isCar ? car : box, isCar ? paint : walls);
    }
}

void BM_RenderTown(benchmark::State& state) {
    SdlOptions options;
    options.offscreen = true;
    options.width = 320;
    options.height = 180;
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    QualitySettings::SetQualityLevel(int(state.range(1)));
    {
        Runtime runtime(*backend);
        BuildTown(int(state.range(0)));
        runtime.Frame();  // uploads and program builds happen once
        for (auto _ : state) runtime.Frame();
        const RenderStats& stats = RenderStats::LastFrame();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["shadowDrawCalls"] = stats.shadowDrawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["culled"] = stats.culledRenderers;
    }
    QualitySettings::Reset();
}
BENCHMARK(BM_RenderTown)->Args({300, 2})->Args({300, 0})->Args({1000, 2})->Unit(benchmark::kMillisecond);

// The frame of `torvalo --demo render` at 1280 x 720: everything the program does in a frame
// (interface, audio mixing, shadows, sky, fog) at the quality level given.
void BM_RenderShowroom(benchmark::State& state) {
    SdlOptions options;
    options.offscreen = true;
    options.width = 1280;
    options.height = 720;
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    QualitySettings::SetQualityLevel(int(state.range(0)));
    {
        Runtime runtime(*backend);
        if (!Scenes::HasBuilder("demo/render")) torvalo::RegisterDemoScenes();
        auto load = Scenes::LoadAdditive("demo/render");
        for (int i = 0; i < 600 && !load->isDone(); ++i) runtime.Frame();
        if (!load->succeeded()) {
            state.SkipWithError("the showroom scene did not load");
            return;
        }
        for (int i = 0; i < 5; ++i) runtime.Frame();  // uploads, program builds, glyphs
        for (auto _ : state) runtime.Frame();
        const RenderStats& stats = RenderStats::LastFrame();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["shadowDrawCalls"] = stats.shadowDrawCalls;
        state.counters["triangles"] = stats.triangles;
    }
    QualitySettings::Reset();
}
BENCHMARK(BM_RenderShowroom)->Arg(2)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MergeScenery(benchmark::State& state) {
    for (auto _ : state) {
        MeshBuilder b;
        for (int i = 0; i < state.range(0); ++i) {
            Mat4 m(1.0f);
            m[3] = Vec4(float(i % 30) * 3.0f, 0.0f, float(i / 30) * 3.0f, 1.0f);
            b.SetTransform(m);
            b.AddBox({2, 3, 2});
        }
        benchmark::DoNotOptimize(b.Build("Block"));
    }
}
BENCHMARK(BM_MergeScenery)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
