// The customisation screen: a paint swatch paid with coins (one store transaction; budget: median
// at most 1 ms) and the first opening of the screen, which builds its ninety-odd items (budget:
// at most 50 ms on one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "data/CatalogueFiles.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "garage/GarageMenus.h"
#include "garage/MenuCustomisation.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "support/StoreBench.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"

namespace {

using namespace torvalo;

/// A headless run with the catalogue and the menu canvas, the starter car current.
struct GarageScreens {
    platform::HeadlessBackend backend;
    std::unique_ptr<platform::Runtime> runtime = std::make_unique<platform::Runtime>(backend);
    menus::MenuCanvas canvas;

    GarageScreens() {
        SaveData::ResetAllCaches();
        auto vehicles = CatalogueFiles::LoadVehicles();
        platform::SceneObject::Create("Catalogue")->AddComponent<VehicleData>(std::move(vehicles.records),
                                                                              std::move(vehicles.eventCarMat));
        garage::InstallGarageMenus();
        canvas = menus::BuildMenuCanvas(*platform::Scenes::GetActiveScene());
        SaveData::SetCurrentVehicle(VehicleIds::Ids::DadgeChallenger);
        runtime->Frame();
    }
    ~GarageScreens() {
        canvas = {};
        runtime.reset();
        menus::ClearMenuBuilders();
        SaveData::ResetAllCaches();
        platform::ServicesReset();
    }
    MenuCustomisation& menu() { return *dynamic_cast<MenuCustomisation*>(canvas.manager->customisationMenu); }
};

void BM_FirstOpening(benchmark::State& state) {
    bench::TempStore store;
    for (auto _ : state) {
        state.PauseTiming();
        auto screens = std::make_unique<GarageScreens>();
        state.ResumeTiming();
        screens->canvas.manager->DisplayCustomisationMenu();
        state.PauseTiming();
        benchmark::DoNotOptimize(screens->menu().paintPanel.itemsList.size());
        screens.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PaidApply(benchmark::State& state) {
    bench::TempStore store;
    GarageScreens screens;
    screens.canvas.manager->DisplayCustomisationMenu();
    MenuCustomisation& menu = screens.menu();
    SaveData::ZBCarCustomisationData& owned = SaveData::GetDataForCar(VehicleIds::Ids::DadgeChallenger);
    auto* paintOwned = owned.ListByName("paintColors");
    std::vector<double> micros;
    std::size_t i = 0;
    for (auto _ : state) {
        // Outside the purchase itself: coins to pay with, and the swatch not owned yet.
        state.PauseTiming();
        SaveData::SetCoins(1000000);
        std::vector<bool> flags(16, false);
        flags[0] = true;
        paintOwned->SetValue(flags);
        menu.paintPanel.itemsList[4 + (i++ % 3)]->itemButton->Press();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        menu.ApplyChangesWithCash();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_PaidApply)->Unit(benchmark::kMicrosecond);

}  // namespace
