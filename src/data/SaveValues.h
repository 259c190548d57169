#pragma once
// The typed persisted values nested in SaveData. Each owns a store key and a default, reads the
// store once on first use, caches, and writes every change straight through (a deferred float
// waits for SaveData::WriteToPrefs). Their text encodings are the save format:
//   bool            integer 1 / 0 (any other integer reads as false)
//   date-time       "dd/MM/yyyy HH:mm:ss" (en-GB)
//   enumeration     the member's name ("Silver"); an undeclared value as its decimal number
//   list            elements joined by ',' ("True,False,False"); an element with empty text as " "
// Main thread only.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace torvalo {

namespace save_codec {

/// Text of one list element, and its reading back. Parse gives nothing for a piece that does not
/// convert; Fallback is what such a piece reads as.
template <class T>
struct Codec;

template <>
struct Codec<bool> {
    static constexpr std::string_view kTypeName = "bool";
    static void Append(std::string& out, bool value) { out += value ? "True" : "False"; }
    /// "True"/"False", any case, blanks around allowed.
    static std::optional<bool> Parse(std::string_view piece);
    static bool Fallback() { return false; }
};

template <>
struct Codec<std::int32_t> {
    static constexpr std::string_view kTypeName = "32-bit integer";
    static void Append(std::string& out, std::int32_t value) { out += std::to_string(value); }
    /// Optional sign and decimal digits, blanks around allowed, inside the 32-bit range.
    static std::optional<std::int32_t> Parse(std::string_view piece);
    static std::int32_t Fallback() { return 0; }
};

template <>
struct Codec<float> {
    static constexpr std::string_view kTypeName = "number";
    /// Shortest text that reads back as the same float ("0.1", "1E-05", "NaN", "Infinity").
    static void Append(std::string& out, float value);
    static std::optional<float> Parse(std::string_view piece);
    static float Fallback() { return 0.f; }
};

template <>
struct Codec<std::string> {
    static constexpr std::string_view kTypeName = "text";
    static void Append(std::string& out, const std::string& value) { out += value; }
    static std::optional<std::string> Parse(std::string_view piece) { return std::string(piece); }
    static std::string Fallback() { return {}; }
};

template <class T>
    requires NamedEnum<T>
struct Codec<T> {
    static constexpr std::string_view kTypeName = EnumTypeName<T>();
    static void Append(std::string& out, T value) { out += EnumText(value); }
    static std::optional<T> Parse(std::string_view piece) { return TryParseEnumOrNumber<T>(piece); }
    static T Fallback() { return EnumLowest<T>(); }
};

/// Splits at every comma, keeping empty pieces and blanks.
std::vector<std::string_view> SplitList(std::string_view text);

/// Writes "Save value KEY: REASON; read as FALLBACK" to the log (unreadable stored text).
void ReportUnreadable(std::string_view key, std::string_view reason, std::string_view fallback);

/// A stored enumeration text: the member, or the lowest member (logged) when it names none.
template <NamedEnum T>
T ParseStoredEnum(std::string_view key, std::string_view text) {
    if (text.empty()) return EnumLowest<T>();
    if (auto value = TryParseEnumOrNumber<T>(text)) return *value;
    std::string reason(1, '"');
    reason.append(text).append("\" names no ").append(EnumTypeName<T>()).append(" member");
    ReportUnreadable(key, reason, EnumName(EnumLowest<T>()));
    return EnumLowest<T>();
}

}  // namespace save_codec

/// What every typed value shares: its key, its loaded flag and its place in SaveData.resetIsLoaded.
class SaveData::ZBSaveValue {
public:
    ZBSaveValue(const ZBSaveValue&) = delete;
    ZBSaveValue& operator=(const ZBSaveValue&) = delete;

    /// The store key.
    const std::string& Key() const { return key; }
    /// True once the cache reflects the store or a write.
    bool IsLoaded() const { return isLoaded; }
    /// The next read goes back to the store.
    virtual void ResetIsLoaded() { isLoaded = false; }

protected:
    explicit ZBSaveValue(std::string storeKey);
    virtual ~ZBSaveValue();

    std::string key;
    bool isLoaded = false;

private:
    platform::EventToken resetToken_;
};

/// A 32-bit integer, stored as an integer.
class SaveData::ZBSaveInt final : public ZBSaveValue {
public:
    ZBSaveInt(std::string key, std::int32_t defaultValue);
    /// With the range a stored number must lie in to make sense; outside it reads as the default.
    ZBSaveInt(std::string key, std::int32_t defaultValue, std::int32_t min, std::int32_t max);
    std::int32_t Value();
    void SetValue(std::int32_t value);

private:
    std::int32_t thisValue = 0;
    std::int32_t defaultVal;
    std::int32_t min_, max_;
};

/// A 32-bit float, stored as a float. A deferred one (efficientWriteToPrefs) reaches the store only
/// through SaveToPrefs, that is through SaveData::WriteToPrefs.
class SaveData::ZBSaveFloat final : public ZBSaveValue {
public:
    ZBSaveFloat(std::string key, float defaultValue);
    ZBSaveFloat(std::string key, float defaultValue, bool deferred);
    /// With the range a stored number must lie in to make sense: NaN, and anything outside
    /// (infinities included), reads as the default.
    ZBSaveFloat(std::string key, float defaultValue, bool deferred, float min, float max);
    ~ZBSaveFloat() override;

    float Value();
    /// A deferred write takes the cache as the truth: it is not re-read before its flush.
    void SetValue(float value);
    /// Writes a deferred change still waiting for the store; nothing when none waits, so a flush
    /// can never put an unread default over the stored number.
    void SaveToPrefs();
    /// Also drops a deferred change still waiting (the store was wiped or reopened).
    void ResetIsLoaded() override;
    /// True when a deferred change has not reached the store yet.
    bool HasPendingWrite() const { return pending_; }

    const bool efficientWriteToPrefs;

private:
    float thisValue = 0.f;
    float defaultVal;
    float min_, max_;
    bool pending_ = false;
    platform::EventToken flushToken_;
};

/// A bool, stored as the integer 1 (true) or 0 (false).
class SaveData::ZBSaveBool final : public ZBSaveValue {
public:
    ZBSaveBool(std::string key, bool defaultValue);
    bool Value();
    void SetValue(bool value);
    const std::string& GetSaveKey() const { return key; }

private:
    bool thisValue = false;
    bool defaultVal;
};

/// A text, stored as text.
class SaveData::ZBSaveString final : public ZBSaveValue {
public:
    ZBSaveString(std::string key, std::string defaultValue);
    const std::string& Value();
    void SetValue(std::string value);

private:
    std::string thisValue;
    std::string defaultVal;
};

/// A moment, stored as "dd/MM/yyyy HH:mm:ss"; default 01/01/0001 00:00:00 unless given.
class SaveData::ZBSaveDateTime final : public ZBSaveValue {
public:
    explicit ZBSaveDateTime(std::string key, std::optional<platform::DateTime> defaultValue = std::nullopt);
    platform::DateTime Value();
    void SetValue(platform::DateTime value);

private:
    platform::DateTime thisValue;
    platform::DateTime defaultVal;
};

/// An enumeration member, stored as its name; stored text naming no member reads as the lowest.
template <NamedEnum T>
class SaveData::ZBSaveEnum final : public ZBSaveValue {
public:
    explicit ZBSaveEnum(std::string storeKey) : ZBSaveValue(std::move(storeKey)) {}
    ZBSaveEnum(std::string storeKey, T defaultValue)
        : ZBSaveValue(std::move(storeKey)), defaultVal(defaultValue), hasDefault(true) {}

    T Value() {
        if (!isLoaded) {
            const std::string text = platform::Prefs::GetString(key, hasDefault ? EnumText(defaultVal) : std::string());
            thisValue = save_codec::ParseStoredEnum<T>(key, text);
            isLoaded = true;
        }
        return thisValue;
    }
    void SetValue(T value) {
        thisValue = value;
        platform::Prefs::SetString(key, EnumText(value));
    }

private:
    T thisValue = EnumLowest<T>();
    T defaultVal = EnumLowest<T>();

public:
    const bool hasDefault = false;
};

/// A fixed-size array, stored as a comma list. An element that does not read back takes the
/// element default (false, 0, the lowest member) and the rest keep their values.
template <class T>
class SaveData::ZBSaveArray : public ZBSaveValue {
public:
    using Codec = save_codec::Codec<T>;

    explicit ZBSaveArray(std::string storeKey) : ZBSaveValue(std::move(storeKey)) {}

    const std::vector<T>& Value() {
        if (!isLoaded) Load();
        return thisValue;
    }
    void SetValue(std::vector<T> value) {
        thisValue = std::move(value);
        Write();
    }
    /// Sets one element and rewrites the whole list; the index must lie inside the array
    /// (std::out_of_range otherwise: a programmer error).
    void SetValueAtIndex(std::size_t index, T value) {
        Value();
        if (index >= thisValue.size())
            throw std::out_of_range("save value \"" + key + "\": index " + std::to_string(index) +
                                    " outside its " + std::to_string(thisValue.size()) + " elements");
        thisValue[index] = std::move(value);
        Write();
    }
    /// The list's stored text for these elements.
    static std::string Encode(const std::vector<T>& values) {
        std::string out;
        EncodeInto(out, values);
        return out;
    }

protected:
    static void EncodeInto(std::string& out, const std::vector<T>& values) {
        out.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out += ',';
            const std::size_t before = out.size();
            if constexpr (std::is_same_v<T, bool>) Codec::Append(out, static_cast<bool>(values[i]));
            else Codec::Append(out, values[i]);
            if (out.size() == before) out += ' ';
        }
    }

    void Write() {
        EncodeInto(_builder, thisValue);
        platform::Prefs::SetString(key, _builder);
    }

    void Load() {
        const std::string text = platform::Prefs::GetString(key, "");
        thisValue.clear();
        if (!text.empty()) {
            const std::vector<std::string_view> pieces = save_codec::SplitList(text);
            thisValue.reserve(pieces.size());
            std::size_t bad = 0;
            std::string firstBad;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (auto value = Codec::Parse(pieces[i])) {
                    thisValue.push_back(std::move(*value));
                    continue;
                }
                if (bad++ == 0)
                    firstBad = "element " + std::to_string(i) + " \"" + std::string(pieces[i]) + "\" is not a " +
                               std::string(Codec::kTypeName);
                thisValue.push_back(Codec::Fallback());
            }
            if (bad > 0) {
                std::string fallback;
                Codec::Append(fallback, Codec::Fallback());
                save_codec::ReportUnreadable(
                    key, std::to_string(bad) + " of " + std::to_string(pieces.size()) + " elements unreadable (first: " +
                             firstBad + ")",
                    "\"" + fallback + "\" for those");
            }
        }
        isLoaded = true;
    }

    std::vector<T> thisValue;
    std::string _builder;  // reused by every write
};

/// A growable list, stored like ZBSaveArray.
template <class T>
class SaveData::ZBSaveList final : public ZBSaveArray<T> {
public:
    using ZBSaveArray<T>::ZBSaveArray;
    /// Appends an element and rewrites the list.
    void Add(T value) {
        std::vector<T> values = this->Value();
        values.push_back(std::move(value));
        this->SetValue(std::move(values));
    }
};

/// An array of enumeration members, stored as a comma list of names; a piece naming no member
/// reads as the lowest member.
template <NamedEnum T>
class SaveData::ZBSaveArrayEnum final : public ZBSaveArray<T> {
public:
    using ZBSaveArray<T>::ZBSaveArray;
};

}  // namespace torvalo
