/*
 * Publishes clock readings under text names, each read afresh on request, and lets the time scale
 * be set from text as well.
 */
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"

namespace platform {

void RegisterRuntimeValues() {
    Values::Register("Clock.now", [] { return Clock::UtcNow().ToString(); });
    Values::Register("Time.time", [] { return Values::Text(Time::time()); });
    Values::Register("Time.frameCount", [] { return Values::Text((long long)Time::frameCount()); });
    Values::Register(
        "Time.timeScale", [] { return Values::Text(Time::timeScale()); },
        [](std::string_view text, std::string& reason) {
            auto v = Values::ParseNumber(text);
            // Text that is no number and negative values are refused with a reason, leaving the
            // scale unchanged. "0" is accepted and stops scaled time.
            if (!v || *v < 0) {
                reason = "a time scale is a number of 0 or more";
                return false;
            }
            Time::SetTimeScale(float(*v));
            return true;
        });
}

}  // namespace platform
