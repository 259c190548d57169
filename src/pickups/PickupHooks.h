#pragma once
// What the coins and gems ask of the rest of the game: where the player's car is, whether an event
// runs, whether the driving HUD shows, and the HUD's notices. An unset hook is skipped (no car, no
// event, HUD hidden, no notice).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/MathTypes.h"

namespace platform {
class Collider;
class SceneObject;
}

namespace torvalo {

struct PickupHooks {
    /// The player car's position (m), or nothing without a car.
    static inline std::function<std::optional<platform::Vec3>()> playerPosition;
    /// The player car's object, or null.
    static inline std::function<platform::SceneObject*()> playerCar;
    /// A challenge event is current.
    static inline std::function<bool()> isEventRunning;
    /// The driving HUD's panel is showing.
    static inline std::function<bool()> isHudShowing;
    /// The coin notice: coins found so far of the map's total.
    static inline std::function<void(int collected, int total)> showCoinCollected;
    /// The gem notice: gems found so far of the map's total.
    static inline std::function<void(int collected, int total)> showGemCollected;
    /// The one-line pop-up over the driving view.
    static inline std::function<void(const std::string& message)> showCoinPopup;
    /// Puts the player's car at a place (m), stopped; false when there is no car.
    static inline std::function<bool(const platform::Vec3& position)> movePlayerTo;

    /// The collider, or the body it is attached to, is tagged "Player".
    static bool IsPlayer(platform::Collider& other);
    /// Helpers that skip unset hooks.
    static std::optional<platform::Vec3> PlayerPosition();
    static bool EventRunning();
    static bool HudShowing();
    static void CoinPopup(const std::string& message);

    /// Clears every hook (tests, a new run).
    static void Reset();
};

}  // namespace torvalo
