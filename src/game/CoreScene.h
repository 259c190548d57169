#pragma once
// The scenes of the game itself: the preloader, the core scene that lives for the whole run (game
// controller, world controller, core map, menus, cameras, audio, service screens) and the four
// map scenes, plus the boot that starts it all.
#include <filesystem>

namespace torvalo {

struct CoreScene {
    static constexpr const char* kAddress = "scenes/core";
    /// Where the screenshot keys save their captures; empty (the default): no screenshot keys.
    static inline std::filesystem::path screenshotFolder;

    /// Registers the preloader, core and map scene builders, the car and rim assets, and the map
    /// behaviours that attach as each map loads (idempotent).
    static void RegisterScenes();
    /// Registers every script value and action of the game flow.
    static void RegisterScriptValues();
    /// Makes the loading panels and starts the preloader: the game boots from here.
    static void Boot();
};

}  // namespace torvalo
