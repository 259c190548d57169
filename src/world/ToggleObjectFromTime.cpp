/*
 * Turns the day flag into a renderer's enabled state, either directly or through a routine that
 * first waits a random number of steps.
 */
#include "world/ToggleObjectFromTime.h"

#include "data/TempData.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "world/DayNightController.h"

namespace torvalo {

void ToggleObjectFromTime::Awake() {
    if (DayNightController* cycle = DayNightController::Instance) OnDayNightSwitch(cycle->IsDay());
}

void ToggleObjectFromTime::OnDayNightSwitch(bool isDay) {
    if (useRandomDelay && sceneObject().activeInHierarchy()) {
        // Drops a switch still waiting, so an older isDay cannot land after a newer one.
        StopRoutine(pending_);
        pending_ = StartRoutine(IDelayedSwitch(isDay));
        return;
    }
    Switch(isDay);
}

void ToggleObjectFromTime::Switch(bool isDay) {
    if (platform::MeshRenderer* r = rendererer.Get()) r->SetEnabled(isDay == enableAtDay);
}

platform::Routine ToggleObjectFromTime::IDelayedSwitch(bool isDay) {
    // The +1 lets 3 itself come up, for a delay of 0.45 s.
    const int steps = platform::Random::Range(0, kMostDelaySteps + 1);
    for (int i = 0; i < steps; ++i) co_await platform::Wait(TempData::waitForPointOneFive);
    Switch(isDay);
}

}  // namespace torvalo
