/*
 * Runs delayed callbacks from an end-of-frame system of the current runtime. After stores a timer;
 * Tick takes the frame's real time off the stored timers, moves those that are due out of the list
 * and then runs them one by one. The pending timers, the ids still to run in this tick and the id
 * of the hooked runtime are one shared state, which callbacks may change through After and Cancel
 * while Tick is still working.
 */
#include "platform/services/ServiceClock.h"

#include <algorithm>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

struct Timer {
    ServiceClock::TimerId id;
    double remaining;
    std::uint64_t runtimeId;  // the runtime and frame it was asked for in: it never runs in that frame
    std::int64_t frame;
    std::function<void()> work;
};

struct ClockState {
    std::vector<Timer> timers;
    ServiceClock::TimerId nextId = 1;
    std::uint64_t hookedRuntime = 0;
    std::vector<ServiceClock::TimerId> running;  // due in the tick under way and not yet run
};

ClockState& S() {
    static ClockState state;
    return state;
}

// Absorbs the rounding left by repeated subtraction, so a remainder such as 0.0000005 does not
// hold a timer back for another frame.
constexpr double kEpsilon = 1e-6;

}  // namespace

// Adds the system once per runtime: a new runtime has another id, so the next After or Reset hooks
// that one too. With no runtime nothing is hooked, and stored timers wait for such a call once one
// exists.
void ServiceClock::EnsureHooked() {
    if (!Runtime::Exists()) return;
    Runtime& runtime = Runtime::Instance();
    if (S().hookedRuntime == runtime.id()) return;
    S().hookedRuntime = runtime.id();
    runtime.AddSystem(SystemPhase::EndOfFrame, [] { Tick(); });
}

ServiceClock::TimerId ServiceClock::After(double seconds, std::function<void()> work) {
    EnsureHooked();
    const std::uint64_t runtimeId = Runtime::Exists() ? Runtime::Instance().id() : 0;
    const TimerId id = S().nextId++;
    S().timers.push_back({id, std::max(0.0, seconds), runtimeId, Time::frameCount(), std::move(work)});
    return id;
}

void ServiceClock::Cancel(TimerId id) {
    std::erase_if(S().timers, [id](const Timer& t) { return t.id == id; });
    // A due timer has already left the pending list during a tick; removing its id here is what
    // stops it.
    std::erase(S().running, id);
}

double ServiceClock::Remaining(TimerId id) {
    for (const Timer& t : S().timers)
        if (t.id == id) return std::max(0.0, t.remaining);
    return 0;
}

bool ServiceClock::IsPending(TimerId id) {
    return std::any_of(S().timers.begin(), S().timers.end(), [id](const Timer& t) { return t.id == id; });
}

std::size_t ServiceClock::PendingCount() { return S().timers.size(); }

void ServiceClock::Reset() {
    S().timers.clear();
    S().running.clear();
    EnsureHooked();
}

void ServiceClock::Tick() {
    const std::uint64_t runtimeId = Runtime::Instance().id();
    const std::int64_t frame = Time::frameCount();
    const double dt = Time::unscaledDeltaTime();
    std::vector<Timer> due;
    for (Timer& t : S().timers) {
        // Skipping also keeps this frame's time from being taken off a timer that was asked for
        // during it.
        if (t.runtimeId == runtimeId && t.frame == frame) continue;
        t.remaining -= dt;
        if (t.remaining <= kEpsilon) due.push_back({t.id, 0, t.runtimeId, t.frame, std::move(t.work)});
    }
    if (due.empty()) return;
    // Take them all out before running any: work may start or cancel other timers, due ones too.
    S().running.clear();
    for (const Timer& d : due) S().running.push_back(d.id);
    std::erase_if(S().timers, [&](const Timer& t) {
        return std::find(S().running.begin(), S().running.end(), t.id) != S().running.end();
    });
    for (Timer& d : due) {
        auto it = std::find(S().running.begin(), S().running.end(), d.id);
        if (it == S().running.end()) continue;  // cancelled by earlier work of this tick
        S().running.erase(it);
        if (d.work) d.work();
    }
}

}  // namespace platform
