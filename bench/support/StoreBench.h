#pragma once
// Shared by the save-data benchmarks: a preference store on a fresh temporary folder, and timing
// of each write on its own so the counters give the median, 99th percentile and worst write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace torvalo::bench {

/// A store on a fresh temporary folder, holding a save of realistic size (a few hundred keys).
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvalo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::string error;
        if (!platform::Prefs::Open(dir_, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        platform::Prefs::Batch batch;
        for (int i = 0; i < 300; ++i) platform::Prefs::SetString("save/" + std::to_string(i), "True,False,False,True");
    }
    ~TempStore() {
        platform::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

private:
    std::filesystem::path dir_;
};

/// Runs write(i) once per iteration, timing each call (microseconds) into the state's counters.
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

}  // namespace torvalo::bench
