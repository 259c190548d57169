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

namespace {

using platform::Prefs;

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

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("Vehicle" + std::to_string(i) + "_PaintColour");
    return keys;
}

template <class Write>
void TimeEachWrite(benchmark::State& state, Write write) {
    TempStore store;
    const std::vector<std::string> keys = Keys();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write(keys[i % keys.size()], static_cast<int>(i));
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
