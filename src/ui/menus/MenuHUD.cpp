/*
 * Runs the driving screen and builds it in code. The build functions at the end make the widgets
 * and store them in MenuHUD's fields while its container is inactive; Awake then wires the
 * buttons, installs the GameController hooks and subscribes to the distance. OnUpdate copies the
 * held buttons into TempData and refreshes the read-outs and the navigation marker, while Update
 * follows the current car's damage. Notices and the advert break run as routines, and OnDisable
 * clears their busy flags because a stopped routine cannot.
 */
#include "ui/menus/MenuHUD.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/ExtendedButton.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tweens.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/UISound.h"
#include "ui/menus/ZBMsgBox.h"
#include "vehicle/CameraController.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;

namespace {

// Gives null both without a world and without a current car, so callers need a single test. It is
// looked up afresh at each use, because the current car can change while the HUD is up.
vehicle::VehicleManager* CurrentCar() {
    WorldController* world = WorldController::Instance;
    return world ? world->currentVehicle.Get() : nullptr;
}

/// The camera the driving view is filmed with, or the main camera without a camera controller.
platform::Camera* CurrentCamera() {
    if (vehicle::CameraController* c = vehicle::CameraController::Instance; c && c->currentCam) return c->currentCam;
    return platform::Camera::main();
}

/// The shortest rotation turning unit a onto unit b (none when b is zero).
platform::Quat FromTo(const Vec3& a, const Vec3& b) {
    // Both vectors must have unit length, except that b may be zero: UpdateNavigation passes that
    // when the camera stands on the target.
    if (glm::dot(b, b) < 1e-12f) return platform::Quat(1, 0, 0, 0);
    const float cosine = glm::dot(a, b);
    if (cosine < -0.999999f) {
        // Straight behind: half a turn about the up axis (or any axis across a vertical a).
        Vec3 axis = glm::cross(a, platform::kUp);
        // Near half a turn the cross product of a and b shrinks to nothing and gives no axis, so
        // one is chosen. Up serves as long as a is not vertical; when it is, turning about up
        // would leave a where it was, so right is taken.
        axis = glm::dot(axis, axis) < 1e-8f ? platform::kRight : platform::kUp;
        return glm::angleAxis(glm::pi<float>(), axis);
    }
    const Vec3 c = glm::cross(a, b);
    // A quaternion holds the cosine and sine of half the angle; adding 1 to the full cosine and
    // normalising gives the same without trigonometry. For a quarter turn, (1, axis) becomes
    // (0.707, 0.707 axis), which is 90 degrees about that axis.
    return glm::normalize(platform::Quat(1.0f + cosine, c.x, c.y, c.z));
}

// Lets the code below switch optional objects without a null test at each call.
void SetActive(platform::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

constexpr const char* kAdErrorTitle = "An Error Ocurred";
constexpr const char* kAdErrorText = "Something went wrong when showing the advert. Please try again later.";

}  // namespace

MenuHUD::~MenuHUD() = default;

// ---- life cycle ----

void MenuHUD::Awake() {
    WireButtons();
    // The hooks are static and can outlive this HUD, so they hold a Ref and do nothing once it is
    // gone.
    platform::Ref<MenuHUD> self(this);
    GameController::hudNavigateTo = [self](std::optional<Vec3> point, const std::string& icon) {
        if (self) self->NavigateToPoint(point, icon);
    };
    GameController::hudStartAdCountdown = [self] {
        if (self) self->StartAdCountdown();
    };
    // Records whose hooks are installed. If another HUD wakes and replaces them, OnDestroy of this
    // one sees that and leaves the newer hooks alone.
    hooked_ = this;
    distanceToken_ = SaveData::onDistanceUpdate.Subscribe([this](float km) { OnDistanceUpdate(km); });
    // A target may have been set before waking, so the marker takes its visibility from navPoint
    // instead of simply starting hidden.
    if (navigationalIcon) navigationalIcon->sceneObject().SetActive(navPoint.has_value());
    UpdateFixButton();
}

void MenuHUD::WireButtons() {
    // A second subscription would run each handler twice per press, and the toggles would flip
    // back at once.
    if (wired_) return;
    wired_ = true;
    WireNoticeButtons();
    const struct {
        ui::Button* button;
        void (MenuHUD::*handler)();
    } table[] = {{resetButton, &MenuHUD::ResetCarOnClick},
                 {fixDamageButton, &MenuHUD::FixDamageOnClick},
                 {tractionControlButton, &MenuHUD::ToggleTractionControlOnClick},
                 {btnToggleLights, &MenuHUD::ToggleLights},
                 {switchCameraButton, &MenuHUD::SwitchCamOnClick},
                 {btnGarage, &MenuHUD::GoToGarage},
                 {pauseButton, &MenuHUD::OnBackButtonPressed},
                 {btnFixCarAd, &MenuHUD::OnWatchAdFix},
                 {btnNoThanksAd, &MenuHUD::OnNoThanks}};
    for (const auto& entry : table) {
        if (!entry.button) continue;
        // The handler is copied out of the entry, because the subscribed lambda lives longer than
        // this local table.
        auto handler = entry.handler;
        entry.button->onClick.Subscribe([this, handler] { (this->*handler)(); });
    }
}

void MenuHUD::Update() {
    // The damage warning follows whichever car is the current one.
    FollowCarDamage();
}

void MenuHUD::FollowCarDamage() {
    vehicle::VehicleManager* car = CurrentCar();
    vehicle::VehicleDamage* damage = car ? car->vehicleDamage : nullptr;
    // While the same damage object is watched nothing needs doing, so the subscription changes
    // only when the car does. Without a car watching_ stays false and each frame goes on to report
    // 0, which UpdateVehicleDamage ignores once the warning is down.
    if (watching_ && damage == watchedDamage_.Get()) return;
    if (watching_)
        if (vehicle::VehicleDamage* old = watchedDamage_.Get()) old->onDamageChanged.Unsubscribe(damageToken_);
    watchedDamage_ = platform::Ref<vehicle::VehicleDamage>(damage);
    watching_ = damage != nullptr;
    if (damage) damageToken_ = damage->onDamageChanged.Subscribe(
            [this](float total) { UpdateVehicleDamage(total / vehicle::VehicleDamage::kMaxDamage); });
    // A newly followed car may already be damaged, and the event tells only of later changes, so
    // the present state is reported at once. Both routes hand over a fraction of the full damage,
    // the scale kBadDamage is compared on.
    UpdateVehicleDamage(damage ? damage->damageFraction() : 0.0);
}

void MenuHUD::OnDisable() {
    // A held pedal never stays held once the screen has gone; routines stop with the object.
    ClearDrivingFlags();
    // The flag has to fall together with the panel. Left set by a stopped routine, it would make
    // StartAdCountdown turn down each later request.
    if (countingDown_) SetActive(commercialBreakPanel, false);
    countingDown_ = false;
    // The notices' routines stopped with the object: nothing may stay up or stay busy.
    SetActive(coinCollectedHolder, false);
    SetActive(gemCollectedHolder, false);
    if (coinpopup) coinpopup->sceneObject().SetActive(false);
    // ICoinPopup clears this at its end, which a stopped routine does not reach; left set, it
    // would make ShowCoinPopup drop later messages.
    showingCoinpopup = false;
    SetActive(speedTrapFailedHolder, false);
    if (btnCoinMultipler) btnCoinMultipler->sceneObject().SetActive(false);
    isShowingMultipler = false;
    // The routines behind these handles ended with the object, so the handles are emptied and
    // nothing later takes them for running ones.
    progressRoutine_ = multiplierRoutine_ = speedTrapRoutine_ = {};
}

void MenuHUD::OnDestroy() {
    if (hooked_ == this) {
        GameController::hudNavigateTo = nullptr;
        GameController::hudStartAdCountdown = nullptr;
        hooked_ = nullptr;
    }
    SaveData::onDistanceUpdate.Unsubscribe(distanceToken_);
    SaveData::onCoinCollected.Unsubscribe(coinToken_);
    if (watching_)
        if (vehicle::VehicleDamage* d = watchedDamage_.Get()) d->onDamageChanged.Unsubscribe(damageToken_);
    watching_ = false;
}

void MenuHUD::ClearDrivingFlags() {
    // These flags are static, so one left true would outlast the screen and keep the car driving.
    // Hide and OnDisable both come through here for that reason.
    TempData::acceleratePressed = TempData::brakePressed = TempData::handbrakePressed = false;
    TempData::steerLeftPressed = TempData::steerRightPressed = false;
}

// ---- menu contract ----

void MenuHUD::Show(bool animate) {
    (void)animate;
    if (imgGarageIcon) imgGarageIcon->overrideSprite.reset();
    SetActive(garageCTA, false);
    // Starts the debounce of FixDamageOnClick, so a repair press within kFixDebounce seconds of
    // the HUD coming up is ignored.
    timeLastFixedCar = float(platform::Time::timeSinceLevelLoad());
    IMenu::Show(false);
    ResetAnimatiors();
    platform::AnalyticsService::LogPageView("HUD");
    showingCoinpopup = false;
    // Outside events, the HUD coming up offers a car the coins can now buy.
    if (!EventRunning()) StartRoutine(IDelayCoinCheckOnEnter());
}

void MenuHUD::Hide() {
    SetActive(backgroundBlur, false);
    SetActive(tappyHand, false);
    IMenu::Hide();
    ClearDrivingFlags();
}

void MenuHUD::OnBackButtonPressed() {
    UISound::Play(UISound::Positive);
    if (GameController* game = GameController::Instance) game->PauseGame(true);
    if (MenuManager* menus = MenuManager::Instance) menus->HideUserEventMenu();
}

void MenuHUD::OnUpdate() {
    UpdateNavigation();

    const struct {
        bool& flag;
        ui::ExtendedButton* button;
    } controls[] = {{TempData::acceleratePressed, accelerateButton},
                    {TempData::brakePressed, brakeButton},
                    {TempData::handbrakePressed, handbrakeButton},
                    {TempData::steerLeftPressed, steerLeftButton},
                    {TempData::steerRightPressed, steerRightButton}};
    // The flags are rewritten from the buttons at each call, so a release needs no event of its
    // own and a missing button reads as not pressed. A value written elsewhere lasts only until
    // the next call.
    for (const auto& c : controls) c.flag = c.button && c.button->IsPointerDown();

    // The sprite names run against the state: tractionOffSprite is the plain glyph, shown while
    // traction control is enabled, and tractionOnSprite is the one struck through.
    if (tractionControlImage)
        tractionControlImage->sprite = TempData::tractionControlEnabled ? tractionOffSprite : tractionOnSprite;

    vehicle::VehicleManager* car = CurrentCar();
    vehicle::VehicleController* control = car ? car->vehicleControl : nullptr;
    // The figure shown is twice RealisticSpeed, and 0 when there is no car or no controller.
    if (speedText) speedText->SetText(SpeedometerText(control ? 2.0 * double(control->RealisticSpeed()) : 0.0));
    // Unlike the speed, the gear keeps its last text when the car, its audio or its controller is
    // absent.
    if (gearText && car && car->vehicleAudio && control) gearText->SetText(control->GearText());
    if (distanceText) distanceText->SetText(platform::Format("{0:N2} KM", TempData::distanceTravelled));
    // The hint turns on once more than kResetHintAfter seconds have passed since lastTimeMoved.
    // That value can lie in the future after a reset, which holds the hint off longer.
    if (resetAnim) resetAnim->SetBool(resetCarSpin, platform::Time::time() > double(lastTimeMoved + kResetHintAfter));
}

std::string MenuHUD::SpeedometerText(double doubledSpeed) {
    // Three monospaced digits, the leading zeros drawn faint.
    const double down = std::floor(doubledSpeed);
    // The clamp comes before the cast, since converting a double beyond the integer's range is
    // undefined. Infinity and NaN become 0; a speed below zero ends as -1, passes the tests below
    // and is shown as 000.
    const long long s = std::isfinite(down) ? (long long)std::clamp(down, -1.0, double(INT_MAX)) : 0;
    // The size of the number picks the padding: 7.9 is floored to 7 and gets two faint zeros, 42
    // gets one and 128 none, so the text stays three digits wide up to 999.
    if (s >= 100) return platform::Format("<mspace=30>{0}", s);
    if (s >= 10) return platform::Format("<mspace=30><color=#ffffff55>0<color=#ffffffff>{0}", s);
    if (s >= 1) return platform::Format("<mspace=30><color=#ffffff55>00<color=#ffffffff>{0}", s);
    return "<mspace=30><color=#ffffff55>000";
}

void MenuHUD::UpdateNavigation() {
    if (!navPoint || !navigationalIcon) return;
    platform::Camera* camera = CurrentCamera();
    if (!camera) return;
    const platform::Transform& view = camera->transform();
    const Vec3 toPoint = *navPoint - view.position();
    const float length = glm::length(toPoint);
    // Standing on the target gives no direction. The zero vector then yields a dot product of 0
    // and no rotation, which puts the marker straight up at scale 0.6.
    const Vec3 d = length < 0.00001f ? Vec3(0.0f) : toPoint / length;
    const Vec3 forward = view.forward();
    // Smaller the further the place lies behind the camera.
    const float scale = 0.2f + 0.8f * std::clamp((glm::dot(forward, d) + 1.0f) / 2.0f, 0.0f, 1.0f);
    // The scale is 1 with the target straight ahead, 0.6 with it square to the side and 0.2 with
    // it directly behind.
    navigationalIcon->transform().SetLocalScale(Vec3(scale));
    // Only the yaw of the turn from the view direction to the target is kept, in degrees, so a
    // target above or below the road does not tilt the marker.
    const float e = platform::QuatToEuler(FromTo(forward, d)).y;
    if (rotator) rotator->SetLocalRotation(platform::EulerToQuat({0.0f, 0.0f, -e}));
    const float radians = glm::radians(e);
    // The yaw also places the marker on a circle of kNavRadius: 0 puts it at the top and 90 at the
    // right. The arrow was turned by -e to match, so it points outward from the circle's centre.
    navigationalIcon->SetLocalPosition({std::sin(radians) * kNavRadius, std::cos(radians) * kNavRadius});
    // The distance is measured from the car, although the direction is taken from the camera.
    // Without a car the last text stays.
    if (txtDistanceNav)
        if (vehicle::VehicleManager* car = CurrentCar())
            txtDistanceNav->SetText(
                platform::Format("{0:N0}m", double(glm::length(*navPoint - car->transform().position()))));
}

// ---- buttons ----

void MenuHUD::ResetCarOnClick() {
    // A running event may take the press itself. When its hook returns true nothing below happens,
    // neither the reset nor the log entry; an unset hook leaves the press to the normal reset.
    if (GameController::isEventRunning && GameController::isEventRunning() && eventHandlesReset &&
        eventHandlesReset())
        return;
    if (vehicle::VehicleManager* car = CurrentCar())
        if (car->vehicleControl) car->vehicleControl->ResetVehicle();
    if (resetAnim) resetAnim->SetBool(resetCarSpin, false);
    // This lies kResetHintAfter seconds ahead of now and OnUpdate adds the same again, so after a
    // press the hint stays away for twice that time unless lastTimeMoved is written meanwhile.
    lastTimeMoved = float(platform::Time::time()) + kResetHintAfter;
    LogGameplay("ResetCar");
}

void MenuHUD::FixDamageOnClick() {
    const float now = float(platform::Time::timeSinceLevelLoad());
    // A press that passes this test restarts the debounce even when it only leads to an advert.
    // One that is turned down does not, so quick tapping cannot put off the next repair for good.
    if (now - timeLastFixedCar < kFixDebounce) return;
    timeLastFixedCar = now;
    if (ShouldShowAd()) {
        // With the popup type the player is asked first, and btnFixCarAd leads on to OnWatchAdFix.
        // Otherwise the advert is requested straight away, without a question.
        if (ZBRemoteConfigData::IsPopupType())
            SetActive(fixCarPanel, true);
        else
            OnWatchAdFix();
        return;
    }
    RepairCar();
    ++numFixesDone;
    UpdateFixButton();
}

bool MenuHUD::ShouldShowAd() const {
    // Repairs are counted against the allowance of the current phase. With a first allowance of 2,
    // the counts 0 and 1 still repair at once and the third press leads to an advert; once an
    // advert has been watched, NumOfFixesAfter applies instead.
    const int allowed =
        hasWatchedFirstAd ? ZBRemoteConfigData::NumOfFixesAfter() : ZBRemoteConfigData::NumOfFirstFixesAllowed();
    return numFixesDone >= allowed;
}

void MenuHUD::UpdateFixButton() {
    // With the popup type the button keeps its usual look, since the dialog tells the player about
    // the advert.
    if (ZBRemoteConfigData::IsPopupType()) return;
    const bool advert = ShouldShowAd();
    if (imgFixCarBackground) {
        // Only overrideSprite is changed, so clearing it brings back the button's own sprite
        // without having to remember it.
        if (advert)
            imgFixCarBackground->overrideSprite = sprAdFixBg;
        else
            imgFixCarBackground->overrideSprite.reset();
    }
    SetActive(adFixLabel, advert);
}

void MenuHUD::RepairCar() {
    if (vehicle::VehicleManager* car = CurrentCar())
        if (car->vehicleDamage) car->vehicleDamage->RepairImmediate();
    if (WorldController* world = WorldController::Instance; world && world->fixCarParticles)
        if (auto* fx = world->fixCarParticles->GetComponent<platform::ParticleSystem>()) fx->Play();
    LogGameplay("FixCar");
}

void MenuHUD::OnWatchAdFix() {
    platform::Ref<MenuHUD> self(this);
    // The Ref covers a HUD destroyed while the advert is up. On failure only the message box
    // appears: the repair count and the popup stay as they were, so the same press can be made
    // again.
    platform::AdvertService::Show(
        [self] {
            if (self) self->OnAdSuccess();
        },
        [](bool) { ZBMsgBox::Show(kAdErrorTitle, kAdErrorText); });
}

void MenuHUD::OnAdSuccess() {
    SetActive(fixCarPanel, false);
    RepairCar();
    hasWatchedFirstAd = true;
    // The repair just made counts as the first of the new allowance. With NumOfFixesAfter at 3,
    // two more repairs follow before the next advert; with 1, each later repair asks for one.
    numFixesDone = 1;
    UpdateFixButton();
}

void MenuHUD::OnNoThanks() {
    SetActive(fixCarPanel, false);
}

void MenuHUD::UpdateVehicleDamage(double dmgAmount) {
    // playingFixCarAnim works as a latch: the triggers, the warning and the wrench change only
    // when the damage crosses kBadDamage, however often this is called. Damage equal to kBadDamage
    // counts as not bad.
    if (dmgAmount > kBadDamage && !playingFixCarAnim) {
        SetActive(resetCar, true);
        if (fixCarAnimator) fixCarAnimator->SetTrigger(fixCarAnimPlay);
        if (imgWrench) imgWrench->overrideSprite = sprGoldWrench;
        playingFixCarAnim = true;
    } else if (dmgAmount <= kBadDamage && playingFixCarAnim) {
        SetActive(resetCar, false);
        if (fixCarAnimator) fixCarAnimator->SetTrigger(fixCarAnimStop);
        if (imgWrench) imgWrench->overrideSprite.reset();
        playingFixCarAnim = false;
    }
}

void MenuHUD::ToggleTractionControlOnClick() {
    // The setting is locked while a sprint runs; an unset hook counts as no sprint.
    if (isSprintRunning && isSprintRunning()) return;
    TempData::tractionControlEnabled = !TempData::tractionControlEnabled;
    // The log entry is built after the flip, so it names the new state.
    LogGameplay(std::string("TractionTurned") + (TempData::tractionControlEnabled ? "On" : "Off"));
}

void MenuHUD::ToggleLights() {
    TempData::SetIsHeadlightsOn(!TempData::IsHeadlightsOn());
    LogGameplay(std::string("Headlights") + (TempData::IsHeadlightsOn() ? "On" : "Off"));
}

void MenuHUD::SwitchCamOnClick() {
    if (vehicle::CameraController* cameras = vehicle::CameraController::Instance) cameras->SwitchToNextCamera();
    LogGameplay("SwitchedCamera");
}

void MenuHUD::GoToGarage() {
    if (GameController::isEventRunning && GameController::isEventRunning()) return;
    MenuManager* menus = MenuManager::Instance;
    if (menus && menus->menuChaseProposal && menus->menuChaseProposal->IsPanelShowing())
        menus->OverlayChaseProposal(false);
    if (WorldController* world = WorldController::Instance) world->MovePlayIntoGarage();
    if (menus) menus->HideUserEventMenu();
}

void MenuHUD::NavigateToPoint(std::optional<Vec3> point, const std::string& icon) {
    // Stored even when there is no marker to show it, as UpdateNavigation and Awake read it. An
    // empty point ends the navigation: the marker is hidden and UpdateNavigation returns at once.
    navPoint = point;
    if (navigationalIcon) navigationalIcon->sceneObject().SetActive(point.has_value());
    if (point && imgNavIcon) {
        // An unknown icon name gives an empty sprite, so the picture of the previous target does
        // not linger.
        const auto found = navSprites.find(icon);
        imgNavIcon->sprite = found != navSprites.end() ? found->second : ui::Sprite{};
    }
}

// ---- analytics ----

std::string MenuHUD::PlayersPosText(std::optional<Vec3> p) {
    constexpr const char* kFormat = "{{\"x\": {0},\"y\": {1},\"z\": {2}}}";
    // Without a car all three axes are logged as -100, so the parameter keeps its JSON shape. The
    // doubled braces in the format stand for literal ones.
    if (!p) return platform::Format(kFormat, -100, -100, -100);
    // Four decimals, halves to even (the default rounding mode), through doubles.
    const auto round = [](float v) { return std::nearbyint(double(v) * 10000.0) / 10000.0; };
    // For example, 12.34567 is scaled to 123456.7, rounded to 123457 and logged as 12.3457.
    return platform::Format(kFormat, round(p->x), round(p->y), round(p->z));
}

platform::AnalyticsParameter MenuHUD::GetPlayersPos() {
    std::optional<Vec3> p;
    // The position comes from the GameController's Vehicle, while the button handlers act on
    // CurrentCar, which asks the WorldController.
    if (GameController* game = GameController::Instance; game && game->Vehicle)
        p = game->Vehicle->transform().position();
    return platform::AnalyticsParameter("value", PlayersPosText(p));
}

void MenuHUD::LogGameplay(const std::string& action) {
    platform::AnalyticsService::LogEvent("Gameplay", {platform::AnalyticsParameter("action", action), GetPlayersPos()});
}

// ---- distance, progress panel and advert break ----

void MenuHUD::StartAdCountdown() {
    // A request that comes during a running countdown is dropped, not queued.
    if (countingDown_) return;
    StartRoutine(IAdCountdown());
}

// ---- coin and gem notices ----

void MenuHUD::ShowCoinCollected(int coinsCollected, int totalCoins) {
    const int value = coinsPerPickup ? coinsPerPickup() : 0;
    if (coinCollectedEarnedText) coinCollectedEarnedText->SetText(platform::Format("{0}", value));
    if (coinCollectedFoundText) coinCollectedFoundText->SetText(platform::Format(kCoinsFound, coinsCollected, totalCoins));
    SetActive(coinCollectedHolder, true);
    // The balance is taken as already holding the pickup, so the count starts that much lower:
    // with 1500 coins saved and 100 per pickup it runs from 1400 to 1500.
    const int balance = SaveData::Coins();
    StartRoutine(ICoinCollected(balance - value, balance));
}

platform::Routine MenuHUD::ICoinCollected(int from, int to) {
    if (txtCoinAmount) txtCoinAmount->SetText(platform::Format("{0:N0}", from));
    co_await platform::Wait(1.0);
    // t grows by twice the frame time, so the count lasts half a second. Capping it at 1 makes the
    // last step show the exact balance, whatever the frame rate. With a second's wait on either
    // side the notice stays up for about 2.5 seconds.
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(1.0f, t + 2.0f * platform::Time::deltaTime());
        const double shown = std::round(double(from) + (double(to) - double(from)) * double(t));
        if (txtCoinAmount) txtCoinAmount->SetText(platform::Format("{0:N0}", shown));
        co_await platform::NextFrame();
    }
    co_await platform::Wait(1.0);
    SetActive(coinCollectedHolder, false);
}

// The two counts are not used, since the gem notice carries a fixed text.
void MenuHUD::ShowGemCollected(int, int) {
    SetActive(gemCollectedHolder, true);
    StartRoutine(IGemCollected());
}

platform::Routine MenuHUD::IGemCollected() {
    co_await platform::Wait(kGemNoticeSeconds);
    SetActive(gemCollectedHolder, false);
}

void MenuHUD::ShowCoinPopup(const std::string& message) {
    // A message that arrives while another is up is dropped. The null test here also serves
    // ICoinPopup, which uses coinpopup without asking again.
    if (showingCoinpopup || !coinpopup) return;
    if (txtCoinPopup) txtCoinPopup->SetText(message);
    showingCoinpopup = true;
    StartRoutine(ICoinPopup());
}

platform::Routine MenuHUD::ICoinPopup() {
    coinpopup->anchoredPosition = Vec2(0.0f);
    coinpopup->sceneObject().SetActive(true);
    // The popup rises for one second, stands for two and sinks for one, so others are turned away
    // for about four seconds. The cap at 1 leaves it exactly at kPopupRise for the pause.
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(1.0f, t + platform::Time::deltaTime());
        coinpopup->anchoredPosition = Vec2(0.0f, kPopupRise * t);
        co_await platform::NextFrame();
    }
    co_await platform::Wait(2.0);
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(1.0f, t + platform::Time::deltaTime());
        coinpopup->anchoredPosition = Vec2(0.0f, kPopupRise * (1.0f - t));
        co_await platform::NextFrame();
    }
    coinpopup->sceneObject().SetActive(false);
    showingCoinpopup = false;
}

platform::Routine MenuHUD::IAdCountdown() {
    countingDown_ = true;
    SetActive(commercialBreakPanel, true);
    float t = kAdCountdownSeconds;
    while (t > 0.0f) {
        t -= platform::Time::deltaTime();
        // The last frame (t at or below 0) keeps showing 1 rather than flashing a 0.
        if (txtCountdown && t > 0.0f) txtCountdown->SetText(platform::Format("{0}", int(std::ceil(t))));
        // The ring drains from full to empty over kAdCountdownSeconds. The last step usually takes
        // t below zero, so it is held at 0 here, while the text above shows started seconds: 3.2
        // left reads as 4.
        if (imgCountdown) imgCountdown->fillAmount = std::max(t, 0.0f) * (1.0f / kAdCountdownSeconds);
        co_await platform::NextFrame();
    }
    platform::AdvertService::Show();
    SetActive(commercialBreakPanel, false);
    // The flag falls last, so StartAdCountdown turns requests down until the advert has been asked
    // for and the panel is gone.
    countingDown_ = false;
}

}  // namespace torvalo

// ---- the screen's layout ----

namespace torvalo::menus {
namespace {

using platform::Vec4;
using platform::ui::Place;
using platform::ui::Style;
using P = platform::ui::IconPainter;

constexpr float kMargin = 44.0f;  // from the safe area's edges
constexpr float kGap = 28.0f;
constexpr float kSmall = 120.0f;  // the round buttons
// Pixels along one side of a painted glyph. The layout scales the picture, so a button's size can
// change without touching this.
constexpr int kGlyphPixels = 128;
// This is both the released colour of a Pedal and the plate colour of the repair button, which
// keeps the two kinds of control alike.
const Vec4 kControl = Style::dark;
const Vec4 kControlPressed = Style::Hex(0xFFB21EF2);

ui::Sprite SpriteOf(std::shared_ptr<platform::Image2D> image) {
    ui::Sprite s;
    if (!image) return s;
    // The size is read first, because the image is moved away on the next line. A null image has
    // already returned an empty sprite.
    s.size = Vec2(float(image->width), float(image->height));
    s.image = platform::Images2D::Add(std::move(image));
    return s;
}

ui::Sprite Painted(const std::function<void(P&)>& draw) {
    // The drawing functions work in coordinates from -1 to 1 with y upward, whatever the pixel
    // size.
    P painter(kGlyphPixels);
    draw(painter);
    return SpriteOf(painter.ToImage());
}

/// A copy of a sprite's picture with every pixel multiplied by colour (slicing borders kept).
ui::Sprite Tinted(const ui::Sprite& base, const Vec4& colour) {
    std::shared_ptr<platform::Image2D> source = platform::Images2D::Get(base.image);
    if (!source) return base;
    // The colouring is done on a copy, because other sprites may use the same picture and would
    // change with it.
    auto copy = std::make_shared<platform::Image2D>(*source);
    // The alpha is multiplied as well, and the colour's parts must lie between 0 and 1 for the
    // result to fit a byte. A white pixel takes on the colour itself; a value of 200 times 0.5
    // gives 100.
    for (std::size_t i = 0; i + 3 < copy->rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c) copy->rgba[i + c] = std::uint8_t(std::lround(copy->rgba[i + c] * colour[c]));
    ui::Sprite s = base;
    s.image = platform::Images2D::Add(std::move(copy));
    return s;
}

/// An icon struck through from top left to bottom right, with a clear gap along the stroke.
ui::Sprite StruckThrough(std::string_view icon) {
    std::shared_ptr<platform::Image2D> image = ui::Icons::Draw(icon, kGlyphPixels);
    if (!image) return {};
    // The picture spans 2 units, so at a width of 128 one pixel measures 0.015625. Dividing a
    // distance by this turns it into pixels, which keeps the edges about one pixel soft at any
    // size.
    const float pixel = 2.0f / float(image->width);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            // The centre of the pixel is taken, and y is turned over because rows run downward
            // while the drawing space runs upward.
            const Vec2 p((x + 0.5f) * pixel - 1.0f, 1.0f - (y + 0.5f) * pixel);
            // The distance to the edge of the stroke, negative inside it. The icon fades out
            // closer than 0.09 and the stroke is laid on through max, so a clear band remains
            // between the two.
            const float d = P::Segment(p, {-0.78f, 0.78f}, {0.78f, -0.78f}, 0.075f);
            std::uint8_t* px = &image->rgba[(std::size_t(y) * image->width + x) * 4];
            const float gap = std::clamp((d - 0.09f) / pixel, 0.0f, 1.0f);  // 1 outside the gap
            const float stroke = std::clamp(-d / pixel + 0.5f, 0.0f, 1.0f);
            const float alpha = std::max(px[3] / 255.0f * gap, stroke);
            // Each pixel is made white and the shape lives in the alpha alone, so the image's
            // colour can tint the glyph freely.
            for (int c = 0; c < 3; ++c) px[c] = 255;
            px[3] = std::uint8_t(std::lround(alpha * 255.0f));
        }
    }
    image->version++;
    return SpriteOf(std::move(image));
}

const Vec4 kWhite(1.0f);

void SteerArrow(P& g, float side) {
    // side mirrors the triangle: 1 puts the tip at x = -0.62, pointing left, and -1 puts it at
    // 0.62, pointing right. Taking 0.08 off the distance swells the shape and rounds its corners.
    const std::array<Vec2, 3> tip{Vec2(-0.62f * side, 0.0f), Vec2(0.38f * side, 0.66f), Vec2(0.38f * side, -0.66f)};
    g.Fill([&](Vec2 p) { return P::Polygon(p, tip) - 0.08f; }, kWhite);
}

void NavArrow(P& g) {
    // The arrowhead points up at rest, which matches a yaw of 0 in UpdateNavigation. Its amber is
    // painted in, and Glyph's default white leaves it unchanged.
    const std::array<Vec2, 4> head{Vec2(0.0f, 0.86f), Vec2(0.78f, -0.56f), Vec2(0.0f, -0.14f), Vec2(-0.78f, -0.56f)};
    g.Fill([&](Vec2 p) { return P::Polygon(p, head) - 0.05f; }, Vec4(1.0f, 0.70f, 0.12f, 1.0f));
}

void City(P& g) {
    g.Fill(
        [](Vec2 p) {
            // Boxes are given by centre and half size, and the three blocks share a base at y =
            // -0.8, such as -0.30 - 0.50 and -0.05 - 0.75. The windows have to be cut after the
            // unions, since a block joined later could fill them again.
            float d = P::Box(p, {-0.52f, -0.30f}, {0.22f, 0.50f}, 0.04f);
            d = P::Union(d, P::Box(p, {0.0f, -0.05f}, {0.24f, 0.75f}, 0.04f));
            d = P::Union(d, P::Box(p, {0.52f, -0.42f}, {0.22f, 0.38f}, 0.04f));
            // Windows.
            for (float y : {0.45f, 0.15f, -0.15f, -0.45f}) d = P::Subtract(d, P::Box(p, {0.0f, y}, {0.1f, 0.07f}));
            return d;
        },
        kWhite);
}

void Industrial(P& g) {
    const std::array<Vec2, 7> roof{Vec2(-0.8f, -0.8f), Vec2(-0.8f, 0.05f), Vec2(-0.3f, 0.35f), Vec2(-0.3f, 0.05f),
                                   Vec2(0.2f, 0.35f),   Vec2(0.2f, 0.05f),  Vec2(0.8f, 0.05f)};
    g.Fill(
        [&](Vec2 p) {
            // The saw-tooth outline and the box under it together make the hall, which stands on y
            // = -0.8. The chimney reaches from -0.2 to 0.8, so it starts inside the hall and shows
            // no seam. The door is cut last, so nothing joined later can close it.
            float d = P::Union(P::Polygon(p, roof), P::Box(p, {0.0f, -0.37f}, {0.8f, 0.43f}));
            d = P::Union(d, P::Box(p, {0.58f, 0.3f}, {0.12f, 0.5f}));  // the chimney
            return P::Subtract(d, P::Box(p, {-0.2f, -0.5f}, {0.18f, 0.3f}));  // the door
        },
        kWhite);
}

void Offroad(P& g) {
    const std::array<Vec2, 3> big{Vec2(-0.9f, -0.7f), Vec2(-0.1f, 0.7f), Vec2(0.7f, -0.7f)};
    const std::array<Vec2, 3> small{Vec2(0.1f, -0.7f), Vec2(0.5f, 0.1f), Vec2(0.9f, -0.7f)};
    g.Fill([&](Vec2 p) { return P::Union(P::Polygon(p, big), P::Polygon(p, small)) - 0.04f; }, kWhite);
}

ui::Image* Glyph(ui::Build::Parent parent, const std::string& name, const ui::Sprite& sprite, const Place& place,
                 Vec4 colour = Vec4(1.0f)) {
    ui::Image* image = ui::Build::Image(parent, name, place, sprite, colour);
    // Glyphs let touches through, so a press on the picture reaches the button behind it.
    image->raycastTarget = false;
    image->preserveAspect = true;
    return image;
}

/// A square driving-screen button showing one glyph.
ui::Button* IconButton(ui::Build::Parent parent, const std::string& name, const ui::Sprite& glyph, const Place& place,
                       ui::Image** glyphOut = nullptr) {
    ui::Button* b = ui::Build::Button(parent, name, "", place, ui::ButtonStyle::Dark);
    // The inset is a fifth of the button's height: a button of 120 keeps 24 free on each side and
    // shows a glyph of 72.
    ui::Image* icon = Glyph(*b, "Icon", glyph, Place::Fill(place.size.y * 0.2f));
    if (glyphOut) *glyphOut = icon;
    return b;
}

/// A held control: it lights up amber and sinks a little while a finger is on it.
ui::ExtendedButton* Pedal(ui::Build::Parent parent, const std::string& name, const ui::Sprite& glyph,
                          const Place& place) {
    ui::ExtendedButton* b = ui::Build::HoldButton(parent, name, "", place, ui::ButtonStyle::Dark);
    b->colors.pressedColor = Vec4(1.0f);  // the pressed look below replaces the darkening
    auto* bg = b->sceneObject().GetComponent<ui::Image>();
    // The shorter side sets the inset, so the accelerator at 220 by 330 gets 44 all round and its
    // glyph is not squeezed.
    ui::Image* icon = Glyph(*b, "Icon", glyph, Place::Fill(std::min(place.size.x, place.size.y) * 0.2f));
    // The look outlives this function inside the two subscriptions, so it holds Refs and skips a
    // part that is gone. It changes the appearance only; OnUpdate reads whether the control is
    // held from the button itself.
    platform::Ref<ui::Image> bgRef(bg), iconRef(icon);
    platform::Ref<ui::ExtendedButton> self(b);
    const auto look = [bgRef, iconRef, self](bool down) {
        if (ui::Image* i = bgRef.Get()) i->color = down ? kControlPressed : kControl;
        if (ui::Image* i = iconRef.Get()) i->color = down ? Style::textDark : Vec4(1.0f);
        if (ui::ExtendedButton* button = self.Get()) button->transform().SetLocalScale(Vec3(down ? 0.94f : 1.0f));
    };
    b->onDown.Subscribe([look] { look(true); });
    b->onUp.Subscribe([look] { look(false); });
    return b;
}

void BuildDrivingControls(MenuHUD& hud, ui::RectTransform& content) {
    const ui::Sprite left = Painted([](P& g) { SteerArrow(g, 1.0f); });
    const ui::Sprite right = Painted([](P& g) { SteerArrow(g, -1.0f); });
    const Vec2 steer(240.0f, 240.0f);
    hud.steerLeftButton = Pedal(content, "steerLeftButton", left, Place::BottomLeft({kMargin, kMargin}, steer));
    // Starts at 44 + 240 + 28 = 312 from the left edge, one gap beyond the left button.
    hud.steerRightButton =
        Pedal(content, "steerRightButton", right, Place::BottomLeft({kMargin + steer.x + kGap, kMargin}, steer));

    const Vec2 gas(220.0f, 330.0f), brake(220.0f, 240.0f), handbrake(220.0f, 140.0f);
    hud.accelerateButton = Pedal(content, "accelerateButton", ui::Icons::Get("accelerate", kGlyphPixels),
                                 Place::BottomRight({kMargin, kMargin}, gas));
    // Brake and handbrake share a column 44 + 220 + 28 = 292 from the right edge, beside the
    // accelerator. The handbrake stands above the brake, at 44 + 240 + 28 = 312 from the bottom.
    hud.brakeButton = Pedal(content, "brakeButton", ui::Icons::Get("brake", kGlyphPixels),
                            Place::BottomRight({kMargin + gas.x + kGap, kMargin}, brake));
    hud.handbrakeButton =
        Pedal(content, "handbrakeButton", ui::Icons::Get("handbrake", kGlyphPixels),
              Place::BottomRight({kMargin + gas.x + kGap, kMargin + brake.y + kGap}, handbrake));
}

void BuildButtons(MenuHUD& hud, ui::RectTransform& content) {
    const Vec2 size(kSmall);
    // One step of the grid is 120 + 24 = 144, so the repair button in column 2 starts at 44 + 288
    // = 332 from the left.
    const float step = kSmall + 24.0f;
    const auto topLeft = [&](int column, int row) {
        return Place::TopLeft({kMargin + column * step, 36.0f + row * step}, size);
    };
    hud.pauseButton = IconButton(content, "pauseButton", ui::Icons::Get("pause", kGlyphPixels), topLeft(0, 0));
    hud.btnGarage =
        IconButton(content, "btnGarage", ui::Icons::Get("garage", kGlyphPixels), topLeft(0, 1), &hud.imgGarageIcon);
    hud.sprGoldGarage = Tinted(ui::Icons::Get("garage", kGlyphPixels), Style::primary);

    ui::Image* resetGlyph = nullptr;
    hud.resetButton =
        IconButton(content, "resetButton", ui::Icons::Get("reset", kGlyphPixels), topLeft(1, 0), &resetGlyph);
    // The hint: the reset glyph turns while the car has not moved for a while.
    hud.resetAnim = resetGlyph->sceneObject().AddComponent<ui::Animator>();
    hud.resetAnim->updateMode = ui::AnimatorUpdateMode::Normal;
    hud.resetAnim->AddState(ui::AnimationClip{"Idle"}.Track(ui::AnimProperty::Rotation, {{0.0f, Vec4(0.0f)}}))
        .AddState(ui::Tweens::Spin("Spin", 1.4f))
        .AddBool(MenuHUD::resetCarSpin)
        .AddTransition({"Idle", "Spin", {{MenuHUD::resetCarSpin, true}}})
        .AddTransition({"Spin", "Idle", {{MenuHUD::resetCarSpin, false}}});

    // The repair button: its own background swaps to amber while a repair needs an advert.
    hud.fixDamageButton =
        IconButton(content, "fixDamageButton", ui::Icons::Get("wrench", kGlyphPixels), topLeft(2, 0), &hud.imgWrench);
    hud.imgFixCarBackground = hud.fixDamageButton->sceneObject().GetComponent<ui::Image>();
    const ui::Sprite plate = platform::ui::Sprites::RoundedRect(Style::buttonRadius);
    // The colours are painted into the sprites and the image's tint is set to white.
    // UpdateFixButton can then change the whole plate by swapping the sprite; a dark tint left on
    // the image would darken the amber as well.
    hud.imgFixCarBackground->sprite = Tinted(plate, kControl);
    hud.imgFixCarBackground->color = Vec4(1.0f);
    hud.sprAdFixBg = Tinted(plate, Style::primary);
    hud.sprGoldWrench = Tinted(ui::Icons::Get("wrench", kGlyphPixels), Style::Hex(0xFFC93CFF));
    ui::RectTransform* ad = ui::Build::Panel(*hud.fixDamageButton, "adFixLabel", Place::TopRight({-18, -14}, {84, 44}),
                                             Style::Hex(0x0B1228F2), 22.0f);
    Glyph(*ad, "Icon", ui::Icons::Get("video", 64), Place::Left({8, 0}, {30, 30}));
    ui::Build::Caption(*ad, "Label", "AD", Place::Fill(Vec4(36, 0, 6, 0)), 26.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::primary);
    if (auto* plateImage = ad->sceneObject().GetComponent<ui::Image>()) plateImage->raycastTarget = false;
    hud.adFixLabel = &ad->sceneObject();
    hud.adFixLabel->SetActive(false);
    hud.fixCarAnimator = hud.fixDamageButton->sceneObject().AddComponent<ui::Animator>();
    hud.fixCarAnimator->updateMode = ui::AnimatorUpdateMode::Normal;
    // OnDisable leaves playingFixCarAnim as it is, so the play trigger is not sent again for a car
    // that is still damaged. If the animator forgot its state, the button would stand still
    // although the warning is up.
    hud.fixCarAnimator->keepStateOnDisable = true;  // still pulsing when the HUD comes back
    hud.fixCarAnimator->AddState(ui::AnimationClip{"Idle"}.Track(ui::AnimProperty::Scale, {{0.0f, Vec4(1.0f)}}))
        .AddState(ui::Tweens::Pulse("Pulse", 1.12f, 0.7f))
        .AddTrigger(MenuHUD::fixCarAnimPlay)
        .AddTrigger(MenuHUD::fixCarAnimStop)
        .AddTransition({"", "Pulse", {{MenuHUD::fixCarAnimPlay}}})
        .AddTransition({"", "Idle", {{MenuHUD::fixCarAnimStop}}});
    // Centred under the repair button: 302 plus half of 180 is 392, the same as 332 plus half of
    // 120. Change the two together.
    ui::RectTransform* warning = ui::Build::Panel(content, "resetCar",
                                                  Place::TopLeft({kMargin + 2 * step - 30.0f, 36.0f + kSmall + 14.0f}, {180, 50}),
                                                  Style::danger, 25.0f);
    ui::Build::Caption(*warning, "Label", "DAMAGED", Place::Fill(Vec4(10, 0, 10, 0)), 28.0f);
    hud.resetCar = &warning->sceneObject();
    hud.resetCar->SetActive(false);

    // Traction control, headlights and camera in a row under the speedometer.
    const auto topRight = [&](int column) { return Place::TopRight({kMargin + column * step, 300.0f}, size); };
    // Columns count from the right edge here, so column 2 is the leftmost of the row. The row's
    // top at 300 clears the distance panel, which ends at 220 + 64 = 284.
    hud.tractionControlButton = IconButton(content, "tractionControlButton", ui::Icons::Get("traction", kGlyphPixels),
                                           topRight(2), &hud.tractionControlImage);
    // The glyph shows the state: plain while traction control is on, struck through while off.
    hud.tractionOffSprite = ui::Icons::Get("traction", kGlyphPixels);
    hud.tractionOnSprite = StruckThrough("traction");
    hud.btnToggleLights = IconButton(content, "btnToggleLights", ui::Icons::Get("headlights", kGlyphPixels), topRight(1));
    hud.switchCameraButton = IconButton(content, "switchCameraButton", ui::Icons::Get("camera", kGlyphPixels), topRight(0));
}

void BuildReadOuts(MenuHUD& hud, ui::RectTransform& content) {
    ui::RectTransform* speedo =
        ui::Build::Panel(content, "speedometer", Place::TopRight({kMargin, 30}, {460, 176}), Style::Hex(0x0B1228D9));
    // Three monospaced digits drawn large: the text is laid out small and scaled up.
    hud.speedText = ui::Build::Caption(*speedo, "speedText", "", Place::Left({26, 12}, {100, 72}), 50.0f,
                                       ui::TextAnchor::MiddleLeft);
    // SpeedometerText spaces its digits 30 apart, so three of them take 90 of the box's 100. At
    // 2.2 the box is drawn 220 wide and about 158 high, which fits the panel's 176.
    hud.speedText->transform().SetLocalScale(Vec3(2.2f));
    ui::Build::Caption(*speedo, "unit", "MPH", Place::Left({236, -38}, {90, 40}), 28.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::textMuted);
    ui::RectTransform* gear = ui::Build::Panel(*speedo, "gear", Place::Right({22, 0}, {118, 132}), Style::panelLight, 26.0f);
    ui::Build::Caption(*gear, "caption", "GEAR", Place::Top({0, 10}, {110, 30}), 22.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::textMuted);
    hud.gearText = ui::Build::Caption(*gear, "gearText", "N", Place::Fill(Vec4(0, 34, 0, 6)), 66.0f);
    ui::RectTransform* distance =
        ui::Build::Panel(content, "distance", Place::TopRight({kMargin, 220}, {460, 64}), Style::Hex(0x0B1228D9), 32.0f);
    hud.distanceText =
        ui::Build::Caption(*distance, "distanceText", "", Place::Fill(Vec4(24, 0, 24, 0)), 34.0f);
}

void BuildNavigation(MenuHUD& hud, ui::RectTransform& content) {
    // A fixed anchor for the marker: UpdateNavigation overwrites the icon's own position each
    // time, so the centre of its circle can be moved only here.
    ui::RectTransform* holder = ui::Build::Element(content, "navigation", Place::Top({0, 225}, {10, 10}));
    ui::RectTransform* icon =
        ui::Build::Panel(*holder, "navigationalIcon", Place::Centre({120, 120}), Style::Hex(0x0B1228D9), 60.0f);
    hud.navigationalIcon = icon;
    // Only the arrow hangs under the rotator. The place icon and the distance are its siblings, so
    // they stay upright while the arrow swings round them.
    ui::RectTransform* turn = ui::Build::Element(*icon, "rotator", Place::Fill());
    hud.rotator = &turn->transform();
    Glyph(*turn, "arrow", Painted(NavArrow), Place::Top({0, -40}, {64, 52}));
    hud.imgNavIcon = Glyph(*icon, "imgNavIcon", {}, Place::Fill(26.0f));
    hud.txtDistanceNav =
        ui::Build::Caption(*icon, "txtDistanceNav", "", Place::Bottom({0, -52}, {260, 46}), 34.0f);
    // These keys are the names NavigateToPoint looks up; a new kind of target needs an entry here
    // or its marker shows no picture.
    hud.navSprites = {{"nav_city", Painted(City)},
                      {"nav_industrial", Painted(Industrial)},
                      {"nav_offroad", Painted(Offroad)},
                      {"nav_garage", ui::Icons::Get("garage", kGlyphPixels)}};
    icon->sceneObject().SetActive(false);
}

void BuildFixCarPopup(MenuHUD& hud, ui::RectTransform& panel) {
    ui::RectTransform* popup = ui::Build::Element(panel, "fixCarPanel", Place::Fill());
    ui::Build::Image(*popup, "dim", Place::Fill(), {}, Style::dim);  // takes the touches behind it
    ui::RectTransform* dialog = ui::Build::Panel(*popup, "dialog", Place::Centre({1000, 560}));
    Glyph(*dialog, "Icon", hud.sprGoldWrench, Place::Top({0, 40}, {110, 110}));
    ui::Build::Caption(*dialog, "title", "REPAIR YOUR CAR", Place::Top({0, 160}, {900, 80}),
                       Style::headingSize);
    ui::Text* body = ui::Build::Label(*dialog, "text", "Watch a short video to fix every dent.",
                                      Place::Top({0, 250}, {880, 100}), Style::bodySize, ui::TextAnchor::MiddleCenter,
                                      false, Style::textMuted);
    body->wrap = true;
    hud.btnFixCarAd = ui::Build::Button(*dialog, "btnFixCarAd", "WATCH", Place::Bottom({230, 52}, {400, 130}),
                                        ui::ButtonStyle::Success);
    hud.btnNoThanksAd = ui::Build::Button(*dialog, "btnNoThanksAd", "NO THANKS", Place::Bottom({-230, 52}, {400, 130}),
                                          ui::ButtonStyle::Secondary);
    hud.fixCarPanel = &popup->sceneObject();
    hud.fixCarPanel->SetActive(false);
}

void BuildAdvertBreak(MenuHUD& hud, ui::RectTransform& content) {
    ui::RectTransform* box =
        ui::Build::Panel(content, "commercialBreakPanel", Place::Centre({560, 210}, {0, 150}), Style::panel);
    ui::Build::Caption(*box, "title", "ADVERT BREAK IN", Place::Top({0, 22}, {520, 56}), 36.0f,
                       ui::TextAnchor::MiddleCenter, true, Style::textMuted);
    ui::Image* ring = Glyph(*box, "ring", platform::ui::Sprites::Ring(0.16f), Place::Bottom({0, 18}, {110, 110}),
                            Style::panelLight);
    // Two rings of the same shape lie on each other: the outer object is the full track, and this
    // one is drained over it by IAdCountdown through fillAmount.
    hud.imgCountdown =
        Glyph(*ring, "imgCountdown", platform::ui::Sprites::Ring(0.16f), Place::Fill(), Style::primary);
    hud.imgCountdown->type = ui::ImageType::Filled;
    hud.imgCountdown->fillMethod = ui::FillMethod::Radial360;
    hud.imgCountdown->SetFillOrigin(ui::Origin360::Top);
    hud.txtCountdown = ui::Build::Caption(*ring, "txtCountdown", "5", Place::Fill(), 54.0f);
    hud.commercialBreakPanel = &box->sceneObject();
    hud.commercialBreakPanel->SetActive(false);
}

void BuildNotices(MenuHUD& hud, ui::RectTransform& notices) {
    ui::RectTransform* coin = ui::Build::Panel(notices, "coinCollectedHolder", Place::Top({0, 0}, {640, 170}), Style::panel);
    ui::Build::Caption(*coin, "title", "COIN", Place::TopLeft({30, 18}, {200, 60}), 40.0f,
                       ui::TextAnchor::MiddleLeft, true, Style::primary);
    hud.coinCollectedEarnedText =
        ui::Build::Caption(*coin, "coinCollectedEarnedText", "", Place::TopLeft({200, 18}, {200, 60}), 48.0f,
                           ui::TextAnchor::MiddleLeft);
    hud.txtCoinAmount = ui::Build::Caption(*coin, "txtCoinAmount", "", Place::TopRight({30, 18}, {220, 60}),
                                           40.0f, ui::TextAnchor::MiddleRight, true, Style::primary);
    hud.coinCollectedFoundText =
        ui::Build::Caption(*coin, "coinCollectedFoundText", "", Place::Bottom({0, 20}, {580, 56}), 34.0f,
                           ui::TextAnchor::MiddleCenter, false, Style::textMuted);
    hud.coinCollectedHolder = &coin->sceneObject();
    hud.coinCollectedHolder->SetActive(false);

    // The offset of 190 clears the coin panel, which is 170 high, so both notices can be up at
    // once.
    ui::RectTransform* gem = ui::Build::Panel(notices, "gemCollectedHolder", Place::Top({0, 190}, {480, 110}), Style::panel);
    ui::Build::Caption(*gem, "title", "GEM FOUND", Place::Fill(), 44.0f, ui::TextAnchor::MiddleCenter, true,
                       Style::secondary);
    hud.gemCollectedHolder = &gem->sceneObject();
    hud.gemCollectedHolder->SetActive(false);

    // Placed without an offset, because ICoinPopup writes the anchored position outright, from 0
    // up to kPopupRise and back.
    hud.coinpopup = ui::Build::Panel(notices, "coinpopup", Place::Centre({760, 90}), Style::panel);
    hud.txtCoinPopup = ui::Build::Caption(*hud.coinpopup, "txtCoinPopup", "", Place::Fill(), 36.0f);
    hud.coinpopup->sceneObject().SetActive(false);
}

}  // namespace

IMenu* BuildMenuHUD(platform::SceneObject& container, const ui::Canvas& canvas) {
    // Wired while inactive, so the HUD wakes with every reference in place.
    const bool wasActive = container.activeSelf();
    container.SetActive(false);
    auto* hud = container.AddComponent<MenuHUD>();
    ui::RectTransform* panel = ui::Build::Element(container, "panel", Place::Fill());
    hud->panel = &panel->sceneObject();
    hud->canvasParent = &canvas;

    ui::Image* blur = ui::Build::Image(*panel, "backgroundBlur", Place::Fill(), {}, Style::dim);
    hud->backgroundBlur = &blur->sceneObject();
    hud->backgroundBlur->SetActive(false);

    ui::RectTransform* content = ui::Build::Element(*panel, "content", Place::Fill());
    hud->contentToAdjust = content;
    ui::RectTransform* notices = ui::Build::Element(*content, "notices", Place::Centre({1000, 420}, {0, 60}));
    hud->noticesArea = &notices->sceneObject();
    hud->progressArea = &ui::Build::Element(*content, "carProgress", Place::Left({kMargin, 60}, {560, 240}))->sceneObject();
    // The order of the builders matters: BuildButtons makes the gold wrench sprite that
    // BuildFixCarPopup puts in its dialog, and the notices element must exist before the builders
    // that receive it.
    BuildNotices(*hud, *notices);
    BuildNavigation(*hud, *content);
    BuildReadOuts(*hud, *content);
    BuildButtons(*hud, *content);
    BuildDrivingControls(*hud, *content);
    BuildAdvertBreak(*hud, *content);
    BuildHudProgress(*hud, *content, *notices);
    // The popup hangs on the panel and not on content, so its dimming cover fills the panel
    // whatever adjustment contentToAdjust gets.
    BuildFixCarPopup(*hud, *panel);
    hud->tappyHand = &ui::Build::Element(*panel, "tappyHand", Place::Centre({160, 160}))->sceneObject();
    hud->tappyHand->SetActive(false);

    // Hidden before the container gets its former state back, so the HUD can wake with its
    // container and still not be seen until it is shown.
    hud->panel->SetActive(false);
    container.SetActive(wasActive);
    return hud;
}

void InstallMenuHUD() {
    // Only registers the builder under the manager's field name, so it has to run before
    // BuildMenuCanvas, which is when the HUD is really made.
    SetMenuBuilder("hudMenu", BuildMenuHUD);
}

}  // namespace torvalo::menus
