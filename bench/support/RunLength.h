#pragma once
// How long a benchmark runs: in full, or in the short form the tests run once.
#include <algorithm>
#include <cstdlib>

namespace bench_support {

/// A run's length: full unless TORVALO_BENCH_SHORT is set (the tests' once-through run), which
/// takes a hundredth of it, at least `least`.
inline int RunLength(int full, int least = 60) {
    if (!std::getenv("TORVALO_BENCH_SHORT")) return full;
    return std::max(least, full / 100);
}

}  // namespace bench_support
