// The torvalo program: reads the command line, picks a backend, opens the save data and runs the
// game loop, or plays a scenario script headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "DemoScenes.h"
#include "GameSetup.h"
#include "LaunchOptions.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScenarioRunner.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlServices.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "data/GameDataFault.h"
#include "data/SaveData.h"
#include "data/SaveNotices.h"
#include "game/CoreScene.h"
#include "platform/prefs/Prefs.h"

// Sanitizer builds only read this. Up to GCC 13 the runtime's dynamic-TLS interceptor takes a
// heap block that happens to sit at a certain page offset for an old glibc's TLS header, and the
// leak checker then crashes on exit ("Tracer caught signal 11") reporting nothing; this glibc
// needs no such interception.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

using torvalo::InstallGame;
using torvalo::LoadCatalogue;
using torvalo::WireEngine;

constexpr int kExitBadUsage = 2;
constexpr int kExitDataFolder = 3;
constexpr int kExitBadData = 4;
constexpr int kExitUnsaved = 5;
constexpr int kExitNoDisplay = 6;

/// Headless: a virtual clock and nothing drawn; --render: the same clock with SDL's offscreen
/// driver; otherwise a real window with sound.
std::unique_ptr<platform::Backend> CreateBackend(const torvalo::LaunchOptions& options, std::string& error) {
    if (options.headless && !options.render) return std::make_unique<platform::HeadlessBackend>();
    platform::SdlOptions sdl;
    sdl.offscreen = options.headless;
    sdl.fullscreen = options.fullscreen;
    if (options.headless) {
        // Offscreen frames are the reference canvas size, so screenshots match the interface layout.
        sdl.width = 1920;
        sdl.height = 1080;
    }
    auto backend = platform::SdlBackend::Create(sdl, error);
    if (!backend && error != platform::SdlBackend::kNoDisplay) error = "cannot start the renderer: " + error;
    return backend;
}

/// --list-names: every value (families as PREFIX*) and action a script can use, one a line,
/// exactly as docs/scenarios.md lists them.
int ListNames(const torvalo::LaunchOptions& options) {
    platform::Log::SetEchoToStderr(false);
    platform::HeadlessBackend backend;
    int code = 0;
    {
        platform::Runtime runtime(backend);
        WireEngine(options, std::filesystem::temp_directory_path() / "torvalo-list-names");
        std::string error;
        if (!InstallGame(error)) {
            std::cerr << "torvalo: " << error << "\n";
            code = kExitBadData;
        }
        if (code == 0) {
            for (const platform::Values::Listed& v : platform::Values::List())
                std::cout << "value " << v.name << (v.settable ? " (settable)" : "") << "\n";
            for (const std::string& a : platform::Actions::List()) std::cout << "action " << a << "\n";
        }
    }
    return code;
}

/// Builds what the run starts with, then plays the script, the given frames, or until the player quits.
int Play(const torvalo::LaunchOptions& options, platform::Runtime& runtime) {
    std::string error;
    if (!LoadCatalogue(error)) {
        std::cerr << "torvalo: " << error << "\n";
        return kExitBadData;
    }
    if (!InstallGame(error)) {
        std::cerr << "torvalo: " << error << "\n";
        return kExitBadData;
    }
    if (!options.scene.empty()) {
        if (options.scene != "testtrack") {
            std::cerr << "torvalo: --scene " << options.scene << ": no such scene (there is: testtrack)\n";
            return kExitBadUsage;
        }
        platform::Scenes::LoadAdditive("scenes/testtrack");
    }
    // Without a test scene or a demo the game boots: preloader, core scene, first map.
    if (!options.demo.empty()) {
        if (!platform::Scenes::HasBuilder("demo/" + options.demo)) {
            std::string names;
            for (const std::string& n : torvalo::DemoNames()) names += (names.empty() ? "" : ", ") + n;
            std::cerr << "torvalo: --demo " << options.demo << ": no such demo (there is: " << names << ")\n";
            return kExitBadUsage;
        }
        platform::Scenes::LoadAdditive("demo/" + options.demo);
    } else if (options.scene.empty()) {
        torvalo::CoreScene::Boot();
    }
    int code = 0;
    if (!options.script.empty()) {
        platform::ScenarioRunner runner(runtime, std::cout, std::cerr, options.frames);
        code = int(runner.RunFile(options.script));
    } else {
        for (std::int64_t frame = 0; !runtime.quitRequested(); ++frame) {
            if (options.frames > 0 && frame >= options.frames) break;
            runtime.Frame();
        }
    }
    // A map or car of the game's own that turned out damaged while playing ends the run.
    if (const auto& fault = torvalo::GameDataFault::First()) {
        std::cerr << "torvalo: " << *fault << "\n";
        return kExitBadData;
    }
    return code;
}

int Run(const torvalo::LaunchOptions& options) {
    const std::filesystem::path dataDir = options.dataDir.empty() ? torvalo::DefaultDataDir() : options.dataDir;
    std::string error;
    if (!platform::Prefs::Open(dataDir, &error)) {
        std::cerr << "torvalo: " << error << "\n";
        return kExitDataFolder;
    }
    platform::Log::SetFile((dataDir / "torvalo.log").string());
    torvalo::SaveNotices::ReportMovedAside(platform::Prefs::MovedAside());
    torvalo::SaveNotices::WatchStore();

    auto backend = CreateBackend(options, error);
    if (!backend) {
        std::cerr << "torvalo: " << error << "\n";
        platform::Prefs::Close();
        return error == platform::SdlBackend::kNoDisplay ? kExitNoDisplay : kExitBadUsage;
    }

    // A headless run is the same for a seed and a script; a played game differs each time.
    platform::Random::Seed(options.seed.value_or(
        options.headless ? 1u : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())));

    std::unique_ptr<platform::SdlAudioDevice> sound;
    if (!options.headless) {
        platform::ConnectSdlServices();
        sound = platform::SdlAudioDevice::Open(error);
        if (!sound) platform::Log::Warning("Playing without sound (" + error + ")");
    }

    int code = 0;
    {
        platform::Runtime runtime(*backend);
        WireEngine(options, dataDir);
        code = Play(options, runtime);
    }
    sound.reset();
    // A clean quit keeps the distance driven since the game last lost focus.
    torvalo::SaveData::FlushDeferred();
    // Changes the disk kept refusing are lost with the process: say so in the exit code.
    const bool saved = platform::Prefs::Close();
    platform::Log::SetFile({});
    if (!saved) {
        std::cerr << "torvalo: progress could not be saved\n";
        if (code == 0) code = kExitUnsaved;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    torvalo::LaunchOptions options;
    std::string error;
    if (!torvalo::ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "torvalo: " << error << "\n" << torvalo::LaunchUsage();
        return kExitBadUsage;
    }
    if (options.help) {
        std::cout << torvalo::LaunchUsage();
        return 0;
    }
    if (options.listNames) return ListNames(options);
    return Run(options);
}
