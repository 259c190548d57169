// The torvalo program: reads the command line, picks a backend, opens the save data and runs the
// game loop, or plays a scenario script headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "LaunchOptions.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Values.h"
#include "data/SaveData.h"
#include "data/ScriptValues.h"
#include "data/ZBRemoteConfigData.h"
#include "platform/audio/AudioMixer.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ConsentService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "platform/ui/Interface.h"

namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitDataFolder = 3;

std::unique_ptr<platform::Backend> CreateBackend(const torvalo::LaunchOptions& options, std::string& error) {
    if (options.headless && !options.render) return std::make_unique<platform::HeadlessBackend>();
    error = options.render ? "--render needs the offscreen renderer, which this build does not have yet"
                           : "the windowed game needs the window backend, which this build does not have yet; "
                             "run with --headless";
    return nullptr;
}

/// Connects the engine's services to this run: data folder, saved consent, script names.
void WireEngine(const torvalo::LaunchOptions& options, const std::filesystem::path& dataDir) {
    platform::RegisterRuntimeValues();
    platform::ui::Interface::Install();
    platform::RegisterServiceValues();
    platform::AudioMixer::Instance();
    platform::AudioMixer::RegisterValues();
    platform::ServicesSetDataFolder(dataDir);
    if (!options.remoteConfig.empty()) platform::RemoteConfigService::SetOverridesFile(options.remoteConfig);
    platform::ConsentService::SetStore(
        [](const std::string& key) -> std::optional<std::string> {
            if (!platform::Prefs::HasKey(key)) return std::nullopt;
            return platform::Prefs::GetString(key);
        },
        [](const std::string& key, const std::string& value) { platform::Prefs::SetString(key, value); });
    torvalo::ZBRemoteConfigData::CreateRemoteConfigService();
    torvalo::data::RegisterScriptValues();
}

int Run(const torvalo::LaunchOptions& options) {
    const std::filesystem::path dataDir = options.dataDir.empty() ? torvalo::DefaultDataDir() : options.dataDir;
    std::string error;
    if (!platform::Prefs::Open(dataDir, &error)) {
        std::cerr << "torvalo: " << error << "\n";
        return kExitDataFolder;
    }
    platform::Log::SetFile((dataDir / "torvalo.log").string());

    auto backend = CreateBackend(options, error);
    if (!backend) {
        std::cerr << "torvalo: " << error << "\n";
        platform::Prefs::Close();
        return kExitBadUsage;
    }

    // A headless run is the same for a seed and a script; a played game differs each time.
    platform::Random::Seed(options.seed.value_or(
        options.headless ? 1u : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())));

    int code = 0;
    {
        platform::Runtime runtime(*backend);
        WireEngine(options, dataDir);
        if (!options.scene.empty()) {
            std::cerr << "torvalo: --scene " << options.scene << ": no such scene in this build\n";
            code = kExitBadUsage;
        } else if (!options.script.empty()) {
            platform::ScenarioRunner runner(runtime, std::cout, std::cerr, options.frames);
            code = int(runner.RunFile(options.script));
        } else {
            for (std::int64_t frame = 0; !runtime.quitRequested(); ++frame) {
                if (options.frames > 0 && frame >= options.frames) break;
                runtime.Frame();
            }
        }
    }
    // A clean quit keeps the distance driven since the game last lost focus.
    torvalo::SaveData::FlushDeferred();
    platform::Log::SetFile({});
    platform::Prefs::Close();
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
    return Run(options);
}
