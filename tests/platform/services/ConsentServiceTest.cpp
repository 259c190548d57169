// Consent and age gate: the location download, when adverts may be made, saved answers.
#include <gtest/gtest.h>

#include <map>

#include "ServicesFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "platform/services/ConsentPanel.h"
#include "platform/services/ConsentService.h"

using namespace platform;

namespace {

// Drives the consent and age gate rules by setting an age, a location and answers, then checking
// which screens are due and when adverts may be made. The fixture supplies a saved-answer store
// backed by a map, and one trace that collects the service's notifications in the order they come.
// Create starts the location download, and Download runs the clock past its end; before that the
// location is None. Both the map and the trace belong to the fixture, so they outlive a
// ServicesReset in the middle of a test.
class Consent : public torvalo::test::ServicesFixture {
protected:
    // An absent key gives nullopt, which is distinct from a saved empty text. Attaching the store
    // is enough to load the saved answers; the tests read them back before calling Create.
    void UseStore() {
        ConsentService::SetStore(
            [this](const std::string& key) -> std::optional<std::string> {
                auto it = store.find(key);
                if (it == store.end()) return std::nullopt;
                return it->second;
            },
            [this](const std::string& key, const std::string& value) { store[key] = value; });
    }
    // The four notifications write to one list, so a test can compare their order across signals
    // and also notice an extra one.
    void Listen() {
        ConsentService::analyticsLogRequest().Subscribe(
            [this](const std::string& e, const std::string& p, const std::string& v) {
                trace.push_back("log " + e + " " + p + "=" + v);
            });
        ConsentService::locationDownloaded().Subscribe([this] { trace.push_back("location"); });
        ConsentService::createAdvertsRequest().Subscribe([this] { trace.push_back("create adverts"); });
        ConsentService::ageChosen().Subscribe([this] { trace.push_back("age chosen"); });
    }
    // The extra 0.05 s carries the clock clear of the deadline, so the result does not hang on how
    // frame times round.
    void Download() { RunFor(ConsentService::kLocationSeconds + 0.05); }

    std::map<std::string, std::string> store;
    std::vector<std::string> trace;
};

TEST_F(Consent, OutsideTheEeaAdvertsAreOfferedOnceTheLocationHasArrived) {
    // As the boot does: the age first, then the layer, then its notifications.
    ConsentService::SetSelectedAge(13);
    ConsentService::SetHasSelectedAge(true);
    ConsentService::Create();
    // Listening starts after the age was set, so no "age chosen" entry appears in the trace
    // compared below.
    Listen();
    EXPECT_EQ(ConsentService::LastDownloadedLocation(), ConsentLocation::None);
    // A known age is not enough: adverts also wait for the location.
    EXPECT_FALSE(ConsentService::CanCreateAds());
    Download();
    // Comparing the whole list fixes the order too: the location is announced before adverts are
    // requested, so listeners to the request can already read where the player is.
    EXPECT_EQ(trace, (std::vector<std::string>{"log consent location=Other", "location", "create adverts"}));
    EXPECT_EQ(ConsentService::LastDownloadedLocation(), ConsentLocation::Other);
    EXPECT_FALSE(ConsentService::IsInEU());
    EXPECT_TRUE(ConsentService::CanCreateAds());
    EXPECT_FALSE(ConsentService::ShouldShowConsentForm());
    EXPECT_FALSE(ConsentService::ShouldShowAgeGate());
}

TEST_F(Consent, AnswersSurviveARestartThroughTheStore) {
    UseStore();
    ConsentService::SetSimulatedLocation(ConsentLocation::EEA);
    ConsentService::Create();
    EXPECT_TRUE(ConsentService::ShouldShowAgeGate());
    Listen();
    ConsentService::ShowAgeGate();
    EXPECT_TRUE(ConsentService::AgeGateActive());
    ConsentService::SubmitAge(30);
    EXPECT_FALSE(ConsentService::AgeGateActive());
    Download();
    EXPECT_TRUE(ConsentService::IsInEU());
    EXPECT_TRUE(ConsentService::ShouldShowConsentForm());
    // In the EEA an adult with no answer yet holds adverts back, even though age and location are
    // both known.
    EXPECT_FALSE(ConsentService::CanCreateAds());
    // Drops the age and location entries, so the next comparison covers the form alone.
    trace.clear();
    ConsentService::ShowConsentForm();
    // Adverts wait for an answer, not for a yes: a denial also releases the request to create
    // them.
    ConsentService::SubmitConsent(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"log consent form=denied", "create adverts"}));

    ServicesReset();  // a new run with the same saved store
    // The reset cleared the answers held in memory, so what is read after UseStore can only have
    // come from the map.
    EXPECT_FALSE(ConsentService::HasSelectedAge());
    UseStore();
    EXPECT_TRUE(ConsentService::HasSelectedAge());
    EXPECT_EQ(ConsentService::SelectedAge(), 30);
    EXPECT_EQ(ConsentService::Answer(), ConsentAnswer::Denied);
    ConsentService::SetSimulatedLocation(ConsentLocation::EEA);
    ConsentService::Create();
    Listen();
    Download();
    EXPECT_FALSE(ConsentService::ShouldShowAgeGate());
    EXPECT_FALSE(ConsentService::ShouldShowConsentForm());
    EXPECT_TRUE(ConsentService::CanCreateAds());
    // With the denial already saved, the location's arrival is enough to request adverts; no form
    // comes between.
    EXPECT_EQ(trace.back(), "create adverts");
}

TEST_F(Consent, UnderThirteenIsUnderageAndIsNeverAskedForConsent) {
    struct Case {
        int age;
        bool underage;
    };
    // The two ages sit on either side of the limit. At 12 no form is due and adverts may be made
    // at once; at 13 in the EEA the form is due and adverts wait. That is why the last two
    // expectations are opposites.
    for (const Case c : {Case{12, true}, Case{13, false}}) {
        SCOPED_TRACE(c.age);
        // The second case would otherwise inherit the age and location of the first.
        ServicesReset();
        ConsentService::SetSimulatedLocation(ConsentLocation::EEA);
        ConsentService::SetSelectedAge(c.age);
        ConsentService::SetHasSelectedAge(true);
        ConsentService::Create();
        Download();
        EXPECT_EQ(ConsentService::IsUnderage(), c.underage);
        EXPECT_EQ(ConsentService::ShouldShowConsentForm(), !c.underage);
        EXPECT_EQ(ConsentService::CanCreateAds(), c.underage);
    }
}

TEST_F(Consent, AgeChosenIsToldOnceWhenTheFirstAgeIsChosen) {
    Listen();
    ConsentService::SetSelectedAge(20);
    ConsentService::SetHasSelectedAge(true);
    ConsentService::SetHasSelectedAge(true);
    // Replacing a chosen age changes the value to 21 but sends no second notification, just as the
    // repeated flag above does not.
    ConsentService::SubmitAge(21);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "age chosen"), 1);
    EXPECT_EQ(ConsentService::SelectedAge(), 21);
}

TEST_F(Consent, UnreadableSavedAnswersCountAsNotChosen) {
    // Three kinds of bad text: a flag, a number and an answer name. Each falls back to "not
    // chosen", so the player is asked again, and the log quotes the bad age and answer with their
    // keys.
    store = {{"consent.hasSelectedAge", "yes"}, {"consent.selectedAge", "abc"}, {"consent.answer", "maybe"}};
    LogCapture log;
    UseStore();
    EXPECT_FALSE(ConsentService::HasSelectedAge());
    EXPECT_EQ(ConsentService::Answer(), ConsentAnswer::Unanswered);
    EXPECT_TRUE(log.Contains("consent.selectedAge \"abc\""));
    EXPECT_TRUE(log.Contains("consent.answer \"maybe\""));
}

TEST_F(Consent, PanelFollowsItsScreenAndHandsTheAnswerBack) {
    SceneObject* object = SceneObject::Create("ConsentForm");
    auto* panel = object->AddComponent<ConsentPanel>();
    // The panel hides its own object once it has run a frame; after that it waits for its screen
    // to be asked for.
    Frames(1);
    EXPECT_FALSE(object->activeSelf());
    ConsentService::ShowAgeGate();  // not this panel's screen
    EXPECT_FALSE(panel->isShowing());
    ConsentService::ShowConsentForm();
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(panel->isShowing());
    // One call does both jobs: it stores the answer in the service and closes the panel, with no
    // further frame needed.
    panel->SubmitConsent(true);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(ConsentService::Answer(), ConsentAnswer::Granted);
}

TEST_F(Consent, LocationIsAScenarioValue) {
    std::string reason;
    EXPECT_EQ(Values::Get("Consent.location"), "None");
    ConsentService::Create();
    Download();
    EXPECT_EQ(Values::Get("Consent.location"), "Other");
    // A scenario can replace the downloaded location, and IsInEU follows at once without another
    // download. An unknown name is refused as a bad value.
    EXPECT_EQ(Values::Set("Consent.location", "EEA", reason), ValueError::None);
    EXPECT_TRUE(ConsentService::IsInEU());
    EXPECT_EQ(Values::Set("Consent.location", "Mars", reason), ValueError::BadValue);
}

}  // namespace
