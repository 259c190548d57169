/*
 * Turns tick counts into calendar fields, text and back. A moment is held solely as ticks_; each
 * getter derives its answer from that number, the date ones through DateFields and the time ones
 * by division. Construction from fields goes through TryCreate and DaysFromCivil, and the
 * tick-based Add methods go through operator+, which holds the result between 0 and MaxTicks.
 * Formatting splits the moment once into a Moment and hands it to FormatCustom, with one-letter
 * formats first replaced by their pattern. Bad input comes back as an empty optional from the Try
 * methods, while the constructors throw.
 */
#include "platform/core/DateTime.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerDay;
// 400 * 365 + 97 leap days. The shorter cycles below hold 24 leap days in a century and 1 in four
// years, so the last stretch of a longer cycle can be one day longer than these constants suggest;
// DateFields corrects for that.
constexpr int DaysPer400Years = 146'097;
constexpr int DaysPer100Years = 36'524;
constexpr int DaysPer4Years = 1'461;

// Days before each month, for common and leap years.
constexpr std::array<std::array<int, 13>, 2> DaysToMonth = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

// en-GB names and designators.
constexpr std::array<std::string_view, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
// Indexed by Moment::dayOfWeek, so Sunday must stay first to match the DayOfWeek enum.
constexpr std::array<std::string_view, 7> DayAbbreviations = {"Sun", "Mon", "Tue", "Wed",
                                                              "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> MonthNames = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 12> MonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view AmDesignator = "AM";
constexpr std::string_view PmDesignator = "PM";
constexpr std::string_view Era = "AD";

// The single-letter standard formats of the en-GB culture, as custom patterns.
struct StandardPattern {
    char letter;
    std::string_view pattern;
};
// TryFormat looks a letter up here and passes the pattern straight to FormatCustom. Literal text
// that contains specifier letters has to be quoted: the M of an unquoted GMT would print the
// month.
constexpr std::array<StandardPattern, 19> StandardPatterns = {{
    {'d', "dd/MM/yyyy"},
    {'D', "dd MMMM yyyy"},
    {'f', "dd MMMM yyyy HH:mm"},
    {'F', "dd MMMM yyyy HH:mm:ss"},
    {'g', "dd/MM/yyyy HH:mm"},
    {'G', "dd/MM/yyyy HH:mm:ss"},
    {'m', "dd MMMM"},
    {'M', "dd MMMM"},
    {'o', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff'Z'"},
    {'O', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff'Z'"},
    {'r', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"},
    {'R', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"},
    {'s', "yyyy'-'MM'-'dd'T'HH':'mm':'ss"},
    {'t', "HH:mm"},
    {'T', "HH:mm:ss"},
    {'u', "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"},
    {'U', "dd MMMM yyyy HH:mm:ss"},
    {'y', "MMMM yyyy"},
    {'Y', "MMMM yyyy"},
}};

// The layout TryParse reads back, so the two must change together. ToString() also relies on
// FormatCustom accepting this pattern.
constexpr std::string_view GeneralPattern = "dd/MM/yyyy HH:mm:ss";

// Days from 1 January of year 1 to the given date, which must already be valid because month
// indexes the table unchecked. The three divisions count the leap days of the earlier years. For 1
// March 2024, y is 2023: 738395 + 505 - 20 + 5 = 738885, then 60 + 1 - 1 more gives 738945.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int y = year - 1;
    const int leap = DateTime::IsLeapYear(year) ? 1 : 0;
    return std::int64_t{y} * 365 + y / 4 - y / 100 + y / 400 + DaysToMonth[leap][month - 1] + day - 1;
}

// The width is a minimum: longer numbers are written whole, so 2023 at width 3 stays "2023". The
// value must not be negative, or the zeros would land in front of its minus sign.
void AppendPadded(std::string& out, int value, int width) {
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

// At least 1 for an index inside the format, which is what lets FormatCustom move forward after
// each specifier.
int RunLength(std::string_view format, std::size_t i) {
    std::size_t j = i;
    while (j < format.size() && format[j] == format[i]) ++j;
    return static_cast<int>(j - i);
}

// Bytes in the UTF-8 sequence that starts with this byte (1 for anything malformed).
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    // Lead bytes of 0xF8 and up also arrive here and count as one byte; so do stray continuation
    // bytes at the last return.
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The fields of one moment, split once by TryFormat so that a pattern with many specifiers doesn't
// repeat the calendar arithmetic. dayOfWeek is 0 for Sunday and indexes the name tables.
struct Moment {
    int year, month, day, hour, minute, second;
    std::int64_t fraction;  // ticks within the second
    int dayOfWeek;
};

// Walks the pattern from left to right; each case appends its text and moves i past what it
// consumed. A malformed pattern gives nothing at all, and the partial text in out is dropped.
std::optional<std::string> FormatCustom(const Moment& m, std::string_view format) {
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const int run = RunLength(format, i);
        switch (c) {
            case 'd':
                // One or two letters print the number, three the abbreviated name, four or more
                // the full name. M follows the same rule.
                if (run <= 2)
                    AppendPadded(out, m.day, run);
                else
                    out += run == 3 ? DayAbbreviations[m.dayOfWeek] : DayNames[m.dayOfWeek];
                i += run;
                break;
            case 'M':
                if (run <= 2)
                    AppendPadded(out, m.month, run);
                else
                    out += run == 3 ? MonthAbbreviations[m.month - 1] : MonthNames[m.month - 1];
                i += run;
                break;
            case 'y':
                // One or two letters print the year within its century, so 2005 gives "5" for y
                // and "05" for yy. Longer runs print the whole year padded to the run: year 33 as
                // yyyy is "0033".
                if (run <= 2)
                    AppendPadded(out, m.year % 100, run);
                else
                    AppendPadded(out, m.year, run);
                i += run;
                break;
            case 'h':
                // On the 12-hour clock both midnight and noon read 12, and 13 reads 1. Runs longer
                // than two print like two.
                AppendPadded(out, m.hour % 12 == 0 ? 12 : m.hour % 12, std::min(run, 2));
                i += run;
                break;
            case 'H':
                AppendPadded(out, m.hour, std::min(run, 2));
                i += run;
                break;
            case 'm':
                AppendPadded(out, m.minute, std::min(run, 2));
                i += run;
                break;
            case 's':
                AppendPadded(out, m.second, std::min(run, 2));
                i += run;
                break;
            case 'f':
            case 'F': {
                // A tick is 100 ns, so a second has seven decimal places and a longer run has no
                // digits to show.
                if (run > 7) return std::nullopt;
                std::int64_t value = m.fraction;
                // Drops the digits past the requested places without rounding: 1234567 ticks as
                // fff is divided four times and gives 123. Rounding up could reach the next
                // second, which has already been printed.
                for (int k = run; k < 7; ++k) value /= 10;
                int width = run;
                if (c == 'F') {
                    // The F form also sheds trailing zeros: half a second as FFF starts at 500
                    // with width 3 and ends at 5 with width 1.
                    while (width > 0 && value % 10 == 0) {
                        value /= 10;
                        --width;
                    }
                    // An all-zero "F" fraction takes its decimal point with it: "ss.FF" gives "05".
                    if (width == 0 && !out.empty() && out.back() == '.') out.pop_back();
                }
                // The remaining width restores zeros after the decimal point: 500000 ticks (0.05
                // s) as ff leaves the value 5 at width 2, printed as "05".
                if (width > 0) AppendPadded(out, static_cast<int>(value), width);
                i += run;
                break;
            }
            case 't': {
                const std::string_view designator = m.hour < 12 ? AmDesignator : PmDesignator;
                out += run == 1 ? designator.substr(0, 1) : designator;
                i += run;
                break;
            }
            case 'g':
                out += Era;
                i += run;
                break;
            case 'z':
                // Every moment here is UTC.
                out += run == 1 ? "+0" : run == 2 ? "+00" : "+00:00";
                i += run;
                break;
            // Takes one letter at a time, unlike the run-based specifiers, so KK prints the suffix
            // twice.
            case 'K':
                out += 'Z';
                ++i;
                break;
            case ':':
            case '/':
                out += c;
                ++i;
                break;
            case '\'':
            case '"': {
                // A quoted literal; a backslash inside it escapes the next character.
                std::size_t j = i + 1;
                // Only the same kind of quote closes the literal, so a double quote may stand
                // inside single quotes. Copying byte by byte keeps UTF-8 intact because neither
                // quotes nor backslashes occur inside a multi-byte character.
                while (j < format.size() && format[j] != c) {
                    if (format[j] == '\\') {
                        if (++j >= format.size()) return std::nullopt;
                    }
                    out += format[j++];
                }
                // A quote that is not closed makes the whole format invalid, as does a backslash
                // with nothing after it.
                if (j >= format.size()) return std::nullopt;
                i = j + 1;
                break;
            }
            case '%': {
                // "%d" formats one custom specifier on its own.
                if (i + 1 >= format.size() || format[i + 1] == '%') return std::nullopt;
                const std::size_t length = Utf8Length(static_cast<unsigned char>(format[i + 1]));
                // The recursion goes one level deep: the piece holds one character, and that
                // character is not '%'. A lone quote or backslash after the percent sign fails in
                // the inner call.
                auto single = FormatCustom(m, format.substr(i + 1, length));
                if (!single) return std::nullopt;
                out += *single;
                i += 1 + length;
                break;
            }
            case '\\': {
                if (i + 1 >= format.size()) return std::nullopt;
                const std::size_t length = Utf8Length(static_cast<unsigned char>(format[i + 1]));
                out.append(format.substr(i + 1, length));
                // The length can reach past the end when the last character is cut short. substr
                // clips the copy and the loop test ends the walk.
                i += 1 + length;
                break;
            }
            default: {
                // Anything else is copied as it stands (whole UTF-8 characters).
                const std::size_t length = Utf8Length(static_cast<unsigned char>(c));
                out.append(format.substr(i, length));
                i += length;
                break;
            }
        }
    }
    return out;
}

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> ReadDigits(std::string_view text, std::size_t pos, std::size_t count) {
    // The caller must make sure that pos + count lies within the text; TryParse does so by
    // checking the length first. Signs and spaces are refused, since only '0' to '9' pass.
    int value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const char c = text[pos + k];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks) : ticks_(ticks) {
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime ticks out of range");
}

// Shares its field checks with TryCreate and differs in throwing where that returns nothing.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    auto moment = TryCreate(year, month, day, hour, minute, second, millisecond);
    if (!moment) throw std::out_of_range("DateTime field out of range");
    ticks_ = moment->ticks_;
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // DaysInMonth gives 0 for a bad year or month, so this one test rejects those as well. It has
    // to come before DaysFromCivil, which indexes its table by month - 1.
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    DateTime result;
    // ticks_ is set directly because the checked fields cannot leave the range: the latest
    // accepted moment, 31/12/9999 23:59:59.999, is still below MaxTicks.
    result.ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + hour * TimeSpan::TicksPerHour +
                    minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                    millisecond * TimeSpan::TicksPerMillisecond;
    return result;
}

DateTime DateTime::MaxValue() {
    return DateTime(MaxTicks);
}

// 2024 and 2000 are leap years, while 1900 is not: it divides by 100 but not by 400.
bool DateTime::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    // The table holds running totals, so a month's length is the difference of two neighbours:
    // February 2024 is 60 - 31 = 29.
    const auto& table = DaysToMonth[IsLeapYear(year) ? 1 : 0];
    return table[month] - table[month - 1];
}

DateTime::Fields DateTime::DateFields() const {
    // Peel off whole 400-, 100-, 4- and 1-year cycles; the last year of a cycle is the long one.
    int days = static_cast<int>(ticks_ / TicksPerDay);
    const int n400 = days / DaysPer400Years;
    days -= n400 * DaysPer400Years;
    int n100 = days / DaysPer100Years;
    // The last day of a 400-year cycle divides to 4 because the fourth century is a day longer. 31
    // December 2000 leaves 146096 days here; without the cap it would count as the start of 2001.
    if (n100 == 4) n100 = 3;
    days -= n100 * DaysPer100Years;
    const int n4 = days / DaysPer4Years;
    days -= n4 * DaysPer4Years;
    int n1 = days / 365;
    // The same correction for 31 December of a leap year, which is day 365 counted from zero and
    // would otherwise open a fifth year.
    if (n1 == 4) n1 = 3;
    days -= n1 * 365;
    const int year = n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1;
    const auto& table = DaysToMonth[IsLeapYear(year) ? 1 : 0];
    // days is now zero-based within the year and below the table's last entry, which ends the
    // search. Day 59 passes both 31 and 59 in a common year and becomes 1 March; in a leap year it
    // stops at 60 and becomes 29 February.
    int month = 1;
    while (days >= table[month]) ++month;
    return {year, month, days - table[month - 1] + 1};
}

// Year, Month and Day each repeat the full breakdown, so code that needs several fields should
// take DateFields once, as TryFormat does.
int DateTime::Year() const {
    return DateFields().year;
}
int DateTime::Month() const {
    return DateFields().month;
}
int DateTime::Day() const {
    return DateFields().day;
}
// Whole hours since the start, reduced to the current day. The smaller units below work the same
// way and truncate.
int DateTime::Hour() const {
    return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24);
}
int DateTime::Minute() const {
    return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60);
}
int DateTime::Second() const {
    return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000);
}

// The return type is qualified because inside the class the plain name means this method.
platform::DayOfWeek DateTime::DayOfWeek() const {
    // 1 January of year 1 was a Monday.
    return static_cast<platform::DayOfWeek>((ticks_ / TicksPerDay + 1) % 7);
}

// The days before the month plus the day itself: 1 March 2024 is 60 + 1 = 61.
int DateTime::DayOfYear() const {
    const Fields f = DateFields();
    return DaysToMonth[IsLeapYear(f.year) ? 1 : 0][f.month - 1] + f.day;
}

DateTime DateTime::Date() const {
    DateTime result;
    result.ticks_ = ticks_ - ticks_ % TicksPerDay;
    return result;
}

TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(ticks_ % TicksPerDay);
}

// This and the following Add methods build a TimeSpan and leave the range check to operator+, so
// they saturate alike.
DateTime DateTime::AddTicks(std::int64_t ticks) const {
    return *this + TimeSpan(ticks);
}
DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return *this + TimeSpan::FromMilliseconds(milliseconds);
}
DateTime DateTime::AddSeconds(double seconds) const {
    return *this + TimeSpan::FromSeconds(seconds);
}
DateTime DateTime::AddMinutes(double minutes) const {
    return *this + TimeSpan::FromMinutes(minutes);
}
DateTime DateTime::AddHours(double hours) const {
    return *this + TimeSpan::FromHours(hours);
}
DateTime DateTime::AddDays(double days) const {
    return *this + TimeSpan::FromDays(days);
}

DateTime DateTime::AddMonths(int months) const {
    const Fields f = DateFields();
    // Counts months from year 0, in 64 bits so that a large argument cannot overflow. January 2024
    // is 24288; one month later, 24289 splits into year 2024 and remainder 1, which is February.
    // Index 12 is January of year 1, the lowest month allowed.
    const std::int64_t index = std::int64_t{f.year} * 12 + (f.month - 1) + months;
    if (index < 12) return MinValue();
    if (index > std::int64_t{9999} * 12 + 11) return MaxValue();
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    // 31 January 2024 plus one month lands on 29 February. The shortened day is not remembered, so
    // going back a month gives 29 January.
    const int day = std::min(f.day, DaysInMonth(year, month));
    DateTime result;
    result.ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + ticks_ % TicksPerDay;
    return result;
}

DateTime DateTime::AddYears(int years) const {
    // Bounded so that the month count cannot overflow; anything past the range saturates anyway.
    const int bounded = std::max(-10'000, std::min(10'000, years));
    // Going through AddMonths also clamps the day: 29 February plus one year is 28 February.
    return AddMonths(bounded * 12);
}

// Both tick counts lie in 0..MaxTicks, so the difference fits in 64 bits and is negative when a is
// the earlier moment.
TimeSpan operator-(DateTime a, DateTime b) {
    return TimeSpan(a.ticks_ - b.ticks_);
}

DateTime operator+(DateTime a, TimeSpan b) {
    // Both operands lie within ±2^62, so the sum cannot overflow before it is clamped.
    const std::int64_t span = std::max(-DateTime::MaxTicks, std::min(DateTime::MaxTicks, b.Ticks()));
    DateTime result;
    // Results before year 1 become MinValue and results past 9999 become MaxValue, so a caller
    // cannot tell saturation from an exact hit.
    result.ticks_ = std::max<std::int64_t>(0, std::min(DateTime::MaxTicks, a.ticks_ + span));
    return result;
}

DateTime operator-(DateTime a, TimeSpan b) {
    return a + (-b);
}

std::string DateTime::ToString() const {
    return *TryFormat(GeneralPattern);
}

std::optional<std::string> DateTime::TryFormat(std::string_view format) const {
    const Fields f = DateFields();
    const Moment m{f.year,
                   f.month,
                   f.day,
                   Hour(),
                   Minute(),
                   Second(),
                   ticks_ % TimeSpan::TicksPerSecond,
                   static_cast<int>(DayOfWeek())};
    // An empty format means the general form.
    if (format.empty()) return FormatCustom(m, GeneralPattern);
    // Covers any single character, not just letters, so a custom specifier on its own must be
    // written with a percent sign, as in "%d".
    if (format.size() == 1) {
        for (const auto& standard : StandardPatterns)
            if (standard.letter == format[0]) return FormatCustom(m, standard.pattern);
        return std::nullopt;  // one letter is always a standard format
    }
    return FormatCustom(m, format);
}

std::string DateTime::ToString(std::string_view format) const {
    // A bad format still yields readable text, in the general form, at the cost of one log line
    // per call.
    if (auto text = TryFormat(format)) return *text;
    Log::Error("DateTime format \"" + std::string(format) + "\" is not valid");
    return ToString();
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    // "dd/MM/yyyy" then, optionally, " HH:mm:ss"; nothing else.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    // The fixed positions can be read without further checks because the length is already known
    // to be 10 or 19.
    if (text[2] != '/' || text[5] != '/') return std::nullopt;
    const auto day = ReadDigits(text, 0, 2);
    const auto month = ReadDigits(text, 3, 2);
    const auto year = ReadDigits(text, 6, 4);
    if (!day || !month || !year) return std::nullopt;
    // TryCreate makes the final decision, so well-shaped text with an impossible date, such as
    // 31/02/2024, also gives nothing.
    if (text.size() == 10) return TryCreate(*year, *month, *day);
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    const auto hour = ReadDigits(text, 11, 2);
    const auto minute = ReadDigits(text, 14, 2);
    const auto second = ReadDigits(text, 17, 2);
    if (!hour || !minute || !second) return std::nullopt;
    return TryCreate(*year, *month, *day, *hour, *minute, *second);
}

}  // namespace platform
