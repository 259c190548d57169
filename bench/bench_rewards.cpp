// The daily reward's pay-out commit (budget: 1 ms median): the claim's date, the coins and the
// next step in one save transaction, each timed on its own so the counters give the median and
// the 99th percentile. And, for developers only (no budget), the capture of a 1920 x 1080 frame to
// PNG that the screenshot keys make.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/SaveData.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "support/StoreBench.h"
#include "ui/front/DailyRwardsMenu.h"

namespace {

void BM_DailyRewardPayOut(benchmark::State& state) {
    torvalo::bench::TempStore store;
    torvalo::SaveData::ResetAllCaches();
    const std::array<int, 5> rewards{150, 300, 400, 500, 1000};
    platform::DateTime day = *platform::DateTime::TryCreate(2026, 1, 1);
    torvalo::bench::TimeEachWrite(state, [&](std::size_t) {
        int coins = 0;
        if (!torvalo::DailyRwardsMenu::StoreClaim(rewards, false, day, coins)) std::abort();
        day = day.AddDays(1);
        if (torvalo::SaveData::Coins() > 1'000'000'000) torvalo::SaveData::SetCoins(0);
    });
    torvalo::SaveData::ResetAllCaches();
}
BENCHMARK(BM_DailyRewardPayOut)->Unit(benchmark::kMicrosecond);

void BM_CaptureFrame1080pToPng(benchmark::State& state) {
    platform::SdlOptions options;
    options.offscreen = true;
    options.width = 1920;
    options.height = 1080;
    std::string error;
    auto backend = platform::SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    platform::Runtime runtime(*backend);
    auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
    camera->transform().SetPosition({0, 2, -8});
    camera->transform().LookAt({0, 0, 0});
    platform::SceneObject::Create("Sun")->AddComponent<platform::Light>()->transform().SetEulerAngles({50, 30, 0});
    auto paint = platform::Material::Create("Standard");
    paint->SetColor("_Color", {0.8f, 0.1f, 0.1f, 1});
    platform::SceneObject::Create("Box")->AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box({3, 2, 5}), paint);
    runtime.Frame();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "torvalo-bench-capture.png";
    for (auto _ : state) {
        const char* reason = nullptr;
        if (!backend->SaveScreenshot(file.string().c_str(), &reason)) {
            state.SkipWithError(reason ? reason : "capture failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_CaptureFrame1080pToPng)->Unit(benchmark::kMillisecond);

}  // namespace
