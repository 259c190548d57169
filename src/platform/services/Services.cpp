/*
 * Ties the separate services together: it publishes their state as named text values, passes on
 * the data folder and resets them as a group. The registered readers and writers call the
 * services' static functions when a name is used and keep no copy of the state, so they still work
 * after a reset. For the writable names, text that does not parse is turned away with a reason
 * before the service's setter is called.
 */
#include "platform/services/Services.h"

#include <string>

#include "platform/core/Values.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/NativeUtils.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/ReviewService.h"
#include "platform/services/ServiceClock.h"

namespace platform {
namespace {

/// A family of read-only names: nothing after the prefix names nothing.
void RegisterFamily(const std::string& prefix, std::string (*read)(const std::string& rest)) {
    // For "Analytics.count.shop" the prefix is "Analytics.count." and the reader is asked about
    // "shop". The bare prefix gives no value, so the service is not asked about an empty name.
    Values::RegisterPrefix(prefix, [read](std::string_view rest) -> std::optional<std::string> {
        if (rest.empty()) return std::nullopt;
        return read(std::string(rest));
    });
}

/// A value held as a name of a small table ("complete", "EEA", "Critical").
template <class T>
void RegisterChoice(const std::string& name, T (*get)(), void (*set)(T), const char* (*nameOf)(T),
                    std::optional<T> (*parse)(std::string_view), const char* choices) {
    // The list of choices is captured as a plain pointer, so it has to outlive the registration,
    // as a string literal does.
    Values::Register(
        name, [get, nameOf] { return std::string(nameOf(get())); },
        [set, parse, choices](std::string_view text, std::string& reason) {
            auto value = parse(text);
            if (!value) {
                reason = "expected " + std::string(choices) + ", not \"" + std::string(text) + "\"";
                return false;
            }
            set(*value);
            return true;
        });
}

void RegisterReviewError(const std::string& name, ReviewErrorCode (*get)(), void (*set)(ReviewErrorCode)) {
    Values::Register(
        name, [get] { return Values::Text(int(get())); },
        [set](std::string_view text, std::string& reason) {
            auto number = Values::ParseNumber(text);
            // The text 2.5 differs from its integer part 2 and is refused; 3 passes, and
            // ErrorFromNumber then decides whether it is a known code.
            auto code = number && *number == int(*number) ? ReviewService::ErrorFromNumber(int(*number)) : std::nullopt;
            if (!code) {
                reason = "expected a review error code 0 to 4 (0: none), not \"" + std::string(text) + "\"";
                return false;
            }
            set(*code);
            return true;
        });
}

}  // namespace

void RegisterServiceValues() {
    RegisterChoice<AdvertMode>("Adverts.mode", &AdvertService::Mode, &AdvertService::SetMode, &AdvertService::ModeName,
                               &AdvertService::ParseMode, "complete, fail or unavailable");
    // Registered with a reader and no writer, like the consent answer and the two showing flags
    // below.
    Values::Register("Adverts.volume", [] { return Values::Text(AdvertService::Volume()); });
    RegisterFamily("Analytics.count.",
                   [](const std::string& c) { return Values::Text(AnalyticsService::Count(c)); });
    RegisterFamily("Analytics.last.", [](const std::string& c) { return AnalyticsService::Last(c); });
    RegisterFamily("Analytics.earned.",
                   [](const std::string& c) { return Values::Text(AnalyticsService::Earned(c)); });
    RegisterFamily("Analytics.spent.",
                   [](const std::string& c) { return Values::Text(AnalyticsService::Spent(c)); });
    // Reading and writing use different functions here, so a location just set need not be the one
    // read back.
    RegisterChoice<ConsentLocation>("Consent.location", &ConsentService::LastDownloadedLocation,
                                    &ConsentService::SetSimulatedLocation, &ConsentService::LocationName,
                                    &ConsentService::ParseLocation, "None, EEA or Other");
    Values::Register("Consent.answer", [] {
        switch (ConsentService::Answer()) {
            case ConsentAnswer::Granted: return std::string("Granted");
            case ConsentAnswer::Denied: return std::string("Denied");
            default: return std::string("Unanswered");
        }
    });
    Values::Register("Consent.formShowing", [] { return Values::Text(ConsentService::ConsentFormActive()); });
    Values::Register("Consent.ageGateShowing", [] { return Values::Text(ConsentService::AgeGateActive()); });
    RegisterChoice<ThermalState>("Device.thermalState", &NativeUtils::CurrentThermalState,
                                 &NativeUtils::SetThermalState, &NativeUtils::ThermalStateName,
                                 &NativeUtils::ParseThermalState, "Normal, Elevated, Serious or Critical");
    RegisterReviewError("Review.requestError", &ReviewService::RequestError, &ReviewService::SetRequestError);
    RegisterReviewError("Review.launchError", &ReviewService::LaunchError, &ReviewService::SetLaunchError);
}

// Call this before RemoteConfigService::Create, whose fetch looks in this folder. Setting it later
// loads nothing until the next Fetch, and ServicesReset forgets it for the remote configuration.
void ServicesSetDataFolder(const std::filesystem::path& folder) {
    AnalyticsService::SetDataFolder(folder);
    RemoteConfigService::SetDataFolder(folder);
}

void ServicesReset() {
    // The clock goes first, so delayed work is dropped before the services' state is cleared and
    // cannot run later against a service that has been reset. Names registered with Values are not
    // touched here.
    ServiceClock::Reset();
    AdvertService::Reset();
    AnalyticsService::Reset();
    RemoteConfigService::Reset();
    ConsentService::Reset();
    NativeUtils::Reset();
    ReviewService::Reset();
}

}  // namespace platform
