#pragma once
// Privacy consent and the age gate of the local build. The player's region comes from a simulated
// location download (Other unless told otherwise); the age and consent answers are kept in a
// key-value store the program wires to the preference store, so they survive restarts.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace platform {

enum class ConsentLocation { None = 0, EEA = 1, Other = 2 };
enum class ConsentScreen { AgeGate, ConsentForm };
enum class ConsentAnswer { Unanswered, Granted, Denied };

class ConsentService {
public:
    using StoreGet = std::function<std::optional<std::string>(const std::string& key)>;
    using StoreSet = std::function<void(const std::string& key, const std::string& value)>;

    /// Where the answers are kept (both functions, or neither for the in-memory store); the saved
    /// answers are read at once. Keys: consent.hasSelectedAge, consent.selectedAge, consent.answer.
    static void SetStore(StoreGet get, StoreSet set);

    /// Starts the consent layer: the location is downloaded kLocationSeconds later (real time),
    /// then locationDownloaded() is raised, then createAdvertsRequest() when adverts may be made.
    static void Create();
    static bool IsCreated();

    /// No age has been chosen yet.
    static bool ShouldShowAgeGate();
    /// In the EEA, old enough to be asked, and not answered yet.
    static bool ShouldShowConsentForm();
    /// The location is known, an age is chosen, and consent is answered or not needed.
    static bool CanCreateAds();

    /// The consent layer asks for an analytics event: (event, parameter name, parameter value).
    static Event<const std::string&, const std::string&, const std::string&>& analyticsLogRequest();
    static Event<>& createAdvertsRequest();
    static Event<>& locationDownloaded();
    /// An age has been chosen (HasSelectedAge went from false to true).
    static Event<>& ageChosen();

    static bool HasSelectedAge();
    static void SetHasSelectedAge(bool selected);
    /// Age in years.
    static int SelectedAge();
    static void SetSelectedAge(int years);
    /// An age under kAdultAge has been chosen: no consent form, no personalised adverts.
    static bool IsUnderage();
    static constexpr int kAdultAge = 13;

    static bool IsInEU();
    /// None until the download has finished.
    static ConsentLocation LastDownloadedLocation();
    /// What the location download reports (Other by default, a desktop build being outside any
    /// app store region); when the download has already happened the location changes at once.
    static void SetSimulatedLocation(ConsentLocation location);
    static const char* LocationName(ConsentLocation location);
    static std::optional<ConsentLocation> ParseLocation(std::string_view text);

    /// Asks for the age gate or the consent form to be shown (screenShowing tells the screens).
    static void ShowAgeGate();
    static void ShowConsentForm();
    /// True while the age gate is on screen.
    static bool AgeGateActive();
    static bool ConsentFormActive();
    static Event<ConsentScreen, bool>& screenShowing();

    /// The age gate's answer (years): chooses the age and closes the gate.
    static void SubmitAge(int years);
    /// The consent form's answer: kept, the form closes, adverts may then be made.
    static void SubmitConsent(bool granted);
    static ConsentAnswer Answer();

    static constexpr double kLocationSeconds = 0.5;

    /// Back to not created, nothing chosen, the in-memory store (emptied), no subscribers.
    static void Reset();
};

}  // namespace platform
