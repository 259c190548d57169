#include "game/OffroadMap.h"

#include "data/SaveData.h"
#include "game/CoreMap.h"
#include "game/MapHooks.h"

namespace torvalo {

using Maps = SceneIds::Maps;

void OffroadMap::OnAwake() {
    if (MapHooks::worldOnStart) MapHooks::worldOnStart();
    if (MapHooks::showWorldMenu) MapHooks::showWorldMenu();
}

void OffroadMap::OnStart() {
    if (!SaveData::OnboardingHasSeenOffroad()) {
        SaveData::SetOnboardingHasSeenOffroad(true);
        // Onwards to the map the player has not come from.
        if (CoreMap::previousMap == Maps::Industrial) StartRoutine(PointTo(Maps::City));
        else if (CoreMap::previousMap == Maps::City) StartRoutine(PointTo(Maps::Industrial));
    }
    // Every start: the car is fetched and its object activated.
    if (MapHooks::fetchCar) MapHooks::fetchCar();
}

void OffroadMap::RemoveScene(std::function<void()> onComplete) {
    (void)onComplete;
    StopAllRoutines();
}

}  // namespace torvalo
