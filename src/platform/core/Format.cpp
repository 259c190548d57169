/*
 * Turns numbers, text, dates and durations into display text from .NET-style format strings.
 * FormatList scans for braces and hands each item to ParseItem, which finds the argument and calls
 * TryFormatValue; FormatValue does the same for one value. Numbers pass through FormatNumber to
 * either a standard letter format or a custom pattern, and both work on a Decimal that has to be
 * rounded before its digits are written. Failures travel back as an empty result plus a reason,
 * which FormatValue and FormatList log while still returning text. WriteWholeNumber stands apart
 * and fills the caller's buffer directly.
 */
#include "platform/core/Format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------------------------
// The en-GB number culture. Only the symbols the game can meet are kept.
struct NumberCulture {
    std::string_view decimalSeparator = ".";
    std::string_view groupSeparator = ",";
    int groupSize = 3;
    std::string_view negativeSign = "-";
    std::string_view positiveSign = "+";
    std::string_view percentSymbol = "%";
    std::string_view perMilleSymbol = "\xE2\x80\xB0";  // ‰
    std::string_view currencySymbol = "\xC2\xA3";      // £
    std::string_view nanSymbol = "NaN";
    std::string_view positiveInfinity = "\xE2\x88\x9E";   // ∞
    std::string_view negativeInfinity = "-\xE2\x88\x9E";  // -∞
    int defaultDecimals = 2;                              // N, F, P and C without a precision
};
constexpr NumberCulture EnGb{};

// Precision digits above this are refused: "F999999999" would ask for a gigabyte of zeros.
constexpr int MaxPrecision = 999;
// Argument indices and alignment widths are limited as .NET limits them.
constexpr long MaxIndexOrWidth = 1'000'000;
// Without a precision, the shortest round-trip digits switch to an exponent past this many
// integer digits (.NET Core 3.0+: 17 for double, 9 for float).
constexpr int DoubleGeneralDigits = 17;
constexpr int SingleGeneralDigits = 9;

// ---------------------------------------------------------------------------------------------
// A number as decimal digits: value = 0.d1d2d3... x 10^scale. Every format works from this one
// form, so rounding exists once (RoundTo) and acts on exact decimal values.
struct Decimal {
    // Kept even for zero, so -0.0 arrives here as negative with no digits; ShowsMinus decides
    // whether the sign is printed.
    bool negative = false;
    // For example 12.34 is "1234" with scale 2, 1200 is "12" with scale 4, and 0.05 is "5" with
    // scale -1.
    std::string digits;  // no leading or trailing zeros; empty means zero
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

// Builds a Decimal from plain digit text with an optional decimal point ("0012.3400").
Decimal FromDigitText(std::string_view text, bool negative, int exponentAdjust) {
    Decimal d;
    d.negative = negative;
    const std::size_t point = text.find('.');
    // Counts the leading zeros too; they are subtracted again when the scale is set. "0012.3400"
    // has 4 integer digits and 2 leading zeros, giving "1234" with scale 2. "0.05" has 1 integer
    // digit and 2 leading zeros, giving "5" with scale -1.
    const int integerDigits = static_cast<int>(point == std::string_view::npos ? text.size() : point);
    int leadingZeros = 0;
    for (char c : text) {
        if (c == '.') continue;
        // Once a nonzero digit has been stored, later zeros are significant and must be kept; only
        // those before it count as leading.
        if (c != '0' || !d.digits.empty()) {
            d.digits += c;
        } else {
            ++leadingZeros;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero gets scale 0 whatever its text looked like, because later code loops up to the scale
    // and would otherwise print extra zeros.
    d.scale = d.digits.empty() ? 0 : integerDigits - leadingZeros + exponentAdjust;
    return d;
}

Decimal FromInteger(std::uint64_t magnitude, bool negative) {
    // The largest 64-bit magnitude has 20 digits, so the conversion fits.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    return FromDigitText(std::string_view(buffer, result.ptr - buffer), negative, 0);
}

// Every digit of the binary value: a double is m x 2^e, whose decimal expansion ends after -e
// fraction digits, so asking for exactly that many prints it without any rounding.
Decimal ExactDecimal(double value) {
    const bool negative = std::signbit(value);
    value = std::fabs(value);
    // Zero has to leave here: its mantissa would be 0, and the loop below that strips even bits
    // would never end.
    if (value == 0) return Decimal{negative, {}, 0};
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    // A double holds at most 53 significant bits, so scaling the fraction by 2^53 gives a whole
    // number and the cast loses nothing.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    // Removing factors of two leaves the smallest number of fraction digits that is still exact.
    // 0.75 becomes 3 x 2^-2, so two digits are asked for and "0.75" comes out.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    const int fractionDigits = exponent < 0 ? -exponent : 0;
    char buffer[1200];  // at most 1074 fraction digits, or at most 309 integer digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, fractionDigits);
    return FromDigitText(std::string_view(buffer, result.ptr - buffer), negative, 0);
}

// The shortest digits that read back as the same value.
template <class Floating>
Decimal ShortestDecimal(Floating value) {
    const bool negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0) return Decimal{negative, {}, 0};
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, result.ptr - buffer);
    const std::size_t e = text.find('e');
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so a '+' is stepped over first. For 1234.5 the
    // text is "1.2345e+03": one integer digit plus exponent 3 gives scale 4.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    // "d.ddd" has one integer digit; FromDigitText counts it, the exponent does the rest.
    return FromDigitText(text.substr(0, e), negative, exponent);
}

// Keeps the first `keep` significant digits, rounding half away from zero on the exact digits.
// `keep` may be zero or negative (the value rounds to 0 or to one unit of the next place).
void RoundTo(Decimal& d, int keep) {
    // All stored digits are kept, so nothing changes; DigitAt supplies zeros for places past the
    // end.
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is less than a tenth of the last kept place, so it cannot reach the half that
    // would round it up.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    // One digit is enough to decide, since the digits are exact. 0.125 to two places sees '5' and
    // becomes 0.13, while the double nearest 1.005 is really 1.00499..., sees '4' and becomes
    // 1.00.
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    // A carry turns trailing nines into zeros, which this form does not store, so they are dropped
    // and the digit before them goes up by one.
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        // Either all kept digits were nines or none were kept. 9.99 cut to two digits becomes "1"
        // with scale 2, which is 10; 0.6 cut to none becomes "1" with scale 1, which is 1.
        if (d.digits.empty()) {
            d.digits = "1";
            ++d.scale;
        } else {
            ++d.digits.back();
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Restores the single form of zero that the rest of the code expects.
    if (d.digits.empty()) d.scale = 0;
}

// A result that rounded to zero never shows a minus sign: a player should not see "-0.00 KM".
bool ShowsMinus(const Decimal& d) {
    return d.negative && !d.IsZero();
}

char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

void AppendGrouped(std::string& out, std::string_view integer, const NumberCulture& culture) {
    const int length = static_cast<int>(integer.size());
    for (int i = 0; i < length; ++i) {
        out += integer[i];
        // Counting the digits still to come places separators from the right: in "1234567" the '1'
        // has six after it, so a comma follows. The last digit has none left and gets no comma.
        const int remaining = length - 1 - i;
        if (remaining > 0 && remaining % culture.groupSize == 0) out += culture.groupSeparator;
    }
}

// Integer part, then `decimals` fraction digits (the value is already rounded to them).
void AppendFixed(std::string& out, const Decimal& d, int decimals, bool grouped,
                 const NumberCulture& culture) {
    std::string integer;
    // A scale of zero or less adds no digits, and the line below then supplies the single "0"
    // before the point. A scale beyond the stored digits fills with zeros, so "12" with scale 4
    // gives 1200.
    for (int i = 0; i < d.scale; ++i) integer += DigitAt(d, i);
    if (integer.empty()) integer = "0";
    if (grouped)
        AppendGrouped(out, integer, culture);
    else
        out += integer;
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int j = 0; j < decimals; ++j) out += DigitAt(d, d.scale + j);
    }
}

void AppendExponent(std::string& out, int exponent, char symbol, int minDigits, bool alwaysSign,
                    const NumberCulture& culture) {
    out += symbol;
    if (exponent < 0)
        out += culture.negativeSign;
    else if (alwaysSign)
        out += culture.positiveSign;
    // The sign has been written already, so only the size is padded: exponent 5 with three digits
    // and a forced sign gives "E+005". Longer exponents are never cut.
    const std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// "G": fixed notation unless the integer part would need more than `maxDigits` digits or the
// value is below 0.0001; never trailing zeros.
std::string General(const Decimal& d, int maxDigits, char exponentSymbol, const NumberCulture& culture) {
    // Prints every digit that `d` holds, so a caller wanting fewer has to call RoundTo first.
    std::string out;
    if (ShowsMinus(d)) out += culture.negativeSign;
    int point = d.scale;
    // The scale is the number of integer digits, so 0.0001 (scale -3) stays in fixed notation and
    // 0.00001 (scale -4) takes an exponent.
    const bool scientific = !d.IsZero() && (point > maxDigits || point < -3);
    // Moves the point behind the first digit; the exponent written at the end makes up for it from
    // the untouched scale.
    if (scientific) point = 1;
    const int count = static_cast<int>(d.digits.size());
    for (int i = 0; i < point; ++i) out += DigitAt(d, i);
    if (point <= 0) out += '0';
    const int used = std::max(point, 0);
    if (used < count) {
        out += culture.decimalSeparator;
        // Fills the gap between the point and the first digit. 0.0012 is "12" with scale -2, so
        // two zeros come before the digits.
        out.append(static_cast<std::size_t>(std::max(-point, 0)), '0');
        out.append(d.digits, used, std::string::npos);
    }
    // The stored form puts the point before the first digit and the printed form puts it after,
    // hence the minus one: 1.5e20 has scale 21 and shows "E+20".
    if (scientific) AppendExponent(out, d.scale - 1, exponentSymbol, 2, true, culture);
    return out;
}

// "E": one digit, `decimals` more, then a signed three-digit exponent.
std::string Scientific(Decimal d, int decimals, char exponentSymbol, const NumberCulture& culture) {
    // Rounding comes before the exponent is read because a carry can raise the scale: 9.99 with
    // one decimal becomes "1" with scale 2 and prints "1.0E+001".
    RoundTo(d, decimals + 1);
    std::string out;
    if (ShowsMinus(d)) out += culture.negativeSign;
    out += DigitAt(d, 0);
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int j = 1; j <= decimals; ++j) out += DigitAt(d, j);
    }
    AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, exponentSymbol, 3, true, culture);
    return out;
}

// ---------------------------------------------------------------------------------------------
// A numeric argument, before it becomes digits.
struct Number {
    enum class Type { Integer, Single, Double } type;
    std::uint64_t magnitude = 0;  // Integer
    bool negative = false;        // Integer
    int bytes = 8;                // Integer
    // Both floating types share this field; `type` records which digits are the shortest ones to
    // show.
    double value = 0;             // Single (widened exactly) and Double

    bool IsInteger() const { return type == Type::Integer; }
    // Used wherever a format asks for a definite number of digits, so rounding starts from the
    // true binary value.
    Decimal Exact() const { return IsInteger() ? FromInteger(magnitude, negative) : ExactDecimal(value); }
    Decimal Shortest() const {
        // Casting back restores the original float. Without it 0.1f would print as
        // 0.10000000149011612.
        if (type == Type::Single) return ShortestDecimal(static_cast<float>(value));
        return ShortestDecimal(value);
    }
    const char* TypeName() const {
        return type == Type::Integer ? "an integer" : type == Type::Single ? "a float" : "a double";
    }
};

// The integer's bits as its own type holds them (two's complement for negatives).
std::uint64_t RawBits(const Number& n) {
    // Unsigned subtraction wraps, which yields the two's complement. A magnitude of 1 marked
    // negative gives all ones, and a one-byte integer then masks this to 0xFF.
    const std::uint64_t bits = n.negative ? 0 - n.magnitude : n.magnitude;
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined.
    return n.bytes >= 8 ? bits : bits & ((std::uint64_t{1} << (8 * n.bytes)) - 1);
}

std::string PadLeft(std::string text, int width, char fill) {
    // The comparison is signed on purpose: a width of -1, meaning no precision was given, then
    // leaves the text alone instead of turning into a huge size.
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), fill);
    return text;
}

// The defaults amount to "G" without a precision, which is what an empty format string produces.
struct StandardSpec {
    char letter = 'G';
    int precision = -1;  // -1: none given
};

enum class SpecKind { Standard, Custom, TooPrecise };

// A letter followed only by digits is a standard format; anything else is custom.
SpecKind ParseNumericSpec(std::string_view format, StandardSpec& spec) {
    if (format.empty()) return SpecKind::Standard;
    const char first = format[0];
    // A format such as "0.00" or "#,##0" is custom from its first character.
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return SpecKind::Custom;
    long precision = 0;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return SpecKind::Custom;
        precision = precision * 10 + (format[i] - '0');
        // Tested after each digit, so a long run of digits is refused before `precision` can
        // overflow.
        if (precision > MaxPrecision) return SpecKind::TooPrecise;
    }
    spec.letter = first;
    // "F" and "F0" must stay apart: the first takes the culture's default decimals, the second
    // prints none.
    spec.precision = format.size() > 1 ? static_cast<int>(precision) : -1;
    return SpecKind::Standard;
}

std::optional<std::string> FormatStandard(const Number& n, StandardSpec spec, std::string* reason,
                                          const NumberCulture& culture) {
    const char letter = spec.letter;
    // The case is folded only to choose the branch. The original letter still decides between "ff"
    // and "FF", and between 'e' and 'E' in an exponent.
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    const int precision = spec.precision;
    const int decimals = precision < 0 ? culture.defaultDecimals : precision;
    const auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    const auto integersOnly = [&]() {
        return refuse(std::string("format '") + letter + "' applies to integers, not to " + n.TypeName());
    };

    switch (upper) {
        case 'D': {
            if (!n.IsInteger()) return integersOnly();
            std::string out =
                (n.negative && n.magnitude != 0) ? std::string(culture.negativeSign) : std::string();
            // The precision counts digits and not the sign, so -42 with "D5" gives "-00042".
            return out + PadLeft(std::to_string(n.magnitude), precision, '0');
        }
        case 'X':
        case 'B': {
            if (!n.IsInteger()) return integersOnly();
            // Base 2 needs the most room, 64 digits.
            char buffer[70];
            const auto result =
                std::to_chars(buffer, buffer + sizeof buffer, RawBits(n), upper == 'X' ? 16 : 2);
            std::string digits(buffer, result.ptr);
            if (letter == 'X')
                std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) {
                    return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
                });
            // Negative values show their bits at the width of their own type, so a four-byte -1 is
            // "FFFFFFFF" and has no minus sign.
            return PadLeft(std::move(digits), precision, '0');
        }
        case 'R':
            if (n.IsInteger())
                return refuse("format 'R' applies to floating-point numbers, not to an integer");
            // Any precision after 'R' is dropped, leaving the shortest round-trip digits of 'G'.
            spec.precision = -1;
            [[fallthrough]];
        case 'G': {
            const char exponentSymbol = letter == 'g' || letter == 'r' ? 'e' : 'E';
            // "G0" fails this test and behaves like plain "G".
            if (spec.precision > 0) {
                Decimal d = n.Exact();
                RoundTo(d, spec.precision);
                return General(d, spec.precision, exponentSymbol, culture);
            }
            if (n.IsInteger()) {
                const Decimal d = n.Exact();
                // Passing the number's own digit count as the limit keeps integers out of exponent
                // notation, however long they are.
                return General(d, std::max(d.scale, 1), exponentSymbol, culture);
            }
            const Decimal d = n.Shortest();
            const int floor = n.type == Number::Type::Single ? SingleGeneralDigits : DoubleGeneralDigits;
            // With a limit of 17, the double 1e16 (scale 17) prints in full and 1e17 (scale 18)
            // prints as "1E+17".
            return General(d, std::max(static_cast<int>(d.digits.size()), floor), exponentSymbol, culture);
        }
        case 'E':
            return Scientific(n.Exact(), precision < 0 ? 6 : precision, letter, culture);
        case 'F':
        case 'N':
        case 'P':
        case 'C': {
            Decimal d = n.Exact();
            // Raising the scale by two multiplies by 100 without arithmetic error. Zero is skipped
            // because its scale must stay 0, or AppendFixed would write "00" before the point.
            if (upper == 'P' && !d.IsZero()) d.scale += 2;
            // RoundTo counts from the first significant digit, so the integer digits are added to
            // the decimals. 0.125 with "P0" has scale 2 by now, keeps two digits and rounds to
            // "13%".
            RoundTo(d, d.scale + decimals);
            std::string body;
            AppendFixed(body, d, decimals, upper != 'F', culture);
            const std::string minus = ShowsMinus(d) ? std::string(culture.negativeSign) : std::string();
            if (upper == 'P') return minus + body + std::string(culture.percentSymbol);
            // The sign goes before the currency symbol, as in "-£5.00".
            if (upper == 'C') return minus + std::string(culture.currencySymbol) + body;
            return minus + body;
        }
        default:
            return refuse(std::string("unknown format specifier '") + letter + "' for " + n.TypeName());
    }
}

// ---------------------------------------------------------------------------------------------
// Custom numeric formats ("#,##0.00", "0.0%", "0;(0);zero").

// Bytes in the UTF-8 sequence that starts with this byte (1 for anything malformed).
std::size_t Utf8Length(unsigned char lead) {
    // Continuation bytes and bytes from 0xF8 up count as one, so a scan over malformed text still
    // moves forward.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    // substr shortens the piece at the end of the text, so a prefix that does not fit compares as
    // unequal. `at` must not be past the end.
    return text.substr(at, prefix.size()) == prefix;
}

// Length of the quoted literal or escape that starts at `i` (1 for any other character).
std::size_t TokenLength(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
        const std::size_t close = s.find(c, i + 1);
        // An opening quote without a partner takes the rest of the string as literal text.
        return close == std::string_view::npos ? s.size() - i : close - i + 1;
    }
    // An escaped character is taken whole even if it has several bytes; a backslash at the very
    // end stands alone.
    if (c == '\\') return i + 1 < s.size() ? 1 + Utf8Length(static_cast<unsigned char>(s[i + 1])) : 1;
    return Utf8Length(static_cast<unsigned char>(c));
}

// Up to three sections split at ';' outside quotes; later text is ignored.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    std::size_t i = 0;
    // Stops after two sections so that the code after the loop can take the third. "a;b;c;d" gives
    // a, b and c.
    while (i < format.size() && sections.size() < 2) {
        if (format[i] == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
            ++i;
        } else {
            i += TokenLength(format, i);
        }
    }
    std::size_t end = start;
    while (end < format.size() && format[end] != ';') end += TokenLength(format, end);
    // A multi-byte character cut off at the end of the format can carry `end` past the string, so
    // it is clipped.
    sections.push_back(format.substr(start, std::min(end, format.size()) - start));
    return sections;
}

// An absent or empty section falls back to the first.
int ChooseSection(const std::vector<std::string_view>& sections, int wanted) {
    // Section 0 is the last resort and is returned even if it is empty.
    return wanted < static_cast<int>(sections.size()) && !sections[wanted].empty() ? wanted : 0;
}

// An 'E' or 'e' at `i` followed by "0", "+0" or "-0" starts an exponent; returns its length.
std::size_t ExponentLength(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // Without a zero the letter is ordinary text, so a word containing 'e' in a pattern does not
    // switch on exponent notation.
    if (j >= s.size() || s[j] != '0') return 0;
    while (j < s.size() && s[j] == '0') ++j;
    return j - i;
}

// What a section asks for, gathered before any digit is written. "#,##0.00" gives digitCount 6,
// decimalPos 4, firstZero 3, lastZero 6 and grouped true.
struct Layout {
    int digitCount = 0;       // placeholders (0 and #), the exponent's zeros excluded
    int decimalPos = -1;      // placeholders before the first '.'
    // INT_MAX means the section has no '0', which makes the minimum integer width come out as 0.
    int firstZero = INT_MAX;  // index of the first '0' placeholder
    int lastZero = 0;         // one past the last '0' placeholder
    bool scientific = false;
    bool grouped = false;
    int scaleAdjust = 0;  // powers of ten: +2 per %, +3 per ‰, -3 per scaling comma
};

Layout Analyse(std::string_view s) {
    Layout l;
    int commaPos = -1;  // placeholder count at the last run of commas
    int commaCount = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '#' || c == '0') {
            if (c == '0') {
                if (l.firstZero == INT_MAX) l.firstZero = l.digitCount;
                l.lastZero = l.digitCount + 1;
            }
            ++l.digitCount;
        } else if (c == '.') {
            if (l.decimalPos < 0) l.decimalPos = l.digitCount;
        } else if (c == ',') {
            // Commas between placeholders group; commas right before the point (or the end of
            // the integer part) divide by 1000 each.
            if (l.digitCount > 0 && l.decimalPos < 0) {
                // No placeholder has come since the previous comma, so this one belongs to the
                // same run and adds another division by 1000.
                if (commaPos == l.digitCount) {
                    ++commaCount;
                } else {
                    // A new run shows that placeholders followed the earlier one, so that one
                    // meant grouping. "#,##0," both groups and divides by 1000: 1234567 prints as
                    // "1,235".
                    if (commaPos >= 0) l.grouped = true;
                    commaPos = l.digitCount;
                    commaCount = 1;
                }
            }
        } else if (c == '%') {
            l.scaleAdjust += 2;
        } else if (StartsWith(s, i, EnGb.perMilleSymbol)) {
            l.scaleAdjust += 3;
        } else if (c == 'E' || c == 'e') {
            if (const std::size_t length = ExponentLength(s, i)) {
                l.scientific = true;
                // Skips the exponent's zeros so they are not counted as digit placeholders.
                i += length;
                continue;
            }
        }
        // Stepping over whole tokens keeps quoted or escaped characters from acting as
        // placeholders or percent signs.
        i += TokenLength(s, i);
    }
    if (l.decimalPos < 0) l.decimalPos = l.digitCount;
    if (commaPos >= 0) {
        // Only the last run can touch the point; if it does, it scales, otherwise digits came
        // after it and it groups.
        if (commaPos == l.decimalPos)
            l.scaleAdjust -= 3 * commaCount;
        else
            l.grouped = true;
    }
    return l;
}

std::string FormatCustom(Decimal d, std::string_view format, const NumberCulture& culture) {
    const std::vector<std::string_view> sections = SplitSections(format);
    // Picks the third section for zero, the second for negatives and the first for the rest,
    // before scaling or rounding is known.
    int section = ChooseSection(sections, d.IsZero() ? 2 : d.negative ? 1 : 0);
    Layout layout = Analyse(sections[section]);
    if (!d.IsZero()) {
        d.scale += layout.scaleAdjust;
        // In plain notation all integer digits are kept and the placeholders after the point set
        // the decimals. In exponent notation the placeholders together are the significant digits.
        RoundTo(d, layout.scientific ? layout.digitCount : d.scale + layout.digitCount - layout.decimalPos);
        // A value that rounds to zero takes the zero section.
        if (d.IsZero() && ChooseSection(sections, 2) != section) {
            // With "0.0;(0.0);none" the value -0.04 starts in the second section, rounds to zero
            // and prints "none". The layout has to be rebuilt because it described the other
            // section.
            section = ChooseSection(sections, 2);
            layout = Analyse(sections[section]);
        }
    }
    const std::string_view s = sections[section];

    // The digits each side of the point, padded as the '0' placeholders demand.
    std::string integer;
    std::string fraction;
    int exponent = 0;
    // Everything from the first '0' to the point must show a digit. "#,##0" needs one, while
    // "#.##" needs none and prints 0.5 as ".5".
    const int minInteger = layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    const int minFraction = std::max(layout.lastZero - layout.decimalPos, 0);
    // Exponent notation puts exactly as many digits before the point as there are placeholders
    // there; plain notation takes however many the value has.
    const int integerDigits = layout.scientific ? layout.decimalPos : std::max(d.scale, 0);
    for (int i = 0; i < integerDigits; ++i) integer += DigitAt(d, i);
    // The start may be negative, and DigitAt then supplies the zeros after the point: 0.05 has
    // scale -1 and gives "05".
    for (int i = layout.scientific ? integerDigits : d.scale; i < static_cast<int>(d.digits.size()); ++i)
        fraction += DigitAt(d, i);
    // Makes up for the digits placed before the point. With "0.0E+0", 1234 is rounded to "12" with
    // scale 4, and 4 - 1 gives "1.2E+3".
    if (layout.scientific) exponent = d.IsZero() ? 0 : d.scale - layout.decimalPos;
    if (static_cast<int>(integer.size()) < minInteger) integer.insert(0, minInteger - integer.size(), '0');
    if (static_cast<int>(fraction.size()) < minFraction) fraction.append(minFraction - fraction.size(), '0');

    std::string out;
    // A negative section supplies its own marks, such as brackets, so the automatic minus belongs
    // to the first section only.
    if (ShowsMinus(d) && section == 0) out += culture.negativeSign;
    const int length = static_cast<int>(integer.size());
    const int placeholders = layout.decimalPos;
    // Writes the integer digit at `place` (1 = units), with its group separator.
    const auto writeIntegerDigit = [&](int place) {
        // A placeholder with no digit to show writes nothing, which is how surplus '#' signs
        // vanish; the zeros that '0' demands are already in `integer`.
        if (place < 1 || place > length) return;
        out += integer[length - place];
        if (layout.grouped && place > 1 && (place - 1) % culture.groupSize == 0)
            out += culture.groupSeparator;
    };
    bool extraWritten = false;  // digits beyond the placeholders go before the first one
    bool inFraction = false;
    bool exponentWritten = false;
    int integerIndex = 0;
    std::size_t fractionIndex = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        // The point counts as a trigger too, so ".00" still shows the integer digits of 12.5 as
        // "12.50".
        if (!extraWritten && (c == '#' || c == '0' || c == '.')) {
            extraWritten = true;
            // Writes the digits that have no placeholder of their own. 1234 in "#-#" puts "12" in
            // front, then '3' and '4' take the two marks, giving "123-4".
            for (int place = length; place > placeholders; --place) writeIntegerDigit(place);
        }
        if (c == '#' || c == '0') {
            if (!inFraction)
                writeIntegerDigit(placeholders - integerIndex++);
            else if (fractionIndex < fraction.size())
                out += fraction[fractionIndex++];
            ++i;
        } else if (c == '.') {
            // The separator waits for a digit to follow, so 3 in "0.##" prints as "3" without a
            // trailing point. A second '.' prints nothing.
            if (!inFraction && !fraction.empty()) out += culture.decimalSeparator;
            inFraction = true;
            ++i;
        } else if (c == ',') {
            // Commas took effect in Analyse and leave no text here; separators come from
            // writeIntegerDigit.
            ++i;
        } else if (c == '%') {
            out += culture.percentSymbol;
            ++i;
        } else if ((c == 'E' || c == 'e') && ExponentLength(s, i) > 0) {
            const std::size_t tokenLength = ExponentLength(s, i);
            if (!exponentWritten && layout.scientific) {
                const std::size_t signLength = (s[i + 1] == '+' || s[i + 1] == '-') ? 1 : 0;
                // The zeros set the minimum exponent width, with at most 10 honoured.
                const int zeros = static_cast<int>(std::min<std::size_t>(tokenLength - 1 - signLength, 10));
                AppendExponent(out, exponent, c, zeros, s[i + 1] == '+', culture);
                exponentWritten = true;
            } else {
                // The exponent is written once; a further exponent token is copied as plain text.
                out.append(s.substr(i, tokenLength));
            }
            i += tokenLength;
        } else if (c == '\'' || c == '"') {
            const std::size_t tokenLength = TokenLength(s, i);
            // The length test keeps a lone quote at the end of the section from being taken as its
            // own closing quote.
            const bool closed =
                i + tokenLength <= s.size() && tokenLength >= 2 && s[i + tokenLength - 1] == c;
            out.append(s.substr(i + 1, tokenLength - (closed ? 2 : 1)));
            i += tokenLength;
        } else if (c == '\\') {
            const std::size_t tokenLength = TokenLength(s, i);
            out.append(s.substr(i + 1, tokenLength - 1));
            i += tokenLength;
        } else {
            const std::size_t tokenLength = TokenLength(s, i);
            // The per mille sign is written here as ordinary text, since Analyse has already
            // applied its scaling.
            out.append(s.substr(i, tokenLength));
            i += tokenLength;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

std::optional<std::string> FormatNumber(const Number& n, std::string_view format, std::string* reason,
                                        const NumberCulture& culture) {
    // Must come before any conversion to digits, because ExactDecimal can only handle finite
    // values.
    if (!n.IsInteger() && !std::isfinite(n.value)) {
        // Whatever the format, as .NET prints them.
        if (std::isnan(n.value)) return std::string(culture.nanSymbol);
        return std::string(n.value < 0 ? culture.negativeInfinity : culture.positiveInfinity);
    }
    // An empty format leaves this untouched, so its defaults select the shortest general form.
    StandardSpec spec;
    switch (ParseNumericSpec(format, spec)) {
        case SpecKind::Standard:
            return FormatStandard(n, spec, reason, culture);
        case SpecKind::Custom:
            return FormatCustom(n.Exact(), format, culture);
        case SpecKind::TooPrecise:
            if (reason)
                *reason =
                    "precision above " + std::to_string(MaxPrecision) + " in \"" + std::string(format) + "\"";
            return std::nullopt;
    }
    return std::nullopt;
}

// Counts the bytes that do not continue a UTF-8 sequence, so "£5" is two code points though it
// takes three bytes. ParseItem pads by this count to keep columns aligned.
std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// One "{index[,alignment][:format]}" item. On failure `end` is where the item's text stops.
struct Item {
    // Stays false until the filled text is complete, so every early return reports a failure.
    bool ok = false;
    std::size_t end = 0;
    std::string text;    // the filled item, when ok
    std::string reason;  // why not, otherwise
};

Item ParseItem(std::string_view format, std::size_t open, std::span<const FormatArg> args) {
    Item item;
    const std::size_t n = format.size();
    // A bad item reaches to its closing brace, or stops before the next opening one.
    const auto fail = [&](std::string why) {
        // Stopping before an opening brace lets FormatList read the next item normally: in "{0
        // {1}" the text "{0 " fails alone and "{1}" is still filled.
        const std::size_t stop = format.find_first_of("{}", open + 1);
        item.end = stop == std::string_view::npos ? n : format[stop] == '}' ? stop + 1 : stop;
        item.reason = std::move(why) + " at position " + std::to_string(open);
        return item;
    };
    // Fails if there is no digit or the number reaches the limit. In the second case `pos` stays
    // on a digit, which is how the index check below tells the two apart.
    const auto readNumber = [&](std::size_t& pos, long& value) {
        value = 0;
        const std::size_t start = pos;
        while (pos < n && format[pos] >= '0' && format[pos] <= '9') {
            value = value * 10 + (format[pos] - '0');
            // Checking inside the loop keeps `value` small enough that the next multiplication
            // cannot overflow.
            if (value >= MaxIndexOrWidth) return false;
            ++pos;
        }
        return pos > start;
    };
    const auto skipSpaces = [&](std::size_t& pos) {
        while (pos < n && format[pos] == ' ') ++pos;
    };

    std::size_t pos = open + 1;
    long index = 0;
    if (!readNumber(pos, index)) {
        if (pos < n && format[pos] >= '0' && format[pos] <= '9') return fail("argument index too large");
        return fail(pos >= n ? "unclosed '{'" : "expected an argument index after '{'");
    }
    skipSpaces(pos);
    long width = 0;
    bool leftAlign = false;
    if (pos < n && format[pos] == ',') {
        ++pos;
        skipSpaces(pos);
        if (pos < n && format[pos] == '-') {
            leftAlign = true;
            ++pos;
        }
        if (!readNumber(pos, width)) return fail("bad alignment");
        skipSpaces(pos);
    }
    std::string_view spec;
    if (pos < n && format[pos] == ':') {
        // The spec runs unchanged to the closing brace, spaces included, so braces cannot appear
        // in it even inside quotes.
        const std::size_t start = ++pos;
        const std::size_t stop = format.find_first_of("{}", start);
        if (stop == std::string_view::npos) return fail("unclosed '{'");
        if (format[stop] == '{') return fail("'{' inside a format item");
        spec = format.substr(start, stop - start);
        pos = stop;
    }
    if (pos >= n) return fail("unclosed '{'");
    if (format[pos] != '}') return fail(std::string("unexpected '") + format[pos] + "' in a format item");
    // Set before the argument is looked up, so a missing argument or a bad value format still
    // covers the whole item.
    item.end = pos + 1;
    if (index >= static_cast<long>(args.size())) {
        item.reason = "argument " + std::to_string(index) + " is missing (" + std::to_string(args.size()) +
                      " given) at position " + std::to_string(open);
        return item;
    }
    std::string why;
    auto text = TryFormatValue(args[index], spec, &why);
    if (!text) {
        item.reason = why + " at position " + std::to_string(open);
        return item;
    }
    const std::size_t length = CodePoints(*text);
    // The width is a minimum: longer text is kept whole. A negative alignment in the format pads
    // on the right.
    if (static_cast<std::size_t>(width) > length) {
        const std::size_t padding = static_cast<std::size_t>(width) - length;
        if (leftAlign)
            text->append(padding, ' ');
        else
            text->insert(0, padding, ' ');
    }
    item.ok = true;
    item.text = std::move(*text);
    return item;
}

std::string Shortest(const Number& n, const NumberCulture& culture) {
    // Reading the result unchecked relies on 'G' without a precision never being refused.
    return *FormatStandard(n, StandardSpec{}, nullptr, culture);
}

Number NumberOf(double value, Number::Type type) {
    Number n{type};
    n.value = value;
    return n;
}

// The invariant culture differs from en-GB only in how it names the infinities here.
constexpr NumberCulture Invariant{.positiveInfinity = "Infinity", .negativeInfinity = "-Infinity"};

std::string InvariantText(double value, Number::Type type) {
    // Scripts compare what they print, so negative zero keeps its sign here.
    if (value == 0 && std::signbit(value)) return "-0";
    // FormatNumber returns the symbol for infinities and NaN before it looks at the format, so the
    // empty format has no effect.
    if (!std::isfinite(value)) return *FormatNumber(NumberOf(value, type), {}, nullptr, Invariant);
    return Shortest(NumberOf(value, type), Invariant);
}

}  // namespace

// Dispatches on the stored kind and reads the matching field. `reason` may be null; when it is
// given, it is filled as a format is refused.
std::optional<std::string> TryFormatValue(const FormatArg& value, std::string_view format,
                                          std::string* reason) {
    switch (value.kind_) {
        // Bools, characters and text ignore any format, as .NET's non-formattable types do.
        case FormatArg::Kind::Bool:
            return std::string(value.bool_ ? "True" : "False");
        case FormatArg::Kind::Char:
            return std::string(1, value.char_);
        case FormatArg::Kind::Text:
            return std::string(value.text_);
        case FormatArg::Kind::DateTime: {
            // Ticks came from a valid DateTime.
            auto text = DateTime::MinValue().AddTicks(value.ticks_).TryFormat(format);
            if (!text && reason) *reason = "\"" + std::string(format) + "\" is not a date-time format";
            return text;
        }
        case FormatArg::Kind::TimeSpan: {
            auto text = TimeSpan(value.ticks_).TryFormat(format);
            if (!text && reason) *reason = "\"" + std::string(format) + "\" is not a duration format";
            return text;
        }
        case FormatArg::Kind::Integer: {
            Number n{Number::Type::Integer, value.integer_, value.negative_, value.bytes_};
            return FormatNumber(n, format, reason, EnGb);
        }
        case FormatArg::Kind::Single:
            return FormatNumber(NumberOf(value.single_, Number::Type::Single), format, reason, EnGb);
        case FormatArg::Kind::Double:
            return FormatNumber(NumberOf(value.double_, Number::Type::Double), format, reason, EnGb);
    }
    return std::nullopt;
}

std::string FormatValue(const FormatArg& value, std::string_view format) {
    std::string reason;
    if (auto text = TryFormatValue(value, format, &reason)) return *text;
    Log::Error("Value format \"" + std::string(format) + "\" is not valid: " + reason);
    // Falls back to the default form so the caller still gets readable text. Each kind has to
    // accept an empty format, because the result is used unchecked.
    return *TryFormatValue(value, {});
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    // Allows about eight characters per argument to limit reallocation; the string still grows if
    // more are needed.
    out.reserve(format.size() + 8 * args.size());
    std::string firstReason;
    int problems = 0;
    const auto note = [&](std::string reason) {
        // Keeps the first reason and only counts the rest, so one bad format yields a single log
        // line.
        if (problems++ == 0) firstReason = std::move(reason);
    };
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Two equal braces stand for one literal brace, so "{{0}}" prints "{0}" and uses no
        // argument.
        const bool doubled = i + 1 < format.size() && format[i + 1] == c;
        if (c == '{') {
            if (doubled) {
                out += '{';
                i += 2;
                continue;
            }
            Item item = ParseItem(format, i, args);
            if (item.ok) {
                out += item.text;
            } else {
                // The faulty item stays visible as written, and the text around it is still filled
                // in.
                out.append(format.substr(i, item.end - i));
                note(std::move(item.reason));
            }
            // The end lies past the opening brace on success and on failure alike, so the loop
            // moves forward.
            i = item.end;
        } else if (c == '}') {
            out += '}';
            if (!doubled) note("unmatched '}' at position " + std::to_string(i));
            i += doubled ? 2 : 1;
        } else {
            // Copies plain text in one piece up to the next brace; the minimum turns "not found"
            // into the end of the string.
            const std::size_t next = std::min(format.find_first_of("{}", i), format.size());
            out.append(format.substr(i, next - i));
            i = next;
        }
    }
    if (problems > 0) {
        std::string line = "Text format \"" + std::string(format) + "\" is malformed: " + firstReason;
        if (problems > 1) line += " (and " + std::to_string(problems - 1) + " more)";
        Log::Error(line);
    }
    return out;
}

// Rounds halves away from zero, groups by thousands and returns the length, with no terminator
// added. A return of 0 means the value was refused and `out` is untouched.
std::size_t WriteWholeNumber(double value, std::span<char, kWholeNumberChars> out) {
    // A value just under the limit can still round up to 1,000,000,000,000,000, which with a minus
    // sign takes 22 characters.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return 0;
    const double rounded = std::round(value);
    std::uint64_t magnitude = static_cast<std::uint64_t>(std::fabs(rounded));
    char digits[kWholeNumberChars];
    std::size_t n = 0;
    do {
        // Digits are produced from the right, so each fourth slot holds a comma. 1234 is stored as
        // "432,1" and reversed below into "1,234".
        if (n % 4 == 3) digits[n++] = ',';
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    std::size_t length = 0;
    // -0.4 rounds to negative zero, which is not below 0.0, so it prints "0" without a sign.
    if (rounded < 0.0) out[length++] = '-';
    while (n > 0) out[length++] = digits[--n];
    return length;
}

std::string FormatInvariant(double value) {
    return InvariantText(value, Number::Type::Double);
}
// Widening to double is exact, and the Single tag makes the digits be chosen for a float again, so
// 0.1f prints "0.1".
std::string FormatInvariant(float value) {
    return InvariantText(value, Number::Type::Single);
}

}  // namespace platform
