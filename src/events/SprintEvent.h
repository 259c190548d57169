#pragma once
// A sprint: drive through every gate of the route in order against the clock.
// Its play comes from its placement on the map.
#include "content/MapData.h"
#include "events/UserEvents.h"

namespace torvalo {

class SprintEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "SprintDone_";

    /// Where the map places this event's parts.
    MapSprint placement;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::Sprint; }
    /// Offers the event: its start menu with the kind, the reward and this event.
    void OnEventEnter() override { OfferStartMenu(); }
};

}  // namespace torvalo
