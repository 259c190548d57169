#pragma once
// A box smash: drive through the boxes of the course and score the target before time runs out.
// Its play comes from its placement on the map.
#include "content/MapData.h"
#include "events/UserEvents.h"

namespace torvalo {

class BoxSmashEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "BoxSmashDone_";

    /// Where the map places this event's parts.
    MapBoxSmash placement;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::BoxSmash; }
    /// Offers the event: its start menu with the kind, the reward and this event.
    void OnEventEnter() override { OfferStartMenu(); }
};

}  // namespace torvalo
