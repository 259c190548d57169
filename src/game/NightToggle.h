#pragma once
// The day-night cycle's listener list, as the rest of the game reaches it: the world controller's
// night handler, the city's lamps and each traffic car's lights join it. The cycle sets the two
// functions when it is created and clears them when it goes; while they are unset (the test track,
// a run without a cycle) joining is skipped and returns an empty token.
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace torvalo {

struct NightToggle {
    using Listener = std::function<void(bool isDay)>;

    /// Adds a listener and calls it at once with whether it is day; the token removes it.
    static inline std::function<platform::EventToken(Listener)> assign;
    /// Removes a listener; an unknown or empty token is ignored.
    static inline std::function<void(platform::EventToken)> deassign;

    /// assign when set, else an empty token.
    static platform::EventToken Assign(Listener listener) {
        return assign ? assign(std::move(listener)) : platform::EventToken{};
    }
    /// Removes the listener (when the cycle still runs) and clears the token.
    static void DeAssign(platform::EventToken& token) {
        if (token && deassign) deassign(token);
        token = {};
    }
};

/// A scene object lit by night (a lamp group, a lit sign) that a map registers with the cycle.
class NightLight : public platform::Behaviour {
public:
    /// The cycle turned: isDay is the new time of day.
    virtual void OnDayNightSwitch(bool isDay) = 0;
};

}  // namespace torvalo
