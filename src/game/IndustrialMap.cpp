/*
 * Wakes the world and its menu through optional hooks, then on a first visit starts a delayed
 * pointer to whichever of city and offroad the player did not arrive from.
 */
#include "game/IndustrialMap.h"

#include "data/SaveData.h"
#include "game/CoreMap.h"
#include "game/MapHooks.h"

namespace torvalo {

using Maps = SceneIds::Maps;

void IndustrialMap::OnAwake() {
    if (MapHooks::worldOnStart) MapHooks::worldOnStart();
    if (MapHooks::showWorldMenu) MapHooks::showWorldMenu();
}

void IndustrialMap::OnStart() {
    if (SaveData::OnboardingHasSeenIndustrial()) return;
    // Saved before the direction is chosen, so arriving from any other map also uses up the first
    // visit, without a pointer.
    SaveData::SetOnboardingHasSeenIndustrial(true);
    // Onwards to the map the player has not come from.
    if (CoreMap::previousMap == Maps::City) StartRoutine(PointTo(Maps::Offroad));
    else if (CoreMap::previousMap == Maps::Offroad) StartRoutine(PointTo(Maps::City));
}

void IndustrialMap::RemoveScene(std::function<void()> onComplete) {
    (void)onComplete;
    // Ends a pointer still waiting out its delay.
    StopAllRoutines();
}

}  // namespace torvalo
