// Preference store latency: one committed write (budget: 0.2 ms median) and one read.
// Each write is timed on its own, so the counters give the median and the 99th percentile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "support/RunLength.h"
#include "support/StoreBench.h"

namespace {

using platform::Prefs;

using torvalo::bench::TempStore;

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("Vehicle" + std::to_string(i) + "_PaintColour");
    return keys;
}

/// Times each write, rotating over the keys a save really uses.
template <class Write>
void TimeEachWrite(benchmark::State& state, Write write) {
    TempStore store;
    const std::vector<std::string> keys = Keys();
    torvalo::bench::TimeEachWrite(state, [&](std::size_t i) { write(keys[i % keys.size()], static_cast<int>(i)); });
}

void BM_PrefsSetInt(benchmark::State& state) {
    TimeEachWrite(state, [](const std::string& key, int i) { Prefs::SetInt(key, i); });
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetFloat(benchmark::State& state) {
    TimeEachWrite(state,
                  [](const std::string& key, int i) { Prefs::SetFloat(key, static_cast<float>(i) * 0.5f); });
}
BENCHMARK(BM_PrefsSetFloat)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    // Every write changes the text: SQLite skips rewriting a row that stays the same.
    TimeEachWrite(state, [](const std::string& key, int i) {
        Prefs::SetString(key, "True,False,False,True," + std::to_string(i));
    });
}
BENCHMARK(BM_PrefsSetString)->Unit(benchmark::kMicrosecond);

// A purchase: two writes committed together.
void BM_PrefsBatchOfTwo(benchmark::State& state) {
    TimeEachWrite(state, [](const std::string& key, int i) {
        Prefs::Batch purchase;
        Prefs::SetInt("Coins", i);
        Prefs::SetInt(key, 1);
    });
}
BENCHMARK(BM_PrefsBatchOfTwo)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    TempStore store;
    const std::vector<std::string> keys = Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) Prefs::SetInt(keys[i], static_cast<int>(i));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt(keys[i++ % keys.size()], -1));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

// A long session: the game's writes come in bursts (a save of a few keys) between frames, here 16
// writes every 4 ms, some thousand times more often than a drive writes. Past a few thousand
// frames of log the copy into the file runs in the background; max_us is the worst stall a write
// met, copies included, and background_copies how many copies ran meanwhile.
void BM_PrefsLongSession(benchmark::State& state) {
    TempStore store;
    const std::vector<std::string> keys = Keys();
    const long copiesBefore = Prefs::BackgroundCheckpoints();
    std::vector<double> micros;
    std::size_t i = 0;
    for (auto _ : state) {
        if (++i % 16 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        Prefs::SetInt(keys[i % keys.size()], int(i));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    Prefs::WaitForBackgroundCheckpoint();
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["over_2ms"] = double(micros.end() - std::upper_bound(micros.begin(), micros.end(), 2000.0));
    state.counters["background_copies"] = double(Prefs::BackgroundCheckpoints() - copiesBefore);
}
BENCHMARK(BM_PrefsLongSession)->Unit(benchmark::kMicrosecond)->Iterations(bench_support::RunLength(12000, 200));
