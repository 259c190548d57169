/*
 * Builds, combines and prints durations held as one signed 64-bit tick count. Values that come
 * from doubles pass through one rounding helper, and sums and differences through overflow-checked
 * ones, so results stop at the ends of the range instead of wrapping. For text, the count is first
 * split into an unsigned magnitude with a separate sign, and a standard or custom formatter then
 * prints those parts. The custom formatter reports a bad pattern with an empty optional, which
 * ToString turns into a log line and the constant form.
 */
#include "platform/core/TimeSpan.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Tick counts past ±2^63 saturate; NaN has no length.
std::int64_t RoundToTicks(double ticks) {
    if (std::isnan(ticks)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // The range tests must precede the cast, because converting an out-of-range double to an
    // integer is undefined. INT64_MAX has no exact double, so the comparison uses 2^63, which has
    // one.
    if (ticks >= limit) return INT64_MAX;
    if (ticks <= -limit) return INT64_MIN;
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = std::round(ticks);
    if (rounded >= limit) return INT64_MAX;
    return static_cast<std::int64_t>(rounded);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t diff = 0;
    // A difference overflows only when the signs differ, so a negative b means the top was passed.
    if (__builtin_sub_overflow(a, b, &diff)) return b < 0 ? INT64_MAX : INT64_MIN;
    return diff;
}

// The parts of a span's absolute length, as the text forms print them.
struct Parts {
    bool negative = false;
    std::uint64_t days = 0;
    int hours = 0, minutes = 0, seconds = 0;
    std::int64_t fraction = 0;  // ticks within the second, 0..9,999,999
};

// Peels off the largest unit first and carries the remainder down. For example, -15,000,000 ticks
// gives negative = true, seconds = 1 and fraction = 5,000,000.
Parts Split(std::int64_t ticks) {
    Parts p;
    p.negative = ticks < 0;
    // Unsigned so that MinValue has a magnitude.
    const std::uint64_t magnitude =
        p.negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    p.days = magnitude / TimeSpan::TicksPerDay;
    std::uint64_t rest = magnitude % TimeSpan::TicksPerDay;
    p.hours = static_cast<int>(rest / TimeSpan::TicksPerHour);
    rest %= TimeSpan::TicksPerHour;
    p.minutes = static_cast<int>(rest / TimeSpan::TicksPerMinute);
    rest %= TimeSpan::TicksPerMinute;
    p.seconds = static_cast<int>(rest / TimeSpan::TicksPerSecond);
    p.fraction = static_cast<std::int64_t>(rest % TimeSpan::TicksPerSecond);
    return p;
}

// The width is a minimum, so longer numbers are kept whole: 5 at width 2 gives "05", 123 gives
// "123".
void AppendPadded(std::string& out, std::uint64_t value, int width) {
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

// The first `digits` digits of the 7-digit tick fraction (truncated, never rounded).
std::int64_t FractionDigits(std::int64_t fraction, int digits) {
    // Each division drops one digit from the right: 1234567 cut to 3 digits is 123.
    for (int i = digits; i < 7; ++i) fraction /= 10;
    return fraction;
}

// 'F' specifiers: up to `digits` fraction digits with trailing zeros dropped; nothing when zero.
void AppendTrimmedFraction(std::string& out, std::int64_t fraction, int digits) {
    std::int64_t value = FractionDigits(fraction, digits);
    int width = digits;
    // The width shrinks with each dropped zero so that leading zeros survive. A fraction of
    // 500,000 ticks (0.05 s) at 7 digits ends as value 5, width 2, and prints "05". A zero value
    // runs the width down to 0 and prints nothing.
    while (width > 0 && value % 10 == 0) {
        value /= 10;
        --width;
    }
    if (width > 0) AppendPadded(out, static_cast<std::uint64_t>(value), width);
}

std::string FormatConstant(const Parts& p) {
    std::string out;
    if (p.negative) out += '-';
    if (p.days != 0) {
        out += std::to_string(p.days);
        out += '.';
    }
    AppendPadded(out, p.hours, 2);
    out += ':';
    AppendPadded(out, p.minutes, 2);
    out += ':';
    AppendPadded(out, p.seconds, 2);
    // The fraction is printed with all seven digits or not at all: 1.5 s gives "00:00:01.5000000".
    if (p.fraction != 0) {
        out += '.';
        AppendPadded(out, p.fraction, 7);
    }
    return out;
}

// "g": [-][d:]h:mm:ss[.FFFFFFF]; "G": [-]d:hh:mm:ss.fffffff.
std::string FormatGeneral(const Parts& p, bool longForm) {
    std::string out;
    if (p.negative) out += '-';
    if (longForm || p.days != 0) {
        out += std::to_string(p.days);
        out += ':';
    }
    // For 1 h 2 min 3.5 s the short form gives "1:02:03.5" and the long form "0:01:02:03.5000000".
    AppendPadded(out, p.hours, longForm ? 2 : 1);
    out += ':';
    AppendPadded(out, p.minutes, 2);
    out += ':';
    AppendPadded(out, p.seconds, 2);
    if (longForm) {
        out += '.';
        AppendPadded(out, p.fraction, 7);
    } else if (p.fraction != 0) {
        out += '.';
        AppendTrimmedFraction(out, p.fraction, 7);
    }
    return out;
}

// Needs i inside the format; the result is then at least 1, so the caller's loop advances.
int RunLength(std::string_view format, std::size_t i) {
    std::size_t j = i;
    while (j < format.size() && format[j] == format[i]) ++j;
    return static_cast<int>(j - i);
}

// Custom formats are strict: every literal must be quoted or escaped. The sign is never printed.
std::optional<std::string> FormatCustom(const Parts& p, std::string_view format) {
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const int run = RunLength(format, i);
        switch (c) {
            case 'd':
                if (run > 8) return std::nullopt;
                // The run length is the least number of digits, so "ddd" prints 12 days as "012".
                AppendPadded(out, p.days, run);
                i += run;
                break;
            case 'h':
            case 'm':
            case 's': {
                if (run > 2) return std::nullopt;
                const int value = c == 'h' ? p.hours : c == 'm' ? p.minutes : p.seconds;
                AppendPadded(out, value, run);
                i += run;
                break;
            }
            case 'f':
                if (run > 7) return std::nullopt;
                AppendPadded(out, FractionDigits(p.fraction, run), run);
                i += run;
                break;
            case 'F':
                if (run > 7) return std::nullopt;
                AppendTrimmedFraction(out, p.fraction, run);
                i += run;
                break;
            case '\'':
            case '"': {
                // The literal ends at the next quote of the same kind. The other quote and
                // backslashes inside it are copied as plain text.
                const std::size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                out.append(format.substr(i + 1, close - i - 1));
                i = close + 1;
                break;
            }
            case '\\':
                if (i + 1 >= format.size()) return std::nullopt;
                out += format[i + 1];
                i += 2;
                break;
            case '%': {
                // "%d" formats one specifier on its own; "%%" or a bare "%" is an error.
                if (i + 1 >= format.size() || format[i + 1] == '%') return std::nullopt;
                // Only one character is passed on, so the recursion goes one level deep. In "%dd"
                // the second d is read afresh by the loop, and 3 days print as "33".
                auto single = FormatCustom(p, format.substr(i + 1, 1));
                if (!single) return std::nullopt;
                out += *single;
                i += 2;
                break;
            }
            default:
                // Separators land here too: "hh:mm" is rejected, while "hh\:mm" is accepted.
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

// Whole milliseconds from int fields always fit in 64 bits; only the scaling to ticks can overflow.
TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // The fields are widened before multiplying, since 25 days in milliseconds (2,160,000,000)
    // already exceeds a 32-bit int.
    const std::int64_t ms = std::int64_t{days} * 86'400'000 + std::int64_t{hours} * 3'600'000 +
                            std::int64_t{minutes} * 60'000 + std::int64_t{seconds} * 1000 + milliseconds;
    // On overflow the builtin leaves a wrapped value in ticks_, which is replaced by the limit on
    // the side of ms.
    if (__builtin_mul_overflow(ms, TicksPerMillisecond, &ticks_)) ticks_ = ms > 0 ? INT64_MAX : INT64_MIN;
}

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return TimeSpan(RoundToTicks(milliseconds * TicksPerMillisecond));
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan(RoundToTicks(seconds * TicksPerSecond));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return TimeSpan(RoundToTicks(minutes * TicksPerMinute));
}
TimeSpan TimeSpan::FromHours(double hours) {
    return TimeSpan(RoundToTicks(hours * TicksPerHour));
}
TimeSpan TimeSpan::FromDays(double days) {
    return TimeSpan(RoundToTicks(days * TicksPerDay));
}

int TimeSpan::Days() const {
    return static_cast<int>(ticks_ / TicksPerDay);
}
int TimeSpan::Hours() const {
    // Division truncates toward zero and % keeps the sign, so the parts agree in sign: -90 minutes
    // gives Hours -1 and Minutes -30.
    return static_cast<int>((ticks_ / TicksPerHour) % 24);
}
int TimeSpan::Minutes() const {
    return static_cast<int>((ticks_ / TicksPerMinute) % 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>((ticks_ / TicksPerSecond) % 60);
}
int TimeSpan::Milliseconds() const {
    return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000);
}

double TimeSpan::TotalDays() const {
    return static_cast<double>(ticks_) / TicksPerDay;
}
double TimeSpan::TotalHours() const {
    return static_cast<double>(ticks_) / TicksPerHour;
}
double TimeSpan::TotalMinutes() const {
    return static_cast<double>(ticks_) / TicksPerMinute;
}
double TimeSpan::TotalSeconds() const {
    return static_cast<double>(ticks_) / TicksPerSecond;
}
double TimeSpan::TotalMilliseconds() const {
    return static_cast<double>(ticks_) / TicksPerMillisecond;
}

TimeSpan TimeSpan::Duration() const {
    return ticks_ < 0 ? -*this : *this;
}

TimeSpan TimeSpan::operator-() const {
    // The lowest count has no positive counterpart in 64 bits, so it maps to the highest.
    return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_);
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    return TimeSpan(SaturatingAdd(a.ticks_, b.ticks_));
}
TimeSpan operator-(TimeSpan a, TimeSpan b) {
    return TimeSpan(SaturatingSub(a.ticks_, b.ticks_));
}
TimeSpan operator*(TimeSpan a, double factor) {
    // The count goes through a double, so spans beyond 2^53 ticks (about 28.5 years) may lose
    // single ticks, even with a factor of 1.
    return TimeSpan(RoundToTicks(static_cast<double>(a.ticks_) * factor));
}
TimeSpan operator/(TimeSpan a, double divisor) {
    return TimeSpan(RoundToTicks(static_cast<double>(a.ticks_) / divisor));
}
double operator/(TimeSpan a, TimeSpan b) {
    // The division is done in doubles, so a zero b gives infinity or NaN instead of an integer
    // division by zero.
    return static_cast<double>(a.ticks_) / static_cast<double>(b.ticks_);
}

std::string TimeSpan::ToString() const {
    return FormatConstant(Split(ticks_));
}

std::optional<std::string> TimeSpan::TryFormat(std::string_view format) const {
    const Parts parts = Split(ticks_);
    if (format.empty()) return FormatConstant(parts);
    // A lone "d" is therefore refused, while "%d" has two characters and reaches FormatCustom.
    if (format.size() == 1) {
        switch (format[0]) {
            case 'c':
            case 't':
            case 'T':
                return FormatConstant(parts);
            case 'g':
                return FormatGeneral(parts, false);
            case 'G':
                return FormatGeneral(parts, true);
            default:
                return std::nullopt;  // one letter is always a standard format
        }
    }
    return FormatCustom(parts, format);
}

std::string TimeSpan::ToString(std::string_view format) const {
    if (auto text = TryFormat(format)) return *text;
    Log::Error("TimeSpan format \"" + std::string(format) + "\" is not valid");
    return ToString();
}

}  // namespace platform
