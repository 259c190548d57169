#pragma once
// The values of the current run only: the on-screen driving buttons, pause and garage flags, advert
// timers, the player's position, the selected catalogue records, the device rating, and the shared
// wait durations every timed routine reuses. Nothing here is saved. Main thread only.
#include <optional>

#include "data/DeviceRating.h"
#include "data/EventStunt.h"
#include "data/VehicleData.h"
#include "data/VehicleIds.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"

namespace torvalo {

struct TempData {
    // Shared waits (s of game time).
    static constexpr double waitForPointOne = 0.1;
    static constexpr double waitForPointOneFive = 0.15;
    static constexpr double waitZeroPointTwoSeconds = 0.2;
    static constexpr double waitForZeroPointFive = 0.5;
    static constexpr double waitOneSecond = 1.0;
    static constexpr double waitTwoSeconds = 2.0;
    static constexpr double waitForSlowUpdate = 1.0;
    static constexpr double waitForPerformanceCheck = 5.0;
    static constexpr double waitForThirtySeconds = 30.0;

    // On-screen driving buttons, written by the HUD each frame.
    static inline bool acceleratePressed = false;
    static inline bool brakePressed = false;
    static inline bool handbrakePressed = false;
    static inline bool steerLeftPressed = false;
    static inline bool steerRightPressed = false;
    static inline bool tractionControlEnabled = true;

    static inline bool gamePaused = false;
    static inline bool inGarage = false;
    static inline bool coinsRespawnable = false;
    static inline bool currentPerformancePoor = false;
    /// How far below 25 frames per second the last performance poll was.
    static inline int lowPerformanceFrameDifference = 0;
    static inline bool isForceLoadingIntoGame = false;
    static inline bool cinematicNewDistanceCar = false;
    static inline bool unlockedNewCar = false;
    static inline bool showCTAForGarage = false;
    static inline bool isShowingAd = false;
    static inline bool withTraffic = false;
    static inline bool isFromGameplay = false;
    static inline int numOfFailedEventAttempts = 0;
    /// This frame's duration (s).
    static inline float deltaTime = 0.f;
    /// Seconds until a between-plays advert may show again.
    static inline float adTimeRemaining = 0.f;
    /// Copy of SaveData::DistanceTravelled (km).
    static inline float distanceTravelled = 0.f;
    /// Seconds since the last advert closed.
    static inline float timeSinceAd = 0.f;
    /// The next car to unlock by distance; null when none (cleared when its catalogue goes).
    static inline VehicleData::Data* nextCar = nullptr;
    /// The car being viewed or customised in the garage; null when none.
    static inline VehicleData::Data* garageData = nullptr;
    /// The player car's position (m); zero without a car.
    static inline platform::Vec3 playersPos{0.f, 0.f, 0.f};
    /// A car the garage menu shall select when it opens.
    static inline std::optional<VehicleIds::Ids> showCarInGarage;
    /// The kind of the event that ended last.
    static inline EventStunt previousType = EventStunt::BoxSmash;

    /// The device's quality rating (Medium until the boot rates the device).
    static torvalo::DeviceRating DeviceRating() { return deviceRating_; }
    /// Stores the rating, then raises deviceRatingChanged (the hub's onQualityChange forwards it).
    static void SetDeviceRating(torvalo::DeviceRating rating);
    /// Raised by every SetDeviceRating, with the new rating.
    static constinit inline platform::Event<torvalo::DeviceRating> deviceRatingChanged;

    static bool IsHeadlightsOn() { return headlightsOn_; }
    /// Stores the flag, then raises headlightsChanged so the world car and the garage car follow.
    static void SetIsHeadlightsOn(bool on);
    /// Raised by every SetIsHeadlightsOn, with the new flag.
    static constinit inline platform::Event<bool> headlightsChanged;

    /// The number of catalogue records owned (0 without a catalogue).
    static int TotalCarsUnlocked();

    /// Every value back to its initial state (a new run; tests). Subscriptions are kept.
    static void Reset();

private:
    static inline torvalo::DeviceRating deviceRating_ = torvalo::DeviceRating::Medium;
    static inline bool headlightsOn_ = false;
};

}  // namespace torvalo
