/*
 * Measures a wait against the real-time clock and hands its end time to the routine scheduler.
 */
#include "ui/menus/WaitForSecondsRealtimeCacheable.h"

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace torvalo {

namespace {
float Now() {
    return float(platform::Time::realtimeSinceStartup());
}
}  // namespace

WaitForSecondsRealtimeCacheable::WaitForSecondsRealtimeCacheable(float seconds)
    : waitSeconds(seconds), startTime(Now()) {}

WaitForSecondsRealtimeCacheable& WaitForSecondsRealtimeCacheable::Restart() {
    startTime = Now();
    return *this;
}

// A 2 s wait begun at 10 s holds at 11.9 and is over at exactly 12. An expired wait does not
// suspend until Restart is called.
bool WaitForSecondsRealtimeCacheable::keepWaiting() const {
    return Now() - startTime < waitSeconds;
}

void WaitForSecondsRealtimeCacheable::await_suspend(std::coroutine_handle<> h) const {
    platform::RoutineScheduler::SetWait(
        h, {platform::RoutineWait::Kind::RealTime, double(startTime) + double(waitSeconds), {}});
}

}  // namespace torvalo
