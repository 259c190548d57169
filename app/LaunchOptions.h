#pragma once
// The torvalo program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvalo {

struct LaunchOptions {
    bool headless = false;
    bool render = false;
    bool help = false;
    bool fullscreen = false;
    bool listNames = false;  ///< print every scenario name and action, then exit
    /// The desktop screenshot keys (A capture, Q menus, Z automatic).
    bool screenshotKeys = false;
    std::string script;
    std::string dataDir;  ///< empty: the user's data folder
    std::optional<std::uint64_t> seed;
    std::int64_t frames = 0;  ///< 0: no limit
    std::string remoteConfig;
    std::optional<int> memoryMb;
    /// The player's region as the consent layer sees it: "Other" (outside the EEA) or "EEA".
    std::string region = "Other";
    /// How the local advert service answers: "complete", "fail" or "unavailable".
    std::string adverts = "complete";
    std::string scene;
    std::string demo;  ///< a showcase scene to open instead of the game
};

/// Reads the arguments after the program name; false with a message naming the bad option.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options, std::string& error);
/// The --help text.
std::string LaunchUsage();
/// $XDG_DATA_HOME/torvalo, else ~/.local/share/torvalo, else ./torvalo-data.
std::string DefaultDataDir();

}  // namespace torvalo
