#pragma once
// What the challenge events ask of the rest of the game: the player's car, the traffic, the
// collectables, the menus and the sounds. The events scene points these at the world controller,
// the traffic controller and the menu manager; an unset hook is skipped, so the framework runs
// the same on its own in tests.
#include <functional>

#include "data/EventStunt.h"

namespace torvalo {

class UserEvents;

struct EventHooks {
    /// Stops the player's car and repairs its damage at once.
    static inline std::function<void()> stopAndRepairCar;
    /// Switches the player car's damage on or off.
    static inline std::function<void(bool enabled)> setCarDamage;
    /// Gives the player's car its driving input back (true) or takes it away.
    static inline std::function<void(bool enabled)> setCarInput;
    /// Swaps the player's car for a car of the catalogue; arrived runs once it exists.
    static inline std::function<void(std::function<void()> arrived)> swapToEventCar;
    /// Puts the player's own car back.
    static inline std::function<void()> resetToOwnCar;
    /// Shows or hides the highlighted garage entrances.
    static inline std::function<void(bool on)> garageHighlight;
    /// Resets the driving camera behind the car.
    static inline std::function<void()> resetCamera;
    /// The current map is the City map (the only one with traffic).
    static inline std::function<bool()> isCityMap;
    static inline std::function<void(bool show)> showTraffic;
    /// Shows or hides every coin and gem near the player.
    static inline std::function<void(bool visible)> toggleCollectables;

    static inline std::function<void(EventStunt kind, int reward, UserEvents* event)> displayUserEventMenu;
    static inline std::function<void()> hideUserEventMenu;
    static inline std::function<void(bool show, EventStunt kind, bool animate)> overlayEventPlayScreen;
    /// Hides the HUD and shows it again, animated.
    static inline std::function<void()> reshowHud;
    static inline std::function<void(int reward, EventStunt kind)> displayRewardScreen;
    static inline std::function<void()> displayFailedScreen;
    static inline std::function<void()> cameraFlash;
    static inline std::function<void()> playCountdownSound;
    /// Silences the countdown of an event left before it was over.
    static inline std::function<void()> stopCountdownSound;
    static inline std::function<void()> playEventCompleteSound;

    /// Helpers that skip unset hooks.
    template <typename F, typename... A>
    static void Call(const F& hook, A&&... args) {
        if (hook) hook(std::forward<A>(args)...);
    }
    static bool IsCityMap() { return isCityMap && isCityMap(); }

    /// Clears every hook (tests, a new run).
    static void Reset();
};

}  // namespace torvalo
