/*
 * Runs at most one event at a time. MarkEventAsActive makes an event current and starts a routine
 * that waits, loads the event in and finally sets isPlaying_; from then on Step updates it each
 * frame until its own criteria or a caller lead to EndEvent. The event car may arrive at any point
 * in between, so activation_ and eventCar_ record which activation asked for it and how far the
 * swap has got. EndEvent clears the current event before telling it that it has ended, and
 * RestoreOwnCar then uses the swap state to decide how the player's car returns.
 */
#include "events/UserEventController.h"

#include "data/SaveData.h"
#include "data/TempData.h"
#include "events/EventHooks.h"
#include "events/UserEvents.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace torvalo {

UserEventController::UserEventController() = default;

UserEventController::~UserEventController() {
    // Another controller may have taken over Instance by now; clearing it only when it is this one
    // leaves that controller in place.
    if (Instance == this) Instance = nullptr;
}

void UserEventController::Awake() { Instance = this; }

void UserEventController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UserEventController::Start() {
    for (auto& ref : allUserEvents)
        if (UserEvents* e = ref.Get()) e->OnStart();
    ShowCrowd(false);
    // Has to follow the OnStart calls: the base OnStart switches a completed event off, and this
    // switches it on again unless it is a speed trap.
    ApplyVisibility();
    UpdateEventsCompleted();
}

void UserEventController::SetCurrentEvent(UserEvents* event) { currentEvent_ = platform::Ref<UserEvents>(event); }

void UserEventController::ApplyVisibility() {
    for (auto& ref : allUserEvents) {
        UserEvents* e = ref.Get();
        if (!e) continue;
        const bool hidden = e->Event() == EventStunt::SpeedTrap && e->Completed();
        e->sceneObject().SetActive(!hidden);
    }
}

void UserEventController::HideAllEvents() { HideOtherEvents(nullptr); }

// Hides every live event but keep; a null keep hides them all.
void UserEventController::HideOtherEvents(UserEvents* keep) {
    for (auto& ref : allUserEvents)
        if (UserEvents* e = ref.Get(); e && e != keep) e->sceneObject().SetActive(false);
}

// Goes by the same rule as ApplyVisibility, so completed events other than speed traps are shown
// too. It logs one line for each live event.
void UserEventController::ShowAllIncompleteEvents() {
    for (auto& ref : allUserEvents) {
        UserEvents* e = ref.Get();
        if (!e) continue;
        platform::Log::Info(kShowing);
        const bool hidden = e->Event() == EventStunt::SpeedTrap && e->Completed();
        e->sceneObject().SetActive(!hidden);
    }
}

// Counts from scratch each time, so the saved number cannot drift from the events' own flags.
void UserEventController::UpdateEventsCompleted() {
    int count = 0;
    for (auto& ref : allUserEvents)
        if (UserEvents* e = ref.Get(); e && e->Completed()) ++count;
    SaveData::SetEventsCompleted(count);
}

void UserEventController::ShowCrowd(bool show) {
    if (peopleHolder) peopleHolder->sceneObject().SetActive(show);
}

void UserEventController::StopStartRoutines() {
    if (startRoutine_) StopRoutine(startRoutine_);
    startRoutine_ = {};
}

void UserEventController::MarkEventAsActive(UserEvents* event, bool doCountDown) {
    if (!event) return;
    if (IsInEvent()) {
        platform::Log::Error(platform::Format(kBusy, event->sceneObject().name));
        return;
    }
    // Compared before previousEvent is overwritten below: another event starts again from zero
    // failures, while a replay keeps adding to the count.
    if (event != previousEvent.Get()) TempData::numOfFailedEventAttempts = 0;

    HideOtherEvents(event);
    isPlaying_ = false;
    EventHooks::Call(EventHooks::stopAndRepairCar);
    SetCurrentEvent(event);
    previousEvent = platform::Ref<UserEvents>(event);
    EventHooks::Call(EventHooks::setCarDamage, false);
    // A swap remembers this number when it is asked for. If it captured 1, the end makes it 2 and
    // the next activation 3, so the late car no longer matches and is not taken for the new
    // event's car.
    ++activation_;
    // A car still on its way from an earlier activation keeps its pending restore.
    eventCar_ = EventCar::None;
    elapsed_ = 0.0;

    if (peopleHolder && event->spawnPosition) {
        platform::Vec3 at = event->spawnPosition->position();
        // The crowd takes only x and z from the spawn position and stands at height 0.
        at.y = 0.0f;
        peopleHolder->SetPosition(at);
        peopleHolder->SetRotation(event->spawnPosition->rotation());
        ShowCrowd(true);
    }

    StopStartRoutines();
    if (!doCountDown) {
        startRoutine_ = StartRoutine(INoAnimateShow());
        return;
    }
    EventHooks::Call(EventHooks::setCarInput, false);
    EventHooks::Call(EventHooks::hideUserEventMenu);
    EventHooks::Call(EventHooks::overlayEventPlayScreen, true, event->Event(), true);
    EventHooks::Call(EventHooks::reshowHud);
    startRoutine_ = StartRoutine(IWaitForHidden());
}

platform::Routine UserEventController::IWaitForHidden() {
    co_await platform::Wait(kSwapDelay);
    // Read again after the wait instead of being passed in, so an event that has gone by then ends
    // the routine here.
    UserEvents* event = CurrentEvent();
    if (!event) co_return;
    if (EventHooks::IsCityMap()) EventHooks::Call(EventHooks::showTraffic, false);
    EventHooks::Call(EventHooks::toggleCollectables, false);
    HideOtherEvents(event);
    // Asks for the event car, which may arrive now or much later; the countdown below does not
    // wait for it.
    event->LoadEventIn();
    event->OnEventStart();
    EventHooks::Call(EventHooks::setCarInput, false);
    EventHooks::Call(EventHooks::resetCamera);
    elapsed_ = 0.0;
    // The countdown counts game time and stands still while the game is paused.
    for (;;) {
        // Counted by hand because a plain wait could not skip paused frames. At a steady 60 frames
        // a second, about 240 unpaused frames make up the 4 seconds.
        if (!TempData::gamePaused) elapsed_ += platform::Time::deltaTime();
        co_await platform::NextFrame();
        if (elapsed_ >= kCountdownSeconds) break;
    }
    // If the event car is still on its way, its arrival switches input off again, and the handler
    // in SwapToEventCar turns it back on because isPlaying_ is set.
    EventHooks::Call(EventHooks::setCarInput, true);
    isPlaying_ = true;
    // The finished routine clears its own handle, so a later StopStartRoutines does not try to
    // stop it.
    startRoutine_ = {};
}

// The short start has no countdown clock and leaves the traffic as it is; play begins right after
// loading, one second after activation.
platform::Routine UserEventController::INoAnimateShow() {
    EventHooks::Call(EventHooks::toggleCollectables, false);
    HideOtherEvents(CurrentEvent());
    co_await platform::Wait(kShortStartDelay);
    UserEvents* event = CurrentEvent();
    if (!event) co_return;
    event->LoadEventIn();
    event->OnEventStart();
    isPlaying_ = true;
    startRoutine_ = {};
}

void UserEventController::Update() { Step(); }

void UserEventController::Step() {
    UserEvents* event = CurrentEvent();
    if (!event || !isPlaying_ || TempData::gamePaused) return;
    event->OnUpdate();
    // OnUpdate may have ended the event itself.
    if (CurrentEvent() == event && event->EventEndCriteria()) EndEvent(hideUIOverlayOnEnd);
}

void UserEventController::EndEvent(bool hideUI) {
    UserEvents* ended = CurrentEvent();
    if (!ended) {
        // Nothing runs: a second end would pay or fail the last event again.
        platform::Log::Warning("No event is current; there is nothing to end");
        return;
    }
    // An end during the countdown stops it, so none of its later steps run and no beep follows.
    StopStartRoutines();
    EventHooks::Call(EventHooks::stopCountdownSound);
    isPlaying_ = false;
    ShowCrowd(false);
    // Cleared before OnEventEnd, so during that call IsInEvent is false and a nested EndEvent
    // stops at the check above. SuccessCriteria also runs after this and cannot rely on being the
    // current event.
    SetCurrentEvent(nullptr);
    ++activation_;

    // hideUI doubles as isForceEnd, and with it the base OnEventEnd neither shows the failed
    // screen nor counts a failed attempt.
    ended->OnEventEnd(ended->SuccessCriteria(), hideUI);
    ApplyVisibility();
    if (hideUI) EventHooks::Call(EventHooks::overlayEventPlayScreen, false, ended->Event(), false);

    EventHooks::Call(EventHooks::toggleCollectables, true);
    if (TempData::withTraffic && EventHooks::IsCityMap()) EventHooks::Call(EventHooks::showTraffic, true);
    EventHooks::Call(EventHooks::setCarDamage, true);
    ApplyVisibility();
    EventHooks::Call(EventHooks::resetCamera);
    ShowCrowd(false);
    UpdateEventsCompleted();
}

// Marks the swap as under way and wraps the caller's callback, so that it runs only if the same
// activation is still in progress when the car exists.
void UserEventController::SwapToEventCar(std::function<void()> arrived) {
    eventCar_ = EventCar::OnItsWay;
    const unsigned activation = activation_;
    // The handler can outlive this controller, so it holds a Ref that yields null after
    // destruction instead of a bare pointer.
    platform::Ref<UserEventController> self(this);
    auto onArrival = [self, activation, arrived = std::move(arrived)] {
        UserEventController* controller = self.Get();
        if (!controller) return;
        if (controller->activation_ != activation || !controller->IsInEvent()) {
            // The event ended while the car was on its way: the player's own car comes back.
            if (controller->restoreOnArrival_) {
                controller->restoreOnArrival_ = false;
                controller->eventCar_ = EventCar::None;
                EventHooks::Call(EventHooks::resetToOwnCar);
            }
            return;
        }
        // Set before the callback, so code run from it already sees EventCarArrived as true.
        controller->eventCar_ = EventCar::Arrived;
        if (arrived) arrived();
        // A car that arrives after the countdown is over drives at once.
        if (controller->isPlaying_) EventHooks::Call(EventHooks::setCarInput, true);
    };
    if (EventHooks::swapToEventCar)
        EventHooks::swapToEventCar(std::move(onArrival));
    else
        onArrival();
}

void UserEventController::RestoreOwnCar() {
    switch (eventCar_) {
        case EventCar::None:
            // The swap was never asked for: the player still drives their own car.
            EventHooks::Call(EventHooks::setCarInput, true);
            break;
        case EventCar::OnItsWay:
            // The swap cannot be undone before the car exists, so the request is left for the
            // arrival handler. That handler sees it because EndEvent has already raised
            // activation_.
            restoreOnArrival_ = true;
            break;
        case EventCar::Arrived:
            eventCar_ = EventCar::None;
            EventHooks::Call(EventHooks::resetToOwnCar);
            break;
    }
}

// While an event is running, MarkEventAsActive refuses this and logs an error.
void UserEventController::Replay() {
    if (UserEvents* e = previousEvent.Get()) MarkEventAsActive(e, true);
}

// The first pass may return the event just played if it is still not completed. The second pass
// leaves that one out: with A and B both completed and A played last it gives B, and with A alone
// it gives null.
UserEvents* UserEventController::GetNextUnplayedEvent(EventStunt type) const {
    for (const auto& ref : allUserEvents)
        if (UserEvents* e = ref.Get(); e && e->Event() == type && !e->Completed()) return e;
    for (const auto& ref : allUserEvents)
        if (UserEvents* e = ref.Get(); e && e->Event() == type && e != previousEvent.Get()) return e;
    return nullptr;
}

}  // namespace torvalo
