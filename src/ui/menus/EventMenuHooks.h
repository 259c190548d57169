#pragma once
// What the event screens ask of the event controller and the sounds. The events scene points
// these at the loaded map's controller; unset, the screens offer no next event, replay nothing
// and show no best time, so they run on their own in tests.
#include <functional>

#include "data/EventStunt.h"

namespace torvalo {

class UserEvents;

struct EventMenuHooks {
    /// Makes an offered event current and starts it with the countdown.
    static inline std::function<void(UserEvents* event)> markEventAsActive;
    /// Starts the last event again with the countdown.
    static inline std::function<void()> replay;
    /// The next event of a kind to offer after a win (not completed first), or null.
    static inline std::function<UserEvents*(EventStunt type)> nextUnplayedEvent;
    /// An event's saved best time (s); zero or less: none.
    static inline std::function<double(UserEvents* event)> bestTimeSeconds;
    /// The coin sound of a reward being counted in.
    static inline std::function<void()> playEventCoinSound;
    /// The player's car volume (fraction 0..1) after delay seconds of real time.
    static inline std::function<void(float volume, float delay)> setCarVolume;

    static UserEvents* NextUnplayedEvent(EventStunt type) { return nextUnplayedEvent ? nextUnplayedEvent(type) : nullptr; }
    static void Reset() {
        markEventAsActive = {};
        replay = {};
        nextUnplayedEvent = {};
        bestTimeSeconds = {};
        playEventCoinSound = {};
        setCarVolume = {};
    }
};

}  // namespace torvalo
