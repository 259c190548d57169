#include "game/GarageMap.h"

#include <utility>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "game/CoreMap.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "platform/core/Log.h"

namespace torvalo {

void GarageMap::OnAwake() {
    // A repeated wake-up would otherwise subscribe twice and lose the first token.
    if (subscribed_) return;
    camToken_ = GlobalCallbacks::Instance()->switchGarageCam.Subscribe([](std::int32_t position) {
        if (MapHooks::garageCameraSwitch) MapHooks::garageCameraSwitch(position);
    });
    subscribed_ = true;
}

void GarageMap::OnStart() {
    // A car just earned by distance is presented by the garage menu when it opens: on this visit
    // the garage shows itself and the car without presenting it too (behind the main menu it
    // would otherwise stand empty). Every later visit is an ordinary one.
    const bool earnedByDistance = std::exchange(TempData::cinematicNewDistanceCar, false);
    const bool toPresent = TempData::unlockedNewCar;
    if (earnedByDistance) TempData::unlockedNewCar = false;
    if (MapHooks::showGarage) MapHooks::showGarage();
    TempData::unlockedNewCar = toPresent;
    platform::Log::Info("Showing This");
    TempData::inGarage = true;
    if (!SaveData::OnboardingHasSeenGarage() && SaveData::OnboardingHasSeenOffroad() &&
        SaveData::OnboardingHasSeenIndustrial() && CoreMap::previousMap == SceneIds::Maps::City)
        SaveData::SetOnboardingHasSeenGarage(true);
    if (MapHooks::distributeDayTime) MapHooks::distributeDayTime();
}

void GarageMap::RemoveScene(std::function<void()> onComplete) {
    (void)onComplete;
    if (MapHooks::hideGarage) MapHooks::hideGarage();
    if (subscribed_) GlobalCallbacks::Instance()->switchGarageCam.Unsubscribe(camToken_);
    subscribed_ = false;
    TempData::inGarage = false;
}

void GarageMap::OnDestroy() {
    // Covers a garage destroyed without RemoveScene; after a removal the flag is already false.
    if (subscribed_) GlobalCallbacks::Instance()->switchGarageCam.Unsubscribe(camToken_);
    subscribed_ = false;
}

}  // namespace torvalo
