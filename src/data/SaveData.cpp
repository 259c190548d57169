/*
 * Keeps the player's progress and each car's customisation in typed values bound to preference
 * keys. Accessors reach the progress values through one lazily built record, and setters with
 * listeners store first and then invoke the callbacks, so a listener that reads back gets the new
 * value. Some writes can be pending, so FlushDeferred hands them to the preferences before saving.
 * After the preferences change underneath, the cached values must be reset through resetIsLoaded.
 * Customisation records live in a second lazy table, found by identifier.
 */
#include "data/SaveData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "data/TempData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace torvalo {
namespace {

// Upper bound of the stored counts and also the ceiling that Saturated clamps to, 2147483647.
constexpr std::int32_t kMaxBalance = std::numeric_limits<std::int32_t>::max();
// Further than any car could be driven (about 25 000 times round the Earth).
constexpr float kMaxDistanceKm = 1.0e9f;

// The class-wide typed values, created on first use (so that no other initialisation can run
// before the callback lists they join).
struct Record {
    // Counts and balances are never negative, volumes lie in 0..100 and a distance is a finite
    // number of kilometres: a stored number outside that reads as the default (logged).
    SaveData::ZBSaveInt coins{"Coins", 0, 0, kMaxBalance};
    // A player without a stored number starts with 10 gems, while coins start at 0.
    SaveData::ZBSaveInt gems{"Gems", 10, 0, kMaxBalance};
    SaveData::ZBSaveFloat distanceTravelled{"DistanceTravelled", 0.f, true, 0.f, kMaxDistanceKm};
    SaveData::ZBSaveInt eventsCompleted{"EventsCompleted", 0, 0, kMaxBalance};
    SaveData::ZBSaveInt rewardedVideosWatched{"RewardedVideosWatched", 0, 0, kMaxBalance};
    SaveData::ZBSaveInt sfxVolume{"SfxVolume", 100, 0, 100};
    SaveData::ZBSaveInt musicVolume{"MusicVolume", 100, 0, 100};
    SaveData::ZBSaveEnum<VehicleIds::Ids> currentVehicle{"CurrentVehicle", VehicleIds::Ids::DadgeChallenger};
    SaveData::ZBSaveBool hasRated{"HasRated", false};
    SaveData::ZBSaveInt dailyRewards{"DailyReward", 0, 0, 4};  // the step of the next daily reward
    SaveData::ZBSaveDateTime lastDateOpened{"LastDateOpened"};
    SaveData::ZBSaveBool hasSeenGarage{"HasSeenGarage", false};
    // Medium does not stand for "not chosen yet": QualityChoice() returns nothing while the key is
    // absent and reads this value only afterwards.
    SaveData::ZBSaveEnum<DeviceRating> qualityChoice{"QualityChoice", DeviceRating::Medium};
    SaveData::ZBSaveBool onboardingFirstOpen{"OnboardingFirstOpen", false};
    SaveData::ZBSaveBool onboardingHome{"OnboardingHome", false};
    SaveData::ZBSaveBool onboardingGarage{"OnboardingGarage", false};
    // The key is singular although the member is plural. Key texts identify stored data, so
    // renaming one would leave existing players with the default.
    SaveData::ZBSaveBool onboardingGameModes{"OnboardingGameMode", false};
    SaveData::ZBSaveBool onboardingGameplay{"OnboardingGameplay", false};
    SaveData::ZBSaveBool onboardingHasSeenOffroad{"OnboardingSeenOffroad", false};
    SaveData::ZBSaveBool onboardingHasSeenIndustrial{"OnboardingSeenIndustrial", false};
    SaveData::ZBSaveBool onboardingHasSeenGarage{"OnboardingSeenGarage", false};
};

// The first call from any accessor builds all the values together, and later calls return the same
// object.
Record& R() {
    static Record record;
    return record;
}

// Repeats by hand the keys given in Record, in a slightly different order. A value added there
// needs its key here and a larger array size, since nothing ties the two lists together at compile
// time.
constexpr std::array<std::string_view, 21> kRecordKeys{
    "Coins",          "Gems",           "DistanceTravelled",   "EventsCompleted",     "RewardedVideosWatched",
    "SfxVolume",      "MusicVolume",    "CurrentVehicle",      "HasRated",            "DailyReward",
    "LastDateOpened", "HasSeenGarage",  "OnboardingFirstOpen", "OnboardingHome",      "OnboardingGarage",
    "OnboardingGameMode", "OnboardingGameplay", "OnboardingSeenOffroad", "OnboardingSeenIndustrial",
    "OnboardingSeenGarage", "QualityChoice"};

// The customisation identifiers; two of them ("BeamingMotor3", "HatchBack") no car id reaches.
constexpr std::array<std::string_view, 31> kIdentifiers{
    "NordMoostange", "TroyadaGT86",   "SubmarinImpressive", "BeamingMotor3",      "ChavrotetKomono",
    "BaguettiSharon", "Corvette",     "Ferrari",            "HatchBack",          "OldBuggatti",
    "PorscheGT",     "SportsCar",     "SuperCar",           "Lambaginee",         "MuscleCar",
    "AldiQ7",        "AldiR8",        "DadgeChallenger",    "MegaTruck",          "AmericanTruck",
    "MissanSkyline", "MissanSkylineRetro", "McClalenP1",    "BMWSport",           "F1Car",
    "Hammer",        "FerrarayF40",   "LambaguniGallardo",  "MastonArtin",        "PoliceCar",
    "Aventadoor"};

// The identifier of each car id, by the id's value.
constexpr std::array<std::string_view, EnumCount<VehicleIds::Ids>()> kIdentifierOfCar{
    "NordMoostange", "TroyadaGT86",   "SubmarinImpressive", "Lambaginee",         "ChavrotetKomono",
    "BaguettiSharon", "Corvette",     "Ferrari",            "OldBuggatti",        "PorscheGT",
    "SportsCar",     "SuperCar",      "MuscleCar",          "AldiQ7",             "AldiR8",
    "AmericanTruck", "BMWSport",      "DadgeChallenger",    "F1Car",              "FerrarayF40",
    "Hammer",        "LambaguniGallardo", "MastonArtin",    "McClalenP1",         "MissanSkyline",
    "MissanSkylineRetro", "MegaTruck", "PoliceCar",         "Aventadoor"};

// Indexed by the EventStunt value, so the order must follow the enumeration. The texts cannot be
// derived from the member names (RampJump gives "JumpRampeDone_"), and changing one would detach
// events already recorded under it.
constexpr std::array<std::string_view, EnumCount<EventStunt>()> kEventDonePrefix{
    "BoxSmashDone_", "JumpRampeDone_", "SprintDone_", "SpeepTrapDone_", "ChaseDone_"};

// Owns one customisation record per identifier. The records at position i belong to
// kIdentifiers[i], which GetCustomisationRecord relies on, and they stay at the same address for
// the rest of the run.
struct CustomisationRecords {
    std::array<std::unique_ptr<SaveData::ZBCarCustomisationData>, kIdentifiers.size()> records;
    CustomisationRecords() {
        for (std::size_t i = 0; i < kIdentifiers.size(); ++i)
            records[i] = std::make_unique<SaveData::ZBCarCustomisationData>(std::string(kIdentifiers[i]));
    }
};

// Built apart from the progress record, on the first lookup of a known identifier, and then for
// all 31 identifiers at once.
CustomisationRecords& Customisation() {
    static CustomisationRecords records;
    return records;
}

}  // namespace

// --- the progress record ----------------------------------------------------------------------

int SaveData::Coins() { return R().coins.Value(); }
// Both callbacks run on each call, whether the balance rises, falls or stays the same.
void SaveData::SetCoins(int value) {
    R().coins.SetValue(value);
    currencyUpdated.Invoke();
    onCoinCollected.Invoke();
}

// A negative amount spends. Spending more than the balance leaves 0 without reporting the
// shortfall, so a caller that must refuse a purchase has to compare with Coins() first.
void SaveData::AddCoins(std::int64_t amount) { SetCoins(Saturated(Coins(), amount)); }

int SaveData::Gems() { return R().gems.Value(); }
void SaveData::AddGems(std::int64_t amount) { SetGems(Saturated(Gems(), amount)); }

// Adds in 64 bits and limits the result to 0..kMaxBalance. For example, 2147483000 plus 1000 gives
// 2147483647, and 5 minus 20 gives 0.
std::int32_t SaveData::Saturated(std::int32_t balance, std::int64_t amount) {
    // The amount is clamped before the addition, because an amount near the 64-bit limit could
    // otherwise overflow the sum itself.
    const std::int64_t sum = std::int64_t(balance) + std::clamp<std::int64_t>(amount, -kMaxBalance, kMaxBalance);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMaxBalance));
}
// Saturation happens in AddGems, not here: a value passed directly goes to the store as it is.
void SaveData::SetGems(int value) {
    R().gems.SetValue(value);
    currencyUpdated.Invoke();
    onGemCollected.Invoke();
}

float SaveData::DistanceTravelled() { return R().distanceTravelled.Value(); }
// Takes the new total in kilometres, not the stretch just driven.
void SaveData::SetDistanceTravelled(float km) {
    R().distanceTravelled.SetValue(km);
    // The copy first, so that listeners reading it see the new total.
    TempData::distanceTravelled = km;
    onDistanceUpdate.Invoke(km);
}

int SaveData::EventsCompleted() { return R().eventsCompleted.Value(); }
void SaveData::SetEventsCompleted(int value) { R().eventsCompleted.SetValue(value); }

int SaveData::RewardedVideosWatched() { return R().rewardedVideosWatched.Value(); }
void SaveData::SetRewardedVideosWatched(int value) { R().rewardedVideosWatched.SetValue(value); }

int SaveData::SfxVolume() { return R().sfxVolume.Value(); }
// The volume is stored as a percentage but listeners receive a fraction, so 75 is announced as
// 0.75. The announced number comes from the argument, not from a fresh read of the store.
void SaveData::SetSfxVolume(int value) {
    R().sfxVolume.SetValue(value);
    onSFXChanged.Invoke(static_cast<float>(value) / 100.f);
}

int SaveData::MusicVolume() { return R().musicVolume.Value(); }
// Same scale as the effects volume: 40 is stored and 0.4 is announced.
void SaveData::SetMusicVolume(int value) {
    R().musicVolume.SetValue(value);
    onMusicChanged.Invoke(static_cast<float>(value) / 100.f);
}

VehicleIds::Ids SaveData::CurrentVehicle() { return R().currentVehicle.Value(); }
// The id is stored before the callback, so listeners can call CurrentVehicle() to learn which car
// was chosen.
void SaveData::SetCurrentVehicle(VehicleIds::Ids value) {
    R().currentVehicle.SetValue(value);
    onCarChange.Invoke();
}

bool SaveData::HasRated() { return R().hasRated.Value(); }
void SaveData::SetHasRated(bool value) { R().hasRated.SetValue(value); }

int SaveData::DailyRewards() { return R().dailyRewards.Value(); }
// The step's range is 0..4 and nothing wraps it here. The caller has to go from 4 back to 0
// itself, as a stored 5 would read as the default.
void SaveData::SetDailyRewards(int value) { R().dailyRewards.SetValue(value); }

platform::DateTime SaveData::LastDateOpened() { return R().lastDateOpened.Value(); }
// Only the date part is kept, so two openings on the same day store the same value whatever the
// hour.
void SaveData::SetLastDateOpened(platform::DateTime value) { R().lastDateOpened.SetValue(value.Date()); }

// The setters of this flag and of the onboarding flags below invoke no class-wide callback, so a
// screen that depends on one must read it again.
bool SaveData::HasSeenGarage() { return R().hasSeenGarage.Value(); }
void SaveData::SetHasSeenGarage(bool value) { R().hasSeenGarage.SetValue(value); }
bool SaveData::OnboardingFirstOpen() { return R().onboardingFirstOpen.Value(); }
void SaveData::SetOnboardingFirstOpen(bool value) { R().onboardingFirstOpen.SetValue(value); }
bool SaveData::OnboardingHome() { return R().onboardingHome.Value(); }
void SaveData::SetOnboardingHome(bool value) { R().onboardingHome.SetValue(value); }
bool SaveData::OnboardingGarage() { return R().onboardingGarage.Value(); }
void SaveData::SetOnboardingGarage(bool value) { R().onboardingGarage.SetValue(value); }
bool SaveData::OnboardingGameModes() { return R().onboardingGameModes.Value(); }
void SaveData::SetOnboardingGameModes(bool value) { R().onboardingGameModes.SetValue(value); }
bool SaveData::OnboardingGameplay() { return R().onboardingGameplay.Value(); }
void SaveData::SetOnboardingGameplay(bool value) { R().onboardingGameplay.SetValue(value); }
bool SaveData::OnboardingHasSeenOffroad() { return R().onboardingHasSeenOffroad.Value(); }
void SaveData::SetOnboardingHasSeenOffroad(bool value) { R().onboardingHasSeenOffroad.SetValue(value); }
bool SaveData::OnboardingHasSeenIndustrial() { return R().onboardingHasSeenIndustrial.Value(); }
void SaveData::SetOnboardingHasSeenIndustrial(bool value) { R().onboardingHasSeenIndustrial.SetValue(value); }
// Independent of HasSeenGarage() and OnboardingGarage(): the three use different keys, and setting
// one leaves the others unchanged.
bool SaveData::OnboardingHasSeenGarage() { return R().onboardingHasSeenGarage.Value(); }
void SaveData::SetOnboardingHasSeenGarage(bool value) { R().onboardingHasSeenGarage.SetValue(value); }

// --- class-wide operations --------------------------------------------------------------------

void SaveData::Save() { platform::Prefs::Save(); }

// Asks the values that joined the callback list to write what they hold back. It does not save the
// preferences.
void SaveData::WriteToPrefs() { efficientWriteToPrefs.Invoke(); }

// The order matters: saving first would leave the pending values out of what is saved.
void SaveData::FlushDeferred() {
    WriteToPrefs();
    Save();
}

// The preferences are emptied before the caches are reset, so a value read afterwards finds no key
// and takes its default. The currency, volume and car callbacks do not run.
void SaveData::DeleteAll() {
    platform::Prefs::DeleteAll();
    resetIsLoaded.Invoke();
}

// Leaves the preferences untouched, so later reads take whatever they hold now.
void SaveData::ResetAllCaches() { resetIsLoaded.Invoke(); }

// Rereads the values after the preferences went back to an earlier state, but keeps distance not
// yet written. With 12.0 stored and 12.8 pending, the reset alone would return to 12.0, so 12.8 is
// set again.
void SaveData::ReloadAfterRollback() {
    ZBSaveFloat& distance = R().distanceTravelled;
    // Both the flag and the distance must be taken before the reset, which discards them.
    const bool pending = distance.HasPendingWrite();
    const float km = distance.Value();
    resetIsLoaded.Invoke();
    // Sets the typed value directly, so the copy in TempData stays as it is and no distance
    // listener runs.
    if (pending) distance.SetValue(km);
}

// Pads with false and never shortens: {true, false} with length 4 becomes {true, false, false,
// false}, while five entries with length 3 stay five.
std::vector<bool> SaveData::CheckArrayLength(const std::vector<bool>& array, int desiredLength) {
    // The negative test comes first because the cast would turn -1 into a huge unsigned length.
    if (desiredLength < 0 || array.size() >= static_cast<std::size_t>(desiredLength)) return array;
    std::vector<bool> longer(static_cast<std::size_t>(desiredLength), false);
    std::copy(array.begin(), array.end(), longer.begin());
    return longer;
}

// --- customisation records --------------------------------------------------------------------

SaveData::ZBCarCustomisationData& SaveData::GetDataForCar(VehicleIds::Ids carID) {
    // The lookup result is dereferenced without a null test, which holds because each name in
    // kIdentifierOfCar also appears in kIdentifiers. A new car needs its name in both.
    if (IsDefined(carID)) return *GetCustomisationRecord(kIdentifierOfCar[static_cast<std::size_t>(carID)]);
    platform::Log::Error(platform::Format("Returned default car. Car not found in switch. {0}", EnumText(carID)));
    // This is that car's real record, not a copy, so changes made through the returned reference
    // alter its customisation.
    return *GetCustomisationRecord("DadgeChallenger");
}

// Matches the exact, case-sensitive identifier and returns null for an unknown one. The table
// keeps ownership, so callers must not delete the record.
SaveData::ZBCarCustomisationData* SaveData::GetCustomisationRecord(std::string_view identifier) {
    for (std::size_t i = 0; i < kIdentifiers.size(); ++i)
        if (kIdentifiers[i] == identifier) return Customisation().records[i].get();
    return nullptr;
}

// Also lists the two identifiers that no car id maps to, which a walk over the car ids would miss.
std::span<const std::string_view> SaveData::CustomisationIdentifiers() { return kIdentifiers; }

// --- keys formed by other objects -------------------------------------------------------------

std::string SaveData::CoinCollectedKey(std::string_view guid) { return "CoinCollected_" + std::string(guid); }
// The guid is appended unchanged, so "a1" gives "GemCollected_a1". Objects sharing a guid, or
// having an empty one, would share a key.
std::string SaveData::GemCollectedKey(std::string_view guid) { return "GemCollected_" + std::string(guid); }
std::string SaveData::GemTimeCollectedKey(std::string_view guid) { return "TimeCollected_" + std::string(guid); }
// Unlike its neighbours, this prefix has no underscore before the guid.
std::string SaveData::UserEventTimeKey(std::string_view guid) { return "UserEventTime" + std::string(guid); }

std::string SaveData::EventDoneKey(EventStunt kind, std::string_view guid) {
    // An undeclared kind uses entry 0 and so shares its key with a BoxSmash event of the same
    // guid. Sprint, value 2, with guid "a1" gives "SprintDone_a1".
    const std::string_view prefix =
        IsDefined(kind) ? kEventDonePrefix[static_cast<std::size_t>(kind)] : kEventDonePrefix[0];
    return std::string(prefix) + std::string(guid);
}

std::optional<DeviceRating> SaveData::QualityChoice() {
    // Without this test a missing choice would read as Medium and look like one the player had
    // made.
    if (!platform::Prefs::HasKey(R().qualityChoice.Key())) return std::nullopt;
    return R().qualityChoice.Value();
}
void SaveData::SetQualityChoice(DeviceRating value) { R().qualityChoice.SetValue(value); }

std::span<const std::string_view> SaveData::RecordKeys() { return kRecordKeys; }

}  // namespace torvalo
