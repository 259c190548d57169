/*
 * Holds the out-of-line parts of the run's shared values: two setters that store first and then
 * notify, so a listener that reads the value back sees the new one, a count taken from the living
 * catalogue, and the reset.
 */
#include "data/TempData.h"

namespace torvalo {

void TempData::SetDeviceRating(torvalo::DeviceRating rating) {
    deviceRating_ = rating;
    deviceRatingChanged.Invoke(rating);
}

void TempData::SetIsHeadlightsOn(bool on) {
    headlightsOn_ = on;
    headlightsChanged.Invoke(on);
}

int TempData::TotalCarsUnlocked() { return VehicleData::Instance ? VehicleData::Instance->PurchasedCount() : 0; }

void TempData::Reset() {
    acceleratePressed = brakePressed = handbrakePressed = steerLeftPressed = steerRightPressed = false;
    tractionControlEnabled = true;
    gamePaused = inGarage = coinsRespawnable = currentPerformancePoor = false;
    lowPerformanceFrameDifference = 0;
    isForceLoadingIntoGame = cinematicNewDistanceCar = unlockedNewCar = showCTAForGarage = false;
    isShowingAd = withTraffic = isFromGameplay = false;
    numOfFailedEventAttempts = 0;
    deltaTime = adTimeRemaining = distanceTravelled = timeSinceAd = 0.f;
    nextCar = garageData = nullptr;
    playersPos = platform::Vec3(0.f);
    showCarInGarage.reset();
    previousType = EventStunt::BoxSmash;
    // Written directly and not through the setters, so a reset raises no event and listeners keep
    // what they last received.
    deviceRating_ = torvalo::DeviceRating::Medium;
    headlightsOn_ = false;
}

}  // namespace torvalo
