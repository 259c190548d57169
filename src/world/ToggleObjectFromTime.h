#pragma once
// A lamp head or lit sign that switches its renderer with the time of day: on by night (or by day
// with enableAtDay), with an optional short random delay so the lamps of a street come on one
// after another rather than all in the same frame.
#include "game/NightToggle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class MeshRenderer;
}

namespace torvalo {

class ToggleObjectFromTime : public NightLight {
public:
    bool enableAtDay = false;
    bool useRandomDelay = false;
    /// The renderer to switch.
    platform::Ref<platform::MeshRenderer> rendererer;

    /// Most 0.15 s steps of the random delay (0..3 of them).
    static constexpr int kMostDelaySteps = 3;

    void OnDayNightSwitch(bool isDay) override;
    /// Takes the current time of day; without a cycle (the test track) the renderer stays as it is.
    void Awake() override;

private:
    void Switch(bool isDay);
    platform::Routine IDelayedSwitch(bool isDay);
    platform::RoutineHandle pending_{};
};

}  // namespace torvalo
