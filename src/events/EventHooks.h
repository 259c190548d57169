#pragma once
// What the challenge events ask of the rest of the game: the player's car, the traffic, the
// collectables, the menus and the sounds. The events scene points these at the world controller,
// the traffic controller and the menu manager; an unset hook is skipped, so the framework runs
// the same on its own in tests.
#include <functional>

#include "data/EventStunt.h"
#include "platform/core/MathTypes.h"

namespace platform {
class Transform;
}

namespace Zebrik::Traffic {
class NavigationCar;
}

namespace torvalo {

class ChaseEvent;
class EventOverlay;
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

    /// The player's current car, or null (while a car is being swapped there may be none).
    static inline std::function<platform::Transform*()> playerCar;
    /// Stops the player's current car and puts it at a place.
    static inline std::function<void(const platform::Vec3& at, const platform::Quat& rotation)> placeCar;
    /// The event sound: a gate passed, a box smashed.
    static inline std::function<void()> playEventSound;
    /// The event overlay, or null.
    static inline std::function<EventOverlay*()> overlay;
    /// The chased car of the map's traffic (made on first use), or null when it cannot be made.
    static inline std::function<Zebrik::Traffic::NavigationCar*()> takeNavCar;
    /// Gives the chased car back to the traffic pool when it drives among the traffic.
    static inline std::function<void(Zebrik::Traffic::NavigationCar& car)> recycleNavCar;
    /// Shows or hides the arrow over the player's car pointing at the chased car, and turns it
    /// to a compass heading (degrees).
    static inline std::function<void(bool show)> chaseArrow;
    static inline std::function<void(float heading)> chaseArrowHeading;
    /// Shows the chase proposal for a chase, or hides it (chase null).
    static inline std::function<void(bool show, ChaseEvent* chase)> chaseProposal;
    /// Puts the player's car back on its wheels where it stands (after a stunt).
    static inline std::function<void()> resetCar;

    /// Helpers that skip unset hooks.
    template <typename F, typename... A>
    static void Call(const F& hook, A&&... args) {
        if (hook) hook(std::forward<A>(args)...);
    }
    static bool IsCityMap() { return isCityMap && isCityMap(); }
    static platform::Transform* PlayerCar() { return playerCar ? playerCar() : nullptr; }
    static EventOverlay* Overlay() { return overlay ? overlay() : nullptr; }

    /// Clears every hook (tests, a new run).
    static void Reset();
};

}  // namespace torvalo
