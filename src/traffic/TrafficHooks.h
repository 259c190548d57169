#pragma once
// What the traffic asks of the rest of the game (events, the player's car). Unset functions are
// skipped: no event is current, and there is no player car to fall back on.
#include <functional>

namespace platform {
class Transform;
}

namespace Zebrik::Traffic {

struct TrafficHooks {
    /// An event is current but its play has not begun (countdown): traffic holds still.
    static inline std::function<bool()> eventWaitingToPlay;
    /// The current event is a chase.
    static inline std::function<bool()> chaseIsCurrent;
    /// The current chase asks the chased car to slow down (easy mode).
    static inline std::function<bool()> chaseEasySlowDown;
    /// The world controller's current car, or null.
    static inline std::function<platform::Transform*()> playerCar;

    static bool EventWaitingToPlay() { return eventWaitingToPlay && eventWaitingToPlay(); }
    static bool ChaseIsCurrent() { return chaseIsCurrent && chaseIsCurrent(); }
    static bool ChaseEasySlowDown() { return chaseEasySlowDown && chaseEasySlowDown(); }
    static platform::Transform* PlayerCar() { return playerCar ? playerCar() : nullptr; }
    /// Clears every hook (tests, a new run).
    static void Reset() {
        eventWaitingToPlay = {};
        chaseIsCurrent = {};
        chaseEasySlowDown = {};
        playerCar = {};
    }
};

}  // namespace Zebrik::Traffic
