#pragma once
// One named value of an analytics event: text, a 64-bit integer or a real number.
#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

namespace platform {

class AnalyticsParameter {
public:
    using Value = std::variant<std::string, std::int64_t, double>;

    AnalyticsParameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value) : name_(std::move(name)), value_(std::string(value)) {}
    /// Any integer type except bool is an integer parameter.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    AnalyticsParameter(std::string name, T value) : name_(std::move(name)), value_(std::int64_t(value)) {}
    AnalyticsParameter(std::string name, double value) : name_(std::move(name)), value_(value) {}
    /// Kept as the double its shortest text names, so 0.1f reads back as 0.1.
    AnalyticsParameter(std::string name, float value);
    AnalyticsParameter(std::string name, bool value) = delete;  // say "true"/"false" or 1/0

    const std::string& name() const { return name_; }
    const Value& value() const { return value_; }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isReal() const { return std::holds_alternative<double>(value_); }
    /// The value in its invariant text form (integers in full, reals as "12.5", text as is).
    std::string ValueText() const;

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;

private:
    std::string name_;
    Value value_;
};

}  // namespace platform
