#pragma once
// The whole game on the headless runtime, booted as the program boots it (data folder, catalogue,
// every scene), on a fresh temporary data folder, for the benchmarks that time the game's frames.
// Once a process, as the program boots once.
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
#include "support/RunLength.h"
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
    /// Boots the game with the given seed and plays script (scenario commands, none when empty).
    GameRun(std::uint64_t seed, const std::string& script) {
        // The game keeps state for the whole process (the current map, the scenes it registered).
        static bool booted = false;
        if (booted) throw std::runtime_error("the game boots once a process: pick one case with --benchmark_filter");
        booted = true;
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
        if (!script.empty()) Play(script);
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

    /// Plays scenario commands; throws when they fail.
    void Play(const std::string& script) {
        std::ostringstream out, err;
        platform::ScenarioRunner runner(*runtime_, out, err);
        if (runner.RunText(script, "bench") != platform::ScenarioResult::Passed)
            throw std::runtime_error("the benchmark's script failed: " + err.str());
    }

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

}  // namespace bench_support
