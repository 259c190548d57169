// The city as it is played, without drawing: the whole game booted headless into the city with its
// 20 traffic cars and the navigation cars, the player's car on the autopilot along the route the
// seed picks, coins, gems and challenge events live.
// BM_CityDrive: the logic and physics of each 1/60 s frame (mean, p99 and worst, us), and the
// headless speed (game seconds a wall second over the whole timed run, the counters' reads
// included). Reports the traffic cars driving (mean, fewest, most: a run that timed an empty city
// says so), the player's mean speed and the coins collected on the way. Time it on one core
// (taskset -c 0) to compare with the budgets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <exception>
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

}  // namespace

// Two minutes of game time.
BENCHMARK(BM_CityDrive)->Unit(benchmark::kMicrosecond)->Iterations(bench_support::RunLength(60 * 120));
