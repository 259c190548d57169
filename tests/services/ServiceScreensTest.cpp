// The service screens follow their services: a consent request shows its screen and the answer
// closes it, the age picker keeps within its bounds, the house advert card lives as long as the
// advert and its close button ends it early, and the review sheet closes its flow.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/BootSetup.h"
#include "game/LoadingPanel.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/services/AdvertService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/ReviewService.h"
#include "platform/services/Services.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Interface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AgeGatePanel.h"
#include "services/ConsentFormPanel.h"
#include "services/HouseAdvertScreen.h"
#include "services/ReviewSheetScreen.h"
#include "services/ServiceScreens.h"
#include "support/RuntimeFixture.h"
#include "ui/menus/MenuManager.h"

namespace torvalo::test {
namespace {

using platform::AdvertService;
using platform::ConsentService;
using platform::HouseAdvertKind;
using platform::ReviewService;
namespace ui = platform::ui;

// Builds the service screens in the active scene of a fresh runtime and drives them through the
// static services and simulated touches. The services keep state between tests, so they are reset
// on both sides of each one.
class ServiceScreensTest : public RuntimeFixture {
protected:
    void SetUp() override {
        // Tap positions and the safe-area fractions in the tests are worked out for this fixed
        // size, so changing it means changing those numbers too.
        platform::Screen::SetSize(1920, 1080);
        platform::Screen::SetSafeArea({0, 0, 1920, 1080});
        platform::ServicesReset();
        screens = BuildServiceScreens(*platform::Scenes::GetActiveScene());
        Frames(1);
    }
    void TearDown() override {
        platform::ServicesReset();
        // This callback is static and outlives the runtime. Clearing it keeps a later test from
        // calling something that belonged to this one.
        MenuManager::showLoadingPanelWithTimer = nullptr;
        platform::Screen::SetSafeArea({0, 0, 1920, 1080});
    }

    /// A press and release at the centre of the named object, as a finger would; false when no
    /// tap can reach it.
    bool Tap(const char* name) {
        platform::Vec2 at;
        // The lookup honours what covers the object, so a false result means out of reach and no
        // input is sent.
        if (!ui::Interface::FindTapTarget(name, &at)) return false;
        TapAt(at);
        return true;
    }
    void TapAt(platform::Vec2 at) {
        platform::Input::PointerDown(0, at);
        // Press and release each get a frame of their own, so the interface handles them as two
        // separate steps of one tap.
        Frames(1);
        platform::Input::PointerUp(0, at);
        Frames(1);
    }
    static bool Reachable(const char* name) { return ui::Interface::FindTapTarget(name) != nullptr; }
    // Finds the button by name without asking whether a tap could reach it, for tests that press
    // it directly. The name must belong to an existing object that carries a Button, because the
    // result is dereferenced.
    static ui::Button& ButtonNamed(const char* name) {
        platform::SceneObject* o = ui::Interface::FindNamed(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<ui::Button>();
    }
    // Both conditions count: a panel can regard itself as showing while it, or a parent, is
    // inactive and nothing is on screen.
    bool AgeGateUp() const { return screens.ageGate->isShowing() && screens.ageGate->sceneObject().activeInHierarchy(); }
    bool FormUp() const {
        return screens.consentForm->isShowing() && screens.consentForm->sceneObject().activeInHierarchy();
    }

    ServiceScreens screens;
};

// The cases run in order on the same service, so each one starts from the answer the previous one
// left. That is why the kept check must be false first: before the decline case the answer is
// still Granted, which is not Denied. In the age case two plus taps and one minus tap give the
// start age + 1.
TEST_F(ServiceScreensTest, AConsentRequestShowsItsScreenAndTheAnswerClosesItAndIsKept) {
    struct Case {
        const char* what;
        void (*request)();
        bool ageGate;  // which screen the request brings up
        std::vector<const char*> taps;
        std::function<bool()> kept;
    };
    const Case cases[] = {
        {"age gate", ConsentService::ShowAgeGate, true, {"btnAgePlus", "btnAgePlus", "btnAgeMinus", "btnAgeConfirm"},
         [] { return ConsentService::HasSelectedAge() && ConsentService::SelectedAge() == AgeGatePanel::kStartAge + 1; }},
        {"consent accepted", ConsentService::ShowConsentForm, false, {"btnConsentAccept"},
         [] { return ConsentService::Answer() == platform::ConsentAnswer::Granted; }},
        {"consent declined", ConsentService::ShowConsentForm, false, {"btnConsentDecline"},
         [] { return ConsentService::Answer() == platform::ConsentAnswer::Denied; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(AgeGateUp());
        EXPECT_FALSE(FormUp());
        EXPECT_FALSE(c.kept());
        c.request();
        // Checked before any frame has run, so the request must bring the screen up within the
        // call itself.
        EXPECT_EQ(AgeGateUp(), c.ageGate);
        EXPECT_EQ(FormUp(), !c.ageGate);
        Frames(2);  // still up after the panel's first frames
        EXPECT_EQ(AgeGateUp(), c.ageGate);
        // Real taps are used here, so a button that is hidden or covered ends the test rather than
        // being pressed anyway.
        for (const char* name : c.taps) ASSERT_TRUE(Tap(name)) << name;
        EXPECT_FALSE(AgeGateUp());
        EXPECT_FALSE(FormUp());
        EXPECT_FALSE(ConsentService::AgeGateActive() || ConsentService::ConsentFormActive());
        EXPECT_TRUE(c.kept());
    }
}

TEST_F(ServiceScreensTest, IdleScreensCatchNoTapsButAShownOneCoversWhatIsBeneath) {
    ui::Canvas* below = ui::Build::Canvas("menuBelow", 0);
    // This button fills a canvas at sort order 0, so a tap anywhere reaches it unless something
    // above catches the tap first. Its click count thus shows whether a service screen is in the
    // way.
    ui::Button* under = ui::Build::Button(*below, "btnUnder", "Under", ui::Place::Fill());
    int clicks = 0;
    under->onClick.Subscribe([&] { ++clicks; });
    Frames(1);
    for (const char* name : {"btnAgeConfirm", "btnAgePlus", "btnConsentAccept", "btnConsentDecline", "btnAdvertClose",
                             "btnReviewClose"})
        EXPECT_FALSE(Reachable(name)) << name;
    const platform::Vec2 centre(960, 540);
    TapAt(centre);
    EXPECT_EQ(clicks, 1);

    ConsentService::ShowConsentForm();
    TapAt({100, 100});  // the dimmed backdrop, away from the card
    // The count stays at 1 because the backdrop swallows the tap. The tap must not count as an
    // answer either, so the form stays up and the consent stays unanswered.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(FormUp());
    EXPECT_EQ(ConsentService::Answer(), platform::ConsentAnswer::Unanswered);
}

TEST_F(ServiceScreensTest, TheScreensDrawAboveTheLoadingCover) {
    // Built after the service screens, so only the sort order can put them on top.
    CreateLoadingPanels();
    ASSERT_NE(LoadingPanel::Instance, nullptr);
    LoadingPanel::Instance->ShowIndefinitely();
    ConsentService::ShowAgeGate();
    Frames(1);
    // Tap() fails if the loading cover lies over the button, so this one call proves both the
    // order of the screens and that the gate still works there.
    EXPECT_TRUE(Tap("btnAgeConfirm"));
    EXPECT_TRUE(ConsentService::HasSelectedAge());
}

TEST_F(ServiceScreensTest, TheAgePickerKeepsWithinItsBounds) {
    ConsentService::ShowAgeGate();
    Frames(1);
    AgeGatePanel& gate = *screens.ageGate;
    struct Case {
        int start;
        std::vector<const char*> presses;
        int age;
        bool downOn, upOn;  // the minus and plus buttons can be pressed
    };
    // The picker clamps rather than refusing a step that is too large: 95 plus ten stops at 99,
    // and 5 minus ten stops at 1. Starting values are clamped the same way, 0 to the minimum and
    // 150 to the maximum. Away from the bounds steps simply add up: 40 - 10 + 1 + 1 = 32.
    const Case cases[] = {
        {0, {}, AgeGatePanel::kMinAge, false, true},
        {150, {}, AgeGatePanel::kMaxAge, true, false},
        {2, {"btnAgeMinus", "btnAgeMinus", "btnAgeMinus"}, 1, false, true},
        {5, {"btnAgeMinusTen"}, 1, false, true},
        {95, {"btnAgePlusTen", "btnAgePlus"}, 99, true, false},
        {98, {"btnAgePlus", "btnAgePlus"}, 99, true, false},
        {40, {"btnAgeMinusTen", "btnAgePlus", "btnAgePlus"}, 32, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        gate.SetAge(c.start);
        // Pressed directly, so the row starting at 2 also presses the minus button after it has
        // reached 1, where the age must not move any further.
        for (const char* name : c.presses) ButtonNamed(name).Press();
        EXPECT_EQ(gate.age(), c.age);
        EXPECT_EQ(gate.txtAge->text(), std::to_string(c.age));
        EXPECT_EQ(gate.btnAgeMinus->interactable(), c.downOn);
        // The single and ten-year buttons of one direction switch off together, and only at the
        // bound itself: the ten-year step still works from 5 or 95, where it is cut short.
        EXPECT_EQ(gate.btnAgeMinusTen->interactable(), c.downOn);
        EXPECT_EQ(gate.btnAgePlus->interactable(), c.upOn);
        EXPECT_EQ(gate.btnAgePlusTen->interactable(), c.upOn);
    }
    // The confirmed age is the one on the picker.
    gate.SetAge(42);
    ASSERT_TRUE(Tap("btnAgeConfirm"));
    EXPECT_EQ(ConsentService::SelectedAge(), 42);
}

TEST_F(ServiceScreensTest, TheAgeGateOpensAtTheAgeChosenBefore) {
    struct Case {
        bool chosen;
        int saved;
        int opensAt;
    };
    // A saved age counts only when the chosen flag is set, so 30 without it opens at the start
    // age. A chosen 0 is treated as no age and also opens at the start age, not at the minimum,
    // while 150 is clamped to the maximum.
    const Case cases[] = {
        {false, 30, AgeGatePanel::kStartAge},
        {true, 30, 30},
        {true, 0, AgeGatePanel::kStartAge},
        {true, 150, AgeGatePanel::kMaxAge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        ConsentService::SetSelectedAge(c.saved);
        ConsentService::SetHasSelectedAge(c.chosen);
        ConsentService::ShowAgeGate();
        EXPECT_EQ(screens.ageGate->age(), c.opensAt);
        // Submitting closes the gate so the next case can open it afresh. The 20 does not carry
        // over, as each case first writes its own saved age.
        ConsentService::SubmitAge(20);
        EXPECT_FALSE(AgeGateUp());
    }
}

TEST_F(ServiceScreensTest, TheAdvertCardLastsAsLongAsTheAdvertAndItsCloseButtonEndsItEarly) {
    AdvertService::Create({});
    RunFor(AdvertService::kCreateSeconds + AdvertService::kFirstLoadSeconds + 0.1);
    struct Case {
        HouseAdvertKind kind;
        bool closeEarly;
        const char* result;  // what the rewarded callbacks told
    };
    // An advert between plays reports nothing, so its result stays empty. A rewarded one reports
    // completion only when it runs to its end, and closing it early counts as closed, not as an
    // error.
    const Case cases[] = {
        {HouseAdvertKind::BetweenPlays, false, ""},
        {HouseAdvertKind::BetweenPlays, true, ""},
        {HouseAdvertKind::Rewarded, false, "complete"},
        {HouseAdvertKind::Rewarded, true, "fail closed"},
    };
    HouseAdvertScreen& card = *screens.houseAdvert;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind == HouseAdvertKind::Rewarded ? "rewarded" : "between plays") +
                     (c.closeEarly ? ", closed early" : ", to the end"));
        // The callbacks write to this string by reference, so they have to run before this pass of
        // the loop ends.
        std::string result;
        if (c.kind == HouseAdvertKind::Rewarded) {
            AdvertService::Show([&] { result = "complete"; },
                                [&](bool error) { result = error ? "fail error" : "fail closed"; });
        } else {
            // The wait is limited to 2400 frames, 40 s of game time, so an advert that never
            // becomes ready fails the check below instead of hanging the test.
            for (int i = 0; i < 60 * 40 && !AdvertService::IsReady(); ++i) Frames(1);  // the cool-down
            ASSERT_TRUE(AdvertService::IsReady());
            AdvertService::Show();
        }
        const double length =
            c.kind == HouseAdvertKind::Rewarded ? AdvertService::kRewardedSeconds : AdvertService::kBetweenPlaysSeconds;
        const double closeAfter = HouseAdvertScreen::CloseAfterSeconds(c.kind);
        // The samples below are taken at 0.5 s, just after the close button appears and just
        // before the end. These two bounds keep them in that order whatever the service's
        // durations are.
        ASSERT_GT(closeAfter, 0.5);
        ASSERT_LT(closeAfter + 0.5, length);
        EXPECT_TRUE(card.IsShowing());
        EXPECT_EQ(card.kind(), c.kind);
        RunFor(0.5);
        // The countdown shows the remaining time rounded up: a 5 s advert with 0.5 s gone has 4.5
        // s left and reads 5.
        EXPECT_EQ(card.txtAdvertCountdown->text(), std::to_string(int(std::ceil(length - 0.5))));
        EXPECT_FALSE(Reachable("btnAdvertClose"));
        EXPECT_FALSE(Tap("btnAdvertClose"));
        // Brings the total to closeAfter + 0.1, just past the moment the close button becomes
        // available.
        RunFor(closeAfter - 0.5 + 0.1);
        EXPECT_TRUE(Reachable("btnAdvertClose"));
        EXPECT_EQ(card.txtAdvertCountdown->text(), std::to_string(int(std::ceil(length - closeAfter - 0.1))));
        if (c.closeEarly) {
            ASSERT_TRUE(Tap("btnAdvertClose"));
        } else {
            // The waits so far now add up to length - 0.2, when the card must still be up. The
            // next 0.3 s takes the clock to length + 0.1, when it must be gone.
            RunFor(length - closeAfter - 0.1 - 0.2);
            EXPECT_TRUE(card.IsShowing());
            RunFor(0.3);
        }
        EXPECT_EQ(AdvertService::HouseAdvertShowing(), HouseAdvertKind::None);
        EXPECT_FALSE(card.IsShowing());
        EXPECT_FALSE(Reachable("btnAdvertClose"));
        // Gives the callback one more frame to arrive before the result is read, since the card
        // may be down before the caller is told.
        Frames(1);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(ServiceScreensTest, TheReviewSheetShowsWhileTheFlowRunsAndItsButtonEndsTheFlow) {
    for (const bool tapClose : {true, false}) {
        SCOPED_TRACE(tapClose ? "closed by the player" : "closed by itself");
        platform::ReviewOp request = ReviewService::RequestReviewFlow();
        RunFor(ReviewService::kRequestSeconds + 0.1);
        ASSERT_TRUE(request->succeeded());
        // Launching needs the result of a finished request, which is why the request is waited for
        // and checked first.
        platform::ReviewOp launch = ReviewService::LaunchReviewFlow(request->result());
        EXPECT_TRUE(screens.reviewSheet->IsShowing());
        Frames(1);
        // A tap and the sheet's own time limit must end the same way: the launch operation
        // succeeds and the sheet is down.
        if (tapClose) ASSERT_TRUE(Tap("btnReviewClose"));
        else RunFor(ReviewService::kSheetSeconds);
        EXPECT_TRUE(launch->succeeded());
        EXPECT_FALSE(screens.reviewSheet->IsShowing());
        EXPECT_FALSE(Reachable("btnReviewClose"));
    }
}

TEST_F(ServiceScreensTest, ScreensBuiltInALoadingSceneWakeWithItAndShowWhatWasAskedMeanwhile) {
    ServiceScreens loaded;
    // The builder stores the new screens in a local variable by reference, so that variable has to
    // stay alive until the load is done.
    platform::Scenes::RegisterBuilder("serviceScreensTest", [&](platform::Scene& scene, platform::SceneLoadSteps&) {
        loaded = BuildServiceScreens(scene);
    });
    platform::AsyncOp load = platform::Scenes::LoadAdditive("serviceScreensTest");
    // Asked while the scene is still loading, so the new form cannot appear yet and must pick up
    // the pending request when it wakes. The fixture's own screens answer too, so the checks look
    // only at the loaded set.
    ConsentService::ShowConsentForm();
    // Loading advances with the frames. The limit of 60 turns a load that never finishes into a
    // failure at the next check.
    for (int i = 0; i < 60 && !load->isDone(); ++i) Frames(1);
    ASSERT_TRUE(load->succeeded());
    ASSERT_NE(loaded.consentForm, nullptr);
    EXPECT_TRUE(loaded.consentForm->isShowing() && loaded.consentForm->sceneObject().activeInHierarchy());
    EXPECT_FALSE(loaded.ageGate->sceneObject().activeInHierarchy());
    // Once the scene is awake, a new request shows the loaded gate at once, with no frame in
    // between.
    ConsentService::ShowAgeGate();
    EXPECT_TRUE(loaded.ageGate->isShowing() && loaded.ageGate->sceneObject().activeInHierarchy());
}

TEST_F(ServiceScreensTest, EveryTextOfEveryScreenFitsItsBox) {
    // All four screens are brought up together, so one pass over the shared canvas can measure
    // every text they show.
    ConsentService::ShowConsentForm();
    ConsentService::ShowAgeGate();
    platform::ReviewOp request = ReviewService::RequestReviewFlow();
    AdvertService::Create({});
    RunFor(AdvertService::kCreateSeconds + ReviewService::kRequestSeconds + 0.1);
    ReviewService::LaunchReviewFlow(request->result());
    AdvertService::Show([] {}, [](bool) {});
    RunFor(HouseAdvertScreen::CloseAfterSeconds(HouseAdvertKind::Rewarded) + 0.1);  // the longer note
    ASSERT_TRUE(screens.houseAdvert->IsShowing() && screens.reviewSheet->IsShowing() && FormUp() && AgeGateUp());
    int shown = 0;
    for (ui::Text* text : screens.canvas->sceneObject().GetComponentsInChildren<ui::Text>()) {
        // Hidden and empty texts are left out, because only what is on screen has to fit its box.
        if (!text->sceneObject().activeInHierarchy() || text->text().empty()) continue;
        ++shown;
        EXPECT_TRUE(text->layout().fits) << text->sceneObject().name << ": " << text->text();
    }
    // Without this the test would also pass if the loop had found no visible text at all.
    EXPECT_GT(shown, 0);
}

TEST_F(ServiceScreensTest, ContentKeepsToTheSafeArea) {
    platform::Screen::SetSafeArea({120, 0, 1680, 1080});  // a notch each side
    ConsentService::ShowConsentForm();
    ASSERT_TRUE(screens.consentForm->contentToAdjust);
    // The safe area starts at x = 120 and is 1680 wide, so it ends at 1800. As fractions of 1920
    // the content's anchors become 0.0625 and 0.9375.
    EXPECT_NEAR(screens.consentForm->contentToAdjust->anchorMin.x, 120.0f / 1920.0f, 1e-4f);
    EXPECT_NEAR(screens.consentForm->contentToAdjust->anchorMax.x, 1800.0f / 1920.0f, 1e-4f);
}

}  // namespace
}  // namespace torvalo::test
