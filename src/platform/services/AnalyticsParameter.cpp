/*
 * Turns a float into a double by way of its printed text, and gives the text of whichever of the
 * three kinds of value is held.
 */
#include "platform/services/AnalyticsParameter.h"

#include "platform/core/Values.h"

namespace platform {

// If the text does not parse back, the float is simply widened.
AnalyticsParameter::AnalyticsParameter(std::string name, float value)
    : name_(std::move(name)), value_(Values::ParseNumber(Values::Text(value)).value_or(double(value))) {}

std::string AnalyticsParameter::ValueText() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value_)) return Values::Text(static_cast<long long>(*whole));
    return Values::Text(std::get<double>(value_));
}

}  // namespace platform
