// Fuzz target: remote configuration files. Any file must be either taken or refused whole with its
// path in the message; the game's values read afterwards must never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "data/ZBRemoteConfigData.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/services/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvalo::fuzz::Quiet();
    // The game's remote values live on an object of the persistent scene.
    static platform::HeadlessBackend backend;
    static platform::Runtime runtime(backend);
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("torvalo-fuzz-remote-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    platform::RemoteConfigService::Reset();
    torvalo::ZBRemoteConfigData::CreateRemoteConfigService();
    const std::string error = platform::RemoteConfigService::LoadOverrides(file);
    torvalo::fuzz::Require(error.empty() || error.find(file.string()) != std::string::npos,
                           "a refusal that does not name its file");
    torvalo::ZBRemoteConfigData::ResetRunCaches();
    using torvalo::ZBRemoteConfigData;
    (void)ZBRemoteConfigData::MoneyMultipler();
    (void)ZBRemoteConfigData::ShouldLoadStraightIntoGame();
    (void)ZBRemoteConfigData::DayNightDuration();
    (void)ZBRemoteConfigData::ForceCurve();
    (void)ZBRemoteConfigData::TimeBetweenAds();
    (void)ZBRemoteConfigData::PlayerSpawnPoint();
    (void)ZBRemoteConfigData::NumOfFirstFixesAllowed();
    (void)ZBRemoteConfigData::ExampleArrayConfigValue();
    return 0;
}
