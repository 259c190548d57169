/*
 * Keeps the list of cars, the condition that unlocks each one and the player's saved choices for
 * it. A record creates each saved value on first use under its own key prefix, and asks its
 * catalogue for its unlock options, which are tied to its position in the list. Awake publishes
 * the catalogue as Instance and stores the next distance unlock in TempData; Release withdraws
 * both before the records disappear.
 */
#include "data/VehicleData.h"

#include <stdexcept>

#include "data/SaveValues.h"
#include "data/TempData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsService.h"

namespace torvalo {
namespace {

constexpr UnlockType kCoins = UnlockType::Money;
constexpr UnlockType kKm = UnlockType::DistanceTravelled;

// Lists the suffix of every saved value in Choices. A new choice needs its suffix here too, or
// callers of KeySuffixes will not know about its key.
constexpr std::array<std::string_view, 12> kSuffixes{
    VehicleData::Data::kPurchasedSuffix,     VehicleData::Data::kCanShowUnlockSuffix,
    VehicleData::Data::kPlayerSelectedSuffix, VehicleData::Data::kPaintSuffix,
    VehicleData::Data::kMaterialSuffix,      VehicleData::Data::kRimSuffix,
    VehicleData::Data::kRimColorSuffix,      VehicleData::Data::kWindowColorSuffix,
    VehicleData::Data::kWindowTransparencySuffix, VehicleData::Data::kSmokeColorSuffix,
    VehicleData::Data::kGlowColorSuffix,     VehicleData::Data::kSkinSuffix};

// A persisted choice, created under prefix + suffix the first time it is used.
template <class Value, class Default>
Value& Choice(std::unique_ptr<Value>& slot, const std::string& prefix, std::string_view suffix, Default defaultValue) {
    // The default counts only when the value object is created; later calls return the existing
    // object and ignore it. The getter and setter of a choice must therefore pass the same one.
    if (!slot) slot = std::make_unique<Value>(prefix + std::string(suffix), defaultValue);
    return *slot;
}

}  // namespace

// Position k of the catalogue list unlocks by entry k. Entry 18 is the police car, owned from the
// first start; entries 12 and 22 carry a second option nothing reads.
const std::array<std::vector<VehicleData::UnlockOption>, VehicleData::kMaxRecords> VehicleData::unlockCarData{{
    {{kCoins, 0}},     {{kKm, 6}},        {{kKm, 12}},       {{kKm, 27}},
    {{kKm, 50}},       {{kKm, 70}},       {{kCoins, 4250}},  {{kCoins, 5250}},
    {{kCoins, 6300}},  {{kKm, 100}},      {{kKm, 125}},      {{kKm, 150}, {kCoins, 7500}},
    {{kCoins, 12000}}, {{kCoins, 20000}}, {{kCoins, 25000}}, {{kKm, 175}},
    {{kKm, 200}},      {},                {{kCoins, 40000}}, {{kCoins, 45000}},
    {{kCoins, 50000}}, {{kKm, 250}, {kCoins, 52500}},        {{kCoins, 52500}},
    {{kCoins, 55000}}, {{kCoins, 60000}}, {{kCoins, 70000}}, {{kCoins, 75000}},
}};

// --- one record -------------------------------------------------------------------------------

struct VehicleData::Data::Choices {
    // All pointers start null, so a car that is never touched creates no saved values.
    std::unique_ptr<SaveData::ZBSaveBool> purchased;
    std::unique_ptr<SaveData::ZBSaveBool> canShowUnlock;
    std::unique_ptr<SaveData::ZBSaveBool> playerSelected;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::PaintID>> paint;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::MaterialPreset>> material;
    std::unique_ptr<SaveData::ZBSaveEnum<RimIds::Ids>> rim;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::PaintID>> rimColor;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::WindowID>> windowColor;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::WindowTransparency>> windowTransparency;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::SmokeID>> smokeColor;
    std::unique_ptr<SaveData::ZBSaveEnum<ColorIds::UnderCarLightID>> glow;
    std::unique_ptr<SaveData::ZBSaveInt> skin;
};

// Defaulted here and not in the class because choices_ owns a Choices, which is a complete type
// only in this file; destroying it needs the full definition.
VehicleData::Data::Data() = default;
VehicleData::Data::~Data() = default;
VehicleData::Data::Data(Data&&) noexcept = default;
VehicleData::Data& VehicleData::Data::operator=(Data&&) noexcept = default;

std::span<const std::string_view> VehicleData::Data::KeySuffixes() { return kSuffixes; }

VehicleData::Data::Choices& VehicleData::Data::choices() {
    if (!choices_) choices_ = std::make_unique<Choices>();
    return *choices_;
}

const std::vector<VehicleData::UnlockOption>& VehicleData::Data::UnlockOption() const {
    // A record outside a catalogue falls back to the first entry, coins with value 0.
    return catalogue_ ? catalogue_->GetUnlockDataForCar(vehicleId) : unlockCarData[0];
}

bool VehicleData::Data::IsPurchased() { return Choice(choices().purchased, saveString, kPurchasedSuffix, false).Value(); }

void VehicleData::Data::SetIsPurchased(bool value) {
    auto& purchased = Choice(choices().purchased, saveString, kPurchasedSuffix, false);
    // Only the change from not owned to owned is logged, so setting true again stays silent. It
    // must come before SetValue: with 2 of 8 cars owned, the event carries 25%, not the 38% that
    // counting this car would give.
    if (value && !purchased.Value()) {
        // The percentage is that of the cars owned before this one.
        const std::string percentage = catalogue_ ? catalogue_->PercentageUnlocked() : std::string("0%");
        platform::AnalyticsService::LogEvent("CarUnlocked", {platform::AnalyticsParameter(EnumText(vehicleId), percentage)});
    }
    purchased.SetValue(value);
}

bool VehicleData::Data::CanShowUnlockPanel() {
    // A car earned by distance never offers the panel, whatever is stored. The setter still saves
    // the flag.
    const auto& options = UnlockOption();
    if (!options.empty() && options.front().unlockType == UnlockType::DistanceTravelled) return false;
    return Choice(choices().canShowUnlock, saveString, kCanShowUnlockSuffix, true).Value();
}
void VehicleData::Data::SetCanShowUnlockPanel(bool value) {
    Choice(choices().canShowUnlock, saveString, kCanShowUnlockSuffix, true).SetValue(value);
}

bool VehicleData::Data::PlayerSelected() {
    return Choice(choices().playerSelected, saveString, kPlayerSelectedSuffix, false).Value();
}
void VehicleData::Data::SetPlayerSelected(bool value) {
    Choice(choices().playerSelected, saveString, kPlayerSelectedSuffix, false).SetValue(value);
}

// The default comes from the record, so defaultPaint must be set before the first access; the same
// holds for defaultRim.
ColorIds::PaintID VehicleData::Data::CurrentPaint() { return Choice(choices().paint, saveString, kPaintSuffix, defaultPaint).Value(); }
void VehicleData::Data::SetCurrentPaint(ColorIds::PaintID value) {
    Choice(choices().paint, saveString, kPaintSuffix, defaultPaint).SetValue(value);
}

ColorIds::MaterialPreset VehicleData::Data::MaterialType() {
    return Choice(choices().material, saveString, kMaterialSuffix, ColorIds::MaterialPreset::Solid).Value();
}
void VehicleData::Data::SetMaterialType(ColorIds::MaterialPreset value) {
    Choice(choices().material, saveString, kMaterialSuffix, ColorIds::MaterialPreset::Solid).SetValue(value);
}

RimIds::Ids VehicleData::Data::CurrentRim() { return Choice(choices().rim, saveString, kRimSuffix, defaultRim).Value(); }
void VehicleData::Data::SetCurrentRim(RimIds::Ids value) { Choice(choices().rim, saveString, kRimSuffix, defaultRim).SetValue(value); }

ColorIds::PaintID VehicleData::Data::CurrentRimColor() {
    return Choice(choices().rimColor, saveString, kRimColorSuffix, ColorIds::PaintID::Silver).Value();
}
void VehicleData::Data::SetCurrentRimColor(ColorIds::PaintID value) {
    Choice(choices().rimColor, saveString, kRimColorSuffix, ColorIds::PaintID::Silver).SetValue(value);
}

ColorIds::WindowID VehicleData::Data::CurrentWindowColor() {
    return Choice(choices().windowColor, saveString, kWindowColorSuffix, ColorIds::WindowID::Clear).Value();
}
void VehicleData::Data::SetCurrentWindowColor(ColorIds::WindowID value) {
    Choice(choices().windowColor, saveString, kWindowColorSuffix, ColorIds::WindowID::Clear).SetValue(value);
}

ColorIds::WindowTransparency VehicleData::Data::CurrentWindowTransparency() {
    return Choice(choices().windowTransparency, saveString, kWindowTransparencySuffix, ColorIds::WindowTransparency::Light).Value();
}
void VehicleData::Data::SetCurrentWindowTransparency(ColorIds::WindowTransparency value) {
    Choice(choices().windowTransparency, saveString, kWindowTransparencySuffix, ColorIds::WindowTransparency::Light).SetValue(value);
}

ColorIds::SmokeID VehicleData::Data::CurrentSmokeColor() {
    return Choice(choices().smokeColor, saveString, kSmokeColorSuffix, ColorIds::SmokeID::None).Value();
}
void VehicleData::Data::SetCurrentSmokeColor(ColorIds::SmokeID value) {
    Choice(choices().smokeColor, saveString, kSmokeColorSuffix, ColorIds::SmokeID::None).SetValue(value);
}

ColorIds::UnderCarLightID VehicleData::Data::CurrentGlow() {
    return Choice(choices().glow, saveString, kGlowColorSuffix, ColorIds::UnderCarLightID::None).Value();
}
void VehicleData::Data::SetCurrentGlow(ColorIds::UnderCarLightID value) {
    Choice(choices().glow, saveString, kGlowColorSuffix, ColorIds::UnderCarLightID::None).SetValue(value);
}

int VehicleData::Data::CurrentSkinIndex() { return Choice(choices().skin, saveString, kSkinSuffix, 0).Value(); }
void VehicleData::Data::SetCurrentSkinIndex(int value) { Choice(choices().skin, saveString, kSkinSuffix, 0).SetValue(value); }

// --- the catalogue ----------------------------------------------------------------------------

VehicleData::VehicleData(std::vector<Data> records, std::string eventCarMaterial)
    : dataList(std::move(records)), eventCarMat(std::move(eventCarMaterial)) {
    // The limit is the size of unlockCarData, which is indexed by list position; a longer list
    // would read past its end.
    if (dataList.size() > kMaxRecords)
        throw std::invalid_argument(platform::Format("a catalogue holds at most {0} records, not {1}", kMaxRecords,
                                                     dataList.size()));
    // Done once the records are in their final vector. They keep this raw address, so the
    // catalogue must stay where it is while they are in use.
    for (Data& record : dataList) record.catalogue_ = this;
}

VehicleData::~VehicleData() { Release(); }

void VehicleData::Awake() {
    // The latest catalogue to awake replaces an earlier one.
    Instance = this;
    bool found = false;
    GetNextCarUnlock(found);
    platform::Log::Info("Car found ");
}

void VehicleData::OnDestroy() { Release(); }

void VehicleData::Release() {
    // Cleared only if it is still this one, so a catalogue destroyed after its successor awoke
    // does not take the successor down. Running twice, from OnDestroy and then the destructor, is
    // harmless for the same reason.
    if (Instance == this) Instance = nullptr;
    // Tells by address whether a record lies in this list, so TempData pointers into another
    // catalogue are kept.
    auto mine = [this](const Data* record) {
        return record && record >= dataList.data() && record < dataList.data() + dataList.size();
    };
    if (mine(TempData::nextCar)) TempData::nextCar = nullptr;
    if (mine(TempData::garageData)) TempData::garageData = nullptr;
}

VehicleData::Data* VehicleData::GetDataForId(VehicleIds::Ids vehicleId) {
    // The first match wins should an id appear twice.
    for (Data& record : dataList)
        if (record.vehicleId == vehicleId) return &record;
    return nullptr;
}

const std::vector<VehicleData::UnlockOption>& VehicleData::GetUnlockDataForCar(VehicleIds::Ids vehicleId) const {
    // The car's position picks the entry, so reordering the list changes what unlocks each car.
    // The third record, k = 2, takes 12 km.
    for (std::size_t k = 0; k < dataList.size(); ++k)
        if (dataList[k].vehicleId == vehicleId) return unlockCarData[k];
    return unlockCarData[0];
}

// Finds the car with the lowest unlock value of one type that is still to be had. With the 6 km
// car owned and those at 12 and 27 km not, it returns the 12 km one. The record is null when none
// is left.
bool VehicleData::GetNextCarUnlockedBy(UnlockType type, Data*& record) {
    record = nullptr;
    std::int32_t best = 0;
    const std::size_t count = dataList.size();
    for (std::size_t k = 0; k < count; ++k) {
        Data& candidate = dataList[k];
        const auto& options = candidate.UnlockOption();
        if (options.empty() || options.front().unlockType != type) continue;
        if (candidate.IsPurchased()) continue;
        // Limited to Money because CanShowUnlockPanel is false for every distance car and would
        // rule them all out.
        if (type == UnlockType::Money && !candidate.CanShowUnlockPanel()) continue;
        const std::int32_t value = options.front().value;
        // A value of 0 marks a car with nothing to save or drive for, so it is never the next
        // goal.
        if (value == 0) continue;
        // The null test lets the first candidate in, as best starts at 0 and no positive value is
        // below it. On equal values the earlier record stays.
        if (!record || value < best) {
            record = &candidate;
            best = value;
        }
    }
    return record != nullptr;
}

// Writes the result straight into TempData::nextCar, so that pointer becomes null when no distance
// car remains.
void VehicleData::GetNextCarUnlock(bool& found) { found = GetNextCarUnlockedBy(UnlockType::DistanceTravelled, TempData::nextCar); }

int VehicleData::PurchasedCount() {
    int owned = 0;
    for (Data& record : dataList) owned += record.IsPurchased() ? 1 : 0;
    return owned;
}

std::string VehicleData::PercentageUnlocked() {
    // An empty list gives 0 and avoids dividing zero by zero. With 9 of 27 cars owned the share is
    // 0.333, printed without decimals as 33%.
    const float share =
        dataList.empty() ? 0.f : static_cast<float>(PurchasedCount()) / static_cast<float>(dataList.size());
    return platform::Format("{0:N0}%", share * 100.f);
}

}  // namespace torvalo
