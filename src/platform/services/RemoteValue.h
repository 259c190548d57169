#pragma once
// The value of one remote configuration key, readable as a boolean, a whole number, a real number
// or text whatever form it was given in (an integer default read as a real gives the same number).
#include <concepts>
#include <cstdint>
#include <string>

namespace platform {

class RemoteValue {
public:
    /// Where the value came from: nowhere (an unknown key), the game's default, or the remote values.
    enum class Source { Static, Default, Remote };
    /// The form the value was given in.
    enum class Form { Bool, Integer, Real, Text };

    /// An unknown key: false, 0 and "".
    RemoteValue() = default;
    RemoteValue(bool value) : form_(Form::Bool), bool_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    RemoteValue(T value) : form_(Form::Integer), integer_(std::int64_t(value)) {}
    RemoteValue(double value) : form_(Form::Real), real_(value) {}
    RemoteValue(std::string value) : form_(Form::Text), text_(std::move(value)) {}
    RemoteValue(const char* value) : form_(Form::Text), text_(value) {}

    /// Text: "true"/"True"/"1" are true; numbers: anything but 0.
    bool AsBool() const;
    /// Reals are cut toward zero and clamped to the range; text that is no number gives 0.
    std::int64_t AsLong() const;
    /// AsLong clamped to 32 bits.
    std::int32_t AsInt() const;
    double AsDouble() const;
    float AsFloat() const { return float(AsDouble()); }
    /// Booleans as "true"/"false", numbers in invariant form ("0.2", "30").
    std::string AsText() const;

    Form form() const { return form_; }
    Source source() const { return source_; }
    RemoteValue WithSource(Source source) const {
        RemoteValue copy = *this;
        copy.source_ = source;
        return copy;
    }

    friend bool operator==(const RemoteValue&, const RemoteValue&) = default;

private:
    Form form_ = Form::Text;
    Source source_ = Source::Static;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;
};

}  // namespace platform
