#pragma once
// A real-time wait that one menu keeps and restarts before each use, so timed routines wait
// without making a new wait object every time. It ignores a paused or slowed game clock.
#include <coroutine>

namespace torvalo {

class WaitForSecondsRealtimeCacheable {
public:
    /// Starts waiting now for seconds of real time.
    explicit WaitForSecondsRealtimeCacheable(float seconds);

    float waitSeconds;  ///< s
    float startTime;    ///< unscaled clock reading when the wait began (s)

    /// Begins the same wait again from now; returns this object to await.
    WaitForSecondsRealtimeCacheable& Restart();
    /// True while unscaled time - startTime < waitSeconds.
    bool keepWaiting() const;

    bool await_ready() const { return !keepWaiting(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace torvalo
