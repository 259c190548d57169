#pragma once
// The player's progress record: every value kept between runs, each a typed value with a fixed
// store key and default, plus the change notifications the interface and the audio listen to.
// Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/DeviceRating.h"
#include "data/EnumNames.h"
#include "data/EventStunt.h"
#include "data/VehicleIds.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

namespace torvalo {

struct SaveData {
    // Typed persisted values (defined in data/SaveValues.h): lazy, cached, written through.
    class ZBSaveValue;
    class ZBSaveInt;
    class ZBSaveFloat;
    class ZBSaveBool;
    class ZBSaveString;
    class ZBSaveDateTime;
    template <NamedEnum T>
    class ZBSaveEnum;
    template <class T>
    class ZBSaveArray;
    template <class T>
    class ZBSaveList;
    template <NamedEnum T>
    class ZBSaveArrayEnum;
    /// The bought customisation items of one car (data/ZBCarCustomisationData.h).
    class ZBCarCustomisationData;

    /// Every typed value's ResetIsLoaded; invoked by DeleteAll.
    static constinit inline platform::Event<> resetIsLoaded;
    /// Every deferred float's SaveToPrefs; invoked by WriteToPrefs.
    static constinit inline platform::Event<> efficientWriteToPrefs;

    // Change notifications, raised synchronously right after the write.
    /// Writes of Coins and Gems (before onCoinCollected / onGemCollected).
    static constinit inline platform::Event<> currencyUpdated;
    static constinit inline platform::Event<> onCoinCollected;
    static constinit inline platform::Event<> onGemCollected;
    /// Writes of CurrentVehicle (and the vehicle component's creation).
    static constinit inline platform::Event<> onCarChange;
    /// Writes of DistanceTravelled, with the new total (km).
    static constinit inline platform::Event<float> onDistanceUpdate;
    /// Writes of MusicVolume, with the volume as a fraction 0..1.
    static constinit inline platform::Event<float> onMusicChanged;
    /// Writes of SfxVolume, with the volume as a fraction 0..1.
    static constinit inline platform::Event<float> onSFXChanged;

    // The progress record.
    static int Coins();
    static void SetCoins(int value);
    /// Adds to (or, negative, takes from) the coins; the balance stays within 0..2147483647.
    static void AddCoins(std::int64_t amount);
    static int Gems();
    static void SetGems(int value);
    /// Adds to the gems like AddCoins.
    static void AddGems(std::int64_t amount);
    /// balance + amount held within 0..2147483647.
    static std::int32_t Saturated(std::int32_t balance, std::int64_t amount);
    /// Total distance driven (km); deferred: reaches the store through WriteToPrefs.
    static float DistanceTravelled();
    static void SetDistanceTravelled(float km);
    static int EventsCompleted();
    static void SetEventsCompleted(int value);
    static int RewardedVideosWatched();
    static void SetRewardedVideosWatched(int value);
    /// Volumes 0..100.
    static int SfxVolume();
    static void SetSfxVolume(int value);
    static int MusicVolume();
    static void SetMusicVolume(int value);
    static VehicleIds::Ids CurrentVehicle();
    static void SetCurrentVehicle(VehicleIds::Ids value);
    static bool HasRated();
    static void SetHasRated(bool value);
    /// The step of the next daily reward, 0..4 (key "DailyReward"); a stored number outside reads as 0.
    static int DailyRewards();
    static void SetDailyRewards(int value);
    /// The day the daily reward was last claimed (UTC midnight).
    static platform::DateTime LastDateOpened();
    /// Keeps only the date: stores midnight of the given moment's day.
    static void SetLastDateOpened(platform::DateTime value);
    static bool HasSeenGarage();
    static void SetHasSeenGarage(bool value);
    static bool OnboardingFirstOpen();
    static void SetOnboardingFirstOpen(bool value);
    static bool OnboardingHome();
    static void SetOnboardingHome(bool value);
    static bool OnboardingGarage();
    static void SetOnboardingGarage(bool value);
    static bool OnboardingGameModes();
    static void SetOnboardingGameModes(bool value);
    static bool OnboardingGameplay();
    static void SetOnboardingGameplay(bool value);
    static bool OnboardingHasSeenOffroad();
    static void SetOnboardingHasSeenOffroad(bool value);
    static bool OnboardingHasSeenIndustrial();
    static void SetOnboardingHasSeenIndustrial(bool value);
    static bool OnboardingHasSeenGarage();
    static void SetOnboardingHasSeenGarage(bool value);
    /// The quality level the player chose in the settings (key "QualityChoice"), or none while
    /// the player has never chosen one (the boot then rates the device).
    static std::optional<DeviceRating> QualityChoice();
    static void SetQualityChoice(DeviceRating value);

    // Class-wide operations on every typed value.
    /// Asks the store to write everything to disk.
    static void Save();
    /// Flushes every deferred float to the store.
    static void WriteToPrefs();
    /// WriteToPrefs then Save: what the game does when it loses focus or quits.
    static void FlushDeferred();
    /// Deletes every stored key, then makes every typed value re-read (and get its default).
    static void DeleteAll();
    /// Makes every typed value re-read the store on its next read (after the store is reopened);
    /// deferred changes not yet flushed are dropped.
    static void ResetAllCaches();
    /// After a store transaction was rolled back: every cache re-reads the store, except that the
    /// distance driven keeps its newest number, still waiting for its flush.
    static void ReloadAfterRollback();

    /// The array itself when it has at least count(E) × multiplier elements; otherwise a copy of
    /// exactly that length, the old elements first and the rest false.
    template <NamedEnum E>
    static std::vector<bool> CheckArrayLength(const std::vector<bool>& array, int multiplier = 1) {
        return CheckArrayLength(array, static_cast<int>(EnumCount<E>()) * multiplier);
    }
    /// The same with an explicit length.
    static std::vector<bool> CheckArrayLength(const std::vector<bool>& array, int desiredLength);

    // Customisation records (31, one per identifier).
    /// The record of the car; an id without one logs an error and gives the DadgeChallenger record.
    static ZBCarCustomisationData& GetDataForCar(VehicleIds::Ids carID);
    /// The record with this identifier ("SportsCar"), or null.
    static ZBCarCustomisationData* GetCustomisationRecord(std::string_view identifier);
    /// The 31 identifiers, in table order.
    static std::span<const std::string_view> CustomisationIdentifiers();

    // Keys that other objects form for their own progress.
    /// "CoinCollected_" + guid (bool).
    static std::string CoinCollectedKey(std::string_view guid);
    /// The coin controller's respawn time (date-time).
    static constexpr std::string_view CoinCollectedTimeKey = "CoinCollectedTime";
    /// "GemCollected_" + guid (bool).
    static std::string GemCollectedKey(std::string_view guid);
    /// "TimeCollected_" + guid (date-time of a gem's pick-up).
    static std::string GemTimeCollectedKey(std::string_view guid);
    /// "BoxSmashDone_", "JumpRampeDone_", "SprintDone_", "SpeepTrapDone_" or "ChaseDone_" + guid (bool).
    static std::string EventDoneKey(EventStunt kind, std::string_view guid);
    /// "UserEventTime" + guid (float, default -1: an event's best time in seconds).
    static std::string UserEventTimeKey(std::string_view guid);
    /// The driving HUD's first-new-car flag (bool).
    static constexpr std::string_view HasUnlockedNewCarBeforeKey = "hasUnlockedNewCarBefore";
    /// The screenshot counter, written straight to the store (int).
    static constexpr std::string_view ScreenshotIndexKey = "screenshotIndex";
    /// Every key of the table of class-wide values above, in table order.
    static std::span<const std::string_view> RecordKeys();
};

}  // namespace torvalo

#include "data/SaveValues.h"
#include "data/ZBCarCustomisationData.h"
