#pragma once
// A chase: catch the fleeing car before its time runs out.
// Its play comes from its placement on the map.
#include "content/MapData.h"
#include "events/UserEvents.h"

namespace torvalo {

class ChaseEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "ChaseDone_";

    /// Where the map places this event's parts.
    MapChase placement;
    /// Set each frame while the chase runs: the chased car slows down.
    bool EasyModeSlowDown = false;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::Chase; }
};

}  // namespace torvalo
