#pragma once
// A signed length of time counted in 100 ns ticks, with the .NET-style text forms the game shows.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A duration in 100 ns ticks. Arithmetic saturates at MinValue/MaxValue instead of overflowing.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    /// A span of this many 100 ns ticks.
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    /// hours:minutes:seconds (each may be negative or exceed its usual range).
    TimeSpan(int hours, int minutes, int seconds);
    /// days.hours:minutes:seconds.milliseconds.
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }

    /// These round to the nearest tick; NaN gives Zero and out-of-range values saturate.
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }

    constexpr std::int64_t Ticks() const { return ticks_; }

    /// Components, each carrying the sign of the span: whole days, then hours 0..±23, minutes
    /// 0..±59, seconds 0..±59 and milliseconds 0..±999 of what is left.
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;

    /// The whole span in the named unit, with fractions.
    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    /// The absolute length (MinValue gives MaxValue).
    TimeSpan Duration() const;

    TimeSpan operator-() const;
    friend TimeSpan operator+(TimeSpan a, TimeSpan b);
    friend TimeSpan operator-(TimeSpan a, TimeSpan b);
    /// Scales the span, rounding to the nearest tick (NaN gives Zero).
    friend TimeSpan operator*(TimeSpan a, double factor);
    friend TimeSpan operator*(double factor, TimeSpan a) { return a * factor; }
    /// Divides the span, rounding to the nearest tick (division by zero saturates, 0/0 gives Zero).
    friend TimeSpan operator/(TimeSpan a, double divisor);
    /// How many times b fits in a, with fractions.
    friend double operator/(TimeSpan a, TimeSpan b);
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

    /// The constant form "[-][d.]hh:mm:ss[.fffffff]", e.g. "01:15:30" or "-1.02:00:00.5000000".
    std::string ToString() const;
    /// Standard ("c", "g", "G") or custom format (d, hh, mm, ss, f.., F.., quoted and \-escaped
    /// literals); an invalid format logs one line and gives ToString().
    std::string ToString(std::string_view format) const;
    /// As ToString(format), but an invalid format gives nothing and logs nothing.
    std::optional<std::string> TryFormat(std::string_view format) const;

private:
    std::int64_t ticks_ = 0;
};

}  // namespace platform
