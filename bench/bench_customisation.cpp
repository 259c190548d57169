// The customisation screen: a paint swatch paid with coins (one store transaction; budget: median
// at most 1 ms) and the first opening of the screen, which builds its ninety-odd items (budget:
// at most 50 ms on one core). The screen builds its items when it is first enabled or first shown,
// whichever comes first; the opening is timed on a canvas that has not run a frame yet, so the
// building is inside the timed part (the "items" counter says how many were built).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

    /// settle: run one frame, in which every screen sets itself up (the customisation screen
    /// builds its items then).
    explicit GarageScreens(bool settle = true) {
        SaveData::ResetAllCaches();
        auto vehicles = CatalogueFiles::LoadVehicles();
        platform::SceneObject::Create("Catalogue")->AddComponent<VehicleData>(std::move(vehicles.records),
                                                                              std::move(vehicles.eventCarMat));
        garage::InstallGarageMenus();
        canvas = menus::BuildMenuCanvas(*platform::Scenes::GetActiveScene());
        SaveData::SetCurrentVehicle(VehicleIds::Ids::DadgeChallenger);
        if (settle) runtime->Frame();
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

/// CPU time of this thread (ms): the figure a loaded machine does not inflate.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_FirstOpening(benchmark::State& state) {
    bench::TempStore store;
    std::size_t items = 0;
    double first = -1.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screens = std::make_unique<GarageScreens>(false);
        MenuCustomisation& menu = screens->menu();
        if (!menu.paintPanel.itemsList.empty()) {
            state.SkipWithError("the items were built before the timed opening");
            break;
        }
        state.ResumeTiming();
        const double start = ThreadCpuMs();
        screens->canvas.manager->DisplayCustomisationMenu();
        screens->runtime->Frame();
        const double ms = ThreadCpuMs() - start;
        state.PauseTiming();
        // The first opening of the run also makes the swatch and icon pictures that later ones reuse.
        if (first < 0.0) first = ms;
        items = 0;
        for (const CustomisationPanel* panel :
             {static_cast<CustomisationPanel*>(&menu.paintPanel), static_cast<CustomisationPanel*>(&menu.rimsPanel),
              static_cast<CustomisationPanel*>(&menu.windowPanel), static_cast<CustomisationPanel*>(&menu.rimColorPanel),
              static_cast<CustomisationPanel*>(&menu.smokeColorPanel), static_cast<CustomisationPanel*>(&menu.glowColorPanel),
              static_cast<CustomisationPanel*>(&menu.skinPanel)})
            items += panel->itemsList.size();
        screens.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
    state.counters["first_cpu_ms"] = first;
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
