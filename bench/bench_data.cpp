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

namespace {

using platform::Prefs;
using torvalo::SaveData;

/// A store on a fresh temporary folder, holding a save of realistic size (a few hundred keys).
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvalo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::string error;
        if (!Prefs::Open(dir_, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        Prefs::Batch batch;
        for (int i = 0; i < 300; ++i) Prefs::SetString("save/" + std::to_string(i), "True,False,False,True");
    }
    ~TempStore() {
        Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

template <class Write>
void TimeEachWrite(benchmark::State& state, Write write) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write(i);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++i;
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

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
