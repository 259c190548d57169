#pragma once
// UTC wall-clock moments from 0001-01-01 to 9999-12-31, with the en-GB text forms the saves use.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/TimeSpan.h"

namespace platform {

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A UTC moment in 100 ns ticks since 0001-01-01 00:00:00. Arithmetic saturates at
/// MinValue/MaxValue instead of failing.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    /// MinValue, 01/01/0001 00:00:00.
    constexpr DateTime() = default;
    /// Throws std::out_of_range for ticks outside 0..MaxTicks (a programmer error).
    explicit DateTime(std::int64_t ticks);
    /// Throws std::out_of_range for an invalid field (a programmer error); see TryCreate.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    /// The moment, or nothing when a field is out of range (Feb 30, hour 24, year 0, ...).
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();

    static bool IsLeapYear(int year);
    /// Days in the month (28..31); 0 for a month or year out of range.
    static int DaysInMonth(int year, int month);

    constexpr std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    platform::DayOfWeek DayOfWeek() const;
    /// 1..366.
    int DayOfYear() const;
    /// Midnight of the same day.
    DateTime Date() const;
    /// Time since midnight.
    TimeSpan TimeOfDay() const;

    /// These round to the nearest tick.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    /// Calendar months; the day is clamped to the length of the new month (31 Jan + 1 = 28/29 Feb).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    friend TimeSpan operator-(DateTime a, DateTime b);
    friend DateTime operator+(DateTime a, TimeSpan b);
    friend DateTime operator-(DateTime a, TimeSpan b);
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    friend constexpr bool operator==(DateTime, DateTime) = default;
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

    /// The en-GB general form "dd/MM/yyyy HH:mm:ss", e.g. "25/12/2023 00:00:00" (the save format).
    std::string ToString() const;
    /// Standard (d D f F g G m o r s t T u y) or custom format (dd, MMM, yyyy, HH, hh, mm, ss, f..,
    /// F.., tt, quoted and \-escaped literals); an invalid format logs one line and gives ToString().
    std::string ToString(std::string_view format) const;
    /// As ToString(format), but an invalid format gives nothing and logs nothing.
    std::optional<std::string> TryFormat(std::string_view format) const;
    /// Reads exactly "dd/MM/yyyy HH:mm:ss" or "dd/MM/yyyy" (midnight); anything else gives nothing.
    static std::optional<DateTime> TryParse(std::string_view text);

private:
    struct Fields {
        int year, month, day;
    };
    Fields DateFields() const;

    std::int64_t ticks_ = 0;
};

}  // namespace platform
