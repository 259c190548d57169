/*
 * Tries up to 100 random names until create_directory reports a folder it really made, aborts the
 * process if none works, and on destruction deletes the whole tree through an error code so
 * nothing throws.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

namespace torvalo::test {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("torvalo-test-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    std::abort();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace torvalo::test
