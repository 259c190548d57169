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
            // Above 100 the fixed steps of a single frame would never catch up with the clock.
            auto v = Values::ParseNumber(text);
            if (!v || !(*v >= 0 && *v <= 100)) {
                reason = "a time scale is a number from 0 to 100";
                return false;
            }
            Time::SetTimeScale(float(*v));
            return true;
        });
}

}  // namespace platform
