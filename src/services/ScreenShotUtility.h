#pragma once
// A desktop tool for promotional pictures: one key saves a numbered capture of the screen into
// "Screenshots/" in the data folder, one shows and hides the chosen menus, one starts and stops a
// capture every few seconds. Present only when the game runs with --screenshot-keys (its keys
// would clash with driving).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

namespace torvalo {

class ScreenShotUtility : public platform::Behaviour {
public:
    /// The preference-store key of the next file number.
    static constexpr const char* kIndexKey = "screenshotIndex";

    /// Shown and hidden together by the menus key.
    std::vector<platform::SceneObject*> menus;
    /// Seconds of real time between automatic captures.
    float autoScreenshotWaitTime_Seconds = 1.0f;
    char takeScreenshotKey = 'A';
    char active_InActiveMenusKey = 'Q';
    char autoScreenshotKey = 'Z';
    platform::Key kc_TakeScreenshot = platform::Key::A;
    platform::Key kc_Active_InactiveMenus = platform::Key::Q;
    platform::Key kc_AutoScreenshot = platform::Key::Z;
    bool autoScreenshotRunning = false;
    /// The number of the next capture's file.
    std::int32_t index = 0;

    /// Where the captures go (the data folder's "Screenshots/").
    std::filesystem::path folder;
    /// Saves the current frame as a PNG; false with the reason when it cannot. Empty: the
    /// engine's own capture of the last rendered frame.
    std::function<bool(const std::filesystem::path& file, std::string& reason)> capture;

    /// Saves a capture under the first free number from index on; an existing picture is never
    /// written over. Nothing when the folder could not be made.
    void TakeScreenshot();
    /// The file a capture with this number goes to.
    std::filesystem::path FileFor(std::int32_t number) const;
    /// Reads the key characters again; a character that names no key keeps that key's default.
    void ResolveKeys();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    platform::Routine IAutoScreenshot();
    bool folderReady_ = false;
    platform::RoutineHandle autoRoutine_;
    char appliedTake_ = 0, appliedMenus_ = 0, appliedAuto_ = 0;
};

}  // namespace torvalo
