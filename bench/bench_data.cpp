// Game-data write latency: a write-through integer (budget: 0.2 ms median) and a rewrite of a
// 30-element customisation list (budget: 1 ms). Each write is timed on its own, so the counters
// give the median and the 99th percentile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/SaveValues.h"
#include "platform/prefs/Prefs.h"
#include "support/StoreBench.h"

namespace {

using platform::Prefs;
using torvalo::SaveData;

using torvalo::bench::TempStore;
using torvalo::bench::TimeEachWrite;

void BM_SaveIntWriteThrough(benchmark::State& state) {
    TempStore store;
    SaveData::ZBSaveInt coins("Coins", 0);
    coins.Value();
    TimeEachWrite(state, [&](std::size_t i) { coins.SetValue(static_cast<int>(i)); });
}
BENCHMARK(BM_SaveIntWriteThrough)->Unit(benchmark::kMicrosecond);

// The window list of a car: 30 elements, one set per purchase, the whole text rewritten.
void BM_SaveListRewrite30(benchmark::State& state) {
    TempStore store;
    SaveData::ZBSaveArray<bool> windows("BenchCarPaidWindowColor");
    windows.SetValue(std::vector<bool>(30, false));
    TimeEachWrite(state, [&](std::size_t i) { windows.SetValueAtIndex(i % 30, (i / 30) % 2 == 0); });
}
BENCHMARK(BM_SaveListRewrite30)->Unit(benchmark::kMicrosecond);

}  // namespace
