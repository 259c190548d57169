#pragma once
// The driving screen: the pedals and steering buttons, the speedometer, gear and distance, the
// arrow to the next place, and the buttons to reset and repair the car, switch traction control,
// the headlights and the camera, drive into the garage and pause. The coin and gem notices and
// the unlock-progress panel live here too (see the notices area and ResetAnimatiors).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/services/AnalyticsParameter.h"
#include "platform/ui/Sprite.h"
#include "data/SaveData.h"
#include "data/VehicleData.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
class Transform;
namespace ui {
class Animator;
class Button;
class ExtendedButton;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

namespace vehicle {
class VehicleDamage;
}

class MenuHUD : public IMenu {
public:
    // Animator parameters.
    static constexpr const char* fixCarAnimPlay = "Play";
    static constexpr const char* fixCarAnimStop = "Stop";
    static constexpr const char* resetCarSpin = "Spin";
    /// Damage (as the car's damage component reports it) above which the repair warning shows.
    static constexpr double kBadDamage = 0.6;
    /// Repair taps closer together than this are ignored (s).
    static constexpr float kFixDebounce = 2.0f;
    /// Game time without moving after which the reset button starts spinning (s).
    static constexpr float kResetHintAfter = 6.0f;
    /// How far from the centre of the arrow's holder the arrow circles (units).
    static constexpr float kNavRadius = 125.0f;
    /// The advert break's countdown (s).
    static constexpr float kAdCountdownSeconds = 5.0f;

    /// What the challenge events decide about a reset tap while one runs: true when the event
    /// has dealt with it (ignored in the air on a ramp jump, back to the last gate on a sprint).
    /// Unset: the car is reset as usual.
    static inline std::function<bool()> eventHandlesReset;
    /// A sprint is running (traction control cannot be switched then). Unset: none.
    static inline std::function<bool()> isSprintRunning;

    // Driving controls (held, several at once).
    platform::ui::ExtendedButton* accelerateButton = nullptr;
    platform::ui::ExtendedButton* brakeButton = nullptr;
    platform::ui::ExtendedButton* handbrakeButton = nullptr;
    platform::ui::ExtendedButton* steerLeftButton = nullptr;
    platform::ui::ExtendedButton* steerRightButton = nullptr;

    platform::ui::Button* resetButton = nullptr;
    platform::ui::Button* fixDamageButton = nullptr;
    platform::ui::Button* tractionControlButton = nullptr;
    platform::ui::Button* btnToggleLights = nullptr;
    platform::ui::Button* switchCameraButton = nullptr;
    platform::ui::Button* btnGarage = nullptr;
    platform::ui::Button* pauseButton = nullptr;
    platform::ui::Button* btnFixCarAd = nullptr;     ///< the repair pop-up: watch the advert
    platform::ui::Button* btnNoThanksAd = nullptr;   ///< the repair pop-up: close it

    platform::ui::Text* speedText = nullptr;
    platform::ui::Text* gearText = nullptr;
    platform::ui::Text* distanceText = nullptr;

    platform::ui::Image* tractionControlImage = nullptr;
    platform::ui::Sprite tractionOnSprite;   ///< shown while traction control is off
    platform::ui::Sprite tractionOffSprite;  ///< shown while traction control is on

    platform::SceneObject* fixCarPanel = nullptr;  ///< the repair-advert pop-up
    platform::ui::Image* imgFixCarBackground = nullptr;
    platform::ui::Sprite sprAdFixBg;  ///< the repair button's look when an advert is needed
    platform::SceneObject* adFixLabel = nullptr;
    platform::ui::Image* imgWrench = nullptr;
    platform::ui::Sprite sprGoldWrench;
    platform::SceneObject* resetCar = nullptr;  ///< shown while the car is badly damaged
    platform::ui::Animator* fixCarAnimator = nullptr;
    platform::ui::Animator* resetAnim = nullptr;

    platform::ui::RectTransform* navigationalIcon = nullptr;
    platform::Transform* rotator = nullptr;
    platform::ui::Image* imgNavIcon = nullptr;
    platform::ui::Text* txtDistanceNav = nullptr;
    /// The place the arrow points at (world, m); none hides the arrow.
    std::optional<platform::Vec3> navPoint;
    /// The arrow's pictures by the names the game controller asks for.
    std::map<std::string, platform::ui::Sprite, std::less<>> navSprites;

    platform::SceneObject* backgroundBlur = nullptr;
    platform::SceneObject* tappyHand = nullptr;

    // The notices and the unlock progress; the panels stay empty until those are built.
    platform::SceneObject* noticesArea = nullptr;
    platform::SceneObject* progressArea = nullptr;
    platform::SceneObject* garageCTA = nullptr;
    platform::ui::Image* imgGarageIcon = nullptr;
    platform::SceneObject* commercialBreakPanel = nullptr;
    platform::ui::Text* txtCountdown = nullptr;
    platform::ui::Image* imgCountdown = nullptr;
    bool showingCoinpopup = false;

    // Coin and gem notices.
    /// The coins one coin pays, shown on the coin notice (set by the pickups; unset reads 0).
    static inline std::function<int()> coinsPerPickup;
    static constexpr const char* kCoinsFound = "Coins Found  {0}/{1}";
    /// Seconds the gem notice stays up.
    static constexpr double kGemNoticeSeconds = 2.0;
    /// How far the coin pop-up slides up (units).
    static constexpr float kPopupRise = 60.0f;
    platform::SceneObject* coinCollectedHolder = nullptr;
    platform::ui::Text* coinCollectedEarnedText = nullptr;
    platform::ui::Text* coinCollectedFoundText = nullptr;
    platform::ui::Text* txtCoinAmount = nullptr;
    platform::SceneObject* gemCollectedHolder = nullptr;
    platform::ui::RectTransform* coinpopup = nullptr;
    platform::ui::Text* txtCoinPopup = nullptr;

    // The coin multiplier offer: watch an advert to have the last coin paid several times over.
    static constexpr const char* coinMultiplerHash = "Play";
    static constexpr const char* coinStopHash = "Stop";
    /// The chance that an offer multiplies by 8 instead of 5.
    static constexpr float kBigMultiplierChance = 0.2f;
    platform::ui::Button* btnCoinMultipler = nullptr;
    platform::ui::Text* txtCoinMultiplerAmount = nullptr;
    platform::ui::Animator* coinMultiplerAnimatior = nullptr;
    bool isShowingMultipler = false;
    std::int32_t multipler = 5;

    // The speed camera's failure notice.
    platform::SceneObject* speedTrapFailedHolder = nullptr;
    platform::ui::Text* speedTrapCurrentSpeedText = nullptr;
    platform::ui::Text* speedTrapRequiredSpeedText = nullptr;

    // The progress panel towards the next car.
    static constexpr const char* showCarPanel = "Show";
    static constexpr const char* showCarPercentage = "ShowPercentage";
    static constexpr const char* showCarDistance = "DistanceDriven";
    static constexpr const char* unlockButtonPressed = "UnlockButtonPressed";
    static constexpr const char* percentageFlash = "FlashPercentage";
    static constexpr const char* buyCarShow = "ShowBuyCar";
    static constexpr const char* kUnlockCar = "Unlock car";
    /// The picture of a car in the progress panel (set by the front menus; unset: none).
    static inline std::function<platform::ui::Sprite(const VehicleData::Data&)> carPicture;
    /// The panel's parts; the animator's object holds the first three as its first children.
    platform::ui::Animator* carProgressAnimator = nullptr;
    platform::ui::RectTransform* carUnlockPanel = nullptr;
    platform::ui::RectTransform* carUnlockPercentage = nullptr;
    platform::ui::RectTransform* carDistanceDriven = nullptr;
    platform::ui::RectTransform* carNewCar = nullptr;
    platform::ui::RectTransform* carBuyCar = nullptr;
    platform::ui::Image* imgPercentage = nullptr;
    platform::ui::Image* imgCarIcon = nullptr;
    platform::ui::Text* txtProgression = nullptr;
    platform::ui::Text* txtDistance = nullptr;
    std::vector<platform::Transform*> progressFiller;
    platform::ui::Button* btnClaimDistanceCar = nullptr;
    platform::ui::Button* btnClaimBuyNowCar = nullptr;
    platform::ui::Sprite sprGoldGarage;
    /// The quarter of the next distance car reached so far; -1 while not worked out.
    std::int32_t progressStep = -1;
    /// Whether a car has ever been unlocked by distance ("hasUnlockedNewCarBefore").
    SaveData::ZBSaveBool hasUnlockedCarBefore{"hasUnlockedNewCarBefore", false};

    bool playingFixCarAnim = false;
    bool hasWatchedFirstAd = false;
    std::int32_t numFixesDone = 1;
    float timeLastFixedCar = 0.0f;  ///< seconds since the scene loaded
    float lastTimeMoved = 0.0f;     ///< game time (s)

    ~MenuHUD() override;

    void Show(bool animate) override;
    void OnUpdate() override;
    void Hide() override;
    /// The back key and the pause button: pauses the game behind the pause menu.
    void OnBackButtonPressed() override;
    std::string ClassName() const override { return "MenuHUD"; }

    void ResetCarOnClick();
    void FixDamageOnClick();
    void ToggleTractionControlOnClick();
    void ToggleLights();
    void SwitchCamOnClick();
    void GoToGarage();
    void OnWatchAdFix();
    void OnNoThanks();

    /// The car's damage changed (repairs report 0).
    void UpdateVehicleDamage(double dmgAmount);
    /// Points the arrow at a place (world, m) with a picture by name; none hides the arrow.
    void NavigateToPoint(std::optional<platform::Vec3> point, const std::string& icon);
    /// Whether the next repair needs an advert.
    bool ShouldShowAd() const;
    void UpdateFixButton();
    /// The analytics parameter "value" holding the player car's position.
    static platform::AnalyticsParameter GetPlayersPos();
    /// The position text for a car at p, or for no car.
    static std::string PlayersPosText(std::optional<platform::Vec3> p);
    /// The speedometer's text for a doubled car speed (no car: pass 0).
    static std::string SpeedometerText(double doubledSpeed);

    /// The total distance driven changed (km).
    void OnDistanceUpdate(float distance);
    /// Puts the unlock-progress panel back to its start.
    void ResetAnimatiors();
    /// Shows the advert-break countdown, then the between-plays advert.
    void StartAdCountdown();
    /// A coin was picked up: its value, the count found, and the balance counting up to now.
    void ShowCoinCollected(int coinsCollected, int totalCoins);
    /// A gem was picked up (the numbers are not shown).
    void ShowGemCollected(int coinsCollected, int totalCoins);
    /// A one-line pop-up; dropped while another one shows.
    void ShowCoinPopup(const std::string& message);
    /// The coin balance changed: offers the multiplier while the HUD shows and none is up.
    void OnCoinCollected();
    void OnMultiplerPressed();
    void OnMultiplySuccess();
    void OnMultiplyFail(bool failed);
    /// The coins a multiplier pays on top of one coin's value.
    static int MultiplierPayout(int coinValue, int multiplier) { return coinValue * (multiplier - 1); }
    /// Speeds in mph.
    void DisplaySpeedTrapFailed(float currentSpeed, float targetSpeed);
    static std::string SpeedTrapSpeedText(float speed);
    /// The bar of quarter k: from and to as shares of the distance (never below 0 or above 1).
    static std::pair<float, float> QuarterRange(int k);
    /// "{0:N0}%" of a share.
    static std::string ProgressText(float share);
    /// Takes the player into the garage for the car just earned by distance.
    void ClaimDistanceCar();
    /// Takes the player into the garage for the car they can now afford.
    void ClaimBuyCar();
    /// Offers the next car the coin balance can buy (once per car), outside events.
    void CheckIfNewCarCanBeBrought();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void WireButtons();
    void ClearDrivingFlags();
    void RepairCar();
    void OnAdSuccess();
    void FollowCarDamage();
    void UpdateNavigation();
    static void LogGameplay(const std::string& action);
    platform::Routine IAdCountdown();
    platform::Routine ICoinCollected(int from, int to);
    platform::Routine IGemCollected();
    platform::Routine ICoinPopup();
    platform::Routine IMultiplierOffer();
    platform::Routine ISpeedTrapFailed();
    platform::Routine IShowCarClose(float from, float to, std::function<void()> onUnlock);
    platform::Routine IFireProgrss(int index);
    platform::Routine IDelayCoinCheckOnEnter();
    void WireNoticeButtons();
    /// Hides the given children (by index) of the progress animator's object.
    void HideProgressPart(int child);
    bool EventRunning() const;

    platform::RoutineHandle progressRoutine_{}, speedTrapRoutine_{}, multiplierRoutine_{};
    platform::EventToken coinToken_{};

    platform::Ref<vehicle::VehicleDamage> watchedDamage_;
    platform::EventToken damageToken_{}, distanceToken_{};
    bool watching_ = false, wired_ = false, countingDown_ = false;
    /// The HUD the game controller's hooks lead to.
    static inline MenuHUD* hooked_ = nullptr;
};

namespace menus {
/// Makes the "hudMenu" field of the menu canvas a MenuHUD (call before the canvas is built).
void InstallMenuHUD();
/// The HUD's multiplier button, speed-camera notice, progress panel and garage call-to-action.
void BuildHudProgress(MenuHUD& hud, platform::ui::RectTransform& content, platform::ui::RectTransform& notices);
/// Builds the HUD into its container, as the menu canvas asks.
IMenu* BuildMenuHUD(platform::SceneObject& container, const platform::ui::Canvas& canvas);
}  // namespace menus

}  // namespace torvalo
