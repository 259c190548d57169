// The traffic's cost.
// BM_TrafficStep/N: one physics step with N traffic cars (20, 50, 100, 200) driving round loop roads, four to a loop
// (so none ever reaches a road's end and leaves the list): the controller's driving step for every car
// (steering, ray probes, wheel torques) and the world step. Reports the cars still driving and
// their mean speed.
// BM_CityFrame/shown and /hidden: whole frames of the city map (cells loading round the player,
// spawn passes and distance checks, 20 cars once settled) on the headless runtime, the player a
// road follower crossing the map; the difference of the two means is what the traffic costs a
// frame. Reports mean and p99 frame time, the active cars and the frames on which the player's
// cell changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/MapScene.h"
#include "content/MapSceneTraffic.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "traffic/Road.h"
#include "traffic/RoadTestObject.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficAICar.h"
#include "traffic/TrafficCarPrefab.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"
#include "support/CityWorld.h"
#include "support/FrameStats.h"
#include "vehicle/CarTemplate.h"

namespace {

using namespace platform;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::SpacialPartitioner;
using Zebrik::Traffic::TrafficAICar;
using Zebrik::Traffic::TrafficController;
using Zebrik::Traffic::TrafficHooks;

/// A loop: four quarter-circle roads joined end to start, one car starting on each.
constexpr float kLoopRadius = 80.0f;
constexpr int kNodesPerQuarter = 19;  // every 5 degrees
constexpr float kLoopSpacing = 200.0f;

struct LoopWorld {
    HeadlessBackend backend;
    // The runtime is built on the backend, so backend must stay declared first: members are
    // destroyed in reverse order, and the runtime goes before it.
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(backend);
    TrafficController* controller = nullptr;

    explicit LoopWorld(int cars) {
        Physics::autoSimulation = false;
        const int loops = (cars + 3) / 4;
        const int side = int(std::ceil(std::sqrt(double(loops))));
        const float extent = kLoopSpacing * float(side);
        SceneObject* ground = SceneObject::Create("Ground");
        ground->transform().SetPosition({extent * 0.5f, -0.5f, extent * 0.5f});
        ground->AddComponent<BoxCollider>()->SetSize({extent + 200, 1, extent + 200});
        SceneObject* player = SceneObject::Create("PlayerCar");
        controller = SceneObject::Create("Traffic")->AddComponent<TrafficController>();
        controller->isInitalized = true;
        controller->player = player;
        const auto& files = torvalo::vehicle::CarTemplate::TrafficAddresses();
        for (int k = 0; k < cars; ++k) {
            const int loop = k / 4, quarter = k % 4;
            const Vec3 centre(kLoopSpacing * (float(loop % side) + 0.5f), 0.0f, kLoopSpacing * (float(loop / side) + 0.5f));
            if (quarter == 0) MakeLoop(centre, loop);
            Road* road = roads_[std::size_t(loop * 4 + quarter)];
            std::string error;
            // One template a loop: cars of one limit keep their spacing (faster cars would catch
            // slower ones and queue, which is not what this times).
            const auto t = torvalo::vehicle::CarTemplate::LoadFile(files[std::size_t(loop) % files.size()], error);
            if (!t) throw std::runtime_error(error);
            InstantiateParams params;
            params.parent = &controller->transform();
            auto* car = Zebrik::Traffic::TrafficCarPrefab::Build(*t, false, params)->GetComponent<TrafficAICar>();
            car->Init();
            car->player = player;
            car->sceneObject().SetActive(true);
            car->SetUp(*road, true, 0);
            controller->activeCarList.push_back(car);
        }
        for (int i = 0; i < 250; ++i) Step();  // up to speed
    }
    ~LoopWorld() { Physics::autoSimulation = true; }

    void MakeLoop(const Vec3& centre, int loop) {
        // Clockwise seen from above (heading grows clockwise), starting due north of the centre.
        for (int q = 0; q < 4; ++q) {
            SceneObject* o = SceneObject::Create("loop" + std::to_string(loop) + "_" + std::to_string(q));
            auto* road = o->AddComponent<Road>();
            road->length = kLoopRadius * 1.5708f;
            for (int n = 0; n < kNodesPerQuarter; ++n) {
                const float heading = glm::radians(90.0f * float(q) + 90.0f * float(n) / float(kNodesPerQuarter - 1));
                SceneObject* node = SceneObject::Create("n", &o->transform());
                node->transform().SetPosition(centre + kLoopRadius * Vec3(std::sin(heading), 0.0f, std::cos(heading)));
                node->transform().SetLocalEulerAngles({0.0f, glm::degrees(heading) + 90.0f, 0.0f});
                road->nodePoints.push_back(&node->transform());
            }
            roads_.push_back(road);
        }
        for (int q = 0; q < 4; ++q) {
            Road* road = roads_[std::size_t(loop * 4 + q)];
            road->possitiveConnection = roads_[std::size_t(loop * 4 + (q + 1) % 4)];
            road->negativeConnection = roads_[std::size_t(loop * 4 + (q + 3) % 4)];
        }
    }
    void Step() {
        controller->FixedUpdate();
        Physics::Simulate(0.02f);
    }

    std::vector<Road*> roads_;
};

void BM_TrafficStep(benchmark::State& state) {
    LoopWorld world(int(state.range(0)));
    for (auto _ : state) world.Step();
    const auto& cars = world.controller->activeCarList;
    state.counters["cars"] = double(cars.size());
    // Mean speed at the end: the cars really drive while measured.
    float kmh = 0.0f;
    for (TrafficAICar* c : cars) kmh += c->GetSpeed() / float(std::max<std::size_t>(cars.size(), 1));
    state.counters["kmh"] = kmh;
}

void BM_CityFrame(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    const bool full = state.range(1) != 0;
    bench_support::CityWorld world(full);
    if (!shown) world.traffic->HideTraffic();
    // With full, the player stands and the benchmark keeps every traffic car driving (between frames).
    const auto topUp = [&] {
        if (shown && full) world.TopUp(std::size_t(TrafficController::kTrafficCars));
    };
    // Settle: the cars made and spread round the player.
    for (int i = 0; i < 60 * 20; ++i) {
        world.runtime->Frame();
        topUp();
    }
    std::vector<double> frames;
    std::vector<double> cellFrames;
    frames.reserve(1 << 16);
    glm::ivec2 cell = world.cells->currentPartition;
    double active = 0.0, fewest = 1e9, most = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        world.runtime->Frame();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        frames.push_back(us);
        if (world.cells->currentPartition != cell) {
            cell = world.cells->currentPartition;
            cellFrames.push_back(us);
        }
        const double now = double(world.traffic->activeCars());
        active += now;
        fewest = std::min(fewest, now);
        most = std::max(most, now);
    }
    if (frames.empty()) return;
    bench_support::ReportFrameTimes(state, frames);
    state.counters["cars"] = active / double(frames.size());
    state.counters["cars_min"] = fewest;
    state.counters["cars_max"] = most;
    state.counters["cell_changes"] = double(cellFrames.size());
    double cellSum = 0.0;
    for (double f : cellFrames) cellSum += f;
    state.counters["cell_change_mean_us"] = cellFrames.empty() ? 0.0 : cellSum / double(cellFrames.size());
    state.counters["cell_change_max_us"] = cellFrames.empty() ? 0.0 : *std::max_element(cellFrames.begin(), cellFrames.end());
}

}  // namespace

// The city's own count, then the loads the traffic budget is quoted at.
BENCHMARK(BM_TrafficStep)
    ->Arg(TrafficController::kTrafficCars)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityFrame)->ArgNames({"shown", "full"})->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(60 * 120);
