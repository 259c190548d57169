/*
 * Developer keys for saving numbered screenshots, toggling menus and capturing at intervals. Start
 * checks the folder, restores the last number and turns the configured characters into keys;
 * Update polls those keys and calls the matching action. Manual and automatic captures both go
 * through TakeScreenshot, which does nothing unless Start found the folder writable. The number is
 * stored again in OnDisable.
 */
#include "services/ScreenShotUtility.h"

#include <cstdio>
#include <system_error>

#include "platform/core/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"

namespace torvalo {

namespace {

/// The key a character names, or the fallback (logged) when it names none.
platform::Key KeyFor(char c, platform::Key fallback, const char* role) {
    if (auto key = platform::KeyFromName(std::string(1, c))) return *key;
    platform::Log::Warning(std::string("Screenshots: '") + c + "' names no key; the " + role + " key stays " +
                           std::string(platform::KeyName(fallback)));
    return fallback;
}

// Tests by really creating a file, since a folder can exist and still refuse writes. A failed
// removal is ignored.
bool Writable(const std::filesystem::path& dir) {
    const std::filesystem::path probe = dir / ".write-test";
    std::FILE* f = std::fopen(probe.string().c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return true;
}

bool EngineCapture(const std::filesystem::path& file, std::string& reason) {
    if (!platform::Runtime::Exists()) {
        reason = "the game is not running";
        return false;
    }
    const char* why = nullptr;
    if (platform::Runtime::Instance().backend().SaveScreenshot(file.string().c_str(), &why)) return true;
    reason = why ? why : "the capture failed";
    return false;
}

}  // namespace

void ScreenShotUtility::Start() {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    // The checks stop at the first failure, so an error from creating the folder is still in ec
    // for the message below.
    folderReady_ = !ec && std::filesystem::is_directory(folder, ec) && Writable(folder);
    if (!folderReady_)
        platform::Log::Error("Screenshots: the folder " + folder.string() + " cannot be made (" +
                             (ec ? ec.message() : std::string("not a folder that can be written")) + "); no captures will be taken");
    index = platform::Prefs::GetInt(kIndexKey, 0);
    if (index < 0) index = 0;
    ResolveKeys();
}

void ScreenShotUtility::ResolveKeys() {
    kc_TakeScreenshot = KeyFor(takeScreenshotKey, platform::Key::A, "capture");
    kc_Active_InactiveMenus = KeyFor(active_InActiveMenusKey, platform::Key::Q, "menus");
    kc_AutoScreenshot = KeyFor(autoScreenshotKey, platform::Key::Z, "automatic capture");
    // The characters are remembered even when one names no key, so Update does not resolve again,
    // and repeat the warning, on every frame.
    appliedTake_ = takeScreenshotKey;
    appliedMenus_ = active_InActiveMenusKey;
    appliedAuto_ = autoScreenshotKey;
}

void ScreenShotUtility::Update() {
    if (takeScreenshotKey != appliedTake_ || active_InActiveMenusKey != appliedMenus_ || autoScreenshotKey != appliedAuto_)
        ResolveKeys();
    if (platform::Input::GetKeyDown(kc_TakeScreenshot)) TakeScreenshot();
    if (platform::Input::GetKeyDown(kc_Active_InactiveMenus))
        for (platform::SceneObject* menu : menus)
            if (menu) menu->SetActive(!menu->activeSelf());
    if (platform::Input::GetKeyDown(kc_AutoScreenshot)) {
        // One automatic run at a time: a press stops the one under way and maybe starts another.
        if (autoRoutine_) StopRoutine(autoRoutine_);
        // Flipped before the start because the loop reads it. The first press makes it true and
        // captures begin; the second stops that run, makes it false, and the new routine ends
        // without a capture.
        autoScreenshotRunning = !autoScreenshotRunning;
        autoRoutine_ = StartRoutine(IAutoScreenshot());
    }
}

std::filesystem::path ScreenShotUtility::FileFor(std::int32_t number) const {
    return folder / ("Screenshot-" + std::to_string(number) + ".png");
}

void ScreenShotUtility::TakeScreenshot() {
    if (!folderReady_) return;
    // The index stays on the number just used. With files 0 and 1 present, index 0 moves to 2 and
    // saves there; the next call finds 2 taken and goes to 3. A save that leaves no file lets its
    // number be tried again.
    std::error_code ec;
    // Kept pictures are never written over: the number moves on to the first free name.
    while (std::filesystem::exists(FileFor(index), ec) && index < INT32_MAX) ++index;
    const std::filesystem::path file = FileFor(index);
    std::string reason;
    // A capture function, when set, takes the place of the engine's own.
    if ((capture ? capture : EngineCapture)(file, reason))
        platform::Log::Info("Screenshots: saved " + file.string());
    else
        platform::Log::Warning("Screenshots: " + file.string() + " could not be saved: " + reason);
}

platform::Routine ScreenShotUtility::IAutoScreenshot() {
    while (autoScreenshotRunning) {
        TakeScreenshot();
        co_await platform::WaitRealtime(autoScreenshotWaitTime_Seconds);
    }
    // The run has ended by itself, so the next key press finds no routine to stop.
    autoRoutine_ = {};
}

void ScreenShotUtility::OnDisable() {
    platform::Prefs::SetInt(kIndexKey, index);
    platform::Prefs::Save();
}

}  // namespace torvalo
