// Preference store latency: one committed write (budget: 0.2 ms median) and one read.
// Each write is timed on its own, so the counters give the median and the 99th percentile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"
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
