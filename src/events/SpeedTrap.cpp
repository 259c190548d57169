/*
 * Settles a whole speed check inside one OnEventEnter call: it reads the speed through a hook,
 * flashes the lamp by routine, then either pays, saves and hides the camera or reports the miss.
 * The hooks are static, so all traps share them until ResetHooks empties them. SpeedTrapController
 * starts the listed traps, and targetSpeed must be set by then because OnStart writes it on the
 * signs.
 */
#include "events/SpeedTrap.h"

#include <cmath>

#include "data/SaveData.h"
#include "data/ZBRemoteConfigData.h"
#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsParameter.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/WorldLabel.h"

namespace torvalo {

// The speed trap reads and writes its flag without touching debugCompleted.
bool SpeedTrap::Completed() { return CompletedValue(kCompletedPrefix).Value(); }

void SpeedTrap::SetCompleted(bool value) { CompletedValue(kCompletedPrefix).SetValue(value); }

int SpeedTrap::RewardAmount() { return ZBRemoteConfigData::MoneyMultipler() * 1; }

std::string SpeedTrap::SignText(int target) { return platform::Format("{0} mph", target); }

int SpeedTrap::CountOf(float measured) { return int(std::floor(double(measured))); }

void SpeedTrap::ResetHooks() {
    realisticSpeed = {};
    displaySpeedTrapMenu = {};
    displaySpeedTrapFailed = {};
    playShutter = {};
}

void SpeedTrap::OnStart() {
    thisCollider = sceneObject().GetComponent<platform::BoxCollider>();
    for (platform::ui::WorldLabel* label : {targetSpeedText.Get(), targetSpeedTextBackwards.Get()})
        if (label) label->SetText(SignText(targetSpeed));
    UserEvents::OnStart();
}

void SpeedTrap::OnEventEnter() {
    const float realistic = realisticSpeed ? realisticSpeed() : 0.0f;
    EventHooks::Call(EventHooks::cameraFlash);
    EventHooks::Call(playShutter);
    // A second pass during a flash must stop the first routine. With passes 0.1 s apart, the old
    // one would put the lamp out 0.05 s into the new flash.
    if (flash_) StopRoutine(flash_);
    flash_ = StartRoutine(IFlash());
    // The hook gives half the speedometer's figure, so a reading of 30 becomes 60 and meets a
    // target of 60.
    const float measured = 2.0f * realistic;
    lastMeasured = measured;
    const int count = CountOf(measured);
    // Compares the unrounded speed: 59.9 against 60 fails and is logged as 59, while exactly 60
    // passes.
    if (measured >= float(targetSpeed)) {
        // Read once, so the menu, the coins and the analytics all carry the same amount.
        const int reward = RewardAmount();
        EventHooks::Call(displaySpeedTrapMenu, measured, reward);
        {
            // The reward and the completion reach the store together.
            platform::Prefs::Batch together;
            SaveData::AddCoins(reward);
            SetCompleted(true);
        }
        platform::AnalyticsService::LogEarnCurrency("Coin", reward);
        // The sign, lamp and solid parts are built as children of this object, so they vanish with
        // it.
        sceneObject().SetActive(false);
        platform::AnalyticsService::LogEvent("SpeedCamera", {platform::AnalyticsParameter("value", cameraIndex),
                                                             platform::AnalyticsParameter("outcome", "TRUE"),
                                                             platform::AnalyticsParameter("count", count)});
        EventHooks::Call(EventHooks::playEventCompleteSound);
    } else {
        EventHooks::Call(displaySpeedTrapFailed, measured, float(targetSpeed));
        platform::AnalyticsService::LogEvent("SpeedCamera", {platform::AnalyticsParameter("value", cameraIndex),
                                                             platform::AnalyticsParameter("outcome", "FALSE"),
                                                             platform::AnalyticsParameter("count", count)});
    }
    // Runs after both outcomes, and after the flag is written, so a camera just completed is in
    // the count.
    if (UserEventController* controller = Controller()) controller->UpdateEventsCompleted();
}

platform::Routine SpeedTrap::IFlash() {
    platform::SceneObject* lamp = flashLamp.Get();
    if (!lamp) co_return;
    lamp->SetActive(true);
    co_await platform::Wait(kFlashSeconds);
    // The lamp is looked up again because it may have been destroyed during the wait.
    if (platform::SceneObject* l = flashLamp.Get()) l->SetActive(false);
    // Forgets the finished routine, so the next pass has nothing to stop.
    flash_ = {};
}

std::optional<std::string> SpeedTrap::GetField(std::string_view name) {
    using platform::Values;
    if (name == "targetSpeed") return Values::Text(targetSpeed);
    if (name == "cameraIndex") return Values::Text(cameraIndex);
    if (name == "lastMeasured") return Values::Text(lastMeasured);
    if (name == "label") return targetSpeedText ? targetSpeedText->text() : std::string("none");
    if (name == "labelBackwards") return targetSpeedTextBackwards ? targetSpeedTextBackwards->text() : std::string("none");
    return UserEvents::GetField(name);
}

platform::ValueError SpeedTrap::SetField(std::string_view name, std::string_view text, std::string& reason) {
    if (name == "targetSpeed") {
        const auto v = platform::Values::ParseNumber(text);
        // Fractions such as 59.5 are refused, and NaN fails the comparison with its own floor; 1
        // and 1000 are both allowed.
        if (!v || *v < 1 || *v != std::floor(*v) || *v > 1000) {
            reason = "expected a whole speed from 1 to 1000 mph";
            return platform::ValueError::BadValue;
        }
        targetSpeed = int(*v);
        // OnStart has already written the old target, so both faces are written again.
        for (platform::ui::WorldLabel* label : {targetSpeedText.Get(), targetSpeedTextBackwards.Get()})
            if (label) label->SetText(SignText(targetSpeed));
        return platform::ValueError::None;
    }
    return UserEvents::SetField(name, text, reason);
}

void SpeedTrapController::Start() {
    for (auto& ref : speedTrapsList)
        if (SpeedTrap* trap = ref.Get()) trap->OnStart();
}

}  // namespace torvalo
