/*
 * Measures a jump with a two-state machine fed by one ground ray per frame. LoadEventIn clears the
 * attempt, OnUpdate casts the ray, and Track either follows the ground or, in flight, works
 * towards a length in currentDistance, which the end and success criteria read. Ending has two
 * halves: OnEventEnd stores the outcome and starts a wait, and FinishEnd, reached from that
 * routine or from OnDisable, delivers it once.
 */
#include "events/JumpRampEvent.h"

#include <glm/geometric.hpp>

#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/ui/WorldLabel.h"
#include "ui/menus/EventOverlay.h"

namespace torvalo {

bool JumpRampEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void JumpRampEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

void JumpRampEvent::OnStart() {
    UserEvents::OnStart();
    if (platform::SceneObject* r = ramp.Get()) r->SetActive(false);
    // The text is built from desiredDistance here, so the distance must be set before the event
    // starts.
    const std::string target = platform::Format(kTargetFormat, desiredDistance);
    for (platform::ui::WorldLabel* label : {txtTargetFront, txtTargetBack})
        if (label) label->SetText(target);
}

void JumpRampEvent::LoadEventIn() {
    UserEvents::LoadEventIn();
    if (platform::SceneObject* r = ramp.Get()) r->SetActive(true);
    // EventEndCriteria holds for a positive distance on the ground, so a length left from the last
    // attempt would end this one at once.
    currentDistance = -1.0f;
    isInAir_ = false;
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->SetUpRampJump();
    // The flag is static and shared with the other events, so each sets its own value on loading.
    UserEventController::hideUIOverlayOnEnd = false;
    PlaceAtStart();
}

void JumpRampEvent::OnUpdate() {
    const std::optional<platform::Vec3> car = PickupHooks::PlayerPosition();
    if (!car) return;
    platform::RaycastHit hit;
    // Distances count from the raised start of the ray: a hit at 0.5 m is ground 0.25 m below the
    // car's position.
    const bool found = platform::Physics::Raycast(*car + platform::Vec3(0.0f, kRayLift, 0.0f), -platform::kUp, kRayLength,
                                                  hit, goundHitMask);
    Track(found ? &hit : nullptr, platform::Time::time());
}

// A straight line in space, height included: landing 40 m on and 9 m lower gives 41 m.
float JumpRampEvent::JumpLength() const { return glm::distance(lastGroundHit.point, currentHit.point); }

void JumpRampEvent::Track(const platform::RaycastHit* hit, double now) {
    // A miss changes nothing: a flight stays open and brokeTime keeps its value.
    if (!hit) return;
    if (!isInAir_) {
        if (hit->distance < kTakeOffHeight) {
            lastGroundHit = *hit;
            return;
        }
        // Take-off: nothing is measured this frame, but the flight's ground point starts here, so
        // the first measured frame compares with this one and not with an earlier attempt's.
        isInAir_ = true;
        currentHit = *hit;
        brokeTime = now;
        return;
    }
    // Compares with the previous frame's point, so it must run before currentHit is overwritten.
    if (glm::distance(hit->point, currentHit.point) > kMovedDistance) brokeTime = now;
    currentHit = *hit;
    const float length = JumpLength();
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->UpdateRampJump(length, desiredDistance);
    // Low ground ends the flight at once, a still point after the wait: with brokeTime at 12.0, a
    // frame at 13.0 still flies and one at 13.1 lands. Storing the length and leaving the air
    // together is what satisfies EventEndCriteria.
    if (hit->distance < kLandingHeight || now - brokeTime > kStillSeconds) {
        currentDistance = length;
        isInAir_ = false;
    }
}

void JumpRampEvent::OnEventEnd(bool isComplete, bool isForceEnd) {
    if (platform::SceneObject* r = ramp.Get()) r->SetActive(false);
    isInAir_ = false;
    // Set before the routine starts, because FinishEnd does nothing without a pending result.
    resultPending_ = true;
    pendingComplete_ = isComplete;
    pendingForced_ = isForceEnd;
    StartRoutine(IShowResult(isComplete, isForceEnd));
}

platform::Routine JumpRampEvent::IShowResult(bool isComplete, bool isForceEnd) {
    co_await platform::Wait(kResultDelay);
    FinishEnd(isComplete, isForceEnd);
}

void JumpRampEvent::FinishEnd(bool isComplete, bool isForceEnd) {
    // The routine and OnDisable can both get here. Clearing the flag before the calls below means
    // that a nested OnDisable finds nothing left to deliver.
    if (!resultPending_) return;
    resultPending_ = false;
    EventHooks::Call(EventHooks::overlayEventPlayScreen, false, Event(), false);
    // Names the base class on purpose: a virtual call would land in this class's OnEventEnd and
    // start the wait again.
    UserEvents::OnEventEnd(isComplete, isForceEnd);
    EventHooks::Call(EventHooks::resetCar);
    // The framework counted the completed events a second ago, before this one was saved.
    if (UserEventController* controller = Controller()) controller->UpdateEventsCompleted();
}

void JumpRampEvent::OnDisable() {
    // Hidden during the wait (another event made active): the result is not lost with the routine.
    // When the map itself goes (back to the garage from the pause menu) no result screen is
    // shown over the switch.
    for (const platform::Transform* t = &transform(); t; t = t->parent())
        if (t->sceneObject().IsDestroying()) {
            resultPending_ = false;
            return;
        }
    // With no result pending this returns at once, so an ordinary disable has no effect.
    FinishEnd(pendingComplete_, pendingForced_);
}

std::optional<std::string> JumpRampEvent::GetField(std::string_view name) {
    using platform::Values;
    if (name == "desiredDistance") return Values::Text(desiredDistance);
    if (name == "currentDistance") return Values::Text(currentDistance);
    if (name == "brokeTime") return Values::Text(brokeTime);
    if (name == "IsInAir") return Values::Text(isInAir_);
    // Away from a flight the two points need not belong to the same jump, so 0 is reported.
    if (name == "jumpLength") return Values::Text(isInAir_ ? JumpLength() : 0.0f);
    if (name == "takeOffPoint") return Values::Text(lastGroundHit.point);
    if (name == "rampVisible") return Values::Text(ramp.Get() && ramp.Get()->activeInHierarchy());
    if (name == "target") return txtTargetFront ? txtTargetFront->text() : std::string("none");
    return UserEvents::GetField(name);
}

platform::ValueError JumpRampEvent::SetField(std::string_view name, std::string_view text, std::string& reason) {
    if (name == "desiredDistance") {
        const auto v = platform::Values::ParseNumber(text);
        // Written as a negated comparison so that NaN is refused too; exactly 10000 is still
        // accepted.
        if (!v || !(*v > 0.0) || *v > 1.0e4) {
            reason = "expected a length above 0 m";
            return platform::ValueError::BadValue;
        }
        desiredDistance = float(*v);
        return platform::ValueError::None;
    }
    return UserEvents::SetField(name, text, reason);
}

}  // namespace torvalo
