#pragma once
// The whole game on the headless runtime, booted as the program boots it (data folder, catalogue,
// every scene), on a fresh temporary data folder, for the benchmarks that time the game's frames.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "GameSetup.h"
#include "data/SaveData.h"
#include "game/CoreScene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Values.h"
#include "platform/prefs/Prefs.h"

namespace bench_support {

class GameRun {
public:
    /// Boots the game with the given seed and plays script (scenario commands) before returning.
    GameRun(std::uint64_t seed, const std::string& script) {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvalo-bench-game-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        dir_ = pattern;
        std::string error;
        if (!platform::Prefs::Open(dir_, &error)) throw std::runtime_error(error);
        platform::Log::SetEchoToStderr(false);
        platform::Random::Seed(seed);
        runtime_ = std::make_unique<platform::Runtime>(backend_);
        torvalo::LaunchOptions options;
        options.headless = true;
        torvalo::WireEngine(options, dir_);
        if (!torvalo::LoadCatalogue(error) || !torvalo::InstallGame(error)) throw std::runtime_error(error);
        torvalo::CoreScene::Boot();
        std::ostringstream out, err;
        platform::ScenarioRunner runner(*runtime_, out, err);
        if (runner.RunText(script, "bench") != platform::ScenarioResult::Passed)
            throw std::runtime_error("the benchmark's opening script failed: " + err.str());
    }
    ~GameRun() {
        runtime_.reset();
        torvalo::SaveData::FlushDeferred();
        platform::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    platform::Runtime& runtime() { return *runtime_; }

    /// A script value read as a number (0 when unknown or not a number).
    static double Number(const char* name) {
        const std::optional<std::string> text = platform::Values::Get(name);
        if (!text) return 0.0;
        return platform::Values::ParseNumber(*text).value_or(0.0);
    }

private:
    std::filesystem::path dir_;
    platform::HeadlessBackend backend_;
    std::unique_ptr<platform::Runtime> runtime_;
};

/// A run's length: full unless TORVALO_BENCH_SHORT is set (the tests' once-through run), which
/// takes a hundredth of it, at least `least`.
inline int RunLength(int full, int least = 60) {
    if (!std::getenv("TORVALO_BENCH_SHORT")) return full;
    return std::max(least, full / 100);
}

}  // namespace bench_support
