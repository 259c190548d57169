/*
 * Checks calendar moments, durations and a movable clock, the first two held as whole ticks of 100
 * ns. Moments are built from fields or ticks, read back, shifted by durations and turned into
 * text; results beyond the range stop at its nearest end instead of wrapping. Formatting has a
 * strict form that reports failure and a lenient one that logs and falls back to the default text.
 * The clock tests add an offset to a replaceable source, and since both are global, their fixture
 * puts them back after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/core/TimeSpan.h"

namespace platform {

// Readable failure messages (internal linkage: other test files may print these types too).
static void PrintTo(const DateTime& moment, std::ostream* os) {
    *os << moment.ToString("yyyy-MM-dd HH:mm:ss.fffffff");
}
// The test library finds these printers by argument-dependent lookup, so they must stay in the
// namespace of the types. Inside the unnamed namespace below they would not be found.
static void PrintTo(const TimeSpan& span, std::ostream* os) {
    *os << span.ToString();
}

namespace {

constexpr std::int64_t Second = TimeSpan::TicksPerSecond;

TEST(DateTime, FieldsOfKnownDays) {
    struct Known {
        DateTime moment;
        int year, month, day, hour, minute, second, millisecond;
        DayOfWeek weekday;
        int dayOfYear;
    };
    // Rows sit where calendar code tends to slip. 1900 is no leap year, so 1 March is day 31 + 28
    // + 1 = 60, while in 2000 day 60 is 29 February. 31 December 2024 is day 366. The largest
    // moment still reads 999 milliseconds, since the remaining ticks are cut off, not rounded up.
    const Known cases[] = {
        {DateTime(1, 1, 1), 1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1},
        {DateTime(1900, 3, 1), 1900, 3, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 60},
        {DateTime(2000, 2, 29, 23, 59, 59, 999), 2000, 2, 29, 23, 59, 59, 999, DayOfWeek::Tuesday, 60},
        {DateTime(2023, 12, 25), 2023, 12, 25, 0, 0, 0, 0, DayOfWeek::Monday, 359},
        {DateTime(2024, 2, 29, 12, 30, 15, 250), 2024, 2, 29, 12, 30, 15, 250, DayOfWeek::Thursday, 60},
        {DateTime(2024, 12, 31), 2024, 12, 31, 0, 0, 0, 0, DayOfWeek::Tuesday, 366},
        {DateTime::MaxValue(), 9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365},
    };
    for (const Known& k : cases) {
        // Names the row in each failure, which the bare field comparisons would not do.
        SCOPED_TRACE(k.moment.ToString());
        EXPECT_EQ(k.moment.Year(), k.year);
        EXPECT_EQ(k.moment.Month(), k.month);
        EXPECT_EQ(k.moment.Day(), k.day);
        EXPECT_EQ(k.moment.Hour(), k.hour);
        EXPECT_EQ(k.moment.Minute(), k.minute);
        EXPECT_EQ(k.moment.Second(), k.second);
        EXPECT_EQ(k.moment.Millisecond(), k.millisecond);
        EXPECT_EQ(k.moment.DayOfWeek(), k.weekday);
        EXPECT_EQ(k.moment.DayOfYear(), k.dayOfYear);
    }
    // 1970-01-01 is 719,162 days after 0001-01-01.
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 719'162 * TimeSpan::TicksPerDay);
    // The largest moment is the last tick of 9999, not the start of its last second.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime::MaxTicks);
}

// Walks the calendar in order with its own running day count, so the tick value is checked against
// something other than the conversion under test.
TEST(DateTime, EveryDayOfTheCalendarRoundTrips) {
    std::int64_t expectedDays = 0;
    int failures = 0;
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DateTime::DaysInMonth(year, month); ++day) {
                const DateTime moment(year, month, day);
                if (moment.Ticks() != expectedDays * TimeSpan::TicksPerDay || moment.Year() != year ||
                    moment.Month() != month || moment.Day() != day) {
                    // Prints the first four failures and goes on counting, so a systematic error
                    // doesn't flood the output with millions of lines.
                    if (++failures < 5) ADD_FAILURE() << year << "-" << month << "-" << day;
                }
                // Goes up once per date, so a skipped or repeated day would shift every later
                // comparison.
                ++expectedDays;
            }
        }
    }
    EXPECT_EQ(failures, 0);
    // 9999 years of 365 days give 3,649,635, and 2,424 leap days (2,499 - 99 + 24) bring it to
    // 3,652,059.
    EXPECT_EQ(expectedDays, 3'652'059);
}

TEST(DateTime, CalendarRules) {
    // Years divisible by 100 are leap years only when divisible by 400: 2000 is one, 1900 is not.
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
    // A month or year out of range gives 0 days instead of throwing, so callers can use the result
    // as a range check.
    EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(DateTime::DaysInMonth(0, 1), 0);

    struct Fields {
        int year, month, day, hour, minute, second, millisecond;
    };
    // Each row breaks exactly one field, so a missing check on that field can't hide behind
    // another. Hour 24 and second 60 are refused too: there is no end-of-day midnight and no leap
    // second.
    const Fields invalid[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {2023, 13, 1, 0, 0, 0, 0},   {2023, 0, 1, 0, 0, 0, 0},
        {2023, 1, 0, 0, 0, 0, 0},  {2023, 4, 31, 0, 0, 0, 0},   {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {2023, 1, 1, 24, 0, 0, 0},   {2023, 1, 1, 0, 60, 0, 0},
        {2023, 1, 1, 0, 0, 60, 0}, {2023, 1, 1, 0, 0, 0, 1000}, {2023, 1, 1, -1, 0, 0, 0},
    };
    for (const Fields& f : invalid) {
        // The two ways in must agree on what is valid: TryCreate gives an empty result where the
        // constructor throws.
        EXPECT_FALSE(DateTime::TryCreate(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond));
        EXPECT_THROW(DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond),
                     std::out_of_range);
    }
    // The explicit type picks the constructor that takes ticks. Valid ticks run from 0 to
    // MaxTicks, both included.
    EXPECT_THROW(DateTime(std::int64_t{-1}), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
}

TEST(DateTime, SaveTextIsTheEnGbGeneralForm) {
    EXPECT_EQ(DateTime(2023, 12, 25).ToString(), "25/12/2023 00:00:00");
    // The 999 milliseconds are dropped, not rounded, so the seconds stay at 03.
    EXPECT_EQ(DateTime(2024, 2, 9, 7, 5, 3, 999).ToString(), "09/02/2024 07:05:03");
    EXPECT_EQ(DateTime::MinValue().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "31/12/9999 23:59:59");

    // A date without a time is accepted and means midnight.
    const std::pair<std::string_view, DateTime> accepted[] = {
        {"25/12/2023 00:00:00", DateTime(2023, 12, 25)},
        {"29/02/2024 13:45:01", DateTime(2024, 2, 29, 13, 45, 1)},
        {"01/01/0001 00:00:00", DateTime::MinValue()},
        {"31/12/9999 23:59:59", DateTime(9999, 12, 31, 23, 59, 59)},
        {"25/12/2023", DateTime(2023, 12, 25)},
    };
    for (const auto& [text, moment] : accepted) EXPECT_EQ(DateTime::TryParse(text), moment) << text;

    // Parsing has to use up the whole text with fixed widths and separators, so a stray blank, a
    // one-digit field or a missing seconds part is refused. Signs are refused even where they keep
    // the width, as in +5. The entry with an embedded zero byte passes its length of 19, since a
    // plain C string would end at that byte. Non-ASCII bytes in place of the day are refused as
    // well.
    const std::string_view rejected[] = {
        "",
        "25/12/2023 ",
        "25/12/2023 00:00:00x",
        " 25/12/2023 00:00:00",
        "32/12/2023 00:00:00",
        "30/02/2024 00:00:00",
        "29/02/2023 00:00:00",
        "25/13/2023 00:00:00",
        "00/12/2023 00:00:00",
        "25/12/0000 00:00:00",
        "25/12/2023 24:00:00",
        "25/12/2023 23:60:00",
        "25/12/2023 23:59:60",
        "2023-12-25 00:00:00",
        "1/2/2023 00:00:00",
        "25/12/2023 0:00:00",
        "25/12/2023T00:00:00",
        "25/12/2023 00:00",
        "+5/12/2023",
        "-1/12/2023 00:00:00",
        "25.12.2023 00:00:00",
        std::string_view("25/12/2023 00:0\0:00", 19),
        "\xD9\xA2\xD9\xA5/12/2023 00:00:00",
    };
    for (std::string_view text : rejected) EXPECT_FALSE(DateTime::TryParse(text)) << text;
}

TEST(DateTime, TextRoundTripsToTheSecond) {
    // A fixed seed makes the sequence the same on each run; the unsigned multiplication below
    // wraps by design.
    std::uint64_t state = 1;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The remainder keeps the ticks from 0 to just below MaxTicks, so the constructor can't
        // throw.
        const DateTime moment(
            static_cast<std::int64_t>(state % static_cast<std::uint64_t>(DateTime::MaxTicks)));
        const auto parsed = DateTime::TryParse(moment.ToString());
        // An assertion, because the next line reads the parsed value and must not run without one.
        ASSERT_TRUE(parsed) << moment.ToString();
        // The text stops at whole seconds, so the expected value is the moment with its fraction
        // of a second removed.
        EXPECT_EQ(parsed->Ticks(), moment.Ticks() - moment.Ticks() % Second);
    }
}

TEST(DateTime, Arithmetic) {
    const DateTime noon(2023, 12, 25, 12, 0, 0);
    // 0.29 has no exact binary form, yet the result must be 2,900,000 ticks and not one fewer.
    EXPECT_EQ(noon.AddSeconds(0.29).Ticks() - noon.Ticks(), 2'900'000);
    EXPECT_EQ(noon.AddSeconds(-90), DateTime(2023, 12, 25, 11, 58, 30));
    EXPECT_EQ(noon.AddMinutes(1.5), DateTime(2023, 12, 25, 12, 1, 30));
    EXPECT_EQ(noon.AddHours(-13), DateTime(2023, 12, 24, 23, 0, 0));
    EXPECT_EQ(noon.AddDays(1.5), DateTime(2023, 12, 27));
    EXPECT_EQ(noon.AddDays(7), DateTime(2024, 1, 1, 12, 0, 0));
    EXPECT_EQ(noon.AddMilliseconds(250).Millisecond(), 250);
    EXPECT_EQ(noon.Date(), DateTime(2023, 12, 25));
    EXPECT_EQ(noon.TimeOfDay(), TimeSpan(12, 0, 0));
    EXPECT_EQ(noon - DateTime(2023, 12, 24), TimeSpan(1, 12, 0, 0));
    EXPECT_EQ(DateTime(2023, 12, 24) - noon, -TimeSpan(1, 12, 0, 0));
    EXPECT_EQ(noon + TimeSpan(0, 30, 0), DateTime(2023, 12, 25, 12, 30, 0));
    EXPECT_EQ(noon - TimeSpan(1, 0, 0, 0), DateTime(2023, 12, 24, 12, 0, 0));
    EXPECT_LT(noon, noon.AddTicks(1));
    EXPECT_GT(noon, DateTime::MinValue());
    EXPECT_NE(noon, noon.Date());

    // When the target month is shorter, the day is pulled back to its last day: 31 January becomes
    // 29 February in 2024 and 28 February in 2023, with the time of day kept. Adding a year to 29
    // February follows the same rule.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 1, 31, 8, 0, 0).AddMonths(1), DateTime(2023, 2, 28, 8, 0, 0));
    EXPECT_EQ(DateTime(2023, 3, 15).AddMonths(-15), DateTime(2021, 12, 15));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));

    // Past either end the moment sticks to the end rather than failing.
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    // The largest duration has far more ticks than the calendar, so even starting from the first
    // moment it runs past the end.
    EXPECT_EQ(DateTime::MinValue() + TimeSpan::MaxValue(), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue() - TimeSpan::MaxValue(), DateTime::MinValue());
    // The smallest duration has no positive counterpart in 64 bits, so turning this into an
    // addition of its negation has to saturate.
    EXPECT_EQ(noon - TimeSpan::MinValue(), DateTime::MaxValue());
    EXPECT_EQ(noon.AddSeconds(std::numeric_limits<double>::infinity()), DateTime::MaxValue());
    // NaN adds nothing, while infinity above goes to the end of the range.
    EXPECT_EQ(noon.AddSeconds(std::nan("")), noon);
    EXPECT_EQ(noon.AddMonths(std::numeric_limits<int>::max()), DateTime::MaxValue());
    EXPECT_EQ(noon.AddYears(std::numeric_limits<int>::min()), DateTime::MinValue());
}

TEST(DateTime, CustomAndStandardFormats) {
    // The fraction is 120 ms plus 3,456 ticks, or 0.1203456 s, so all seven digits matter and the
    // fourth is a 3.
    const DateTime m = DateTime(2023, 12, 25, 15, 4, 5, 120).AddTicks(3456);
    // One-digit fields and a one-digit year show where padding is applied.
    const DateTime early(5, 1, 2, 3, 4, 5);
    // A lone letter selects a standard format, so "d" is the whole date, and "%d" is needed for
    // the day number alone. F leaves out trailing zeros and also the dot before it when nothing
    // remains, so "ss.FFF" at a whole second gives 05, while "ss.fff" gives 05.000. Quoted or
    // escaped text is copied as it stands, multi-byte characters included.
    const std::tuple<DateTime, std::string_view, std::string_view> cases[] = {
        {m, "dd/MM/yyyy HH:mm:ss", "25/12/2023 15:04:05"},
        {m, "d/M/yy", "25/12/23"},
        {m, "dddd, d MMMM yyyy", "Monday, 25 December 2023"},
        {m, "ddd d MMM", "Mon 25 Dec"},
        {m, "hh:mm tt", "03:04 PM"},
        {m, "h t", "3 P"},
        {early, "hh tt", "03 AM"},
        {DateTime(2023, 1, 1), "hh:mm tt", "12:00 AM"},
        {m, "HH:mm:ss.fff", "15:04:05.120"},
        {m, "fffffff FFFFFFF ss.FF", "1203456 1203456 05.12"},
        {early, "ss.FFF|ss.fff", "05|05.000"},
        {m, "yyyy-MM-dd'T'HH:mm:ss", "2023-12-25T15:04:05"},
        {m, "'Day' d \"of\" M", "Day 25 of 12"},
        {m, "\\d\\a\\y d", "day 25"},
        {m, "%d", "25"},
        {m, "%y", "23"},
        {early, "%y|yy|yyy|yyyy|yyyyy", "5|05|005|0005|00005"},
        {m, "d\xC2\xB0 \\\xC2\xB0", "25\xC2\xB0 \xC2\xB0"},
        {m, "d", "25/12/2023"},
        {m, "D", "25 December 2023"},
        {m, "g", "25/12/2023 15:04"},
        {m, "G", "25/12/2023 15:04:05"},
        {m, "t", "15:04"},
        {m, "T", "15:04:05"},
        {m, "s", "2023-12-25T15:04:05"},
        {m, "u", "2023-12-25 15:04:05Z"},
        {m, "o", "2023-12-25T15:04:05.1203456Z"},
        {m, "r", "Mon, 25 Dec 2023 15:04:05 GMT"},
        {m, "M", "25 December"},
        {m, "y", "December 2023"},
        {m, "", "25/12/2023 15:04:05"},
    };
    for (const auto& [moment, format, expected] : cases)
        EXPECT_EQ(moment.ToString(format), expected) << format;

    // Refused are more than seven fraction digits, an unclosed quote, a trailing backslash, a %
    // without a letter to apply to, and an unknown single letter.
    for (std::string_view bad : {"ffffffff", "'open", "HH\\", "%", "%%", "q", "HH'"})
        EXPECT_FALSE(m.TryFormat(bad)) << bad;
    LogCapture log;
    // ToString can't report failure, so it falls back to the default form and logs the offending
    // format in quotes.
    EXPECT_EQ(m.ToString("q"), "25/12/2023 15:04:05");
    EXPECT_TRUE(log.Contains("\"q\""));
}

TEST(TimeSpan, ComponentsAndTotals) {
    // Arguments run from days down to milliseconds; the three-argument form used below starts at
    // hours.
    const TimeSpan span(1, 2, 3, 4, 5);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 5);
    // The sign applies to each component, so -1 day 2 hours reads as -1 and -2, not as -2 days and
    // 22 hours.
    const TimeSpan back = -span;
    EXPECT_EQ(back.Days(), -1);
    EXPECT_EQ(back.Hours(), -2);
    EXPECT_EQ(back.Minutes(), -3);
    EXPECT_EQ(back.Seconds(), -4);
    EXPECT_EQ(back.Milliseconds(), -5);
    EXPECT_EQ(back.Duration(), span);
    // Fields may exceed their usual range and carry over: 25 h 61 min 61 s is 1 day, 2 h, 2 min
    // and 1 s.
    EXPECT_EQ(TimeSpan(25, 61, 61).Days(), 1);
    EXPECT_EQ(TimeSpan(25, 61, 61).Hours(), 2);

    // Totals give the whole length in one unit, unlike the components above: 1 day 12 hours has 12
    // as Hours but 1.5 as TotalDays.
    EXPECT_DOUBLE_EQ(TimeSpan(1, 12, 0, 0).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMilliseconds(1500).TotalSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(0.5).TotalMinutes(), 30);
    EXPECT_DOUBLE_EQ(TimeSpan::FromDays(2).TotalMilliseconds(), 172'800'000);
    // Dividing by a duration gives a plain ratio, while dividing by a number, as below, gives a
    // duration.
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(90) / TimeSpan::FromSeconds(60), 1.5);
    EXPECT_EQ(TimeSpan::FromSeconds(10) * 1.5, TimeSpan::FromSeconds(15));
    EXPECT_EQ(TimeSpan::FromSeconds(10) / 4, TimeSpan::FromSeconds(2.5));
}

TEST(TimeSpan, FractionsRoundToTheNearestTickAndExtremesSaturate) {
    // A float time of 12.29 s is 12.2899999618... s: it must still read 29 hundredths.
    EXPECT_EQ(TimeSpan::FromSeconds(12.29f).Ticks(), 122'900'000);
    EXPECT_EQ(TimeSpan::FromSeconds(0.29).Ticks(), 2'900'000);
    EXPECT_EQ(TimeSpan::FromSeconds(1e-8).Ticks(), 0);
    // 5e-8 s is exactly the half-tick boundary, and halves round away from zero on both sides.
    EXPECT_EQ(TimeSpan::FromSeconds(5e-8).Ticks(), 1);
    EXPECT_EQ(TimeSpan::FromSeconds(-5e-8).Ticks(), -1);
    // NaN has no nearest tick, so it becomes zero instead of going through an undefined conversion
    // to an integer.
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
    EXPECT_EQ(TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromDays(-1e300), TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
    // The smallest value is one tick further from zero than the largest, so negating it has to
    // saturate.
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    // About 2.1 billion days is far above the limit of 10,675,199 days, so the product would
    // overflow 64-bit ticks.
    EXPECT_EQ(TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0), TimeSpan::MaxValue());
    // Division by zero doesn't throw: the quotient is infinite and ends at the largest duration.
    EXPECT_EQ(TimeSpan::FromSeconds(1) / 0.0, TimeSpan::MaxValue());
}

TEST(TimeSpan, TextForms) {
    // The constant form shows days and the seven-digit fraction only when they aren't zero; "g"
    // shortens the fraction and "G" writes everything out. Custom formats leave out the sign, so
    // minus 75.5 s gives 01:15, and a caller who needs it must add it. Unlike in dates, the
    // separator before F is an escaped literal and stays, as in "05.".
    const std::tuple<TimeSpan, std::string_view, std::string_view> cases[] = {
        {TimeSpan::Zero(), "", "00:00:00"},
        {TimeSpan(1, 15, 30), "", "01:15:30"},
        {TimeSpan::FromSeconds(75.5), "c", "00:01:15.5000000"},
        {-TimeSpan(1, 2, 0, 0), "c", "-1.02:00:00"},
        {TimeSpan(10, 0, 0, 0), "T", "10.00:00:00"},
        {TimeSpan::MaxValue(), "c", "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue(), "c", "-10675199.02:48:05.4775808"},
        {TimeSpan(0, 1, 2, 3, 400), "g", "1:02:03.4"},
        {TimeSpan(0, 1, 2, 3, 400), "G", "0:01:02:03.4000000"},
        {-TimeSpan::FromSeconds(75.5), "g", "-0:01:15.5"},
        {TimeSpan(3, 1, 2, 3), "g", "3:1:02:03"},
        // Custom formats: components of the absolute length, literals quoted or escaped.
        {TimeSpan::FromSeconds(75.5), "mm\\:ss\\:ff", "01:15:50"},
        {TimeSpan::FromSeconds(0.29), "mm\\:ss\\:ff", "00:00:29"},
        {-TimeSpan::FromSeconds(75.5), "mm\\:ss", "01:15"},
        {TimeSpan::FromSeconds(75.5), "%m", "1"},
        {TimeSpan(2, 3, 4, 0), "d\\.hh\\:mm\\|dd\\|dddddddd", "2.03:04|02|00000002"},
        {TimeSpan(3, 4, 0), "h\\:mm", "3:04"},
        {TimeSpan::FromSeconds(5), "ss\\.FFF", "05."},
        {TimeSpan::FromSeconds(5.25), "ss\\.FFF\\|ss\\.fff\\|fffffff", "05.25|05.250|2500000"},
        {TimeSpan::FromSeconds(75.5), "'Time: 'mm\\:ss", "Time: 01:15"},
        {TimeSpan::FromSeconds(75.5), "\"x\"s", "x15"},
    };
    for (const auto& [span, format, expected] : cases) EXPECT_EQ(span.ToString(format), expected) << format;

    const TimeSpan span = TimeSpan::FromSeconds(75.5);
    // Separators must be quoted or escaped here, so "mm:ss" is refused although the same text
    // works for dates. Repeats are limited as well: two for hours and minutes, eight for days,
    // seven for fractions.
    for (std::string_view bad : {"mm:ss", "hhh", "mmm", "ddddddddd", "fffffffff", "FFFFFFFF", "'open", "ss\\",
                                 "%", "%%", "q", "x", "m ", "y"})
        EXPECT_FALSE(span.TryFormat(bad)) << bad;
    LogCapture log;
    // The fallback is the constant form, so a wrong format still shows the full duration with its
    // fraction.
    EXPECT_EQ(span.ToString("mm:ss"), "00:01:15.5000000");
    EXPECT_TRUE(log.Contains("\"mm:ss\""));
}

// Clock state is global: every test leaves it as it found it.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The source reads the field at the time of the call, so a test moves the clock by
        // assigning to sourceNow.
        Clock::SetSource([this] { return sourceNow; });
    }
    void TearDown() override {
        // The installed source captures this fixture and would dangle once it is destroyed.
        Clock::ResetSource();
        Clock::ResetOffset();
    }
    DateTime sourceNow = DateTime(2023, 12, 25, 8, 0, 0);
};

TEST_F(ClockTest, NowIsTheSourcePlusTheOffset) {
    EXPECT_EQ(Clock::UtcNow(), sourceNow);
    Clock::Advance(86'400);
    EXPECT_EQ(Clock::UtcNow(), DateTime(2023, 12, 26, 8, 0, 0));
    // Advances add up instead of replacing each other: one day forward and 90.5 s back leave an
    // offset of 86,309.5 s.
    Clock::Advance(-90.5);
    EXPECT_EQ(Clock::UtcNow(), DateTime(2023, 12, 26, 7, 58, 29, 500));
    EXPECT_DOUBLE_EQ(Clock::OffsetSeconds(), 86'400 - 90.5);

    // The offset rides on the source: the source moving moves now with it.
    sourceNow = sourceNow.AddSeconds(10);
    EXPECT_EQ(Clock::UtcNow(), DateTime(2023, 12, 26, 7, 58, 39, 500));

    // SetNow works by changing the offset, which is why resetting the offset below brings back the
    // source's time.
    Clock::SetNow(DateTime(2030, 1, 1));
    EXPECT_EQ(Clock::UtcNow(), DateTime(2030, 1, 1));
    Clock::ResetOffset();
    EXPECT_EQ(Clock::OffsetSeconds(), 0);
    EXPECT_EQ(Clock::UtcNow(), sourceNow);

    // Going back past the first moment stops there.
    Clock::Advance(-1e12);
    // 1e12 seconds is about 31,700 years, more than the calendar holds.
    EXPECT_EQ(Clock::UtcNow(), DateTime::MinValue());
}

TEST_F(ClockTest, ResetSourceReturnsToTheSystemClock) {
    // Removes the source installed by SetUp, so the readings below come from the real clock.
    Clock::ResetSource();
    const auto system = std::chrono::system_clock::now().time_since_epoch();
    const double unixSeconds = std::chrono::duration<double>(system).count();
    const double clockSeconds = (Clock::UtcNow() - DateTime(1970, 1, 1)).TotalSeconds();
    // The two clocks are read one after the other, so the 5 s leave room for a slow machine.
    EXPECT_NEAR(clockSeconds, unixSeconds, 5.0);
    EXPECT_NEAR((Clock::SystemUtcNow() - Clock::UtcNow()).TotalSeconds(), 0, 5.0);

    Clock::Advance(3600);
    // SystemUtcNow takes no part in the offset, so the difference is the advance itself.
    EXPECT_NEAR((Clock::UtcNow() - Clock::SystemUtcNow()).TotalSeconds(), 3600, 5.0);
}

}  // namespace
}  // namespace platform
