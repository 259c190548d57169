/*
 * Holds what the kinds of event share: saved completion and best time, the start offer, loading
 * the event car, and paying or failing at the end. The trigger callbacks bring the player to
 * OnEventEnter and OnEventExit; once the controller activates the event it calls LoadEventIn, then
 * OnEventStart, and later OnEventEnd. Saved values are created on first use under keys that end in
 * the event's guid. Effects on the car, camera and menus go through EventHooks, and the car swap
 * goes through the controller.
 */
#include "events/UserEvents.h"

#include <iterator>

#include "data/EnumNames.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"

namespace torvalo {

UserEvents::~UserEvents() = default;

UserEventController* UserEvents::Controller() { return UserEventController::Instance; }

void UserEvents::LogStunt(const char* action) const {
    // Indexed by the numeric value of EventStunt, so the order must match that enum. A null entry
    // or a value past the end logs nothing.
    static constexpr const char* kCategories[] = {"StuntBoxSmash", "StuntRampJump", "StuntSprint", nullptr, "StuntChase"};
    const auto index = std::size_t(Event());
    if (index < std::size(kCategories) && kCategories[index])
        platform::AnalyticsService::LogEvent(kCategories[index], "action", action);
}

// Three times the configured multiplier: 5 gives 15. It is worked out on each call and not stored.
int UserEvents::RewardAmount() { return ZBRemoteConfigData::MoneyMultipler() * 3; }

SaveData::ZBSaveBool& UserEvents::CompletedValue(const char* prefix) {
    // Created on first use because the key needs guid, which must be set by then. The prefix
    // counts only on that first call; later calls get the same value back whatever they pass.
    if (!completed_) completed_ = std::make_unique<SaveData::ZBSaveBool>(prefix + guid, false);
    return *completed_;
}

bool UserEvents::ReadCompleted(const char* prefix) {
    debugCompleted = CompletedValue(prefix).Value();
    return debugCompleted;
}

void UserEvents::WriteCompleted(const char* prefix, bool value) {
    CompletedValue(prefix).SetValue(value);
    debugCompleted = value;
}

SaveData::ZBSaveFloat& UserEvents::BestTimeValue() {
    // The default of -1 stands for no record yet; PersonalBestTime passes it on as minus one
    // second, and IsNewBest treats anything up to zero as unset.
    if (!bestTime_) bestTime_ = std::make_unique<SaveData::ZBSaveFloat>(kBestTimePrefix + guid, -1.0f);
    return *bestTime_;
}

platform::TimeSpan UserEvents::PersonalBestTime() {
    return platform::TimeSpan::FromSeconds(double(BestTimeValue().Value()));
}

void UserEvents::SetPersonalBestTime(platform::TimeSpan time) {
    BestTimeValue().SetValue(float(time.TotalSeconds()));
    // Kept for the current run only, as OnEventStart puts it back to -1.
    newBest_ = time.TotalSeconds();
}

bool UserEvents::IsNewBest(platform::TimeSpan best, platform::TimeSpan elapsed) {
    // The first finish counts whatever its time. After that only a faster one does: against a best
    // of 60 s, 59.9 is new and an equal 60 is not.
    return best.TotalSeconds() <= 0.0 || elapsed < best;
}

void UserEvents::OnStart() {
    // This holds only until the controller's ApplyVisibility, which runs after all OnStart calls
    // and shows completed events again unless they are speed traps.
    if (Completed()) sceneObject().SetActive(false);
}

void UserEvents::OnEventEnter() { isLoadedIn_ = true; }

void UserEvents::OnEventExit() {
    EventHooks::Call(EventHooks::hideUserEventMenu);
    isLoadedIn_ = false;
}

void UserEvents::LoadEventIn() {
    UserEventController* controller = Controller();
    if (!controller) return;
    platform::Ref<UserEvents> self(this);
    // The callback may run inside this call or much later, so it keeps a Ref; if the event is gone
    // by then, the car is still held still and only OnEventCarArrived is left out.
    controller->SwapToEventCar([self] {
        EventHooks::Call(EventHooks::setCarDamage, false);
        EventHooks::Call(EventHooks::garageHighlight, false);
        EventHooks::Call(EventHooks::setCarInput, false);
        if (UserEvents* event = self.Get()) event->OnEventCarArrived();
    });
}

void UserEvents::OnEventStart() {
    isLoadedIn_ = false;
    newBest_ = -1.0;
    EventHooks::Call(EventHooks::playCountdownSound);
    LogStunt("started");
}

void UserEvents::PlaceAtStart() {
    // Without a spawn position the car stays where it is.
    if (spawnPosition) EventHooks::Call(EventHooks::placeCar, spawnPosition->position(), spawnPosition->rotation());
}

void UserEvents::OfferStartMenu() {
    EventHooks::Call(EventHooks::displayUserEventMenu, Event(), RewardAmount(), this);
    isLoadedIn_ = true;
}

// A completed event is paid even when the end is forced; isForceEnd only silences the failed
// screen and the count of failed attempts.
void UserEvents::OnEventEnd(bool isComplete, bool isForceEnd) {
    LogStunt(isComplete ? "pass" : "fail");
    EventHooks::Call(EventHooks::cameraFlash);
    TempData::previousType = Event();
    if (isComplete) {
        {
            // The reward is paid with the completion, so a game killed while the reward screen
            // counts it in has kept both or neither; the screen only shows the coins arriving.
            platform::Prefs::Batch together;
            SetCompleted(true);
            SaveData::AddCoins(RewardAmount());
        }
        platform::AnalyticsService::LogEarnCurrency("Coin", RewardAmount());
        EventHooks::Call(EventHooks::displayRewardScreen, RewardAmount(), Event());
        EventHooks::Call(EventHooks::playEventCompleteSound);
    } else if (!isForceEnd) {
        EventHooks::Call(EventHooks::displayFailedScreen);
        ++TempData::numOfFailedEventAttempts;
    }
    // The controller knows how far the swap got and may delay the restore or find none needed.
    // Without a controller the player's car is asked for directly.
    if (UserEventController* controller = Controller())
        controller->RestoreOwnCar();
    else
        EventHooks::Call(EventHooks::resetToOwnCar);
    EventHooks::Call(EventHooks::garageHighlight, true);
}

void UserEvents::Start() {
    platform::SceneObject* alt = altSpawnPoint.Get();
    // Moves the event itself, and only when an alternative point is set and the remote
    // configuration asks for it.
    if (alt && ZBRemoteConfigData::UseAltEventPosition()) transform().SetPosition(alt->transform().position());
}

void UserEvents::OnTriggerEnter(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other)) return;
    UserEventController* controller = Controller();
    // Driving through another event's start while one is running must not open its menu. Without a
    // controller the offer is still made.
    if (controller && controller->IsInEvent()) return;
    OnEventEnter();
    platform::Log::Info(kEntered);
}

void UserEvents::OnTriggerExit(platform::Collider& other) {
    // There is no check for a running event here, so leaving the area hides the menu in either
    // case.
    if (!PickupHooks::IsPlayer(other)) return;
    OnEventExit();
    platform::Log::Info(kExited);
}

std::optional<std::string> UserEvents::GetField(std::string_view name) {
    using platform::Values;
    if (name == "guid") return guid;
    if (name == "Event") return std::string(EnumName(Event()));
    if (name == "Completed") return Values::Text(Completed());
    if (name == "debugCompleted") return Values::Text(debugCompleted);
    if (name == "IsLoadedIn") return Values::Text(isLoadedIn_);
    if (name == "PersonalBestTime") return Values::Text(PersonalBestTime().TotalSeconds());
    if (name == "RewardAmount") return Values::Text(RewardAmount());
    if (name == "visible") return Values::Text(sceneObject().activeInHierarchy());
    if (name == "position") return Values::Text(transform().position());
    if (name == "spawnPosition")
        return spawnPosition ? Values::Text(spawnPosition->position()) : std::string("none");
    // No value means the name is unknown, which SetField relies on to tell a read-only field from
    // a missing one.
    return std::nullopt;
}

platform::ValueError UserEvents::SetField(std::string_view name, std::string_view text, std::string& reason) {
    using platform::ValueError;
    using platform::Values;
    if (name == "Completed") {
        const auto v = Values::ParseBool(text);
        if (!v) {
            reason = "expected true or false";
            return ValueError::BadValue;
        }
        // Writes the saved flag alone: no coins are paid and no reward screen appears, unlike a
        // real finish.
        SetCompleted(*v);
        return ValueError::None;
    }
    if (name == "PersonalBestTime") {
        const auto v = Values::ParseNumber(text);
        if (!v) {
            reason = "expected seconds";
            return ValueError::BadValue;
        }
        // Written past SetPersonalBestTime, so a time set from here does not count as a new best
        // of the current run.
        BestTimeValue().SetValue(float(*v));
        return ValueError::None;
    }
    // GetField is virtual, so a name that only a derived kind can read is also reported as
    // read-only here.
    return GetField(name) ? ValueError::ReadOnly : ValueError::Unknown;
}

}  // namespace torvalo
