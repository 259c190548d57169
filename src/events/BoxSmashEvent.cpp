/*
 * Runs a timed event that ends when enough boxes are hit. LoadEventIn swaps the trigger, marker
 * and obstructing scenery for the boxes and zeroes the clock and score; OnUpdate then advances the
 * clock while AddScore raises the score that the end and success criteria compare with the target.
 * OnEventEnd puts the world back and keeps a better time. OnStart has to come first, as it finds
 * the collider the other two switch.
 */
#include "events/BoxSmashEvent.h"

#include "content/MapSceneBreakable.h"
#include "events/BoxSmashObject.h"
#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "ui/menus/EventOverlay.h"

namespace torvalo {

bool BoxSmashEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void BoxSmashEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

void BoxSmashEvent::OnStart() {
    thisCollider = sceneObject().GetComponent<platform::Collider>();
    if (platform::SceneObject* holder = boxSmashHolder.Get()) holder->SetActive(false);
}

void BoxSmashEvent::ShowScenery(bool show) {
    for (auto& ref : objectsToHide)
        if (platform::SceneObject* o = ref.Get()) {
            // A standing breakable is drawn in its cell's merged mesh: it leaves it to be hidden.
            platform::Transform* parent = o->transform().parent();
            // This also runs when the scenery is shown again, for objects already detached at the
            // start. An object whose parent has no such group is just switched on or off.
            if (auto* group = parent ? parent->sceneObject().GetComponent<MapSceneBreakableGroup>() : nullptr)
                group->Detach(*o);
            o->SetActive(show);
        }
}

void BoxSmashEvent::LoadEventIn() {
    UserEvents::LoadEventIn();
    if (platform::SceneObject* holder = boxSmashHolder.Get()) holder->SetActive(true);
    // Off before PlaceAtStart, so that arriving at the start does not enter the trigger and offer
    // the event again.
    if (thisCollider) thisCollider->SetEnabled(false);
    PlaceAtStart();
    if (platform::SceneObject* area = hightlightArea.Get()) area->SetActive(false);
    // Both must restart from zero: a score left from an earlier run could already meet the target
    // and end the new one at once.
    currentTime = 0.0f;
    currentScore = 0;
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->SetUpBoxSmash(0.0f, desiredScore);
    ShowScenery(false);
    for (auto& ref : boxes)
        if (BoxSmashObject* b = ref.Get()) b->OnReset();
    UserEventController::hideUIOverlayOnEnd = true;
}

void BoxSmashEvent::OnUpdate() {
    currentTime += platform::Time::deltaTime();
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->UpdateBoxSmash(currentTime, currentScore);
}

// The flag is ignored, so the score counts either way. There is no cap: with a target of 10, going
// from 9 to 12 still completes the event. The overlay gets the new total at the next OnUpdate.
void BoxSmashEvent::AddScore(int score, bool) {
    currentScore += score;
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->CollectedBox();
}

void BoxSmashEvent::OnEventEnd(bool isComplete, bool isForceEnd) {
    // Back on after a success too, although the marker then stays hidden.
    if (thisCollider) thisCollider->SetEnabled(true);
    if (platform::SceneObject* holder = boxSmashHolder.Get()) holder->SetActive(false);
    PlaceAtStart();
    if (!isComplete)
        if (platform::SceneObject* area = hightlightArea.Get()) area->SetActive(true);
    ShowScenery(true);
    // A failed or abandoned run never reaches the stored best time.
    if (isComplete) {
        const auto elapsed = platform::TimeSpan::FromSeconds(double(currentTime));
        if (IsNewBest(PersonalBestTime(), elapsed)) SetPersonalBestTime(elapsed);
    }
    UserEvents::OnEventEnd(isComplete, isForceEnd);
}

std::optional<std::string> BoxSmashEvent::GetField(std::string_view name) {
    using platform::Values;
    if (name == "currentTime") return Values::Text(currentTime);
    if (name == "desiredScore") return Values::Text(desiredScore);
    if (name == "currentScore") return Values::Text(currentScore);
    if (name == "boxes") return Values::Text(int(boxes.size()));
    if (name == "boxesHit") {
        // Counted afresh on each query. A reference that no longer resolves is skipped here but
        // still included in "boxes".
        int hit = 0;
        for (auto& ref : boxes)
            if (BoxSmashObject* b = ref.Get(); b && b->isHit) ++hit;
        return Values::Text(hit);
    }
    if (name == "boxesVisible") return Values::Text(boxSmashHolder.Get() && boxSmashHolder.Get()->activeInHierarchy());
    if (name == "highlightVisible") return Values::Text(hightlightArea.Get() && hightlightArea.Get()->activeInHierarchy());
    if (name == "triggerEnabled") return Values::Text(thisCollider && thisCollider->enabled());
    return UserEvents::GetField(name);
}

platform::ValueError BoxSmashEvent::SetField(std::string_view name, std::string_view text, std::string& reason) {
    if (name == "desiredScore") {
        const auto v = platform::Values::ParseNumber(text);
        // The range is tested before the cast, since converting a double too large for an int is
        // undefined. 2.5 is refused because it comes back as 2.
        if (!v || *v < 1.0 || *v > 1.0e6 || *v != double(int(*v))) {
            reason = "expected a whole score of at least 1";
            return platform::ValueError::BadValue;
        }
        // Takes effect at once: lowering it to the current score or below during a run meets the
        // end criteria.
        desiredScore = int(*v);
        return platform::ValueError::None;
    }
    return UserEvents::SetField(name, text, reason);
}

platform::Transform* BoxSmashEvent::Part(std::string_view part, std::size_t index) {
    if (part != "box" || index >= boxes.size()) return nullptr;
    BoxSmashObject* b = boxes[index].Get();
    return b ? &b->transform() : nullptr;
}

}  // namespace torvalo
