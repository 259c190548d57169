#pragma once
// The mean and the 99th percentile of a run of frame times (us), as a benchmark's counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench_support {

/// prefix names the counters ("" gives mean_us and p99_us, "cpu_" gives cpu_mean_us, ...).
inline void ReportFrameTimes(benchmark::State& state, const std::vector<double>& frames, const std::string& prefix = "") {
    if (frames.empty()) return;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double f : frames) sum += f;
    state.counters[prefix + "mean_us"] = sum / double(frames.size());
    state.counters[prefix + "p99_us"] = sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * 0.99))];
}

}  // namespace bench_support
