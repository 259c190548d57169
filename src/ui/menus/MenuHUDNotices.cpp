// The HUD's coin multiplier offer, the speed camera's failure notice and the progress panel towards
// the next car (the unlock by distance in quarter steps, and the offer of a car the coins can buy).
#include <algorithm>
#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo {

using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;

namespace {

// Accepts null, so a notice whose object was not built is skipped without a test at each call.
void SetActive(platform::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

void SetFlag(ui::Animator* a, const char* name, bool value) {
    if (a) a->SetBool(name, value);
}

void HideEventOffers() {
    if (MenuManager* menus = MenuManager::Instance) {
        menus->HideUserEventMenu();
        menus->OverlayChaseProposal(false);
    }
}

void MoveIntoGarage() {
    if (WorldController* world = WorldController::Instance) world->MovePlayIntoGarage();
}

/// The next car to earn by distance, looked up when none is known yet.
VehicleData::Data* NextDistanceCar(bool lookUp) {
    // The return value and `found` are both ignored: what counts is whether TempData::nextCar
    // holds a car after the call, so the result can still be null.
    if (!TempData::nextCar && lookUp && VehicleData::Instance) {
        bool found = false;
        VehicleData::Instance->GetNextCarUnlock(found);
    }
    return TempData::nextCar;
}

// Reads the first unlock option only. A car without options gives 0, which OnDistanceUpdate takes
// as nothing to track.
float UnlockDistance(VehicleData::Data& car) {
    const auto& options = car.UnlockOption();
    return options.empty() ? 0.0f : float(options.front().value);
}

constexpr const char* kAdErrorTitle = "An Error Ocurred";
constexpr const char* kAdErrorText = "Something went wrong when showing the advert. Please try again later.";

}  // namespace

// The hook may be unset, which counts as no event running.
bool MenuHUD::EventRunning() const { return GameController::isEventRunning && GameController::isEventRunning(); }

// ---- coin multiplier ----

void MenuHUD::OnCoinCollected() {
    // isShowingMultipler is the gate: it stays set while an offer is up and is also raised for a
    // moment by OnMultiplySuccess, so coins arriving in either case start nothing.
    if (!IsPanelShowing() || isShowingMultipler) return;
    isShowingMultipler = true;
    multipler = platform::Random::value() <= kBigMultiplierChance ? 8 : 5;
    if (txtCoinMultiplerAmount) txtCoinMultiplerAmount->SetText(platform::Format("x{0}", multipler));
    if (btnCoinMultipler) btnCoinMultipler->sceneObject().SetActive(true);
    // A payout lowers the gate while the earlier offer's timer may still be waiting. Left running,
    // that timer would hide the new button too early.
    if (multiplierRoutine_) StopRoutine(multiplierRoutine_);
    multiplierRoutine_ = StartRoutine(IMultiplierOffer());
}

// The offer lasts seven seconds in total: two at rest, then the trigger starts the button's pulse
// and five more pass before it is hidden. Lowering the flag at the end lets the next coin make a
// new offer.
platform::Routine MenuHUD::IMultiplierOffer() {
    co_await platform::Wait(2.0);
    if (coinMultiplerAnimatior) coinMultiplerAnimatior->SetTrigger(coinMultiplerHash);
    co_await platform::Wait(2.0);
    co_await platform::Wait(2.0);
    co_await platform::Wait(1.0);
    isShowingMultipler = false;
    if (btnCoinMultipler) btnCoinMultipler->sceneObject().SetActive(false);
    multiplierRoutine_ = {};
}

void MenuHUD::OnMultiplerPressed() {
    // The advert's result can come after this call has returned, so the callbacks hold a Ref and
    // test it before they touch the HUD.
    platform::Ref<MenuHUD> self(this);
    platform::AdvertService::Show(
        [self] {
            if (self) self->OnMultiplySuccess();
        },
        [self](bool failed) {
            if (self) self->OnMultiplyFail(failed);
        });
}

// Pays out what MultiplierPayout makes of the coins per pickup and the drawn multiplier. An unset
// coinsPerPickup hook counts as 0 coins. The stop trigger brings the button's animation back to
// rest.
void MenuHUD::OnMultiplySuccess() {
    if (coinMultiplerAnimatior) coinMultiplerAnimatior->SetTrigger(coinStopHash);
    const int amount = MultiplierPayout(coinsPerPickup ? coinsPerPickup() : 0, multipler);
    // The payout's own balance change must not offer another multiplier.
    isShowingMultipler = true;
    SaveData::SetCoins(SaveData::Coins() + amount);
    platform::AnalyticsService::LogEarnCurrency("Coin", amount);
    isShowingMultipler = false;
}

// The flag is not looked at: either value shows the same message, and the coins stay as they are.
void MenuHUD::OnMultiplyFail(bool) { ZBMsgBox::Show(kAdErrorTitle, kAdErrorText); }

// ---- speed camera notice ----

std::string MenuHUD::SpeedTrapSpeedText(float speed) {
    // Rounds to a whole number and adds a smaller, grey "mph" through rich text tags. The speed is
    // printed as passed, without conversion, so callers must hand in miles per hour.
    return platform::Format("{0:N0}<color=#aaaaaa> <size=75%>mph", double(speed));
}

void MenuHUD::DisplaySpeedTrapFailed(float currentSpeed, float targetSpeed) {
    SetActive(speedTrapFailedHolder, false);
    SetActive(speedTrapFailedHolder, true);
    if (speedTrapCurrentSpeedText) speedTrapCurrentSpeedText->SetText(SpeedTrapSpeedText(currentSpeed));
    if (speedTrapRequiredSpeedText) speedTrapRequiredSpeedText->SetText(SpeedTrapSpeedText(targetSpeed));
    speedTrapRoutine_ = StartRoutine(ISpeedTrapFailed());
}

// Keeps the notice up for four seconds in total, then hides the whole box.
platform::Routine MenuHUD::ISpeedTrapFailed() {
    co_await platform::Wait(2.0);
    co_await platform::Wait(2.0);
    SetActive(speedTrapFailedHolder, false);
}

// ---- progress panel ----

void MenuHUD::ResetAnimatiors() {
    if (carUnlockPanel) carUnlockPanel->sceneObject().SetActive(false);
    for (const char* flag : {percentageFlash, showCarDistance, unlockButtonPressed, buyCarShow, showCarPanel})
        SetFlag(carProgressAnimator, flag, false);
    // With the panel inactive its motion component no longer runs, so the position has to be set
    // by hand. The x of -400 is the hidden end that ProgressPanelMotion slides the panel to.
    if (carUnlockPanel) carUnlockPanel->anchoredPosition = Vec2(-400.0f, 0.0f);
    for (ui::RectTransform* part : {carBuyCar, carDistanceDriven, carNewCar, carUnlockPercentage})
        if (part) part->anchoredPosition = Vec2(-300.0f, 0.0f);
    // A flight that was cut short would otherwise leave its gold piece visible part of the way
    // along.
    for (platform::Transform* piece : progressFiller) {
        if (!piece) continue;
        piece->SetLocalPosition(Vec3(0.0f));
        piece->sceneObject().SetActive(false);
    }
}

std::pair<float, float> MenuHUD::QuarterRange(int k) {
    // Quarter 0 starts at the very beginning: its bar would otherwise start below zero and
    // read "-25%".
    const float from = std::clamp(float(k - 1) * 0.25f, 0.0f, 0.75f);
    const float to = std::clamp(float(k) * 0.25f, 0.0f, 1.0f);
    return {from, to};
}

// Clamps before formatting, so a share of 0.25 reads "25%" and one of 1.2 reads "100%".
std::string MenuHUD::ProgressText(float share) {
    return platform::Format("{0:N0}%", double(std::clamp(share, 0.0f, 1.0f)) * 100.0);
}

// Decides when the panel comes up. progressStep is the next quarter to announce, and -1 means it
// has to be worked out from the distance. With a goal of 1000 and 300 driven the step becomes 1;
// 300 is past 250, so the bar runs from 0 to 25% and the step moves to 2, which waits for 500.
void MenuHUD::OnDistanceUpdate(float distance) {
    lastTimeMoved = float(platform::Time::time());
    VehicleData::Data* next = TempData::nextCar;
    if (!next) {
        // A car found here is first used by the next update.
        NextDistanceCar(true);
        return;
    }
    // Nothing is lost during an event: the thresholds compare the distance itself, so the first
    // update after the event announces a quarter passed meanwhile.
    if (EventRunning()) return;
    const float v = UnlockDistance(*next);
    // With a goal of 0 each threshold would be 0 too, and the panel would come up again and again.
    if (v <= 0.0f) return;
    if (progressStep == -1) {
        if (distance < 0.25f * v)
            progressStep = 0;
        else if (distance < 0.5f * v)
            progressStep = 1;
        else if (distance < 0.75f * v)
            progressStep = 2;
        else
            progressStep = 0;
    }
    // One quarter at a time: a quarter still showing lets the next wait for a later update.
    if (progressRoutine_) return;
    if (distance >= float(progressStep) * 0.25f * v) {
        const int k = progressStep;
        // Moved on before the routine starts, so that the same quarter is not announced twice.
        progressStep = k + 1;
        const auto [from, to] = QuarterRange(k);
        progressRoutine_ = StartRoutine(IShowCarClose(from, to, [this] { progressStep = -1; }));
    }
}

// The index follows the order in which BuildProgressPanel adds the children: 0 percentage, 1
// distance, 2 new car. An index past the end is ignored; a negative one must not be passed.
void MenuHUD::HideProgressPart(int child) {
    if (!carProgressAnimator) return;
    const auto& children = carProgressAnimator->transform().children();
    if (child < int(children.size())) children[std::size_t(child)]->sceneObject().SetActive(false);
}

// Runs one showing of the panel: slide in, move the bar between the two shares, then either
// present the earned car or slide out again. While progressRoutine_ is set OnDistanceUpdate starts
// no other, so both ways out clear it.
platform::Routine MenuHUD::IShowCarClose(float from, float to, std::function<void()> onUnlock) {
    VehicleData::Data* car = TempData::nextCar;
    if (!car) {
        progressRoutine_ = {};
        co_return;
    }
    // The id and the goal are copied up front because TempData::nextCar may change during the
    // waits.
    const VehicleIds::Ids carId = car->vehicleId;
    const float v = UnlockDistance(*car);
    // Asks the saved distance afresh at each call, so a goal met while the panel is up is noticed
    // by the later checks.
    const auto reached = [v] { return SaveData::DistanceTravelled() >= v; };

    if (imgCarIcon && carPicture) imgCarIcon->sprite = carPicture(*car);
    for (const char* flag : {percentageFlash, showCarDistance, unlockButtonPressed, buyCarShow})
        SetFlag(carProgressAnimator, flag, false);
    if (carUnlockPanel) carUnlockPanel->sceneObject().SetActive(true);
    // HideProgressPart switched parts off at the end of an earlier showing, and the flags alone
    // would not bring them back.
    for (ui::RectTransform* part : {carUnlockPercentage, carDistanceDriven, carNewCar})
        if (part) part->sceneObject().SetActive(true);
    SetFlag(carProgressAnimator, showCarPanel, true);
    SetFlag(carProgressAnimator, showCarPercentage, true);
    // Set before the first wait, so the panel does not slide in with the bar of the previous
    // showing.
    if (imgPercentage) imgPercentage->fillAmount = from;
    if (txtProgression) txtProgression->SetText(ProgressText(from));
    co_await platform::Wait(1.0);

    const auto unlock = [carId] {
        // The car is owned and driven from now on, both saved or neither.
        platform::Prefs::Batch together;
        if (VehicleData::Data* record = VehicleData::Instance ? VehicleData::Instance->GetDataForId(carId) : nullptr)
            record->SetIsPurchased(true);
        SaveData::SetCurrentVehicle(carId);
        TempData::cinematicNewDistanceCar = true;
        TempData::unlockedNewCar = true;
    };
    // Saves the car before the animation, so leaving the game halfway does not cost it. The second
    // unlock further down then only repeats the same values.
    if (reached()) {
        platform::Log::Info(kUnlockCar);
        unlock();
        co_await platform::Wait(1.0);
        co_await platform::Wait(1.0);
        co_await platform::Wait(0.5);
    }
    if (to >= 1.0f) {
        SetFlag(carProgressAnimator, percentageFlash, true);
        // The gold pieces fly for the first car only; hasUnlockedCarBefore is set at the end of
        // this routine.
        if (!hasUnlockedCarBefore.Value())
            for (int i = 0; i < int(progressFiller.size()); ++i) StartRoutine(IFireProgrss(i));
    }
    // s falls from 1 to 0 at 1.5 per second, so the bar takes about two thirds of a second. From
    // 0.5 to 0.75 with s = 0.4 it shows 0.75 - 0.4 * 0.25 = 0.65. Stopping s at 0 makes the last
    // frame land exactly on `to`.
    for (float s = 1.0f; s > 0.0f;) {
        s = std::max(0.0f, s - 1.5f * platform::Time::deltaTime());
        const float shown = to + s * (from - to);
        if (imgPercentage) imgPercentage->fillAmount = shown;
        if (txtProgression) txtProgression->SetText(ProgressText(shown));
        co_await platform::NextFrame();
    }
    co_await platform::Wait(1.0);
    co_await platform::Wait(2.0);
    // This one flag brings in both the distance and the new-car part, while the next one sends the
    // percentage out.
    SetFlag(carProgressAnimator, showCarDistance, reached());
    SetFlag(carProgressAnimator, showCarPercentage, false);
    co_await platform::Wait(1.0);
    if (reached()) {
        // Both numbers are the goal, so a car earned at 5 reads "5.0 / 5.0" even if more has been
        // driven.
        if (txtDistance) txtDistance->SetText(platform::Format("{0:N1} / {1:N1} <size=50%>km", double(v), double(v)));
        co_await platform::Wait(1.0);
        unlock();
        progressStep = -1;
        // The new-car part and the panel stay up with the claim button until ClaimDistanceCar
        // closes them.
        HideProgressPart(0);
        HideProgressPart(1);
        if (onUnlock) onUnlock();
        co_await platform::Wait(2.0);
    } else {
        HideProgressPart(0);
        SetFlag(carProgressAnimator, showCarPanel, false);
        co_await platform::Wait(2.0);
    }
    // Also true when the goal is met only during the wait just before. The step returns to -1, so
    // the next update works out the quarter anew.
    if (TempData::nextCar && reached()) {
        progressStep = -1;
        if (onUnlock) onUnlock();
    }
    if (reached() && !hasUnlockedCarBefore.Value()) hasUnlockedCarBefore.SetValue(true);
    // Must be cleared first, as NextDistanceCar searches only while no car is known.
    TempData::nextCar = nullptr;
    NextDistanceCar(true);
    progressRoutine_ = {};
}

// Flies one gold piece to its target in about two thirds of a second. Piece 0 leaves at once,
// piece 1 after 0.1 s and the others after 0.2 s. The position is set before the first frame's
// wait, so a reused piece does not flash up at its old end.
platform::Routine MenuHUD::IFireProgrss(int index) {
    if (index == 1) co_await platform::Wait(0.1);
    if (index > 1) co_await platform::Wait(0.2);
    platform::Transform* piece = index < int(progressFiller.size()) ? progressFiller[std::size_t(index)] : nullptr;
    if (!piece) co_return;
    piece->sceneObject().SetActive(true);
    platform::NativeUtils::Vibrate("CarUnlock");
    const Vec3 target(-4.3f, 1.7f, 0.0f);
    for (float t = 1.0f; t > 0.0f;) {
        t = std::max(0.0f, t - 1.5f * platform::Time::deltaTime());
        piece->SetLocalPosition(target * (1.0f - t));
        co_await platform::NextFrame();
    }
    piece->sceneObject().SetActive(false);
}

// The car already belongs to the player, saved by IShowCarClose, so claiming only closes the panel
// and moves play into the garage.
void MenuHUD::ClaimDistanceCar() {
    HideEventOffers();
    SetFlag(carProgressAnimator, unlockButtonPressed, true);
    SetFlag(carProgressAnimator, showCarPanel, false);
    HideProgressPart(2);
    MoveIntoGarage();
}

void MenuHUD::CheckIfNewCarCanBeBrought() {
    if (EventRunning() || !VehicleData::Instance) return;
    VehicleData::Data* car = nullptr;
    if (!VehicleData::Instance->GetNextCarUnlockedBy(UnlockType::Money, car) || !car) return;
    const auto& options = car->UnlockOption();
    // Having exactly the price is enough: 5000 coins raise the offer for a car at 5000.
    if (options.empty() || SaveData::Coins() < options.front().value) return;
    if (imgCarIcon && carPicture) imgCarIcon->sprite = carPicture(*car);
    car->SetCanShowUnlockPanel(false);
    for (const char* flag : {percentageFlash, showCarDistance, unlockButtonPressed})
        SetFlag(carProgressAnimator, flag, false);
    if (carUnlockPanel) carUnlockPanel->sceneObject().SetActive(true);
    if (carBuyCar) carBuyCar->sceneObject().SetActive(true);
    SetFlag(carProgressAnimator, showCarPanel, true);
    SetFlag(carProgressAnimator, buyCarShow, true);
    // Left in TempData for the garage, together with the car to show there. ClaimBuyCar does not
    // clear either.
    TempData::showCTAForGarage = true;
    TempData::showCarInGarage = car->vehicleId;
    if (imgGarageIcon) imgGarageIcon->overrideSprite = sprGoldGarage;
    SetActive(garageCTA, true);
    if (garageCTA)
        if (auto* a = garageCTA->GetComponent<ui::Animator>()) a->SetTrigger("Play");
}

// The check runs after the half second, so an event that began meanwhile still holds the offer
// back.
platform::Routine MenuHUD::IDelayCoinCheckOnEnter() {
    co_await platform::Wait(0.5);
    CheckIfNewCarCanBeBrought();
}

// Spends nothing: it closes the offer, moves play into the garage and takes back the gold icon and
// the ring round the garage button.
void MenuHUD::ClaimBuyCar() {
    HideEventOffers();
    SetFlag(carProgressAnimator, buyCarShow, false);
    SetFlag(carProgressAnimator, showCarPanel, false);
    MoveIntoGarage();
    if (imgGarageIcon) imgGarageIcon->overrideSprite.reset();
    SetActive(garageCTA, false);
}

// Call once, after the buttons are built: a button still null is skipped for good, and a second
// call would subscribe the button handlers twice.
void MenuHUD::WireNoticeButtons() {
    const struct {
        ui::Button* button;
        void (MenuHUD::*handler)();
    } table[] = {{btnCoinMultipler, &MenuHUD::OnMultiplerPressed},
                 {btnClaimDistanceCar, &MenuHUD::ClaimDistanceCar},
                 {btnClaimBuyNowCar, &MenuHUD::ClaimBuyCar}};
    for (const auto& entry : table) {
        if (!entry.button) continue;
        // Copied out because the table is gone by the time a button is pressed.
        auto handler = entry.handler;
        entry.button->onClick.Subscribe([this, handler] { (this->*handler)(); });
    }
    coinToken_ = SaveData::onCoinCollected.Subscribe([this] { OnCoinCollected(); });
}

}  // namespace torvalo
