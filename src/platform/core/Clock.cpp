/*
 * Computes the current time as a replaceable source plus an adjustable offset, both held in one
 * mutex-guarded state. SourceNow copies the source under the lock and runs it afterwards; UtcNow
 * then locks again to add the offset.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace platform {
namespace {

using Source = std::function<DateTime()>;

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<const Source> source;  // null: the system clock
    TimeSpan offset;
};

ClockState& State() {
    static ClockState state;
    return state;
}

// 1970-01-01 00:00:00 in ticks since 0001-01-01.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

// The shared pointer copy keeps the source alive even if another thread replaces it during the
// call. A source must not call UtcNow, which would call it again without end.
DateTime SourceNow() {
    std::shared_ptr<const Source> source;
    {
        std::lock_guard lock(State().mutex);
        source = State().source;
    }
    // Called outside the lock so that a source may itself read the clock's settings.
    return source ? (*source)() : Clock::SystemUtcNow();
}

}  // namespace

DateTime Clock::SystemUtcNow() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TimeSpan::TicksPerSecond>>;
    // The system clock's tick length varies by platform, so it is converted to DateTime ticks
    // before being added to the epoch.
    const auto sinceEpoch =
        std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime::MinValue().AddTicks(UnixEpochTicks).AddTicks(sinceEpoch.count());
}

DateTime Clock::UtcNow() {
    const DateTime now = SourceNow();
    std::lock_guard lock(State().mutex);
    return now + State().offset;
}

void Clock::SetSource(std::function<DateTime()> source) {
    // An empty function becomes a null pointer, which SourceNow reads as the system clock.
    auto shared = source ? std::make_shared<const Source>(std::move(source)) : nullptr;
    std::lock_guard lock(State().mutex);
    State().source = std::move(shared);
}

void Clock::ResetSource() {
    SetSource(nullptr);
}

void Clock::Advance(double seconds) {
    const TimeSpan step = TimeSpan::FromSeconds(seconds);
    std::lock_guard lock(State().mutex);
    State().offset += step;
}

// Overwrites earlier Advance calls instead of adding to them. With the source at 12:00, setting
// 15:00 stores an offset of 3 h, and Advance(-3600) then makes it 2 h. Time keeps running from the
// chosen moment as the source moves on.
void Clock::SetNow(DateTime moment) {
    const DateTime now = SourceNow();
    std::lock_guard lock(State().mutex);
    State().offset = moment - now;
}

double Clock::OffsetSeconds() {
    std::lock_guard lock(State().mutex);
    return State().offset.TotalSeconds();
}

void Clock::ResetOffset() {
    std::lock_guard lock(State().mutex);
    State().offset = TimeSpan::Zero();
}

}  // namespace platform
