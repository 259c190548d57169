/*
 * Runs a chase from offer to clean-up. OnEventEnter takes a car from the traffic hook and parks
 * it, LoadEventIn starts a routine that waits for the event car and then sets the route, clock and
 * gap, and OnUpdate advances them each frame. The end and success tests only read the clock, the
 * gap and navCar, so those must be current before they are asked. OnEventEnd hands the car back
 * and then blocks new offers until the player has left the start. The game's other systems are
 * reached through EventHooks, where an unset hook is skipped.
 */
#include "events/ChaseEvent.h"

#include <cmath>

#include "data/TempData.h"
#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/NavigationCar.h"
#include "ui/menus/EventOverlay.h"

namespace torvalo {

using Zebrik::Traffic::NavigationCar;

bool ChaseEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void ChaseEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

// No car counts as outside, so OnEventExit may drop the offer while the player has none. Boxes
// whose reference has gone are passed over.
bool ChaseEvent::PlayerInArea() const {
    const platform::Transform* car = EventHooks::PlayerCar();
    if (!car) return false;
    for (const auto& ref : colliders)
        if (const platform::BoxCollider* c = ref.Get(); c && c->bounds().Contains(car->position())) return true;
    return false;
}

bool ChaseEvent::PlayerInStart() const {
    const platform::Transform* car = EventHooks::PlayerCar();
    const auto* trigger = sceneObject().GetComponent<platform::Collider>();
    if (!car || !trigger || !trigger->inWorld()) return false;
    const platform::Vec3 at = car->position();
    // A point inside the trigger is its own closest point, so a gap near zero means inside; the
    // small tolerance absorbs rounding.
    return glm::distance(trigger->ClosestPoint(at), at) < 1e-3f;
}

bool ChaseEvent::ShouldSlowDown(const platform::Vec3& playerForward, const platform::Vec3& chasedForward, float gap) {
    // A negative dot product means the headings differ by more than 90 degrees. The gap test is
    // strict: exactly 45 m doesn't slow the car.
    return glm::dot(playerForward, chasedForward) < 0.0f || gap > kEasyDistance;
}

float ChaseEvent::HeadingTo(const platform::Vec3& from, const platform::Vec3& to) {
    const platform::Vec3 d = to - from;
    // Height is ignored, so a target straight above or below has no direction and gets 0.
    if (d.x == 0.0f && d.z == 0.0f) return 0.0f;
    // With x as the first argument the angle is measured from +z towards +x. A target along -x
    // gives -90, which the next step turns into 270.
    float heading = glm::degrees(std::atan2(d.x, d.z));
    if (heading < 0.0f) heading += 360.0f;
    return heading;
}

float ChaseEvent::MeasureDistance() const {
    const platform::Transform* car = EventHooks::PlayerCar();
    const NavigationCar* chased = navCar.Get();
    // With either car missing the last gap stands, so a short absence, as during a car swap,
    // doesn't change the outcome by itself.
    if (!car || !chased) return distance;
    return glm::distance(car->position(), chased->transform().position());
}

void ChaseEvent::OnEventEnter() {
    // The own car coming back inside the start after a chase is not a car driven in.
    if (IsLoadedIn() || waitingToLeave_) return;
    NavigationCar* car = EventHooks::takeNavCar ? EventHooks::takeNavCar() : nullptr;
    if (!car) {
        // Nothing to chase: no offer, and one line however often the player drives in.
        if (!reportedNoCar_) platform::Log::Error(platform::Format(kNoCar, guid));
        reportedNoCar_ = true;
        return;
    }
    navCar = platform::Ref<NavigationCar>(car);
    car->sceneObject().SetActive(true);
    if (carDropPos) {
        const platform::Vec3 at = carDropPos->position() + platform::Vec3(0.0f, kDropHeight, 0.0f);
        car->transform().SetPositionAndRotation(at, carDropPos->rotation());
        if (platform::Rigidbody* body = car->myRigidbody) {
            // The body gets the same pose as the transform, and its speeds are cleared so that
            // motion left from before doesn't carry the car off the drop point.
            body->SetPosition(at);
            body->SetRotation(carDropPos->rotation());
            body->SetVelocity(platform::Vec3(0.0f));
            body->SetAngularVelocity(platform::Vec3(0.0f));
        }
    }
    // Set before the proposal goes out; from here on, further entries return at the top until the
    // offer or the chase ends.
    SetIsLoadedIn(true);
    // Called after the car was activated and placed, because the marker shows only over a car
    // active in the hierarchy.
    FollowChasedCar();
    EventHooks::Call(EventHooks::showTraffic, false);
    EventHooks::Call(EventHooks::chaseProposal, true, this);
}

void ChaseEvent::OnEventExit() {
    // During an event the area's edge has no effect; the chase is then decided by the clock and
    // the gap alone.
    if (UserEventController* controller = Controller(); controller && controller->IsInEvent()) return;
    if (PlayerInArea()) return;
    UserEvents::OnEventExit();
    if (NavigationCar* car = navCar.Get()) car->sceneObject().SetActive(false);
    if (chasedMarker) chasedMarker->SetActive(false);
    if (TempData::withTraffic) EventHooks::Call(EventHooks::showTraffic, true);
    EventHooks::Call(EventHooks::chaseProposal, false, nullptr);
}

void ChaseEvent::LoadEventIn() {
    if (!IsLoadedIn()) OnEventEnter();
    UserEvents::LoadEventIn();
    // The chase hides its overlay itself when it ends, so a lost chase shows the failed screen
    // over the driving view and counts as a failure.
    UserEventController::hideUIOverlayOnEnd = false;
    // A second load replaces the first, so two routines never set up the same chase side by side.
    if (loadRoutine_) StopRoutine(loadRoutine_);
    loadRoutine_ = StartRoutine(ILoad());
}

platform::Routine ChaseEvent::ILoad() {
    // The player's own car stays current until the event car arrives: the arrow goes on the event car.
    const auto ready = [] {
        // Without a controller there is no arrival to wait for, and a current player car is
        // enough.
        UserEventController* controller = Controller();
        return EventHooks::PlayerCar() && (!controller || controller->EventCarArrived());
    };
    while (!ready()) co_await platform::NextFrame();
    // Nothing below suspends again, so the handle is dropped here and a later stop doesn't aim at
    // a finished routine.
    loadRoutine_ = {};
    if (spawnPosition) EventHooks::Call(EventHooks::placeCar, spawnPosition->position(), spawnPosition->rotation());
    EventHooks::Call(EventHooks::chaseProposal, false, nullptr);
    EventHooks::Call(EventHooks::overlayEventPlayScreen, true, EventStunt::Chase, true);
    if (TempData::withTraffic) EventHooks::Call(EventHooks::showTraffic, true);
    EventHooks::Call(EventHooks::chaseArrow, true);
    if (NavigationCar* car = navCar.Get()) {
        car->SetNodePoints(roadPoints);
        // It sets off when the chase plays, not with the push a traffic car enters a road with.
        if (platform::Rigidbody* body = car->myRigidbody) body->SetVelocity(platform::Vec3(0.0f));
    }
    // Measured after the player's car is placed, so the overlay and the end test don't start from
    // the gap at the proposal. The overlay gets the margin left: a gap of 30 m shows as 70.
    distance = MeasureDistance();
    currentTime_ = eventDuration;
    FollowChasedCar();
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->SetUpChase(eventDuration, MaxDistance - distance);
}

void ChaseEvent::FollowChasedCar() {
    if (!chasedMarker) return;
    const NavigationCar* car = navCar.Get();
    const bool shown = car && car->sceneObject().activeInHierarchy();
    chasedMarker->SetActive(shown);
    if (shown) chasedMarker->transform().SetPosition(car->transform().position() + platform::Vec3(0.0f, kMarkerHeight, 0.0f));
}

void ChaseEvent::UpdateAICarPos() {
    if (NavigationCar* car = navCar.Get()) car->MoveCar();
}

void ChaseEvent::OnUpdate() {
    currentTime_ -= platform::Time::deltaTime();
    // The chased car moves before anything is measured, so the arrow, gap and marker all use its
    // position after this frame's step.
    UpdateAICarPos();
    const platform::Transform* player = EventHooks::PlayerCar();
    const NavigationCar* chased = navCar.Get();
    // With either car missing, the gap and the slow-down flag keep their last values while the
    // clock runs on.
    if (player && chased) {
        EventHooks::Call(EventHooks::chaseArrowHeading, HeadingTo(player->position(), chased->transform().position()));
        distance = MeasureDistance();
        EasyModeSlowDown = ShouldSlowDown(player->forward(), chased->transform().forward(), distance);
    }
    FollowChasedCar();
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->ChaseUpdate(currentTime_, MaxDistance - distance);
}

// The gap test is strict: 100 m still holds, 100.5 m loses. A chased car that has vanished ends
// the chase as well.
bool ChaseEvent::EventEndCriteria() { return currentTime_ <= 0.0f || distance > MaxDistance || !navCar.Get(); }

// The car must still exist: running out of time without one is not a success.
bool ChaseEvent::SuccessCriteria() { return currentTime_ <= 0.0f && navCar.Get(); }

// Also called when loading never finished, hence the routine is stopped first. The car is
// recycled, reset and hidden while the reference still reaches it; only then is navCar cleared,
// which makes the final FollowChasedCar hide the marker.
void ChaseEvent::ReleaseNavCar() {
    if (loadRoutine_) StopRoutine(loadRoutine_);
    loadRoutine_ = {};
    if (NavigationCar* car = navCar.Get()) {
        if (EventHooks::recycleNavCar) EventHooks::recycleNavCar(*car);
        // Off its route, so it keeps no road closed to the traffic.
        car->ResetCar();
        car->sceneObject().SetActive(false);
    }
    navCar = nullptr;
    FollowChasedCar();
}

void ChaseEvent::OnEventEnd(bool isComplete, bool isForceEnd) {
    ReleaseNavCar();
    EventHooks::Call(EventHooks::chaseArrow, false);
    SetIsLoadedIn(false);
    // MeasureDistance falls back on this field when a car is missing, so a lost chase's 101 m left
    // here could end the next one at once.
    distance = 0.0f;
    currentTime_ = eventDuration;
    EasyModeSlowDown = false;
    EventHooks::Call(EventHooks::overlayEventPlayScreen, false, EventStunt::Chase, false);
    UserEvents::OnEventEnd(isComplete, isForceEnd);
    // The player's own car comes back where the event car stood: inside the start, it would be
    // offered the chase again at once. The offer waits until the car has left.
    if (leaveRoutine_) StopRoutine(leaveRoutine_);
    leaveRoutine_ = {};
    // The flag goes up only together with the routine that lowers it; on an inactive start it
    // would have nothing to clear it.
    waitingToLeave_ = sceneObject().activeInHierarchy();
    if (waitingToLeave_) leaveRoutine_ = StartRoutine(IWaitForLeaving());
}

// PlayerInStart is false without a car, so the missing car needs its own test; otherwise the wait
// would end during the swap.
platform::Routine ChaseEvent::IWaitForLeaving() {
    // No car for a moment while the own car is made: still waiting.
    while (!EventHooks::PlayerCar() || PlayerInStart()) co_await platform::NextFrame();
    waitingToLeave_ = false;
    leaveRoutine_ = {};
}

void ChaseEvent::OnDisable() {
    if (loadRoutine_) StopRoutine(loadRoutine_);
    loadRoutine_ = {};
    // Hidden, the start reports the car inside as a new entry when it comes back.
    if (leaveRoutine_) StopRoutine(leaveRoutine_);
    leaveRoutine_ = {};
    // Must fall along with the stopped routine, or OnEventEnter would go on ignoring entries.
    waitingToLeave_ = false;
}

std::optional<std::string> ChaseEvent::GetField(std::string_view name) {
    using platform::Values;
    if (name == "distance") return Values::Text(double(distance));
    if (name == "eventDuration") return Values::Text(double(eventDuration));
    if (name == "CurrentTime") return Values::Text(double(currentTime_));
    if (name == "MaxDistance") return Values::Text(double(MaxDistance));
    if (name == "EasyModeSlowDown") return Values::Text(EasyModeSlowDown);
    if (name == "inArea") return Values::Text(PlayerInArea());
    if (name == "navCar") {
        const NavigationCar* car = navCar.Get();
        // A car that is held but switched off reads as "none", the same as no car.
        return car && car->sceneObject().activeSelf() ? Values::Text(car->transform().position()) : std::string("none");
    }
    return UserEvents::GetField(name);
}

platform::ValueError ChaseEvent::SetField(std::string_view name, std::string_view text, std::string& reason) {
    using platform::ValueError;
    if (name == "eventDuration") {
        const auto v = platform::Values::ParseNumber(text);
        // Written as a negated comparison so that NaN is refused too; infinity needs the separate
        // test.
        if (!v || !(*v > 0.0) || !std::isfinite(*v)) {
            reason = "expected seconds above 0";
            return ValueError::BadValue;
        }
        // Takes effect at the next load, where ILoad copies it into the clock; a running chase
        // keeps its remaining time.
        eventDuration = float(*v);
        return ValueError::None;
    }
    return UserEvents::SetField(name, text, reason);
}

void ChaseAreaTrigger::OnTriggerExit(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other)) return;
    ChaseEvent* c = chase.Get();
    // The boxes can touch or overlap, so leaving one counts only when PlayerInArea finds the car
    // in none of them.
    if (!c || !c->IsLoadedIn() || c->PlayerInArea()) return;
    c->OnEventExit();
    platform::Log::Info(UserEvents::kExited);
}

}  // namespace torvalo
