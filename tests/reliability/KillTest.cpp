// The game killed (SIGKILL) at seeded random frames of a scripted run, and inside seeded random
// writes to its save files: the next start finds the store whole, every value that was committed
// (of a commit under way, all or nothing), and every coin, gem and car paid for once.
#include <csignal>
#include <cstdint>

#include "CrashCheck.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

// The run's length in frames (it takes a little longer, so every point falls inside it), and the
// points: four shards of 25, run side by side.
constexpr std::uint64_t kRunFrames = 1880;
constexpr int kShards = 4;
constexpr int kPointsPerShard = 25;
constexpr int kStartCoins = 5000;  // the run's first line

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

/// Plays the run with its kill set by the crash line ("crash-after-frames 120"), checks it was
/// killed and that the store it left holds what was committed.
void PlayKilledAndCheck(const std::string& crash, unsigned seed) {
    const std::string run = ReadText(fs::path(TORVALO_RELIABILITY_DIR) / "run.scn");
    ASSERT_FALSE(run.empty());
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + crash);
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    const fs::path report = dir.Path() / "committed.txt";
    const fs::path script = dir.Path() / "run.scn";
    {
        std::ofstream out(script);
        out << "crash-report " << report.string() << "\n" << crash << "\n" << run;
    }
    const int status = PlayScript(script, data, seed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the run was not killed (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    CheckAfterCrash(data, report, kStartCoins);
}

class KillTest : public ::testing::TestWithParam<int> {};

TEST_P(KillTest, EveryCommittedWriteSurvivesAndNothingIsPaidTwice) {
    for (int i = 0; i < kPointsPerShard; ++i) {
        const unsigned seed = unsigned(GetParam() * kPointsPerShard + i + 1);
        const std::uint64_t frame = 1 + SplitMix(seed) % (kRunFrames - 1);
        PlayKilledAndCheck("crash-after-frames " + std::to_string(frame), seed);
        if (HasFailure()) return;  // one seed's story is enough to read
    }
}

INSTANTIATE_TEST_SUITE_P(Points, KillTest, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& point) { return "Shard" + std::to_string(point.param); });

// Kills inside a write: before the Nth write to the store's files (a page of a commit, of a
// checkpoint, a sync) from the start of the run, N seeded over the writes the run makes.
constexpr std::uint64_t kRunWrites = 50;  // the run makes about 53
constexpr int kWriteShards = 2;
constexpr int kWritePointsPerShard = 12;

class KillInsideWriteTest : public ::testing::TestWithParam<int> {};

TEST_P(KillInsideWriteTest, TheStoreHoldsTheLastCommitOrTheOneUnderWayWhole) {
    const int before = KillsInsideACommit();
    for (int i = 0; i < kWritePointsPerShard; ++i) {
        const unsigned seed = unsigned(1000 + GetParam() * kWritePointsPerShard + i);
        const std::uint64_t write = 1 + SplitMix(seed) % kRunWrites;
        PlayKilledAndCheck("crash-inside-write " + std::to_string(write), seed);
        if (HasFailure()) return;
    }
    EXPECT_GT(KillsInsideACommit(), before) << "no kill landed inside a commit that changed a value";
}

INSTANTIATE_TEST_SUITE_P(Points, KillInsideWriteTest, ::testing::Range(0, kWriteShards),
                         [](const ::testing::TestParamInfo<int>& point) { return "Shard" + std::to_string(point.param); });

}  // namespace
}  // namespace torvalo::test
