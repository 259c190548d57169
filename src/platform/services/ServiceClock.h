#pragma once
// Delayed work of the local services (advert playback, location download, review sheet), run on
// the runtime's real-time clock at the end of each frame, so it goes on while the game is paused.
#include <cstdint>
#include <functional>

namespace platform {

class ServiceClock {
public:
    using TimerId = std::uint64_t;

    /// Runs the work after this much real time (s), at the earliest at the end of the next frame.
    static TimerId After(double seconds, std::function<void()> work);
    /// Runs the work at the end of the next frame.
    static TimerId NextFrame(std::function<void()> work) { return After(0, std::move(work)); }
    /// Drops a pending timer; unknown or spent ids are ignored.
    static void Cancel(TimerId id);
    /// Real time left before the timer runs (s); 0 when it is not pending.
    static double Remaining(TimerId id);
    static bool IsPending(TimerId id);
    static std::size_t PendingCount();
    /// Drops every pending timer.
    static void Reset();

private:
    static void EnsureHooked();
    static void Tick();
};

}  // namespace platform
