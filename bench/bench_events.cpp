// The event controller's per-frame step with an event playing, the coin respawn check over a
// map of 150 coins (the city's count) with the clock running and every label in use, and a ramp
// jump's own step (the ground ray and the jump's rules) over a ground among city-like scenery
// through a run-up, a flight and a landing: time per frame or check on one core, and heap
// allocations per frame (counted; the goal is none); the ramp read-out and the event markers'
// distances as they are rewritten each frame, allocations counted.
// BM_ChaseInTheCity: a chase running in the city with 20 traffic cars kept driving, the player
// keeping 20 m behind the getaway car: whole frames (logic and physics, mean and p99), and the
// chase's own step timed apart from the getaway car's driving step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "content/MapSceneLayers.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/ChaseEvent.h"
#include "events/EventHooks.h"
#include "events/EventsScene.h"
#include "events/JumpRampEvent.h"
#include "events/UserEventController.h"
#include "events/UserEvents.h"
#include "pickups/Coin.h"
#include "pickups/CoinController.h"
#include "pickups/CoinUI.h"
#include "pickups/IndicatorUpdater.h"
#include "pickups/PickupHooks.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldLabel.h"
#include "support/CityWorld.h"
#include "support/FrameStats.h"
#include "support/StoreBench.h"
#include "traffic/NavigationCar.h"
#include "ui/menus/EventOverlay.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Every allocation of the program goes through here and is counted (GCC cannot see that the
// pointers freed below come from this very operator new). Under AddressSanitizer, which has its
// own allocator, nothing is counted and the counters read -1.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

/// The heap allocations `work` makes.
template <class Work>
long long AllocationsDuring(Work&& work) {
    const long long before = allocations.load(std::memory_order_relaxed);
    work();
    return allocations.load(std::memory_order_relaxed) - before;
}

/// Allocations a call, or -1 where they cannot be counted.
double AllocationsPer(long long allocated, double calls) { return kCounting ? double(allocated) / calls : -1.0; }

}  // namespace

namespace torvalo::bench {
namespace {

/// A fresh store, fresh saved and per-run values, and the headless runtime.
struct Headless {
    TempStore store;
    bool reset = (SaveData::ResetAllCaches(), TempData::Reset(), true);
    platform::HeadlessBackend backend;
    std::unique_ptr<platform::Runtime> runtime = std::make_unique<platform::Runtime>(backend);
};

/// A box smash that plays until told otherwise, with a little work each frame.
class PlayingEvent : public UserEvents {
public:
    float elapsed = 0.0f;
    bool Completed() override { return ReadCompleted("BoxSmashDone_"); }
    void SetCompleted(bool value) override { WriteCompleted("BoxSmashDone_", value); }
    EventStunt Event() const override { return EventStunt::BoxSmash; }
    void OnUpdate() override { elapsed += 1.0f / 60.0f; }
    bool EventEndCriteria() override { return elapsed > 1e9f; }
};

void BM_EventControllerStep(benchmark::State& state) {
    Headless run;
    auto& runtime = run.runtime;
    platform::SceneObject* map = platform::SceneObject::Create("Map");
    map->SetActive(false);
    auto* controller = map->AddComponent<UserEventController>();
    PlayingEvent* playing = nullptr;
    for (int i = 0; i < 9; ++i) {
        auto* e = platform::SceneObject::Create("e" + std::to_string(i), &map->transform())->AddComponent<PlayingEvent>();
        e->guid = "e" + std::to_string(i);
        controller->allUserEvents.emplace_back(e);
        if (i == 4) playing = e;
    }
    map->SetActive(true);
    runtime->Frame();
    controller->MarkEventAsActive(playing, true);
    for (int i = 0; i < 300 && !controller->IsPlaying(); ++i) runtime->Frame();
    if (!controller->IsPlaying()) state.SkipWithError("the event never started");
    long long allocated = 0;
    for (auto _ : state) {
        allocated += AllocationsDuring([&] { controller->Step(); });
    }
    state.counters["allocs_per_frame"] = AllocationsPer(allocated, double(state.iterations()));
    platform::SceneObject::Destroy(map);
    runtime->Frame();
}
BENCHMARK(BM_EventControllerStep)->Unit(benchmark::kMicrosecond);

void BM_CoinRespawnCheck(benchmark::State& state) {
    Headless run;
    auto& runtime = run.runtime;
    TempData::coinsRespawnable = true;
    PickupHooks::Reset();
    PickupHooks::isHudShowing = [] { return true; };
    PickupHooks::playerPosition = [] { return std::optional<platform::Vec3>(platform::Vec3(0.0f)); };
    platform::SceneObject* map = platform::SceneObject::Create("Map");
    map->SetActive(false);
    auto* coins = map->AddComponent<CoinController>();
    for (int i = 0; i < 150; ++i) {
        platform::SceneObject* o = platform::SceneObject::Create("c" + std::to_string(i), &map->transform());
        o->transform().SetLocalPosition({float(i % 15) * 8.0f, 0.3f, float(i / 15) * 8.0f});
        auto* coin = o->AddComponent<Coin>();
        coin->guid = o->name;
        coins->worldCoins.emplace_back(coin);
    }
    for (int i = 0; i < 8; ++i) {
        platform::SceneObject* o = platform::SceneObject::Create("CoinUI", &map->transform());
        coins->coinUI.push_back(o->AddComponent<CoinUI>());
        o->SetActive(false);
    }
    map->SetActive(true);
    runtime->Frame();
    // Every coin collected an hour ago: the clock runs and the near ones show their countdown.
    for (const auto& ref : coins->worldCoins) platform::Prefs::SetInt("CoinCollected_" + ref.Get()->guid, 1);
    SaveData::ResetAllCaches();
    CoinController::CoinCollectedTime().SetValue(platform::Clock::UtcNow() - platform::TimeSpan::FromHours(1.0));
    coins->CheckRespawn(coins->worldCoins.size());
    long long allocated = 0;
    for (auto _ : state) {
        allocated += AllocationsDuring([&] { coins->CheckRespawn(coins->worldCoins.size()); });
    }
    state.counters["allocs_per_check"] = AllocationsPer(allocated, double(state.iterations()));
    PickupHooks::Reset();
    platform::SceneObject::Destroy(map);
    runtime->Frame();
}
BENCHMARK(BM_CoinRespawnCheck)->Unit(benchmark::kMicrosecond);

void BM_RampJumpStep(benchmark::State& state) {
    Headless run;
    auto& runtime = run.runtime;
    platform::SceneObject* map = platform::SceneObject::Create("Map");
    // A road with 400 blocks of scenery and ground round it, as a city cell holds.
    auto block = [map](const platform::Vec3& at, const platform::Vec3& size, int layer) {
        platform::SceneObject* o = platform::SceneObject::Create("Block", &map->transform());
        o->transform().SetPosition(at);
        o->SetLayer(layer);
        o->AddComponent<platform::BoxCollider>()->SetSize(size);
    };
    block({0, -0.5f, 100}, {20, 1, 400}, MapSceneLayers::kGround);
    for (int i = 0; i < 400; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        block({side * (15.0f + float(i % 7) * 6.0f), 5.0f, float(i / 2) * 2.0f}, {4, 10, 1.5f},
              i % 3 ? MapSceneLayers::kScenery : MapSceneLayers::kGround);
    }
    auto* jump = platform::SceneObject::Create("jump", &map->transform())->AddComponent<JumpRampEvent>();
    jump->guid = "bench";
    jump->desiredDistance = 25.0f;
    jump->goundHitMask = 1u << MapSceneLayers::kGround;
    runtime->Frame();
    // One attempt, over and over: 60 frames of run-up, 90 in the air, the landing.
    std::vector<platform::Vec3> path;
    for (int i = 0; i < 60; ++i) path.push_back({0.0f, 0.0f, float(i) * 0.4f});
    for (int i = 0; i < 90; ++i) path.push_back({0.0f, 4.0f - float(i) * 0.04f, 24.0f + float(i) * 0.35f});
    path.push_back({0.0f, 0.0f, 56.0f});
    std::size_t frame = 0;
    platform::Vec3 car = path[0];
    PickupHooks::playerPosition = [&car] { return std::optional<platform::Vec3>(car); };
    long long allocated = 0;
    for (auto _ : state) {
        car = path[frame];
        frame = frame + 1 == path.size() ? 0 : frame + 1;
        allocated += AllocationsDuring([&] { jump->OnUpdate(); });
    }
    if (jump->currentDistance <= 0.0f && state.iterations() > std::int64_t(path.size()))
        state.SkipWithError("the jump never landed");
    state.counters["allocs_per_frame"] = AllocationsPer(allocated, double(state.iterations()));
    PickupHooks::Reset();
    platform::SceneObject::Destroy(map);
    runtime->Frame();
}
BENCHMARK(BM_RampJumpStep)->Unit(benchmark::kMicrosecond);
// The read-outs rewritten every frame: the ramp's jump length on the overlay through a flight
// (colour and metres changing) and the nine event markers' distances while the car drives.
void BM_ReadoutsPerFrame(benchmark::State& state) {
    Headless run;
    auto& runtime = run.runtime;
    PickupHooks::Reset();
    PickupHooks::isHudShowing = [] { return true; };
    platform::SceneObject* root = platform::SceneObject::Create("Readouts");
    auto* overlay = root->AddComponent<EventOverlay>();
    overlay->txtCurrentDistance =
        platform::SceneObject::Create("txtCurrentDistance", &root->transform())->AddComponent<platform::ui::Text>();
    platform::SceneObject* car = platform::SceneObject::Create("Car", &root->transform());
    std::vector<IndicatorUpdater*> markers;
    for (int i = 0; i < 9; ++i) {
        platform::SceneObject* o = platform::SceneObject::Create("Marker", &root->transform());
        o->transform().SetPosition({float(i) * 300.0f - 1200.0f, 3.0f, float(i % 3) * 400.0f});
        auto* marker = o->AddComponent<IndicatorUpdater>();
        marker->lookatTarget = platform::Ref<platform::SceneObject>(car);
        marker->scaleSize = {{10.0f, 1.0f}, {300.0f, 6.0f}};
        marker->label = o->AddComponent<platform::ui::WorldLabel>();
        markers.push_back(marker);
    }
    runtime->Frame();
    long long allocated = 0;
    int frame = 0;
    for (auto _ : state) {
        // 40 m/s along the street; a jump of 0 to 36 m over 1.5 s, then back on the ground.
        const float t = float(frame % 120) / 60.0f;
        car->transform().SetPosition({0.0f, 0.0f, float(frame % 6000) * (40.0f / 60.0f)});
        ++frame;
        allocated += AllocationsDuring([&] {
            overlay->UpdateRampJump(t < 1.5f ? t * 24.0f : 0.0f, 25.0f);
            for (IndicatorUpdater* marker : markers) marker->Update();
        });
    }
    state.counters["allocs_per_frame"] = AllocationsPer(allocated, double(state.iterations()));
    platform::SceneObject::Destroy(root);
    runtime->Frame();
}
BENCHMARK(BM_ReadoutsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_ChaseInTheCity(benchmark::State& state) {
    TempStore store;
    SaveData::ResetAllCaches();
    TempData::Reset();
    TempData::withTraffic = true;
    bench_support::CityWorld world(true);
    // The game's wiring of what the traffic asks about the chase; the player's car is the box.
    EventsScene::WireHooks();
    EventHooks::Reset();
    EventsScene::Attach(world.map->sceneObject(), *world.map);
    world.runtime->Frame();
    UserEventController* controller = UserEventController::Instance;
    ChaseEvent* chase = nullptr;
    if (controller)
        for (auto& ref : controller->allUserEvents)
            if (auto* c = dynamic_cast<ChaseEvent*>(ref.Get())) chase = c;
    if (!chase) {
        state.SkipWithError("the city has no chase");
        return;
    }
    platform::Transform& player = world.player->transform();
    EventHooks::playerCar = [&player] { return &player; };
    EventHooks::placeCar = [&player](const platform::Vec3& at, const platform::Quat& r) { player.SetPositionAndRotation(at, r); };
    EventHooks::takeNavCar = [&world] { return world.traffic->GetNavCar(); };
    EventHooks::recycleNavCar = [&world](Zebrik::Traffic::NavigationCar& car) { world.traffic->RecycleTraffic(car); };
    EventHooks::showTraffic = [&world](bool show) { show ? world.traffic->ShowTraffic() : world.traffic->HideTraffic(); };
    chase->eventDuration = 1e6f;
    player.SetPositionAndRotation(chase->spawnPosition->position(), chase->spawnPosition->rotation());
    chase->OnEventEnter();
    controller->MarkEventAsActive(chase, true);
    const auto follow = [&] {
        world.TopUp(std::size_t(Zebrik::Traffic::TrafficController::kTrafficCars));
        if (Zebrik::Traffic::NavigationCar* car = chase->navCar.Get())
            player.SetPositionAndRotation(car->transform().position() - car->transform().forward() * 20.0f, car->transform().rotation());
    };
    for (int i = 0; i < 60 * 10; ++i) {
        world.runtime->Frame();
        if (controller->IsPlaying()) follow();
    }
    if (!controller->IsPlaying()) {
        state.SkipWithError("the chase never started");
        return;
    }
    // Whole frames on the wall clock and on this thread's CPU clock (a busy machine inflates the
    // first, not the second).
    const auto cpuUs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
    };
    std::vector<double> frames, cpuFrames;
    frames.reserve(1 << 16);
    cpuFrames.reserve(1 << 16);
    double cars = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        follow();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuUs();
        world.runtime->Frame();
        cpuFrames.push_back(cpuUs() - c0);
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        cars += double(world.traffic->activeCars());
    }
    if (frames.empty() || !controller->IsInEvent()) {
        state.SkipWithError("the chase ended while measured");
        return;
    }
    bench_support::ReportFrameTimes(state, frames);
    bench_support::ReportFrameTimes(state, cpuFrames, "cpu_");
    state.counters["cars"] = cars / double(frames.size());

    // The chase's own step (clock, arrow, gap, easing, overlay) apart from the getaway car's drive:
    // the controller's step timed, less the getaway car's driving step timed alone; on this
    // thread's CPU clock, so other programs on a busy machine do not count.
    constexpr int kSteps = 2000;
    Zebrik::Traffic::NavigationCar* car = chase->navCar.Get();
    double stepUs = 0.0, driveUs = 0.0;
    long long allocated = 0;
    for (int i = 0; i < kSteps && car; ++i) {
        double t0 = cpuUs();
        allocated += AllocationsDuring([&] { controller->Step(); });
        stepUs += cpuUs() - t0;
        t0 = cpuUs();
        car->MoveCar();
        driveUs += cpuUs() - t0;
    }
    state.counters["chase_step_us"] = stepUs / kSteps;
    state.counters["getaway_drive_us"] = driveUs / kSteps;
    state.counters["chase_own_us"] = std::max(0.0, stepUs - driveUs) / kSteps;
    state.counters["chase_allocs_per_step"] = AllocationsPer(allocated, kSteps);
    EventHooks::Reset();
}
BENCHMARK(BM_ChaseInTheCity)->Unit(benchmark::kMicrosecond)->Iterations(60 * 60);

}  // namespace
}  // namespace torvalo::bench
