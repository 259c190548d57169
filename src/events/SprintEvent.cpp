/*
 * Times a drive through an ordered list of gates, with one gate expected at a time. The state
 * turns on currentGateIndex_: UpdateGateIndex accepts the gate with that number, advances it,
 * enables the next gate and moves the marker, and the end criterion compares it with the gate
 * count. OnStart numbers the gates, so it must come before LoadEventIn, which resets index and
 * clock and enables the first gate. OnEventEnd clears the course and stores a better time before
 * the base class ends the event.
 */
#include "events/SprintEvent.h"

#include <algorithm>

#include "events/DriftGate.h"
#include "events/EventHooks.h"
#include "events/UserEventController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "ui/menus/EventOverlay.h"

namespace torvalo {

namespace {
/// The marker floats this high over a gate's centre (m).
constexpr float kMarkerHeight = 6.0f;
}  // namespace

bool SprintEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void SprintEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

void SprintEvent::ShowBlockers(bool show) {
    for (auto& ref : blocker)
        if (platform::SceneObject* o = ref.Get()) o->SetActive(show);
}

void SprintEvent::OnStart() {
    for (std::size_t i = 0; i < gates.size(); ++i) {
        DriftGate* gate = gates[i].Get();
        if (!gate) continue;
        // A gate can be active in the scene only while its parent is, so the holder is switched on
        // first.
        if (platform::Transform* holder = gate->transform().parent()) holder->sceneObject().SetActive(true);
        // The number is the place in the list, with empty entries counted, so that it lines up
        // with currentGateIndex_.
        gate->SetUpGate(this, std::int32_t(i));
    }
    ShowBlockers(false);
    if (gateMarker) gateMarker->SetActive(false);
}

void SprintEvent::LoadEventIn() {
    platform::Transform* spawn = spawnPosition;
    // The steps that act on the car are bundled so that SwapToEventCar can run them when it
    // chooses. The callback captures the spawn pointer and not this event; the transform must
    // still exist when it runs.
    const auto arrived = [spawn] {
        EventHooks::Call(EventHooks::setCarDamage, false);
        EventHooks::Call(EventHooks::garageHighlight, false);
        EventHooks::Call(EventHooks::setCarInput, false);
        if (spawn) EventHooks::Call(EventHooks::placeCar, spawn->position(), spawn->rotation());
    };
    if (UserEventController* controller = Controller())
        controller->SwapToEventCar(arrived);
    else
        arrived();
    // Without a controller there is no swap, and the steps above have run on the present car.
    if (hightlightArea) hightlightArea->SetActive(false);
    if (startMarker) startMarker->SetActive(false);
    // The index must be back at 0 before MoveGateMarker below, which reads it to find the gate to
    // float over.
    currentGateIndex_ = 0;
    currentTime_ = 0.0f;
    ShowBlockers(true);
    if (!gates.empty())
        if (DriftGate* first = gates.front().Get()) first->EnableGate();
    MoveGateMarker();
    UserEventController::hideUIOverlayOnEnd = true;
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->SetUpSprint(0.0f, GateCount());
}

void SprintEvent::OnUpdate() {
    currentTime_ += platform::Time::deltaTime();
    // Past the last gate the read-out stays at the last one for the frame before the end.
    const std::int32_t shown = std::min(currentGateIndex_ + 1, std::max(GateCount(), 1));
    // With 5 gates, index 0 shows 1 and index 4 shows 5; index 5 would give 6 and is held at 5. An
    // empty list shows 1.
    if (EventOverlay* overlay = EventHooks::Overlay()) overlay->SprintUpdateUI(currentTime_, shown);
}

bool SprintEvent::UpdateGateIndex(std::int32_t index) {
    // Refuses a gate driven twice or out of order: with index 2 expected, gates 1 and 3 both
    // return false and change nothing.
    if (index != currentGateIndex_) return false;
    currentGateIndex_ = index + 1;
    if (currentGateIndex_ < GateCount())
        if (DriftGate* next = gates[std::size_t(currentGateIndex_)].Get()) next->EnableGate();
    // Runs after the last gate too, where no gate is live and the marker is hidden.
    MoveGateMarker();
    EventHooks::Call(EventHooks::playEventSound);
    return true;
}

void SprintEvent::MoveGateMarker() {
    if (!gateMarker) return;
    DriftGate* live = currentGateIndex_ >= 0 && currentGateIndex_ < GateCount()
                          ? gates[std::size_t(currentGateIndex_)].Get()
                          : nullptr;
    gateMarker->SetActive(live != nullptr);
    if (live) gateMarker->transform().SetPosition(live->transform().position() + platform::Vec3(0.0f, kMarkerHeight, 0.0f));
}

// Without the empty check, a sprint with no gates would end on its first frame, as 0 >= 0.
bool SprintEvent::EventEndCriteria() { return !gates.empty() && currentGateIndex_ >= GateCount(); }

// There is no time limit here: passing the last gate is success, however long it took.
bool SprintEvent::SuccessCriteria() { return EventEndCriteria(); }

void SprintEvent::OnEventEnd(bool isComplete, bool isForceEnd) {
    ShowBlockers(false);
    // A forced end can leave the next gate enabled, so the whole list is switched off.
    for (auto& ref : gates)
        if (DriftGate* gate = ref.Get()) gate->sceneObject().SetActive(false);
    if (gateMarker) gateMarker->SetActive(false);
    if (hightlightArea) hightlightArea->SetActive(true);
    if (startMarker) startMarker->SetActive(true);
    if (isComplete) {
        const platform::TimeSpan elapsed = platform::TimeSpan::FromSeconds(double(currentTime_));
        // Stored before the base class ends the event, so anything it reads already has the new
        // best. An attempt that was not completed never gets here.
        if (IsNewBest(PersonalBestTime(), elapsed)) SetPersonalBestTime(elapsed);
    }
    UserEvents::OnEventEnd(isComplete, isForceEnd);
}

void SprintEvent::RespawnCar() {
    if (!canRespawn) return;
    const std::int32_t k = currentGateIndex_;
    // The index names the next gate, so the last one passed is one below: index 3 gives gates[2].
    // At index 0, and once all gates are passed, there is no such gate and the spawn point is
    // used.
    DriftGate* last = k >= 1 && k < GateCount() ? gates[std::size_t(k - 1)].Get() : nullptr;
    if (last)
        last->RespawnPlayer();
    else if (spawnPosition)
        EventHooks::Call(EventHooks::placeCar, spawnPosition->position(), spawnPosition->rotation());
    EventHooks::Call(EventHooks::cameraFlash);
}

bool SprintEvent::HandlesReset() {
    // The false result tells the caller that the reset was not handled here.
    if (!canRespawn) return false;
    RespawnCar();
    return true;
}

std::optional<std::string> SprintEvent::GetField(std::string_view name) {
    using platform::Values;
    if (name == "CurrentGateIndex") return Values::Text(currentGateIndex_);
    if (name == "CurrentTime") return Values::Text(double(currentTime_));
    if (name == "gates") return Values::Text(GateCount());
    if (name == "canRespawn") return Values::Text(canRespawn);
    if (name == "blockersShown") {
        // One active blocker is enough. activeSelf is the object's own switch, so a hidden parent
        // does not change the answer.
        for (auto& ref : blocker)
            if (platform::SceneObject* o = ref.Get(); o && o->activeSelf()) return Values::Text(true);
        return Values::Text(false);
    }
    if (name == "liveGates") {
        std::string out;
        // Joins the ids with commas: gates 0 and 2 active give "0,2".
        for (auto& ref : gates)
            if (DriftGate* g = ref.Get(); g && g->sceneObject().activeSelf())
                out += (out.empty() ? "" : ",") + std::to_string(g->id);
        return out.empty() ? std::string("none") : out;
    }
    return UserEvents::GetField(name);
}

platform::ValueError SprintEvent::SetField(std::string_view name, std::string_view text, std::string& reason) {
    using platform::ValueError;
    if (name == "canRespawn") {
        const auto v = platform::Values::ParseBool(text);
        if (!v) {
            reason = "expected true or false";
            return ValueError::BadValue;
        }
        canRespawn = *v;
        return ValueError::None;
    }
    return UserEvents::SetField(name, text, reason);
}

platform::Transform* SprintEvent::Part(std::string_view kind, std::size_t index) {
    if (kind == "gate" && index < gates.size())
        if (DriftGate* g = gates[index].Get()) return &g->transform();
    if (kind == "respawn" && index < respawnTriggers.size())
        if (platform::SceneObject* o = respawnTriggers[index].Get()) return &o->transform();
    // Reached for an unknown kind, an index past the end or an entry whose object is gone, so
    // callers must expect null.
    return nullptr;
}

}  // namespace torvalo
