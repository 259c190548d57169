/*
 * Runs a play session around the map switches: it hooks itself into the map code, subscribes to
 * the advert, consent and thermal notices, and moves the player between the garage and the driving
 * world. Awake sets Instance and the hooks, Start does the one-time wiring, and Update advances
 * the per-frame clocks in TempData that the slow tick and the drive routines later test. StartGame
 * and EndGame start coroutines that put up the loading panel, may show an advert and request a map
 * switch, whose completion callback finishes the work. Pausing is shared state, a TempData flag
 * plus the physics simulation switch, and the two must change together. OnDestroy gives back the
 * subscriptions Start took.
 */
#include "game/GameController.h"

#include <cmath>

#include "data/SaveData.h"
#include "data/SaveNotices.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/GlobalCallbacks.h"
#include "game/LoadingPanel.h"
#include "game/MapHooks.h"
#include "game/WorldController.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/physics/Physics.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "services/APTController.h"
#include "services/AudioController.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/ZBMsgBox.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

using Maps = SceneIds::Maps;
using platform::AdvertService;
using platform::AnalyticsService;
using platform::ConsentService;

namespace {

/// Seconds since the last advert after which the HUD offers an advert break.
constexpr float kAdOfferAfter = 180.0f;
/// Where timeSinceAd restarts after an offer, so the next comes 30 s later at the soonest.
constexpr float kAdOfferRestart = 150.0f;
/// Below this many frames per second the device counts as struggling.
constexpr double kPoorFrameRate = 25.0;
/// The frame difference reported while the device is too hot.
constexpr int kCriticalFrameDifference = 100;
/// How long the end of a drive keeps the loading panel up waiting for the garage (s of real time).
constexpr double kGarageReadyLimit = 30.0;

// IStartGame does not take the panel down itself, while IEndGame hides it once the garage has
// started or the wait has run out.
void ShowLoadingPanel() {
    if (LoadingPanel::Instance) LoadingPanel::Instance->ShowIndefinitely();
}

// Raises the switch event and hands the completion callback over with it, so what must follow the
// switch belongs in done, not after this call.
void SwitchTo(Maps map, std::function<void()> done) {
    GlobalCallbacks::Instance()->switchToMap.Invoke(map, std::move(done));
}

// May be null, so callers test the result before each use.
MenuManager* Menus() { return MenuManager::Instance; }

}  // namespace

// Defined here rather than in the header because messageBox is a unique_ptr to a type the header
// only forward-declares; creating and destroying it needs the full ZBMsgBox.
GameController::GameController() = default;

// The comparison keeps a controller that is going away from clearing an Instance that already
// points to another one. It also covers a controller destroyed without OnDestroy having run.
GameController::~GameController() {
    if (Instance == this) Instance = nullptr;
}

// Instance is set first, so the message box and the hooks can already reach the controller.
void GameController::Awake() {
    Instance = this;
    if (messageBox) messageBox->OnAwake();
    WireMapHooks();
}

// The hooks stay set after OnDestroy, so those that use the controller hold a Ref and test it
// before the call instead of capturing this.
void GameController::WireMapHooks() {
    platform::Ref<GameController> self(this);
    MapHooks::pauseGame = [self](bool andShow) {
        if (self) self->PauseGame(andShow);
    };
    MapHooks::resumeGame = [self] {
        if (self) self->ResumeGame();
    };
    MapHooks::pauseCount = [self] { return self ? self->PauseCount() : 0u; };
    MapHooks::showIndicatorTo = [self](Maps map) {
        if (self) self->ShowIndicatorTo(map);
    };
    // Refreshes the Vehicle pointer first, then makes the car's scene object active; a missing
    // world or car leaves just the refresh.
    MapHooks::fetchCar = [self] {
        if (!self) return;
        self->FetchVehicle();
        if (WorldController* world = WorldController::Instance)
            if (vehicle::VehicleManager* car = world->currentVehicle.Get()) car->sceneObject().SetActive(true);
    };
    MapHooks::unmuteAudio = [] { AudioController::UnMuteAll(); };
    MapHooks::showWorldMenu = [] {
        if (Menus()) Menus()->ClearToWorldMenu(true);
    };
    // The first switch's completion: the car back to its start, play on, the HUD and the music.
    MapHooks::startDriving = [self] {
        // A garage trip begun while the drive was still loading has the car now: it comes back
        // from the garage where it left, and the garage's screen stays on top.
        const bool tripUnderWay = TempData::inGarage;
        // CoreMap gets the car's physics component in either case; only the reset to the start
        // depends on whether a garage trip is under way.
        if (WorldController* world = WorldController::Instance) {
            if (vehicle::VehicleManager* car = world->currentVehicle.Get()) {
                if (CoreMap::Instance) CoreMap::Instance->vehicle = car->vehicleControl;
                if (car->vehicleControl && !tripUnderWay) car->vehicleControl->ResetVehicleToStart();
            }
        }
        // A player who paused while the drive was loading (the back key works under the loading
        // panel) stays paused, under the pause menu.
        if (!tripUnderWay && !PauseMenuShowing()) {
            // Reverses both halves of PauseGame. The pause count is left alone because it only
            // ever grows, and a map switch compares it to notice a new pause.
            TempData::gamePaused = false;
            platform::Physics::autoSimulation = true;
            // The driving map's wake has already cleared the menus down to the HUD; a second push
            // would leave two HUDs on the stack.
            if (MenuManager* menus = Menus(); menus && menus->CurrentMenu() != menus->hudMenu) menus->DisplayHUD();
        }
        // Lifts the mute that IStartGame puts on after requesting the switch. This and the steps
        // below run even when a garage trip or a pause was found.
        AudioController::UnMuteAll();
        AudioController::SetMusic(AudioController::MusicType::Game);
        if (self) self->FetchVehicle();
    };
}

// wired_ makes a second call do nothing, which prevents double subscriptions and a second
// slow-update routine. OnDestroy clears it, using the tokens stored here.
void GameController::Start() {
    if (wired_) return;
    wired_ = true;
    // 1-2: the advert layer and what its notices do.
    if (ConsentService::CanCreateAds() &&
        AdvertService::CreationStatus() == platform::AdvertCreationStatus::NotCreated)
        AdvertService::Create();
    // The blocker object and TempData::isShowingAd follow the same notice; IEndGame resets both by
    // hand when it stops waiting for an open advert.
    blockerToken_ = AdvertService::advertBlocker().Subscribe([](bool show) {
        if (Menus() && Menus()->adBlocker) Menus()->adBlocker->SetActive(show);
        TempData::isShowingAd = show;
    });
    // Events without arguments share one list that pairs the event's address with its token, so
    // OnDestroy can release them in a single loop. Events with arguments have another type and
    // need their own token fields.
    plainTokens_.emplace_back(&AdvertService::advertOpening(),
                              AdvertService::advertOpening().Subscribe([] { AudioController::MuteAll(); }));
    // Zeroing the clock here means the next HUD offer counts its full waiting time from the end of
    // this advert.
    plainTokens_.emplace_back(&AdvertService::advertClosing(), AdvertService::advertClosing().Subscribe([] {
        AudioController::UnMuteAll();
        TempData::timeSinceAd = 0.0f;
    }));
    impressionToken_ = AdvertService::paidImpression().Subscribe([](const platform::AdvertImpressionData& data) {
        std::string unit = data.adUnitIdentifier;
        // Works on a copy, since the notice's data is const: a unit named "a-b-1" is logged as
        // "a_b_1".
        for (char& c : unit)
            if (c == '-') c = '_';
        AnalyticsService::LogEvent("paid_ad_impression", {{"valuemicros", data.valueMicros},
                                                          {"value", data.value},
                                                          {"currency", data.currencyCode},
                                                          {"precision", data.precision},
                                                          {"adunitid", unit},
                                                          {"network", data.adSourceName}});
    });
    // The time is set, not added, so a second reward while one is running restarts the period.
    // Until it runs out, IStartGame and IEndGame skip their adverts.
    plainTokens_.emplace_back(&AdvertService::rewardedEarned(), AdvertService::rewardedEarned().Subscribe([] {
        TempData::adTimeRemaining = float(ZBRemoteConfigData::TimeBetweenAds());
    }));
    // 3-5
    if (messageBox) messageBox->OnStart();
    TempData::distanceTravelled = SaveData::DistanceTravelled();
    if (VehicleData* catalogue = VehicleData::Instance) {
        // Marked on every start, so these two cars are owned even with a fresh save; an id without
        // a catalogue record is skipped.
        for (VehicleIds::Ids id : {VehicleIds::Ids::DadgeChallenger, VehicleIds::Ids::PoliceCar})
            if (VehicleData::Data* record = catalogue->GetDataForId(id)) record->SetIsPurchased(true);
    }
    // 6-7
    platform::Application::SetTargetFrameRate(60);
    // The subscription is needed only while no age has been chosen. Its callback captures this,
    // and ageSubscribed_ tells OnDestroy that there is a token to release.
    if (!ConsentService::HasSelectedAge()) {
        AnalyticsService::LogEvent("onboarding", "onboarding", "Age/GDPR");
        ageToken_ = ConsentService::ageChosen().Subscribe([this] { OnAgeChosen(); });
        ageSubscribed_ = true;
    }
    // 8-10
    thermalToken_ = platform::NativeUtils::RegisterForThermalStateNotifications(
        [this](platform::ThermalState state) { currentState = state; });
    // The thermal callback captures this too, so it must be unregistered before the controller
    // goes. It merely stores the state, which takes effect at the next performance poll.
    thermalSubscribed_ = true;
    if (Menus()) Menus()->SetUpForGarage();
    StartRoutine(ISlowUpdate());
}

// The home step is recorded at once only if it is not yet recorded and no consent form is due.
// Otherwise the routine takes over; with the step already recorded and no form due, it ends
// without doing anything.
void GameController::OnAgeChosen() {
    if (SaveData::OnboardingHome() || ConsentService::ShouldShowConsentForm()) {
        StartRoutine(IWaitForConsentForm());
        return;
    }
    SaveData::SetOnboardingHome(true);
    AnalyticsService::LogEvent("onboarding", "onboarding", "home");
}

platform::Routine GameController::IWaitForConsentForm() {
    while (ConsentService::ShouldShowConsentForm()) co_await platform::NextFrame();
    // Tested again after the wait, because the routine is also started when the step is already
    // recorded, and the event must not be logged a second time.
    if (!SaveData::OnboardingHome()) {
        SaveData::SetOnboardingHome(true);
        AnalyticsService::LogEvent("onboarding", "onboarding", "home");
    }
}

void GameController::Update() {
    const float dt = platform::Time::deltaTime();
    TempData::deltaTime = dt;
    TempData::timeSinceAd += dt;
    // The last subtraction can leave a value slightly below zero, which is why the drive routines
    // test for <= 0 rather than for equality.
    if (TempData::adTimeRemaining > 0.0f) TempData::adTimeRemaining -= dt;
    // Without a car the position reads as the origin, so readers cannot tell that case from a car
    // standing at 0,0,0.
    TempData::playersPos = Vehicle ? Vehicle->transform().position() : platform::Vec3(0.0f);
    if (Menus()) Menus()->OnUpdate();
    if (messageBox) messageBox->OnUpdate();
    ShowSaveNotice();
}

void GameController::ShowSaveNotice() {
    // Once a menu is up and no loading panel covers it, one notice at a time.
    if (!SaveNotices::HasPending() || ZBMsgBox::IsShowingDialog() || !messageBox) return;
    if (LoadingPanel::Instance && LoadingPanel::Instance->IsShowing()) return;
    MenuManager* menus = Menus();
    if (!menus || !menus->CurrentMenu()) return;
    // Taken last, after all the tests above, so a notice that cannot be shown yet stays queued for
    // a later frame.
    if (auto notice = SaveNotices::Take()) ZBMsgBox::Show(notice->title, notice->message);
}

// The wait comes before the tick, so the first flush count, advert test and performance poll
// happen one interval after Start.
platform::Routine GameController::ISlowUpdate() {
    for (;;) {
        co_await platform::Wait(TempData::waitForSlowUpdate);
        SlowUpdateTick();
    }
}

// Counts ticks rather than measuring time, so the flush period holds as long as a tick comes once
// a second: with a limit of 10, the tenth tick writes and the count starts again from 0.
void GameController::SlowUpdateTick() {
    // The distance driven waits in memory between flushes; a crash loses at most this much of it.
    if (++secondsSinceDistanceFlush_ >= kDistanceFlushSeconds) {
        secondsSinceDistanceFlush_ = 0;
        SaveData::WriteToPrefs();
    }
    MenuManager* menus = Menus();
    // The empty test must come before back(), which is undefined on an empty stack.
    const bool hudOnTop = menus && !menus->MenuStack.empty() && menus->MenuStack.back() == menus->hudMenu;
    // An unset hook counts as no event running, so it does not hold back the advert offer.
    const bool eventRunning = isEventRunning && isEventRunning();
    // The clock keeps growing while another condition fails, so an overdue offer comes on the
    // first tick when the HUD is on top, the map is not the garage and no event runs. At exactly
    // 180 s nothing happens yet. The clock is set back even if the countdown hook is unset.
    if (TempData::timeSinceAd > kAdOfferAfter && CoreMap::currentMap != Maps::Garage && !eventRunning && hudOnTop) {
        if (hudStartAdCountdown) hudStartAdCountdown();
        TempData::timeSinceAd = kAdOfferRestart;
    }
    PollDevicesPerformanceState();
}

GameController::Performance GameController::PerformanceFor(platform::ThermalState state, double frameSeconds) {
    if (state == platform::ThermalState::Critical) return {true, kCriticalFrameDifference};
    const double fps = frameSeconds > 0.0 ? 1.0 / frameSeconds : 1e9;
    const bool poor = fps < kPoorFrameRate;
    return {poor, poor ? int(kPoorFrameRate) - int(std::ceil(fps)) : 0};
}

// Judges by the current frame alone, not an average, and in unscaled time so that a changed time
// scale does not distort the rate. Both TempData fields are written before the event, so listeners
// read the new verdict; the event repeats on each poll while performance stays poor.
void GameController::PollDevicesPerformanceState() {
    const Performance p = PerformanceFor(currentState, platform::Time::unscaledDeltaTime());
    TempData::currentPerformancePoor = p.poor;
    TempData::lowPerformanceFrameDifference = p.frameDifference;
    if (p.poor) GlobalCallbacks::Instance()->onLowPerformance.Invoke();
}

void GameController::StartGame(bool withTraffic) { StartRoutine(IStartGame(withTraffic)); }

// Spreads the start over several frames: panel up, advert if one is due, menus set for the world,
// then the switch once no advert is open. IsCreating stays true until the switch's completion
// runs.
platform::Routine GameController::IStartGame(bool withTraffic) {
    TempData::withTraffic = withTraffic;
    IsCreating = true;
    ShowLoadingPanel();
    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::High);
    co_await platform::NextFrame();
    if (TempData::adTimeRemaining <= 0.0f) AdvertService::Show();
    co_await platform::NextFrame();
    co_await platform::NextFrame();
    if (Menus()) Menus()->SetUpForWorld();
    while (AdvertService::IsOpen()) co_await platform::NextFrame();
    APTController::groupHandle = 0;
    platform::Ref<GameController> self(this);
    // The completion may run long after this routine has ended, so it holds a Ref and tests it.
    // The garage test keeps driving music from starting if the player is in the garage by then.
    SwitchTo(Maps::City, [self] {
        if (self) self->IsCreating = false;
        // A drive after the first one has no start-driving completion of its own to play the
        // driving music.
        if (CoreMap::currentMap != Maps::Garage) AudioController::SetMusic(AudioController::MusicType::Game);
    });
    // Runs right after the request, without awaiting the completion; the startDriving and
    // unmuteAudio hooks turn the sound back on.
    AudioController::MuteAll();
}

// These steps run at once in the caller, ahead of the routine: progress is written before the
// world is given up, and physics is switched on again because a drive ended from a pause would
// leave it off.
void GameController::EndGame() {
    SaveData::WriteToPrefs();
    // The world is left: the next drive loads it afresh, whoever ended this one.
    if (WorldController* world = WorldController::Instance) world->ClearLoaded();
    platform::Physics::autoSimulation = true;
    StartRoutine(IEndGame());
}

platform::Routine GameController::IEndGame() {
    if (WorldController* world = WorldController::Instance) world->ReleaseCurrentCar();
    // Update reads this raw pointer every frame, so it is cleared in the same step as the release,
    // before the first co_await lets a frame pass.
    Vehicle = nullptr;
    if (Menus()) Menus()->ClearToMainMenu(true);
    ShowLoadingPanel();
    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::High);
    APTController::groupHandle = 0;
    // The garage switch waits for a world car before its completion runs, which is the next
    // drive's car: the menu music is only right if the garage is still showing then.
    SwitchTo(Maps::Garage, [] {
        if (CoreMap::currentMap == Maps::Garage) AudioController::SetMusic(AudioController::MusicType::Menu);
    });
    co_await platform::NextFrame();

    APTController::activeEvents.clear();
    // Unlike the start of a drive, this asks whether an advert is ready before showing it.
    if (TempData::adTimeRemaining <= 0.0f && AdvertService::IsReady()) AdvertService::Show();
    co_await platform::Wait(TempData::waitForZeroPointFive);

    // An advert still open after the pause is not waited for, as IStartGame would do. The blocker,
    // the flag, the sound and the orientation are put right here so the garage menus are usable
    // without the closing notice.
    if (AdvertService::IsOpen()) {
        if (Menus() && Menus()->adBlocker) Menus()->adBlocker->SetActive(false);
        TempData::isShowingAd = false;
        AudioController::UnMuteAll();
        platform::Application::SetOrientation(platform::ScreenOrientation::LandscapeLeft);
    }
    if (Menus()) {
        Menus()->CleanUpForWorld();
        Menus()->SetUpForGarage();
    }
    co_await platform::NextFrame();

    // The garage map is woken and started a second after its scene has loaded: until then nothing
    // relays the menus' garage camera requests and the turntable is empty, so the panel stays up.
    // (A garage that never comes still gives the menus back after the limit.)
    const double giveUpAt = platform::Time::unscaledTime() + kGarageReadyLimit;
    // The limit runs on unscaled time, so it expires even if game time is slowed or stopped: a
    // wait begun at 100 s gives up at 130 s. If the garage has already started, the loop is
    // skipped.
    while (!GlobalCallbacks::Instance()->HasStarted(Maps::Garage)) {
        if (platform::Time::unscaledTime() >= giveUpAt) {
            platform::Log::Warning("The garage did not start in time; showing the menus without it");
            break;
        }
        co_await platform::NextFrame();
    }

    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::Low);
    if (LoadingPanel::Instance) LoadingPanel::Instance->Hide();
    // Set here as well because the switch's completion may still be waiting for a world car, and
    // the menus should not stay without their music until then.
    AudioController::SetMusic(AudioController::MusicType::Menu);
}

// Pauses do not nest: two calls followed by one ResumeGame leave play running, with the count at
// 2. The count rises even when play is already paused, so a caller that compares it before and
// after sees the new request.
void GameController::PauseGame(bool andShowPauseMenu) {
    platform::Log::Info("Pause Game");
    ++pauseCount_;
    TempData::gamePaused = true;
    platform::Physics::autoSimulation = false;
    if (andShowPauseMenu && Menus()) Menus()->DisplayPauseMenu();
}

// pauseMenu is tested for null before the comparison; otherwise an unset pause menu and an empty
// menu stack could compare as equal.
bool GameController::PauseMenuShowing() {
    MenuManager* menus = Menus();
    return TempData::gamePaused && menus && menus->pauseMenu && menus->CurrentMenu() == menus->pauseMenu;
}

// Leaves the menus and the pause count as they are; a caller that showed the pause menu has to
// close it separately.
void GameController::ResumeGame() {
    platform::Log::Info("Resume Game");
    TempData::gamePaused = false;
    platform::Physics::autoSimulation = true;
}

// Vehicle does not follow the world's current car by itself, so this must run again after the car
// changes. It becomes null when there is no world or no car.
void GameController::FetchVehicle() {
    WorldController* world = WorldController::Instance;
    vehicle::VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
    Vehicle = car ? car->vehicleControl : nullptr;
}

// Returns a reference into indicatorSprites, so it must not be kept beyond the controller's life.
// The last entry serves the garage and any value not listed.
const std::string& GameController::GetSpriteForNavigation(Maps toMap) const {
    switch (toMap) {
        case Maps::City: return indicatorSprites[0];
        case Maps::Industrial: return indicatorSprites[1];
        case Maps::Offroad: return indicatorSprites[2];
        default: return indicatorSprites[3];
    }
}

// A request for the current map, or one made in the garage, returns early and leaves the markers
// and target unchanged. Otherwise one pass switches each marker on or off: in City with Offroad
// requested, the City to Offroad marker shows and a City to Industrial one is hidden. If several
// match, the last gives the target; if none does, the empty target clears the HUD arrow.
void GameController::ShowIndicatorTo(Maps toMap) {
    if (toMap == CoreMap::currentMap || CoreMap::currentMap == Maps::Garage) return;
    std::optional<platform::Vec3> target;
    for (LocationIndicator& entry : indicators) {
        platform::SceneObject* marker = entry.indicator.Get();
        if (!marker) continue;
        const bool show = entry.toMap == toMap && entry.fromMap == CoreMap::currentMap;
        marker->SetActive(show);
        if (show) target = marker->transform().position();
    }
    navigationTarget = target;
    if (hudNavigateTo) hudNavigateTo(target, GetSpriteForNavigation(toMap));
}

void GameController::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        StartRoutine(IForceOrientation());
        return;
    }
    // The values held in memory are written to the store first, so that the Save after it includes
    // them.
    SaveData::WriteToPrefs();
    SaveData::Save();
}

// Only the return is handled here; progress is saved by the focus handler. A return that reports
// both focus and unpause starts the orientation routine twice, and the second run sets the same
// value again.
void GameController::OnApplicationPause(bool paused) {
    if (!paused) StartRoutine(IForceOrientation());
}

platform::Routine GameController::IForceOrientation() {
    platform::Log::Info("Starting force orientator");
    co_await platform::Wait(TempData::waitOneSecond);
    platform::Log::Info("forcing to landscape");
    platform::Application::SetOrientation(platform::ScreenOrientation::LandscapeLeft);
}

// The flags limit the release to what was really subscribed, so this also works if Start never
// ran, and a second call does nothing more. Clearing them lets a later Start wire everything anew.
void GameController::OnDestroy() {
    if (wired_) {
        AdvertService::advertBlocker().Unsubscribe(blockerToken_);
        AdvertService::paidImpression().Unsubscribe(impressionToken_);
        for (auto& [event, token] : plainTokens_) event->Unsubscribe(token);
        plainTokens_.clear();
    }
    if (ageSubscribed_) ConsentService::ageChosen().Unsubscribe(ageToken_);
    if (thermalSubscribed_) platform::NativeUtils::UnregisterForThermalStateNotifications(thermalToken_);
    wired_ = ageSubscribed_ = thermalSubscribed_ = false;
    if (Instance == this) Instance = nullptr;
}

// The callbacks look up Instance at each call instead of capturing a controller, so they can be
// registered before one exists.
void GameController::RegisterScriptValues() {
    using platform::Actions;
    using platform::Values;
    Values::Register("GameController.IsCreating",
                     [] { return Values::Text(GameController::Instance && GameController::Instance->IsCreating); });
    // Gives "none" both when there is no controller and when no target is set.
    Values::Register("GameController.navigationTarget", [] {
        GameController* gc = GameController::Instance;
        return gc && gc->navigationTarget ? Values::Text(*gc->navigationTarget) : std::string("none");
    });
    // Writes the reason only on failure, so a caller can return false straight away when it gets
    // null.
    auto need = [](std::string& reason) -> GameController* {
        if (!GameController::Instance) reason = "the game controller is not loaded yet";
        return GameController::Instance;
    };
    // Arguments are checked before the controller, so a malformed call is reported as such even
    // while nothing is loaded.
    Actions::Register("GameController.StartGame", [need](const std::vector<std::string>& args, std::string& reason) {
        if (args.size() != 1 || (args[0] != "true" && args[0] != "false")) {
            reason = "GameController.StartGame takes true or false (with traffic)";
            return false;
        }
        GameController* gc = need(reason);
        if (!gc) return false;
        // This just starts the routine, so the true returned below means the request was accepted;
        // GameController.IsCreating shows when the world has loaded.
        gc->StartGame(args[0] == "true");
        return true;
    });
    Actions::Register("GameController.EndGame", [need](const std::vector<std::string>& args, std::string& reason) {
        if (!args.empty()) {
            reason = "GameController.EndGame takes no arguments";
            return false;
        }
        GameController* gc = need(reason);
        if (!gc) return false;
        gc->EndGame();
        return true;
    });
    Actions::Register("GameController.PauseGame", [need](const std::vector<std::string>& args, std::string& reason) {
        GameController* gc = need(reason);
        if (!gc) return false;
        // No argument or "true" also shows the pause menu; any other first argument pauses without
        // it.
        gc->PauseGame(args.empty() || args[0] == "true");
        return true;
    });
    Actions::Register("GameController.ResumeGame", [need](const std::vector<std::string>&, std::string& reason) {
        GameController* gc = need(reason);
        if (!gc) return false;
        gc->ResumeGame();
        return true;
    });
}

}  // namespace torvalo
