/*
 * Reads a stored value as whichever type the caller asks for, switching on the form it was given
 * in. Text is trimmed and parsed at each read, and falls back to false or zero when it cannot be
 * understood. Whole numbers all pass through one 64-bit conversion that clamps instead of
 * overflowing, and the 32-bit read narrows its result.
 */
#include "platform/services/RemoteValue.h"

#include <cmath>
#include <limits>

#include "platform/core/Values.h"

namespace platform {
namespace {

// Strips spaces and tabs only, by moving the ends of the view; nothing is copied, so the result
// lives as long as the text behind it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::int64_t Whole(double value) {
    // NaN fails both range tests below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
    // The limit as a double is 2^63, one more than the largest int64, so equality has to clamp as
    // well.
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    // Cut toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace

bool RemoteValue::AsBool() const {
    switch (form_) {
        case Form::Bool: return bool_;
        case Form::Integer: return integer_ != 0;
        case Form::Real: return real_ != 0;
        case Form::Text: {
            std::string_view text = Trim(text_);
            if (auto b = Values::ParseBool(text)) return *b;
            // Tried after the boolean words, so text such as "0.5" counts as true.
            if (auto n = Values::ParseNumber(text)) return *n != 0;
            return false;
        }
    }
    return false;
}

std::int64_t RemoteValue::AsLong() const {
    switch (form_) {
        case Form::Bool: return bool_ ? 1 : 0;
        case Form::Integer: return integer_;
        case Form::Real: return Whole(real_);
        case Form::Text: {
            std::string_view text = Trim(text_);
            if (auto n = Values::ParseNumber(text)) return Whole(*n);
            // Text that is no number can still be a boolean word, which reads as 1 just as a real
            // boolean does.
            return text == "true" || text == "True" ? 1 : 0;
        }
    }
    return 0;
}

std::int32_t RemoteValue::AsInt() const {
    const std::int64_t whole = AsLong();
    // Clamped, not wrapped: 3000000000 becomes 2147483647.
    if (whole > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (whole < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(whole);
}

double RemoteValue::AsDouble() const {
    switch (form_) {
        case Form::Bool: return bool_ ? 1.0 : 0.0;
        // Beyond 2^53 a double cannot hold every integer, so large values may be rounded.
        case Form::Integer: return double(integer_);
        case Form::Real: return real_;
        case Form::Text: {
            std::string_view text = Trim(text_);
            if (auto n = Values::ParseNumber(text)) return *n;
            if (text == "true" || text == "True") return 1.0;
            return 0.0;
        }
    }
    return 0.0;
}

std::string RemoteValue::AsText() const {
    switch (form_) {
        case Form::Bool: return Values::Text(bool_);
        case Form::Integer: return Values::Text(static_cast<long long>(integer_));
        case Form::Real: return Values::Text(real_);
        // Returned as given, surrounding spaces included, unlike the reads that parse it.
        case Form::Text: return text_;
    }
    return text_;
}

}  // namespace platform
