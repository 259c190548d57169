#pragma once
// Composite text formatting ("{0:N2} KM") with the en-GB culture, as every player-facing text uses.
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/core/TimeSpan.h"

namespace platform {

/// One argument of Format: a number, bool, character, text, DateTime or TimeSpan. Text is
/// referred to, not copied, so a FormatArg must not outlive the text it was made from.
class FormatArg {
public:
    enum class Kind { Integer, Single, Double, Bool, Char, Text, DateTime, TimeSpan };

    FormatArg(bool value) : kind_(Kind::Bool), bool_(value) {}
    /// A character prints as itself; signed/unsigned char (int8_t, uint8_t) print as numbers.
    FormatArg(char value) : kind_(Kind::Char), char_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
        : kind_(Kind::Integer), bytes_(static_cast<std::uint8_t>(sizeof(T))) {
        if constexpr (std::signed_integral<T>) {
            negative_ = value < 0;
            // Through unsigned arithmetic so that the most negative value has a magnitude.
            integer_ = negative_ ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        } else {
            integer_ = value;
        }
    }
    FormatArg(float value) : kind_(Kind::Single), single_(value) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    FormatArg(long double value) : kind_(Kind::Double), double_(static_cast<double>(value)) {}
    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    /// A null pointer prints as empty text.
    FormatArg(const char* text)
        : kind_(Kind::Text), text_(text ? std::string_view(text) : std::string_view()) {}
    FormatArg(char* text) : FormatArg(static_cast<const char*>(text)) {}
    /// Other pointers would silently print as "True"; refuse them.
    template <class T>
    FormatArg(T*) = delete;
    FormatArg(const DateTime& value) : kind_(Kind::DateTime), ticks_(value.Ticks()) {}
    FormatArg(const TimeSpan& value) : kind_(Kind::TimeSpan), ticks_(value.Ticks()) {}

    Kind kind() const { return kind_; }

private:
    friend std::optional<std::string> TryFormatValue(const FormatArg&, std::string_view, std::string*);

    Kind kind_;
    bool negative_ = false;   // Integer: the sign
    std::uint8_t bytes_ = 0;  // Integer: the width of the original type, for X and B
    union {
        std::uint64_t integer_;  // Integer: the magnitude
        float single_;
        double double_;
        bool bool_;
        char char_;
        std::int64_t ticks_;  // DateTime, TimeSpan
    };
    std::string_view text_;
};

/// Fills a composite format: "{index[,alignment][:format]}" items, "{{" and "}}" for braces.
/// Numbers take the standard formats C D E F G N P R X B (with precision) or custom formats
/// (0 # . , % ‰ E+0 ; quotes, \ escapes); DateTime and TimeSpan take their own. A malformed item
/// (unclosed brace, missing argument, bad specifier) is left as written and one log line names
/// the format string and the reason; nothing throws.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

/// Format("{0:N2} KM", 13.0) gives "13.00 KM"; see FormatList.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(format, list);
}

/// One value in one format, as "{0:format}" would print it; an invalid format logs one line and
/// gives the value's default text.
std::string FormatValue(const FormatArg& value, std::string_view format = {});
/// As FormatValue, but an invalid format gives nothing (and the reason, when asked) and logs nothing.
std::optional<std::string> TryFormatValue(const FormatArg& value, std::string_view format,
                                          std::string* reason = nullptr);

/// Room for any number WriteWholeNumber writes.
inline constexpr std::size_t kWholeNumberChars = 24;
/// The value as "{0:N0}" prints it (rounded half away from zero, en-GB digit groups, never "-0"),
/// written into out without touching the heap, for read-outs rewritten every frame. Returns its
/// length, or 0 for a value not finite or of 1e15 or more in size (format those with Format).
std::size_t WriteWholeNumber(double value, std::span<char, kWholeNumberChars> out);

/// Culture-independent shortest round-trip text for scripts and diagnostics: "12.5", "0.1",
/// "1E-05", "NaN", "Infinity".
std::string FormatInvariant(double value);
std::string FormatInvariant(float value);

}  // namespace platform
