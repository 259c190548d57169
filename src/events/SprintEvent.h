#pragma once
// A sprint: drive through every gate of the route in order against the clock. The gates open
// one after the other; road blocks close the side roads while it runs, and the respawn triggers
// behind them put the car back at the last gate passed. The best time is kept.
#include <cstdint>
#include <vector>

#include "content/MapData.h"
#include "events/UserEvents.h"
#include "platform/core/Object.h"

namespace torvalo {

class DriftGate;

class SprintEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "SprintDone_";

    /// Where the map places this event's parts.
    MapSprint placement;
    /// The start marker on the ground; hidden while the sprint runs.
    platform::SceneObject* hightlightArea = nullptr;
    /// The gates in driving order.
    std::vector<platform::Ref<DriftGate>> gates;
    /// Road blocks shown only while the sprint runs.
    std::vector<platform::Ref<platform::SceneObject>> blocker;
    /// The respawn triggers along the route (for scripts' teleports).
    std::vector<platform::Ref<platform::SceneObject>> respawnTriggers;
    /// Whether the respawn triggers and the reset button may put the car back.
    bool canRespawn = true;
    /// The distance marker over the live gate (optional).
    platform::SceneObject* gateMarker = nullptr;
    /// The distance marker over the start, hidden while the sprint runs (optional).
    platform::SceneObject* startMarker = nullptr;

    /// Index of the gate to pass next; the gate count once all are passed.
    std::int32_t CurrentGateIndex() const { return currentGateIndex_; }
    void SetCurrentGateIndex(std::int32_t index) { currentGateIndex_ = index; }
    /// Seconds since the sprint became playable.
    float CurrentTime() const { return currentTime_; }
    void SetCurrentTime(float seconds) { currentTime_ = seconds; }
    std::int32_t GateCount() const { return std::int32_t(gates.size()); }

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::Sprint; }
    /// Shows the gates' holder, sets every gate up (hidden) and hides the blocks.
    void OnStart() override;
    /// The clock runs and the overlay follows it.
    void OnUpdate() override;
    /// Offers the event: its start menu with the kind, the reward and this event.
    void OnEventEnter() override { OfferStartMenu(); }
    /// The event car, stopped at the start; the first gate opens and the blocks go up.
    void LoadEventIn() override;
    /// Blocks and gates go, the start marker comes back, a won sprint may set a new best.
    void OnEventEnd(bool isComplete, bool isForceEnd) override;
    /// Every gate passed.
    bool EventEndCriteria() override;
    bool SuccessCriteria() override;
    /// The reset button puts the car back at the last gate when respawning is allowed.
    bool HandlesReset() override;

    /// A gate reports the car: true (and the next gate opens, with a chime) when it was the
    /// gate to pass next; anything else changes nothing.
    bool UpdateGateIndex(std::int32_t index);
    /// Puts the car back at the last gate passed, or at the start before the first gate and
    /// after the last; nothing unless respawning is allowed.
    void RespawnCar();

    std::optional<std::string> GetField(std::string_view name) override;
    platform::ValueError SetField(std::string_view name, std::string_view text, std::string& reason) override;
    platform::Transform* Part(std::string_view kind, std::size_t index) override;

private:
    void ShowBlockers(bool show);
    /// The live gate's marker follows the gate to pass next.
    void MoveGateMarker();

    std::int32_t currentGateIndex_ = 0;
    float currentTime_ = 0.0f;
};

}  // namespace torvalo
