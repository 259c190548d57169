#pragma once
// A speed camera: measures the car as it drives through; never becomes the current event.
// Its play comes from its placement on the map.
#include "content/MapData.h"
#include "events/UserEvents.h"

namespace torvalo {

class SpeedTrap : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "SpeepTrapDone_";

    /// Where the map places this event's parts.
    MapSpeedTrap placement;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::SpeedTrap; }
};

}  // namespace torvalo
