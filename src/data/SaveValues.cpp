/*
 * Turns what the store holds into typed values, with a cache in each value object. A read goes to
 * the store only while isLoaded is false, swaps an out-of-range number or unreadable date for the
 * default and logs it, then sets the flag. A write updates the cache and goes on to the store at
 * once, except for a deferred float, which waits for the efficientWriteToPrefs event. The
 * resetIsLoaded event clears the flag in every live value, so the next read fetches again.
 */
#include "data/SaveValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Format.h"

namespace torvalo {
namespace save_codec {
namespace {

// The four-iterator std::equal also compares lengths, so "tru" does not match "true". Only A to Z
// are folded, independent of locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Drops one leading '+'; nothing when a '-' follows it ("+-1" is no number).
std::optional<std::string_view> WithoutPlus(std::string_view text) {
    // std::from_chars takes a leading '-' but no '+', so the plus is cut here: "+12" becomes "12".
    // In "++1" one plus remains and the later parse fails.
    if (!text.starts_with('+')) return text;
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
    return text;
}

}  // namespace

// List elements are words, so "1" gives nothing here, although a single ZBSaveBool is stored as
// the integer 1 or 0.
std::optional<bool> Codec<bool>::Parse(std::string_view piece) {
    piece = enum_detail::Trim(piece);
    if (EqualsIgnoreCase(piece, "true")) return true;
    if (EqualsIgnoreCase(piece, "false")) return false;
    return std::nullopt;
}

std::optional<std::int32_t> Codec<std::int32_t>::Parse(std::string_view piece) {
    const auto digits = WithoutPlus(enum_detail::Trim(piece));
    if (!digits || digits->empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits->data(), digits->data() + digits->size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12a"; "2147483648" fails through ec as out of range.
    if (ec != std::errc() || end != digits->data() + digits->size()) return std::nullopt;
    return value;
}

void Codec<float>::Append(std::string& out, float value) { out += platform::FormatInvariant(value); }

std::optional<float> Codec<float>::Parse(std::string_view piece) {
    const auto number = WithoutPlus(enum_detail::Trim(piece));
    if (!number || number->empty()) return std::nullopt;
    float value = 0.f;
    // This overload also reads exponents, "NaN" and "Infinity", so the special values that Append
    // writes come back.
    const auto [end, ec] = std::from_chars(number->data(), number->data() + number->size(), value);
    if (ec != std::errc() || end != number->data() + number->size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> SplitList(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the end closes the final piece:
    // "a,,b" gives "a", "" and "b". Empty text gives one empty piece, which is why
    // ZBSaveArray::Load tests for empty text first. The pieces are views into text and must not
    // outlive it.
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (pos < text.size() && text[pos] != ',') continue;
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    return pieces;
}

// Only logs; the caller puts the fallback in place itself.
void ReportUnreadable(std::string_view key, std::string_view reason, std::string_view fallback) {
    platform::Log::Warning("Save value \"" + std::string(key) + "\": " + std::string(reason) + "; read as " +
                           std::string(fallback));
}

}  // namespace save_codec

// --- common shape -----------------------------------------------------------------------------

SaveData::ZBSaveValue::ZBSaveValue(std::string storeKey) : key(std::move(storeKey)) {
    // The callback holds this, which stays valid because values cannot be copied and the
    // destructor unsubscribes. ResetIsLoaded is virtual, so a float's override runs too.
    resetToken_ = SaveData::resetIsLoaded.Subscribe([this] { ResetIsLoaded(); });
}

SaveData::ZBSaveValue::~ZBSaveValue() { SaveData::resetIsLoaded.Unsubscribe(resetToken_); }

// --- integer ----------------------------------------------------------------------------------

SaveData::ZBSaveInt::ZBSaveInt(std::string storeKey, std::int32_t defaultValue)
    : ZBSaveInt(std::move(storeKey), defaultValue, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max()) {}

SaveData::ZBSaveInt::ZBSaveInt(std::string storeKey, std::int32_t defaultValue, std::int32_t min, std::int32_t max)
    : ZBSaveValue(std::move(storeKey)), defaultVal(defaultValue), min_(min), max_(max) {}

std::int32_t SaveData::ZBSaveInt::Value() {
    if (!isLoaded) {
        thisValue = platform::Prefs::GetInt(key, defaultVal);
        // Only the cache is corrected. With a range of 0 to 4 and default 0, a stored 7 reads as 0
        // but stays in the store until the next SetValue.
        if (thisValue < min_ || thisValue > max_) {
            save_codec::ReportUnreadable(key,
                                         "stored number " + std::to_string(thisValue) + " is outside " +
                                             std::to_string(min_) + " to " + std::to_string(max_),
                                         std::to_string(defaultVal));
            thisValue = defaultVal;
        }
        isLoaded = true;
    }
    return thisValue;
}

void SaveData::ZBSaveInt::SetValue(std::int32_t value) {
    thisValue = value;
    // isLoaded is left alone, so if nothing has been read yet, the next Value() fetches this
    // number back from the store.
    platform::Prefs::SetInt(key, value);
}

// --- float ------------------------------------------------------------------------------------

SaveData::ZBSaveFloat::ZBSaveFloat(std::string storeKey, float defaultValue)
    : ZBSaveFloat(std::move(storeKey), defaultValue, false) {}

// Infinite bounds mean no range, and Value() then skips its check.
SaveData::ZBSaveFloat::ZBSaveFloat(std::string storeKey, float defaultValue, bool deferred)
    : ZBSaveFloat(std::move(storeKey), defaultValue, deferred, -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity()) {}

SaveData::ZBSaveFloat::ZBSaveFloat(std::string storeKey, float defaultValue, bool deferred, float min, float max)
    : ZBSaveValue(std::move(storeKey)), efficientWriteToPrefs(deferred), defaultVal(defaultValue), min_(min),
      max_(max) {
    // Inside this class the plain name efficientWriteToPrefs is the bool member, so the event
    // needs the SaveData:: prefix.
    if (deferred) flushToken_ = SaveData::efficientWriteToPrefs.Subscribe([this] { SaveToPrefs(); });
}

SaveData::ZBSaveFloat::~ZBSaveFloat() {
    if (flushToken_) SaveData::efficientWriteToPrefs.Unsubscribe(flushToken_);
}

float SaveData::ZBSaveFloat::Value() {
    if (!isLoaded) {
        thisValue = platform::Prefs::GetFloat(key, defaultVal);
        // A range of its own rules out NaN (no comparison holds) and, when finite, the infinities.
        const bool ranged = min_ > -std::numeric_limits<float>::infinity() ||
                            max_ < std::numeric_limits<float>::infinity();
        // With min 0 and an infinite max, NaN and -1 become the default while positive infinity
        // passes.
        if (ranged && !(thisValue >= min_ && thisValue <= max_)) {
            std::string text;
            save_codec::Codec<float>::Append(text, thisValue);
            save_codec::ReportUnreadable(key, "stored number " + text + " makes no sense here",
                                         platform::FormatInvariant(defaultVal));
            thisValue = defaultVal;
        }
        isLoaded = true;
    }
    return thisValue;
}

void SaveData::ZBSaveFloat::SetValue(float value) {
    thisValue = value;
    if (efficientWriteToPrefs) {
        // The cache now holds the newest number; re-reading the older stored one would lose it.
        isLoaded = true;
        pending_ = true;
        return;
    }
    platform::Prefs::SetFloat(key, value);
}

void SaveData::ZBSaveFloat::SaveToPrefs() {
    // Several SetValue calls between two flushes end as one store write, carrying the newest
    // number.
    if (!pending_) return;
    platform::Prefs::SetFloat(key, thisValue);
    pending_ = false;
}

void SaveData::ZBSaveFloat::ResetIsLoaded() {
    ZBSaveValue::ResetIsLoaded();
    // Without this, a flush after DeleteAll would write the old number back into the emptied
    // store.
    pending_ = false;
}

// --- bool -------------------------------------------------------------------------------------

SaveData::ZBSaveBool::ZBSaveBool(std::string storeKey, bool defaultValue)
    : ZBSaveValue(std::move(storeKey)), defaultVal(defaultValue) {}

bool SaveData::ZBSaveBool::Value() {
    if (!isLoaded) {
        const std::int32_t stored = platform::Prefs::GetInt(key, defaultVal ? 1 : 0);
        // Only 1 is true. A stored 2 reads as false even when the default is true, since the
        // default is used only as GetInt's fallback.
        thisValue = stored == 1;
        if (stored != 0 && stored != 1)
            save_codec::ReportUnreadable(key, "stored integer " + std::to_string(stored) + " is neither 1 nor 0",
                                         "False");
        isLoaded = true;
    }
    return thisValue;
}

void SaveData::ZBSaveBool::SetValue(bool value) {
    thisValue = value;
    platform::Prefs::SetInt(key, value ? 1 : 0);
}

// --- text -------------------------------------------------------------------------------------

SaveData::ZBSaveString::ZBSaveString(std::string storeKey, std::string defaultValue)
    : ZBSaveValue(std::move(storeKey)), defaultVal(std::move(defaultValue)) {}

// The reference points at the cache, so a later SetValue or re-read changes the text behind it.
const std::string& SaveData::ZBSaveString::Value() {
    if (!isLoaded) {
        thisValue = platform::Prefs::GetString(key, defaultVal);
        isLoaded = true;
    }
    return thisValue;
}

void SaveData::ZBSaveString::SetValue(std::string value) {
    thisValue = std::move(value);
    // Passes the cached text because value has already been moved from.
    platform::Prefs::SetString(key, thisValue);
}

// --- date-time --------------------------------------------------------------------------------

SaveData::ZBSaveDateTime::ZBSaveDateTime(std::string storeKey, std::optional<platform::DateTime> defaultValue)
    : ZBSaveValue(std::move(storeKey)), defaultVal(defaultValue.value_or(platform::DateTime::MinValue())) {}

platform::DateTime SaveData::ZBSaveDateTime::Value() {
    if (!isLoaded) {
        // The default is handed over as text, so it takes the same parsing path as a stored date.
        const std::string text = platform::Prefs::GetString(key, defaultVal.ToString());
        if (auto parsed = platform::DateTime::TryParse(text)) {
            thisValue = *parsed;
        } else {
            thisValue = defaultVal;
            save_codec::ReportUnreadable(key, "\"" + text + "\" is not a dd/MM/yyyy HH:mm:ss date-time",
                                         defaultVal.ToString());
        }
        isLoaded = true;
    }
    return thisValue;
}

void SaveData::ZBSaveDateTime::SetValue(platform::DateTime value) {
    // The cache keeps the moment as given, while the stored text ends at whole seconds; anything
    // finer is gone once the value is re-read.
    thisValue = value;
    platform::Prefs::SetString(key, value.ToString());
}

}  // namespace torvalo
