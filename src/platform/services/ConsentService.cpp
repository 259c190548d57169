/*
 * Decides when the player must be asked for an age or for consent, and when adverts may be
 * created. Create starts a timer that stands in for a location download; the location, the chosen
 * age and the consent answer together then decide what is allowed. Answers arrive through
 * SubmitAge and SubmitConsent, which save them, close the screen by an event and offer adverts if
 * nothing is missing any more. Saved values go through Read and Write, to the program's store or
 * to a map in memory.
 */
#include "platform/services/ConsentService.h"

#include <charconv>
#include <map>

#include "platform/core/Log.h"
#include "platform/services/ServiceClock.h"

namespace platform {
namespace {

constexpr const char* kKeyHasSelectedAge = "consent.hasSelectedAge";
constexpr const char* kKeySelectedAge = "consent.selectedAge";
constexpr const char* kKeyAnswer = "consent.answer";

struct AnswerName {
    ConsentAnswer answer;
    const char* name;
};
// These names are also the saved form of the answer, so changing one makes older saves unreadable.
constexpr AnswerName kAnswerNames[] = {
    {ConsentAnswer::Unanswered, "unanswered"},
    {ConsentAnswer::Granted, "granted"},
    {ConsentAnswer::Denied, "denied"},
};

struct LocationName {
    ConsentLocation location;
    const char* name;
};
constexpr LocationName kLocationNames[] = {
    {ConsentLocation::None, "None"},
    {ConsentLocation::EEA, "EEA"},
    {ConsentLocation::Other, "Other"},
};

struct Events {
    Event<const std::string&, const std::string&, const std::string&> analytics;
    Event<> createAdverts;
    Event<> location;
    Event<> ageChosen;
    Event<ConsentScreen, bool> screen;
};

// location is None until the timer fires; simulated is the value it will then take.
struct ConsentState {
    bool created = false;
    bool hasSelectedAge = false;
    int selectedAge = 0;
    ConsentAnswer answer = ConsentAnswer::Unanswered;
    ConsentLocation location = ConsentLocation::None;
    ConsentLocation simulated = ConsentLocation::Other;
    bool ageGateActive = false;
    bool consentFormActive = false;
    ServiceClock::TimerId locationTimer = 0;
    std::map<std::string, std::string> memory;  // the store until the program hands one over
    ConsentService::StoreGet get;
    ConsentService::StoreSet set;
};

ConsentState& S() {
    static ConsentState state;
    return state;
}

Events& E() {
    static Events events;
    return events;
}

// nullopt means never saved, which LoadSaved accepts silently, unlike a value it cannot read.
std::optional<std::string> Read(const std::string& key) {
    if (S().get) return S().get(key);
    auto it = S().memory.find(key);
    if (it == S().memory.end()) return std::nullopt;
    return it->second;
}

void Write(const std::string& key, const std::string& value) {
    if (S().set) S().set(key, value);
    else S().memory[key] = value;
}

void Unreadable(const char* key, const std::string& text, const char* expected) {
    Log::Warning(std::string("Consent: the saved ") + key + " \"" + text + "\" is not " + expected +
                 "; it is treated as not chosen");
}

// Starts from the defaults so nothing from a former store lingers; a missing or unreadable value
// leaves its default in place.
void LoadSaved() {
    ConsentState& s = S();
    s.hasSelectedAge = false;
    s.selectedAge = 0;
    s.answer = ConsentAnswer::Unanswered;
    if (auto text = Read(kKeyHasSelectedAge)) {
        if (*text == "1" || *text == "0") s.hasSelectedAge = *text == "1";
        else Unreadable(kKeyHasSelectedAge, *text, "0 or 1");
    }
    if (auto text = Read(kKeySelectedAge)) {
        int years = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), years);
        // The whole text must be a number: "12" is taken, while "12a", "-3" and an empty text are
        // refused.
        if (ec == std::errc() && end == text->data() + text->size() && years >= 0) s.selectedAge = years;
        else Unreadable(kKeySelectedAge, *text, "an age in years");
    }
    if (auto text = Read(kKeyAnswer)) {
        bool known = false;
        for (const auto& a : kAnswerNames)
            if (*text == a.name) s.answer = a.answer, known = true;
        if (!known) Unreadable(kKeyAnswer, *text, "granted, denied or unanswered");
    }
}

const char* AnswerText(ConsentAnswer answer) {
    for (const auto& a : kAnswerNames)
        if (a.answer == answer) return a.name;
    return "unanswered";
}

// May raise the event more than once, for example when an age is submitted again, so subscribers
// must cope with repeats.
void OfferAdverts() {
    if (ConsentService::CanCreateAds()) E().createAdverts.Invoke();
}

}  // namespace

void ConsentService::SetStore(StoreGet get, StoreSet set) {
    ConsentState& s = S();
    // Two empty functions are accepted and bring back the map in memory.
    if (bool(get) != bool(set)) {
        Log::Error("Consent: a store needs both a reader and a writer; keeping the current one");
        return;
    }
    s.get = std::move(get);
    s.set = std::move(set);
    // Replaces the current age and answer with those of the new store; values held in the map are
    // not copied over.
    LoadSaved();
}

void ConsentService::Create() {
    ConsentState& s = S();
    // A second call would otherwise start a second timer and overwrite the id that Reset needs to
    // cancel the first.
    if (s.created) return;
    s.created = true;
    s.locationTimer = ServiceClock::After(kLocationSeconds, [] {
        ConsentState& st = S();
        // The timer has fired, so its id is dropped. The location is set before the events, so
        // that subscribers and CanCreateAds already see it.
        st.locationTimer = 0;
        st.location = st.simulated;
        Log::Info(std::string("Consent: location downloaded: ") + LocationName(st.location));
        E().analytics.Invoke("consent", "location", LocationName(st.location));
        E().location.Invoke();
        OfferAdverts();
    });
}

bool ConsentService::IsCreated() { return S().created; }

bool ConsentService::ShouldShowAgeGate() { return S().created && !S().hasSelectedAge; }

// Only an adult in the EEA who has not answered gets the form, so it waits for both the location
// and the age.
bool ConsentService::ShouldShowConsentForm() {
    const ConsentState& s = S();
    return s.created && s.location == ConsentLocation::EEA && s.hasSelectedAge && !IsUnderage() &&
           s.answer == ConsentAnswer::Unanswered;
}

// An adult in the EEA must first answer, and Denied counts as well as Granted; the answer does not
// stop adverts from being created. An underage player, or one located elsewhere, needs no answer.
bool ConsentService::CanCreateAds() {
    const ConsentState& s = S();
    if (!s.created || s.location == ConsentLocation::None || !s.hasSelectedAge) return false;
    return s.location != ConsentLocation::EEA || IsUnderage() || s.answer != ConsentAnswer::Unanswered;
}

Event<const std::string&, const std::string&, const std::string&>& ConsentService::analyticsLogRequest() {
    return E().analytics;
}
Event<>& ConsentService::createAdvertsRequest() { return E().createAdverts; }
Event<>& ConsentService::locationDownloaded() { return E().location; }
Event<>& ConsentService::ageChosen() { return E().ageChosen; }
Event<ConsentScreen, bool>& ConsentService::screenShowing() { return E().screen; }

bool ConsentService::HasSelectedAge() { return S().hasSelectedAge; }

// The event marks the change from false to true only, so choosing an age again saves it without
// raising ageChosen.
void ConsentService::SetHasSelectedAge(bool selected) {
    ConsentState& s = S();
    const bool was = s.hasSelectedAge;
    s.hasSelectedAge = selected;
    Write(kKeyHasSelectedAge, selected ? "1" : "0");
    if (selected && !was) E().ageChosen.Invoke();
}

int ConsentService::SelectedAge() { return S().selectedAge; }

void ConsentService::SetSelectedAge(int years) {
    if (years < 0) {
        Log::Warning("Consent: an age of " + std::to_string(years) + " years is not an age; ignored");
        return;
    }
    S().selectedAge = years;
    Write(kKeySelectedAge, std::to_string(years));
}

// With no age chosen this is false, although the stored age is then 0.
bool ConsentService::IsUnderage() { return S().hasSelectedAge && S().selectedAge < kAdultAge; }

bool ConsentService::IsInEU() { return S().location == ConsentLocation::EEA; }

ConsentLocation ConsentService::LastDownloadedLocation() { return S().location; }

void ConsentService::SetSimulatedLocation(ConsentLocation location) {
    ConsentState& s = S();
    s.simulated = location;
    // After the download the change takes effect at once but raises no event; before it, the timer
    // picks the value up.
    if (s.location != ConsentLocation::None) s.location = location;
}

const char* ConsentService::LocationName(ConsentLocation location) {
    for (const auto& l : kLocationNames)
        if (l.location == location) return l.name;
    return "None";
}

std::optional<ConsentLocation> ConsentService::ParseLocation(std::string_view text) {
    for (const auto& l : kLocationNames)
        if (text == l.name) return l.location;
    return std::nullopt;
}

// The flag is set before the event, so a repeated call does nothing and a panel that starts later
// can still learn that it is wanted.
void ConsentService::ShowAgeGate() {
    if (S().ageGateActive) return;
    S().ageGateActive = true;
    E().screen.Invoke(ConsentScreen::AgeGate, true);
}

void ConsentService::ShowConsentForm() {
    if (S().consentFormActive) return;
    S().consentFormActive = true;
    E().screen.Invoke(ConsentScreen::ConsentForm, true);
}

bool ConsentService::AgeGateActive() { return S().ageGateActive; }
bool ConsentService::ConsentFormActive() { return S().consentFormActive; }

void ConsentService::SubmitAge(int years) {
    if (years < 0) {
        Log::Warning("Consent: an age of " + std::to_string(years) + " years is not an age; ignored");
        return;
    }
    // The closing event is sent only if the screen was open, as an age may also be submitted
    // without it.
    const bool wasShowing = S().ageGateActive;
    S().ageGateActive = false;
    SetSelectedAge(years);
    E().analytics.Invoke("consent", "age_gate", years < kAdultAge ? "underage" : "adult");
    if (wasShowing) E().screen.Invoke(ConsentScreen::AgeGate, false);
    // Comes after SetSelectedAge because it raises ageChosen, whose subscribers may read the age
    // or IsUnderage.
    SetHasSelectedAge(true);
    // With the location still unknown, the timer makes the offer later.
    if (S().location != ConsentLocation::None) OfferAdverts();
}

// The answer is stored and saved before the events, so their subscribers see the new one.
// Submitting again overwrites the earlier answer.
void ConsentService::SubmitConsent(bool granted) {
    ConsentState& s = S();
    const bool wasShowing = s.consentFormActive;
    s.consentFormActive = false;
    s.answer = granted ? ConsentAnswer::Granted : ConsentAnswer::Denied;
    Write(kKeyAnswer, AnswerText(s.answer));
    E().analytics.Invoke("consent", "form", AnswerText(s.answer));
    if (wasShowing) E().screen.Invoke(ConsentScreen::ConsentForm, false);
    OfferAdverts();
}

ConsentAnswer ConsentService::Answer() { return S().answer; }

// The timer is cancelled while its id is still known; otherwise it would set a location in the
// fresh state. The store functions are dropped too, but what they saved is left untouched.
void ConsentService::Reset() {
    ServiceClock::Cancel(S().locationTimer);
    S() = ConsentState{};
    Events& e = E();
    e.analytics.Clear();
    e.createAdverts.Clear();
    e.location.Clear();
    e.ageChosen.Clear();
    e.screen.Clear();
}

}  // namespace platform
