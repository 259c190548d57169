// The city as it is played, without drawing: the whole game booted headless into the city with its
// 20 traffic cars and the navigation cars, the player's car on the autopilot along the route the
// seed picks, coins, gems and challenge events live.
// BM_CityDrive: the logic and physics of each 1/60 s frame (mean, p99 and worst, us), and the
// headless speed (game seconds a wall second over the whole timed run, the counters' reads
// included). Reports the traffic cars driving (mean, fewest, most: a run that timed an empty city
// says so), the player's mean speed and the coins collected on the way. Time it on one core
// (taskset -c 0) to compare with the budgets.
// BM_BootAndMapSwitches: the boot into the city, then a switch to every other map and back to
// the city, each frame's work timed as the main thread's CPU time (the loading panels' designed
// waits are game time, which the headless clock does not wait for, and work handed to other
// threads meanwhile is not the main thread's). Reports each stage's longest frame and all its
// frames' work (ms), and its longest frame in wall time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "support/FrameStats.h"
#include "support/GameRun.h"

namespace {

// A route on which the autopilot keeps moving for the whole run (on some seeds it comes to a stop
// behind traffic and stays there, and the run would time a parked car).
constexpr std::uint64_t kSeed = 5;

/// Boots into the city with traffic, waits for the 20 cars, engages the autopilot and lets the
/// drive settle for ten seconds.
constexpr const char* kOpening = R"(set TempData.withTraffic true
wait-until CoreMap.currentMap == City 10
wait-until LoadingPanel.showing == false 15
wait-until Traffic.createdCars == 20 20
call Player.Autopilot on
wait 10
)";

void BM_CityDrive(benchmark::State& state) {
    std::unique_ptr<bench_support::GameRun> game;
    try {
        game = std::make_unique<bench_support::GameRun>(kSeed, kOpening);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    frames.reserve(std::size_t(state.max_iterations));
    double cars = 0.0, fewest = 1e9, most = 0.0, kmh = 0.0;
    const double coinsBefore = bench_support::GameRun::Number("Coins.collected");
    const double gameBefore = bench_support::GameRun::Number("Time.time");
    const auto wallBefore = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game->runtime().Frame();
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        const double active = bench_support::GameRun::Number("Traffic.activeCars");
        cars += active;
        fewest = std::min(fewest, active);
        most = std::max(most, active);
        kmh += bench_support::GameRun::Number("Player.speedKmh");
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    if (frames.empty()) return;
    const double n = double(frames.size());
    bench_support::ReportFrameTimes(state, frames);
    state.counters["max_us"] = *std::max_element(frames.begin(), frames.end());
    state.counters["speed"] = (bench_support::GameRun::Number("Time.time") - gameBefore) / wall;
    state.counters["cars"] = cars / n;
    state.counters["cars_min"] = fewest;
    state.counters["cars_max"] = most;
    state.counters["player_kmh"] = kmh / n;
    state.counters["coins"] = bench_support::GameRun::Number("Coins.collected") - coinsBefore;
    if (most == 0.0) state.SkipWithError("no traffic car drove during the run");
}

/// The calling thread's CPU time (ms).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

/// What a stage of loading cost the main thread: its longest frame and the sum of its frames, in
/// CPU time of the main thread (ms), and its longest frame in wall time (ms), which also holds
/// waits for work done on other threads.
struct Stage {
    double longest = 0.0, work = 0.0, longestWall = 0.0;
};

/// Runs frames until the map is on and the loading and transition panels, shown meanwhile, are gone
/// (at most a minute of game time). Throws when the map never shows.
Stage FramesUntilShown(bench_support::GameRun& game, const std::string& map) {
    Stage stage;
    bool panel = false;
    for (int i = 0; i < 60 * 60; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadCpuMs();
        game.runtime().Frame();
        const double cpu = ThreadCpuMs() - cpu0;
        stage.longestWall = std::max(stage.longestWall,
                                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        stage.longest = std::max(stage.longest, cpu);
        stage.work += cpu;
        const bool shown = platform::Values::Get("LoadingPanel.showing") == "true" ||
                           platform::Values::Get("LevelTransitionPanel.isVisible") == "true";
        panel = panel || shown;
        if (panel && !shown && platform::Values::Get("CoreMap.currentMap") == map) return stage;
    }
    throw std::runtime_error(map + " did not show within a minute");
}

void BM_BootAndMapSwitches(benchmark::State& state) {
    for (auto _ : state) {
        try {
            bench_support::GameRun game(kSeed, "");
            std::string reason;
            platform::Values::Set("TempData.withTraffic", "true", reason);
            platform::Values::Set("SaveData.Coins", "1000000", reason);  // every map affordable
            const Stage boot = FramesUntilShown(game, "City");
            state.counters["boot_max_ms"] = boot.longest;
            state.counters["boot_work_ms"] = boot.work;
            state.counters["boot_max_wall_ms"] = boot.longestWall;
            double worst = 0.0;
            for (const std::string map : {"Offroad", "Industrial", "Garage", "City"}) {
                if (!platform::Actions::Call("CoreMap.SwitchMap", {map}, reason).value_or(false))
                    throw std::runtime_error("CoreMap.SwitchMap " + map + ": " + reason);
                const Stage stage = FramesUntilShown(game, map);
                state.counters[map + "_max_ms"] = stage.longest;
                state.counters[map + "_work_ms"] = stage.work;
                state.counters[map + "_max_wall_ms"] = stage.longestWall;
                worst = std::max(worst, stage.longest);
            }
            state.counters["switch_max_ms"] = worst;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

}  // namespace

// The game boots once a process: run one case at a time (--benchmark_filter).
BENCHMARK(BM_BootAndMapSwitches)->Unit(benchmark::kMillisecond)->Iterations(1);
// Two minutes of game time.
BENCHMARK(BM_CityDrive)->Unit(benchmark::kMicrosecond)->Iterations(bench_support::RunLength(60 * 120));
