#pragma once
// What the traffic and the cells ask of the rest of the game (events, the player's car, the hub,
// the pickups, the day-night cycle). Unset functions are skipped: no event is current, there is no
// player car to fall back on, no hub to listen to, and it is day.
#include <functional>

#include "data/DeviceRating.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace Zebrik::Traffic {

struct TrafficHooks {
    /// An event is current but its play has not begun (countdown): traffic holds still.
    static inline std::function<bool()> eventWaitingToPlay;
    /// An event is current (collectables of cells loaded meanwhile stay hidden).
    static inline std::function<bool()> eventIsCurrent;
    /// The current event is a chase.
    static inline std::function<bool()> chaseIsCurrent;
    /// The current chase asks the chased car to slow down (easy mode).
    static inline std::function<bool()> chaseEasySlowDown;
    /// The world controller's current car, or null.
    static inline std::function<platform::Transform*()> playerCar;
    /// A traffic car sounds its horn at a place.
    static inline std::function<void(const platform::Vec3&)> playHorn;
    /// A coin object gives back its countdown label.
    static inline std::function<void(platform::SceneObject& coin)> releaseCoinLabel;
    /// The hub's quality-change and low-performance notices.
    static inline std::function<platform::Event<torvalo::DeviceRating>*()> qualityChangeHub;
    static inline std::function<platform::Event<>*()> lowPerformanceHub;
    /// The day-night cycle's night toggle: adds a listener (called with isDay at each change)
    /// and gives the token that removes it; and whether it is day now.
    static inline std::function<platform::EventToken(std::function<void(bool isDay)>)> addNightToggle;
    static inline std::function<void(platform::EventToken)> removeNightToggle;
    static inline std::function<bool()> isDay;

    static bool EventWaitingToPlay() { return eventWaitingToPlay && eventWaitingToPlay(); }
    static bool EventIsCurrent() { return eventIsCurrent && eventIsCurrent(); }
    static bool ChaseIsCurrent() { return chaseIsCurrent && chaseIsCurrent(); }
    static bool ChaseEasySlowDown() { return chaseEasySlowDown && chaseEasySlowDown(); }
    static platform::Transform* PlayerCar() { return playerCar ? playerCar() : nullptr; }
    static bool IsDay() { return !isDay || isDay(); }
    /// Clears every hook (tests, a new run).
    static void Reset() {
        eventWaitingToPlay = {};
        eventIsCurrent = {};
        chaseIsCurrent = {};
        chaseEasySlowDown = {};
        playerCar = {};
        releaseCoinLabel = {};
        playHorn = {};
        qualityChangeHub = {};
        lowPerformanceHub = {};
        addNightToggle = {};
        removeNightToggle = {};
        isDay = {};
    }
};

}  // namespace Zebrik::Traffic
