#pragma once
// The vehicle catalogue: every car the player can own, its look and paint offer, its unlock rule
// (by its position in the list) and the player's persisted choices for it. Lives in the core
// scene for the whole run; the records come from the catalogue file (CatalogueFiles).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ColorIds.h"
#include "data/RimIds.h"
#include "data/SaveData.h"
#include "data/UnlockType.h"
#include "data/VehicleIds.h"
#include "platform/core/Behaviour.h"

namespace torvalo {

class VehicleData : public platform::Behaviour {
public:
    /// The most records a catalogue holds: one per entry of the unlock table.
    static constexpr std::size_t kMaxRecords = 27;
    /// The position (0-based) that must hold PoliceCar.
    static constexpr std::size_t kPoliceCarPosition = 17;

    /// One way to unlock a car.
    struct UnlockOption {
        UnlockType unlockType = UnlockType::Money;
        /// Price in coins, or distance in km.
        std::int32_t value = 0;
        friend bool operator==(const UnlockOption&, const UnlockOption&) = default;
    };

    /// One skin a car offers.
    struct SkinData {
        /// Address of the body texture.
        std::string carTextures;
        /// Address of its picture in the skin menu.
        std::string sprCarTexture;
    };

    /// One catalogue record. The persisted choices are typed values created on first use under
    /// saveString + suffix.
    class Data {
    public:
        // Store key suffixes of the persisted choices.
        static constexpr std::string_view kPurchasedSuffix = "Purchased";
        static constexpr std::string_view kCanShowUnlockSuffix = "CanShowUnlock";
        static constexpr std::string_view kPlayerSelectedSuffix = "PlayerSelected";
        static constexpr std::string_view kPaintSuffix = "Paint";
        static constexpr std::string_view kMaterialSuffix = "Material";
        static constexpr std::string_view kRimSuffix = "Rim";
        static constexpr std::string_view kRimColorSuffix = "RimColor";
        static constexpr std::string_view kWindowColorSuffix = "WindowColor";
        static constexpr std::string_view kWindowTransparencySuffix = "WindowTransparency";
        static constexpr std::string_view kSmokeColorSuffix = "SmokeColor";
        static constexpr std::string_view kGlowColorSuffix = "GlowColor";
        static constexpr std::string_view kSkinSuffix = "Skin";
        /// Every suffix above, in table order.
        static std::span<const std::string_view> KeySuffixes();

        Data();
        ~Data();
        Data(Data&&) noexcept;
        Data& operator=(Data&&) noexcept;

        std::string name;
        std::string saveString;
        VehicleIds::Ids vehicleId = VehicleIds::Ids::DadgeChallenger;
        /// Asset address of the drivable car.
        std::string vehicle;
        /// Addresses of its picture in the garage list and in the unlock progress.
        std::string renderSprite;
        std::string unlockSprite;
        std::vector<SkinData> carTextures;
        ColorIds::PaintID defaultPaint = ColorIds::PaintID::Red;
        RimIds::Ids defaultRim = RimIds::Ids::Rim01;
        std::vector<ColorIds::PaintID> solidPaint;
        std::vector<ColorIds::PaintID> matallicPaint;
        std::vector<ColorIds::PaintID> mattePaint;
        std::vector<ColorIds::PaintID> foilPaint;
        bool isSkinOnly = false;
        // Per-run "seen" marks of the customisation panels (not persisted).
        std::vector<bool> selectedColors = std::vector<bool>(15);
        std::vector<bool> selectedRims = std::vector<bool>(23);
        std::vector<bool> selectedRimColors = std::vector<bool>(15);
        std::vector<bool> selectedWindowColor = std::vector<bool>(30);
        std::vector<bool> selectedSmokeColor = std::vector<bool>(8);
        std::vector<bool> selectedGlowColor = std::vector<bool>(11);

        /// The car's unlock rule (its catalogue's GetUnlockDataForCar).
        const std::vector<VehicleData::UnlockOption>& UnlockOption() const;

        bool IsPurchased();
        /// The first change to true sends "CarUnlocked" to analytics (before it counts).
        void SetIsPurchased(bool value);
        /// Always false for a car unlocked by distance (without reading the store).
        bool CanShowUnlockPanel();
        void SetCanShowUnlockPanel(bool value);
        bool PlayerSelected();
        void SetPlayerSelected(bool value);
        ColorIds::PaintID CurrentPaint();
        void SetCurrentPaint(ColorIds::PaintID value);
        ColorIds::MaterialPreset MaterialType();
        void SetMaterialType(ColorIds::MaterialPreset value);
        RimIds::Ids CurrentRim();
        void SetCurrentRim(RimIds::Ids value);
        ColorIds::PaintID CurrentRimColor();
        void SetCurrentRimColor(ColorIds::PaintID value);
        ColorIds::WindowID CurrentWindowColor();
        void SetCurrentWindowColor(ColorIds::WindowID value);
        ColorIds::WindowTransparency CurrentWindowTransparency();
        void SetCurrentWindowTransparency(ColorIds::WindowTransparency value);
        ColorIds::SmokeID CurrentSmokeColor();
        void SetCurrentSmokeColor(ColorIds::SmokeID value);
        ColorIds::UnderCarLightID CurrentGlow();
        void SetCurrentGlow(ColorIds::UnderCarLightID value);
        /// Index into carTextures.
        int CurrentSkinIndex();
        void SetCurrentSkinIndex(int value);

        /// The catalogue holding the record (null until a VehicleData takes it).
        VehicleData* catalogue() const { return catalogue_; }

    private:
        friend class VehicleData;
        struct Choices;
        Choices& choices();

        VehicleData* catalogue_ = nullptr;
        std::unique_ptr<Choices> choices_;
    };

    /// Takes the records in list order (at most kMaxRecords; the unlock rule goes by position) and
    /// the event car's body material.
    explicit VehicleData(std::vector<Data> records, std::string eventCarMaterial = {});
    ~VehicleData() override;

    /// The catalogue of the run; null when none lives.
    static inline VehicleData* Instance = nullptr;

    /// The records, in list order; fixed for the catalogue's life.
    std::vector<Data> dataList;
    /// Address of the body material a car wears while it is the event car.
    std::string eventCarMat;

    /// Entry k is the unlock rule of dataList[k]; only the first option decides.
    static const std::array<std::vector<UnlockOption>, kMaxRecords> unlockCarData;

    /// The first record with this id; null when none.
    Data* GetDataForId(VehicleIds::Ids vehicleId);
    /// The rule of the first record with this id; entry 1's rule when none.
    const std::vector<UnlockOption>& GetUnlockDataForCar(VehicleIds::Ids vehicleId) const;
    /// The not-yet-owned car with the smallest first-option value of this type (earlier wins on
    /// equal values); skips price/distance 0, and for Money cars already announced.
    bool GetNextCarUnlockedBy(UnlockType type, Data*& record);
    /// Stores the next car to earn by distance in TempData::nextCar.
    void GetNextCarUnlock(bool& found);
    /// The share of owned records as "{0:N0}%", e.g. "4%".
    std::string PercentageUnlocked();
    /// The number of owned records.
    int PurchasedCount();

    void Awake() override;
    void OnDestroy() override;

private:
    void Release();
};

}  // namespace torvalo
