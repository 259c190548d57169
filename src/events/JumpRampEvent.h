#pragma once
// A ramp jump: leave the ramp fast enough to land beyond the target length.
// Its play comes from its placement on the map.
#include "content/MapData.h"
#include "events/UserEvents.h"

namespace torvalo {

class JumpRampEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "JumpRampeDone_";

    /// Where the map places this event's parts.
    MapRampJump placement;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::RampJump; }
    /// Offers the event: its start menu with the kind, the reward and this event.
    void OnEventEnter() override { OfferStartMenu(); }
};

}  // namespace torvalo
