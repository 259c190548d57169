#pragma once
// Device utilities of the local build: vibration becomes controller rumble (the window backend
// listens to vibration()), a thermal state that tests and scripts set, the in-house build flag
// and the store page opened in the browser.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace platform {

enum class ThermalState { Normal = 0, Elevated = 1, Serious = 2, Critical = 3 };

class NativeUtils {
public:
    /// A named pattern ("CarUnlock"); an unknown name gives one warning and no vibration.
    static void Vibrate(const std::string& patternKey);
    /// A vibration of this long (s) at this strength (0..255).
    static void Vibrate(float seconds, int strength);
    /// (seconds, strength 0..255) for each vibration asked for.
    static Event<float, int>& vibration();

    /// The callback hears every change of the device's thermal state; the token removes it.
    static EventToken RegisterForThermalStateNotifications(std::function<void(ThermalState)> callback);
    static void UnregisterForThermalStateNotifications(EventToken token);
    static ThermalState CurrentThermalState();
    /// What the device reports (tests, scripts); listeners hear it when it changes.
    static void SetThermalState(ThermalState state);
    static const char* ThermalStateName(ThermalState state);
    static std::optional<ThermalState> ParseThermalState(std::string_view text);

    /// True in the studio's own builds (the Debug build type), which carry the developer menus.
    static bool IsInHouseDevBuild();
    /// Answers IsInHouseDevBuild with this instead of the build type (nothing: the build type
    /// again), so tests can look at a store build's menus. Cleared by Reset.
    static void OverrideInHouseDevBuild(std::optional<bool> inHouse);

    /// Opens the game's store page for rating through the hook the backend sets (the address is
    /// always logged; without a hook nothing opens).
    static void OpenStoreToRate();
    /// Opens an http(s) address; returns false when it could not.
    using OpenAddressHook = std::function<bool(const std::string& address)>;
    static void SetOpenAddressHook(OpenAddressHook hook);
    /// Opens a web address in the device's browser through the hook (always logged); false
    /// without a hook, for a non-web address, or when the browser could not open it.
    static bool OpenAddress(const std::string& address);
    static const std::string& StoreAddress();
    /// Only http:// and https:// addresses are taken (others give a warning and change nothing).
    static bool SetStoreAddress(const std::string& address);

    /// Back to Normal, no listeners, no hook, the built-in store address, the build type's in-house flag.
    static void Reset();
};

}  // namespace platform
