/*
 * Static services for vibration, thermal state, the in-house flag and opening web addresses.
 * Nothing here drives hardware or a browser directly: vibration and thermal changes go out as
 * events to subscribers, and addresses go to a hook that must be set first. Settings live in one
 * shared state object, while the two events are separate statics, so Reset has to handle both.
 */
#include "platform/services/NativeUtils.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Log.h"

namespace platform {
namespace {

// The game's address at its studio; the store page is reached from there.
constexpr const char* kStoreAddress = "https://store.torvalo.example/rate";

struct Pattern {
    const char* key;
    float seconds;
    int strength;
};
constexpr Pattern kPatterns[] = {
    {"CarUnlock", 0.4f, 200},
    {"Tap", 0.05f, 90},
    {"Crash", 0.25f, 255},
};

struct ThermalName {
    ThermalState state;
    const char* name;
};
constexpr ThermalName kThermalNames[] = {
    {ThermalState::Normal, "Normal"},
    {ThermalState::Elevated, "Elevated"},
    {ThermalState::Serious, "Serious"},
    {ThermalState::Critical, "Critical"},
};

// The member initialisers double as the values Reset returns to, so a new setting needs its
// starting value here.
struct NativeState {
    ThermalState thermal = ThermalState::Normal;
    NativeUtils::OpenAddressHook openAddress;
    std::string storeAddress = kStoreAddress;
    std::set<std::string, std::less<>> warnedPatterns;
    std::optional<bool> inHouseOverride;
};

// Built on first call, so it is ready even when used from another file's static initialiser.
NativeState& S() {
    static NativeState state;
    return state;
}

Event<float, int>& Vibration() {
    static Event<float, int> event;
    return event;
}

Event<ThermalState>& Thermal() {
    static Event<ThermalState> event;
    return event;
}

}  // namespace

void NativeUtils::Vibrate(const std::string& patternKey) {
    for (const Pattern& p : kPatterns) {
        if (patternKey == p.key) {
            Vibrate(p.seconds, p.strength);
            return;
        }
    }
    // insert reports true only for a key not yet in the set, so a misspelt key used repeatedly
    // warns once until Reset.
    if (S().warnedPatterns.insert(patternKey).second)
        Log::Warning("NativeUtils: no vibration pattern named \"" + patternKey + "\"");
}

void NativeUtils::Vibrate(float seconds, int strength) {
    // The finite test is needed because NaN passes the <= 0 comparison.
    if (!std::isfinite(seconds) || seconds <= 0) return;
    // Out-of-range requests are limited, not refused: 12 s at strength 300 is raised as 10 s at
    // 255.
    Vibration().Invoke(std::min(seconds, 10.0f), std::clamp(strength, 0, 255));
}

Event<float, int>& NativeUtils::vibration() { return Vibration(); }

EventToken NativeUtils::RegisterForThermalStateNotifications(std::function<void(ThermalState)> callback) {
    return Thermal().Subscribe(std::move(callback));
}

void NativeUtils::UnregisterForThermalStateNotifications(EventToken token) { Thermal().Unsubscribe(token); }

ThermalState NativeUtils::CurrentThermalState() { return S().thermal; }

void NativeUtils::SetThermalState(ThermalState state) {
    if (S().thermal == state) return;
    // Stored before the event is raised, so a subscriber that calls CurrentThermalState sees the
    // new state.
    S().thermal = state;
    Thermal().Invoke(state);
}

const char* NativeUtils::ThermalStateName(ThermalState state) {
    for (const auto& t : kThermalNames)
        if (t.state == state) return t.name;
    return "Normal";
}

std::optional<ThermalState> NativeUtils::ParseThermalState(std::string_view text) {
    for (const auto& t : kThermalNames)
        if (text == t.name) return t.state;
    // Matching is exact, including case: "Serious" parses, "serious" gives nullopt.
    return std::nullopt;
}

bool NativeUtils::IsInHouseDevBuild() {
    // An override of false also wins over the build define; only an empty optional falls back to
    // it.
    if (S().inHouseOverride) return *S().inHouseOverride;
#ifdef TORVALO_IN_HOUSE_BUILD
    return true;
#else
    return false;
#endif
}

void NativeUtils::OverrideInHouseDevBuild(std::optional<bool> inHouse) { S().inHouseOverride = inHouse; }

void NativeUtils::OpenStoreToRate() {
    // No scheme check is needed here, since the address is either the built-in one or one
    // SetStoreAddress accepted.
    const std::string& address = S().storeAddress;
    if (!S().openAddress) {
        Log::Info("NativeUtils: store page " + address + " (no browser in this run)");
        return;
    }
    Log::Info("NativeUtils: opening the store page " + address);
    if (!S().openAddress(address)) Log::Warning("NativeUtils: could not open " + address);
}

void NativeUtils::SetOpenAddressHook(OpenAddressHook hook) { S().openAddress = std::move(hook); }

// True only when the hook reports success; a refused scheme or an unset hook gives false.
bool NativeUtils::OpenAddress(const std::string& address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        Log::Warning("NativeUtils: \"" + address + "\" is not a web address; nothing opened");
        return false;
    }
    if (!S().openAddress) {
        Log::Info("NativeUtils: " + address + " (no browser in this run)");
        return false;
    }
    Log::Info("NativeUtils: opening " + address);
    if (S().openAddress(address)) return true;
    Log::Warning("NativeUtils: could not open " + address);
    return false;
}

const std::string& NativeUtils::StoreAddress() { return S().storeAddress; }

bool NativeUtils::SetStoreAddress(const std::string& address) {
    const bool web = address.starts_with("https://") || address.starts_with("http://");
    // Rejects spaces, control characters and DEL. Taking unsigned char matters: where char is
    // signed, UTF-8 bytes from 0x80 up would be negative and count as below a space.
    const bool clean = std::none_of(address.begin(), address.end(),
                                    [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (!web || !clean || address.size() > 2048) {
        Log::Warning("NativeUtils: \"" + address + "\" is not a web address; the store address is unchanged");
        return false;
    }
    S().storeAddress = address;
    return true;
}

void NativeUtils::Reset() {
    // Also drops the address hook and returns the thermal state to Normal without raising the
    // event.
    S() = NativeState{};
    Vibration().Clear();
    Thermal().Clear();
}

}  // namespace platform
