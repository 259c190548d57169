#pragma once
// What every fuzz target shares: quiet logs, and a failure that stops the fuzzer with a message.
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace torvalo::fuzz {

/// Call once at the start of every input: the log is not echoed (the fuzzer prints its own lines).
inline void Quiet() {
    static const bool once = [] {
        platform::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)once;
}

/// A property that must hold for every input; a broken one aborts, which the fuzzer reports.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

}  // namespace torvalo::fuzz
