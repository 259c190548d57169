/*
 * Checks the text that Format and its relatives produce, mostly through tables whose rows pair a
 * finished string with the text expected. Rows call the formatter while the table is being built,
 * and ExpectAll then compares them one by one. Tests of bad input put a LogCapture around the
 * call, because a failure shows both in the returned text and in the log. The randomised tests
 * draw from SplitMix with fixed seeds, so a failing input comes up again on the next run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Each case formats at construction, so a table can mix argument types freely.
struct Case {
    // Owns its text because Format returns a temporary, while expected only views a string
    // literal, which lives as long as the program. A row must not point expected at a temporary
    // string.
    std::string actual;
    std::string_view expected;
};

// Every Format call in the braces has already run when this loop starts, so log output from a row
// can't be tied to its comparison. EXPECT_EQ carries on after a mismatch, and a failure reports
// this line, so find the row by the printed strings.
void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Format prints this as the infinity sign, bytes E2 88 9E in UTF-8, while FormatInvariant spells
// it "Infinity". The expected strings below depend on which of the two is called.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Advances the caller's state by a fixed step and scrambles a copy of it, so the sequence depends
// on the seed alone. The unsigned arithmetic wraps modulo 2^64 by definition, which the
// multiplications rely on.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Quiet logging for tests that provoke many errors.
class MutedLog {
public:
    MutedLog() { Log::SetEchoToStderr(false); }
    // Sets the echo to true instead of restoring an earlier setting, so the guard expects the echo
    // to be on when it is created and must not be nested.
    ~MutedLog() { Log::SetEchoToStderr(true); }
};

// Halves round away from zero, so 1234.5 under N0 gives 1,235, and -0.001 under N2 rounds to zero
// and loses its minus sign. Durations are cut, not rounded: 75.999 seconds under ff ends in 99 and
// does not carry into the next second.
TEST(Format, TheGameTextsComeOutExactly) {
    // Doubled braces stand for one literal brace, which is how the JSON-like rows mix with items.
    // In the duration rows the C++ literal "\\:" reaches Format as a backslash and a colon, and
    // the backslash makes the colon plain text. The float 12.345f holds a value slightly above
    // 12.345, so F2 gives 12.35.
    ExpectAll({
        {Format("{0:N0}", 12000), "12,000"},
        {Format("{0:N0}%", 4.4), "4%"},
        {Format("{0:N0}m", 1234.5), "1,235m"},
        {Format("{0:N2} KM", 13.0), "13.00 KM"},
        {Format("{0:N2} KM", 1234567.891), "1,234,567.89 KM"},
        {Format("{0:N2} KM", -0.001), "0.00 KM"},
        {Format("{0:N0} KM", 13.0f), "13 KM"},
        {Format("{0:D2}", 5), "05"},
        {Format("{0:D2}", 59), "59"},
        {Format("{0:F2}/{1:N0}", 12.345f, 35000), "12.35/35,000"},
        {Format("{0:00}:{1:00}:{2:00}", 1, 2, 3), "01:02:03"},
        {Format("{0:00}:{1:00}:{2:00}", 0, 59, 7), "00:59:07"},
        {Format("{{\"x\": {0},\"y\": {1},\"z\": {2}}}", 1.5f, -2.25f, 0.0f),
         "{\"x\": 1.5,\"y\": -2.25,\"z\": 0}"},
        {Format("{{\"x\": {0},\"y\": {1},\"z\": {2}}}", 12.3457, -0.0001, 100.0),
         "{\"x\": 12.3457,\"y\": -0.0001,\"z\": 100}"},
        {Format("{{\"x\": {0},\"y\": {1},\"z\": {2}}}", -100, -100, -100),
         "{\"x\": -100,\"y\": -100,\"z\": -100}"},
        {Format("{0:mm\\:ss\\:ff}", TimeSpan::FromSeconds(75.5)), "01:15:50"},
        {Format("{0:mm\\:ss\\:ff}", TimeSpan::FromSeconds(75.999)), "01:15:99"},
        {Format("{0:N1} / {1:N1} <size=50%>km", 12.345, 50), "12.3 / 50.0 <size=50%>km"},
        {Format("<color=#{0}>{1:N0}<size=50%>m", "FF7500", 42.5), "<color=#FF7500>43<size=50%>m"},
        {Format("{0:N0}<color=#aaaaaa> <size=75%>mph", 87.6f), "88<color=#aaaaaa> <size=75%>mph"},
        {Format("<sprite name=\"coin\"> {0:N0}", 1500), "<sprite name=\"coin\"> 1,500"},
        {Format("Target : {0}<size=50%>m", 150.5f), "Target : 150.5<size=50%>m"},
        {Format("{0}/{1}", 3, 26), "3/26"},
        {Format("Rim ID couldn't be found {0}", "Rim12"), "Rim ID couldn't be found Rim12"},
        {Format("{0}", DateTime(2023, 12, 25)), "25/12/2023 00:00:00"},
        {Format("{0}%", 75.0f), "75%"},
        // Negative, huge, tiny and non-finite values in the same texts.
        {Format("{0:N2} KM", -1234.5), "-1,234.50 KM"},
        {Format("{0:N0} KM", 1e21), "1,000,000,000,000,000,000,000 KM"},
        {Format("{0:N2} KM", 1e-9), "0.00 KM"},
        {Format("{0:N0}", std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808"},
        {Format("{0:N2} KM", NaN), "NaN KM"},
        {Format("{0:N0}m {1:N0}m", Inf, -Inf), "\xE2\x88\x9Em -\xE2\x88\x9Em"},
    });
}

// Rounding looks at the stored binary value, not the decimal in the source. 0.125 is exact, so it
// is a true tie and gives 0.13, while 2.675 is stored slightly below and gives 2.67. The digit
// count of D leaves out the sign, so -42 under D5 is -00042. X uses the width of the argument's
// own type: -1 is FF as an int8_t and FFFFFFFF as an int.
TEST(Format, StandardNumericFormats) {
    // The pound sign rows are split into adjacent literals on purpose. A hex escape takes in every
    // hex digit that follows, so "\xA3" directly followed by "1" would be read as one longer
    // escape.
    ExpectAll({
        // N and F round half away from zero on the exact binary value.
        {Format("{0:N}", 1234.5678), "1,234.57"},
        {Format("{0:N0}", 1234.5678), "1,235"},
        {Format("{0:N3}", -1234.5678), "-1,234.568"},
        {Format("{0:N2}", 0.125), "0.13"},
        {Format("{0:N2}", 2.675), "2.67"},
        {Format("{0:F2}", 1.005), "1.00"},
        {Format("{0:F0} {1:F0} {2:F0} {3:F0}", 0.5, 1.5, 2.5, -2.5), "1 2 3 -3"},
        {Format("{0:F2} {1:F2} {2:F2}", -0.004, -0.005, -0.0), "0.00 -0.01 0.00"},
        {Format("{0:F10}", 1e-7), "0.0000001000"},
        {Format("{0:N2}", 1e-7), "0.00"},
        {Format("{0:n1}", 999.96), "1,000.0"},
        {Format("{0:F}", 7), "7.00"},
        {Format("{0:N0}", 999999999999999999LL), "999,999,999,999,999,999"},
        // D, X and B are for integers.
        {Format("{0:D8} {1:D5} {2:D} {3:d3}", 12345, -42, 0, 7u), "00012345 -00042 0 007"},
        {Format("{0:X} {1:x4} {2:X} {3:X}", 255, 255, -1, static_cast<std::int8_t>(-1)),
         "FF 00ff FFFFFFFF FF"},
        {Format("{0:X}", std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
        {Format("{0:B8}", 5), "00000101"},
        // E, G and P.
        {Format("{0:E}", 12345.6789), "1.234568E+004"},
        {Format("{0:e4}", 12345.6789), "1.2346e+004"},
        {Format("{0:E2} {1:E1}", 0.0, -1e-10), "0.00E+000 -1.0E-010"},
        {Format("{0:E0}", 15), "2E+001"},
        {Format("{0:G} {0:G7}", 12345.6789), "12345.6789 12345.68"},
        {Format("{0:G7}", 123456789), "1.234568E+08"},
        {Format("{0:g3}", 0.000012345), "1.23e-05"},
        {Format("{0:G} {1:G}", 0.0001, 0.00001), "0.0001 1E-05"},
        {Format("{0:R}", 0.1 + 0.2), "0.30000000000000004"},
        {Format("{0:P}", 0.125), "12.50%"},
        {Format("{0:P0} {1:P1} {2:P}", 0.5, -0.1234, 12.3456), "50% -12.3% 1,234.56%"},
        {Format("{0:C} {1:C0}", 1234.5, -5),
         "\xC2\xA3"
         "1,234.50 -\xC2\xA3"
         "5"},
    });
}

// The smallest int64 has a magnitude that int64 can't hold, so its digits can't come from simply
// negating it, and the largest uint64 would lose digits if it passed through a double. 5e-324
// prints as 4.941E-324 under E3 because that format shows digits of the exact value, while the
// default text needs only the 5 to read back. Infinity under D2 prints its symbol, although D2
// rejects a finite double such as 1.5.
TEST(Format, ExtremeValues) {
    constexpr double max = std::numeric_limits<double>::max();
    ExpectAll({
        {Format("{0:F0}", max),
         "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878"
         "17154045"
         "895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845"
         "51339"
         "4230458323690322294816580855933212334827479782620414472316873817718091929988125040402618412485836"
         "8"},
        {Format("{0:E3}", 5e-324), "4.941E-324"},
        {Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Format("{0:D20}", std::numeric_limits<std::int64_t>::min()), "-09223372036854775808"},
        {Format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Format("{0:#,##0}", std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615"},
        {Format("{0} {1} {2}", NaN, Inf, -Inf), "NaN \xE2\x88\x9E -\xE2\x88\x9E"},
        // Whatever the format, non-finite values print their symbol.
        {Format("{0:N2} {1:0.00} {2:D2}", NaN, -Inf, std::numeric_limits<float>::infinity()),
         "NaN -\xE2\x88\x9E \xE2\x88\x9E"},
    });
}

TEST(Format, DefaultTextIsTheShortestRoundTrip) {
    ExpectAll({
        {Format("{0}", 12.5), "12.5"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 0.1 + 0.2), "0.30000000000000004"},
        {Format("{0}", 1.0 / 3), "0.3333333333333333"},
        {Format("{0}", -60.0), "-60"},
        {Format("{0}", 0.0001), "0.0001"},
        {Format("{0}", 1e-5), "1E-05"},
        // Fixed notation up to 17 integer digits, then an exponent.
        {Format("{0}", 1e15), "1000000000000000"},
        {Format("{0}", 1e17), "1E+17"},
        {Format("{0}", 123456789012345680.0), "1.2345678901234568E+17"},
        {Format("{0}", std::numeric_limits<double>::max()), "1.7976931348623157E+308"},
        {Format("{0}", 5e-324), "5E-324"},
        {Format("{0}", -0.0), "0"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 1.0f / 3), "0.33333334"},
        {Format("{0}", 16777216.0f), "16777216"},
        {Format("{0} {1}", 1e8f, 1e9f), "100000000 1E+09"},
        {Format("{0}", std::numeric_limits<float>::max()), "3.4028235E+38"},
        {Format("{0}", 1e-5f), "1E-05"},
    });
}

// Commas just before the decimal point or the end of the digits each divide by 1000, so 123456789
// under "0,,"  gives 123 and 1500 under "0,.0" gives 1.5. A percent sign multiplies by 100 before
// rounding: 0.256 becomes 25.6 and then 26%. A # prints nothing for a missing digit, so zero under
// "#" is empty. In "#-##" the dash keeps its place among the digits, counted from the right,
// giving 123-45. An empty second section falls back to the first with a minus sign, so -5 under
// "0;;zero" is -5.
TEST(Format, CustomNumericFormats) {
    ExpectAll({
        {Format("{0:00} {1:00} {2:00}", 5, 123, -7), "05 123 -07"},
        {Format("{0:0.0} {1:0.0} {2:0}", 2.25, 2.35, 2.5), "2.3 2.4 3"},
        {Format("{0:#,##0} {1:#,##0} {2:0,000}", 1234567, 0, 5), "1,234,567 0 0,005"},
        {Format("{0:#,##0.00}", 1234567.891), "1,234,567.89"},
        {Format("{0:#.##} [{1:#}] {2:00.00}", 0.5, 0, 3.14159), ".5 [] 03.14"},
        {Format("{0:0,,}M {0:#,##0,,}M {1:0,.0}K", 123456789, 1500), "123M 123M 1.5K"},
        {Format("{0:#%} {1:0.0%}", 0.256, 0.1234), "26% 12.3%"},
        {Format("{0:0.00E+00} {1:0.0e0} {0:00.0E0}", 12345, 0.000123), "1.23E+04 1.2e-4 12.3E3"},
        {Format("{0:#-##}", 12345), "123-45"},
        {Format("{0:0.00 KM} {1:0 \"pts\"} {2:\\#0} {3:'$'#,0.##}", 5, 5, 7, 1234.5),
         "5.00 KM 5 pts #7 $1,234.5"},
        {Format("{0:0}", 1e20), "100000000000000000000"},
        // Sections: positive; negative; zero. A value that rounds to zero takes the zero section,
        // and a zero shown by the first section never has a minus sign.
        {Format("{0:#,##0.00;(#,##0.00)} {1:#,##0.00;(#,##0.00)}", -1234.567, 1234.567),
         "(1,234.57) 1,234.57"},
        {Format("{0:0;(0);zero} {1:0;(0);zero} {2:0;(0);zero}", 0, -0.4, 3), "zero zero 3"},
        {Format("{0:0;(0)} {1:0;;zero} {2:0.00}", -0.4, -5, -0.001), "0 -5 0.00"},
    });
}

TEST(Format, CompositeItems) {
    // A null C string formats as empty text, so the expected row ends in the space before its
    // item. It needs a typed variable, since a bare nullptr would not be a const char*.
    const char* none = nullptr;
    // A positive width pads on the left and a negative one on the right. The infinity sign takes
    // three bytes but counts as one character, so a width of 3 adds two spaces. In "{{{0}}}" the
    // outer pairs are literal braces around the item, giving {7}. A char prints as a letter, while
    // int8_t and uint8_t print as numbers.
    ExpectAll({
        {Format("{1}{0}{1}", "a", "b"), "bab"},
        {Format("{0,5}|{0,-5}|", 42), "   42|42   |"},
        {Format("{0, 6:N1}|{0 ,-6}|", 3.14159), "   3.1|3.14159|"},
        // Widths count characters, not bytes.
        {Format("[{0,3}]", Inf), "[  \xE2\x88\x9E]"},
        {Format("{{{0}}} }}{{", 7), "{7} }{"},
        {Format("{0} {1} {2} {3}", true, false, 'x', none), "True False x "},
        {Format("{0} {1} {2}", std::string("s"), std::string_view("v"), static_cast<std::uint8_t>(200)),
         "s v 200"},
        {Format("{0} {1}", static_cast<std::int8_t>(-5), static_cast<short>(-300)), "-5 -300"},
        // Text and bools ignore a format, as they do in .NET.
        {Format("{0:N2} {1:D3}", "abc", true), "abc True"},
        {Format("plain text"), "plain text"},
        {Format(""), ""},
    });
}

// Three TimeSpan arguments are hours, minutes and seconds, and a fourth puts days in front. The c
// format writes those days before a dot, as in 2.03:04:05, but hh shows only the hour within the
// day, so the same span reads 03:04.
TEST(Format, DatesAndDurationsTakeTheirOwnFormats) {
    const DateTime christmas(2023, 12, 25, 9, 5, 7);
    ExpectAll({
        {Format("{0}", christmas), "25/12/2023 09:05:07"},
        {Format("{0:dd/MM/yyyy} {0:d} {0:HH:mm}", christmas), "25/12/2023 25/12/2023 09:05"},
        {Format("{0}", TimeSpan(1, 15, 30)), "01:15:30"},
        {Format("{0:c} {0:hh\\:mm}", TimeSpan(2, 3, 4, 5)), "2.03:04:05 03:04"},
    });
}

// A malformed item stays as written, the rest is filled, and one log line names the format
// string and the reason.
TEST(Format, MalformedFormatsFailSoftly) {
    // The first table leaves actual empty, because its loop calls Format under a log capture. The
    // second fills it while the table is built.
    struct Bad {
        std::string_view format;
        std::string actual;
        std::string_view expected;
        std::string_view reason;
    };
    // Each row is formatted with the single argument 5. After a bad item, reading goes on from
    // where the item broke: "{0:{0}}" keeps "{0:" as text, fills the inner {0} with 5 and keeps
    // the last brace, giving "{0:5}". The last row has two faults but still logs once, with the
    // second one only counted.
    const Bad cases[] = {
        {"Total {0", {}, "Total {0", "unclosed '{'"},
        {"{0:N2", {}, "{0:N2", "unclosed '{'"},
        {"{", {}, "{", "unclosed '{'"},
        {"{1} km", {}, "{1} km", "argument 1 is missing"},
        {"{0} and }", {}, "5 and }", "unmatched '}'"},
        {"{x} {0}", {}, "{x} 5", "expected an argument index"},
        {"{0,} {0}", {}, "{0,} 5", "bad alignment"},
        {"{0,1000000}", {}, "{0,1000000}", "bad alignment"},
        {"{12345678}", {}, "{12345678}", "argument index too large"},
        {"{0:Q3}", {}, "{0:Q3}", "unknown format specifier 'Q'"},
        {"{0:N1000}", {}, "{0:N1000}", "precision above 999"},
        {"{0:{0}}", {}, "{0:5}", "'{' inside a format item"},
        {"{0 x}", {}, "{0 x}", "unexpected 'x'"},
        {"{0} {1} {0", {}, "5 {1} {0", "(and 1 more)"},
    };
    for (const Bad& bad : cases) {
        // A new capture for each row, so the count below covers this one call.
        LogCapture log;
        const std::string actual = Format(bad.format, 5);
        EXPECT_EQ(actual, bad.expected) << bad.format;
        // Must be an ASSERT, because the messages below index the first line and an empty log
        // would have none.
        ASSERT_EQ(log.Lines().size(), 1u) << bad.format;
        // The search includes the surrounding quotes, so the log has to name the whole format
        // string and not just a part of it.
        EXPECT_TRUE(log.Contains("\"" + std::string(bad.format) + "\"")) << log.Lines()[0];
        EXPECT_TRUE(log.Contains(bad.reason)) << log.Lines()[0];
    }

    // Specifiers that do not suit the argument's type.
    const Bad mismatched[] = {
        {"{0:D2}", Format("{0:D2}", 1.5), "{0:D2}", "applies to integers"},
        {"{0:X}", Format("{0:X}", 2.5f), "{0:X}", "applies to integers"},
        {"{0:R}", Format("{0:R}", 3), "{0:R}", "floating-point"},
        {"{0:mm:ss}", Format("{0:mm:ss}", TimeSpan(0, 1, 2)), "{0:mm:ss}", "not a duration format"},
        {"{0:ffffffff}", Format("{0:ffffffff}", DateTime(2023, 1, 1)), "{0:ffffffff}",
         "not a date-time format"},
    };
    // These calls ran while the array was built, outside any capture, so only the text is
    // compared. An unsuited specifier leaves the whole item as written. The mm:ss row fails for
    // its bare colon, which a duration format needs escaped, as in "mm\\:ss".
    for (const Bad& bad : mismatched) EXPECT_EQ(bad.actual, bad.expected);
    LogCapture log;
    Format("{0:D2}", 1.5);
    EXPECT_TRUE(log.Contains("format 'D' applies to integers, not to a double"));
}

TEST(Format, AnyFormatStringIsSurvived) {
    MutedLog muted;
    // Braces are listed twice so that items turn up often. The last two bytes begin a three-byte
    // UTF-8 character without finishing it, so the formatter also meets broken text.
    const std::string_view alphabet = "{}{}0123,:-;. #%'\"\\NnDdFfEeXxGgPp+hmsf\xE2\x88";
    std::uint64_t state = 42;
    for (int i = 0; i < 20000; ++i) {
        std::string format;
        // Lengths run from 0 to 11, so the empty format string is covered too.
        const int length = static_cast<int>(SplitMix(state) % 12);
        for (int k = 0; k < length; ++k) format += alphabet[SplitMix(state) % alphabet.size()];
        LogCapture log;
        // The first call offers five arguments of different kinds, so a random specifier often
        // meets a type it does not suit. The second has only two, so indices from 2 up are missing
        // there.
        EXPECT_NO_THROW({
            Format(format, -1234.5678, 42, TimeSpan::FromSeconds(75.5), DateTime(2023, 12, 25), "s");
            Format(format, 0.0f, std::numeric_limits<std::int64_t>::min());
        }) << format;
        // Two calls were made and each may log at most one line, however many faults its format
        // string has.
        EXPECT_LE(log.Lines().size(), 2u) << format;
    }
}

// Here the specifier stands alone, without braces or an index. With no surrounding item to leave
// as written, an unsuited one falls back to the default text, 2.5, and logs the specifier.
// TryFormatValue instead returns false and hands the reason to the caller.
TEST(Format, FormatValueFormatsOneValue) {
    EXPECT_EQ(FormatValue(12000, "N0"), "12,000");
    EXPECT_EQ(FormatValue(2.5), "2.5");
    LogCapture log;
    EXPECT_EQ(FormatValue(2.5, "D2"), "2.5");
    EXPECT_TRUE(log.Contains("\"D2\""));
    std::string reason;
    EXPECT_FALSE(TryFormatValue(TimeSpan(0, 1, 0), "hhh", &reason));
    EXPECT_NE(reason.find("hhh"), std::string::npos);
}

TEST(Format, WholeNumbersWrittenInPlaceReadAsN0) {
    // The returned length alone marks the end of the text, so the buffer needs no terminator. Both
    // arguments are evaluated before the string is constructed, so the buffer is filled by the
    // time it is copied. A length of 0 means the value was declined.
    const auto written = [](double v) {
        std::array<char, kWholeNumberChars> out{};
        return std::string(out.data(), WriteWholeNumber(v, out));
    };
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it rounds up to 1.0,
    // so rounding by adding a half and truncating would print 1 where N0 prints 0. 999.5 gains a
    // thousands separator by rounding, and -0.4 must drop its sign while -0.5 becomes -1.
    for (double v : {0.0, -0.0, 0.5, 1.5, 2.5, -0.4, -0.5, -2.5, 0.49999999999999994, 999.5, 1000.0,
                     -1234567.0, 12345678.9, 999999999999999.0, -999999999999999.0}) {
        SCOPED_TRACE(FormatInvariant(v));
        EXPECT_EQ(written(v), Format("{0:N0}", v));
    }
    std::uint64_t state = 11;
    for (int i = 0; i < 5000; ++i) {
        // Gives values within a billion of zero, divided by 1 to 1000. Small even divisors produce
        // exact ties, such as 5 / 2 = 2.5, where the rounding direction matters.
        const double v = (double(SplitMix(state) % 2000000001) - 1e9) / double(1 + SplitMix(state) % 1000);
        ASSERT_EQ(written(v), Format("{0:N0}", v)) << FormatInvariant(v);
        ASSERT_EQ(written(float(v)), Format("{0:N0}", float(v))) << "a float reads as the double it holds";
    }
    // The accepted range ends below 1e15, since 999999999999999 is written above and 1e15 is not.
    // A caller has to check for the zero length and use Format instead.
    for (double v : {NaN, Inf, -Inf, 1e15, -1e300}) EXPECT_EQ(written(v), "") << "left to Format";
}

// Negative zero keeps its sign here, unlike in Format, so that reading the text back restores the
// sign bit.
TEST(Format, InvariantTextRoundTrips) {
    ExpectAll({
        {FormatInvariant(12.5), "12.5"},
        {FormatInvariant(0.1), "0.1"},
        {FormatInvariant(0.1f), "0.1"},
        {FormatInvariant(-2.25f), "-2.25"},
        {FormatInvariant(100.0), "100"},
        {FormatInvariant(1e-5), "1E-05"},
        {FormatInvariant(-0.0), "-0"},
        {FormatInvariant(NaN), "NaN"},
        {FormatInvariant(Inf), "Infinity"},
        {FormatInvariant(-std::numeric_limits<float>::infinity()), "-Infinity"},
    });
    // Arbitrary bit patterns read back to the same bits.
    std::uint64_t state = 7;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = SplitMix(state);
        double d;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules that a
        // pointer cast would.
        std::memcpy(&d, &bits, sizeof d);
        float f;
        const auto low = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &low, sizeof f);
        // NaN never compares equal to itself, so it can't go through the equality check.
        // Infinities are covered by the table above.
        if (std::isfinite(d)) {
            const std::string text = FormatInvariant(d);
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        }
        if (std::isfinite(f)) {
            const std::string text = FormatInvariant(f);
            // strtof rounds once, straight to float. Reading a double and narrowing it would round
            // twice and could land on a neighbouring float.
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        }
    }
}

}  // namespace
}  // namespace platform
