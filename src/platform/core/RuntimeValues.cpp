#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"

namespace platform {

namespace {

/// Resident memory of this process (KiB), when the system tells it.
std::optional<long long> ResidentKB() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return std::nullopt;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return resident * (pageSize > 0 ? pageSize : 4096) / 1024;
}

}  // namespace

void RegisterRuntimeValues() {
    Values::Register("Process.residentKB", [] {
        const auto kb = ResidentKB();
        return kb ? Values::Text(*kb) : std::string("none");
    });
    // Live counts for leak checks: every scene object, and every timed routine still running.
    Values::Register("Runtime.sceneObjects", [] {
        return Runtime::Exists() ? Values::Text((long long)Runtime::Instance().ObjectCount()) : std::string("none");
    });
    Values::Register("Runtime.routines", [] {
        return Runtime::Exists() ? Values::Text((long long)Runtime::Instance().routines().LiveCount())
                                 : std::string("none");
    });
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
