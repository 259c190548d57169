#pragma once
// The customisation items one car has been paid for: paint colours, rims, rim colours, tyre smoke,
// window tints, underglow and skins, each a persisted bool list under identifier + suffix.
// Ownership only grows.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/ColorIds.h"
#include "data/RimIds.h"
#include "data/SaveData.h"

namespace torvalo {

class SaveData::ZBCarCustomisationData {
public:
    /// Store key suffixes of the seven lists (after the identifier, no separator).
    static constexpr std::string_view kPaintSuffix = "PaidColors";
    static constexpr std::string_view kRimsSuffix = "PaidRims";
    static constexpr std::string_view kRimColorSuffix = "PaidRimColor";
    static constexpr std::string_view kSmokeSuffix = "PaidSmokeColor";
    static constexpr std::string_view kWindowSuffix = "PaidWindowColor";
    static constexpr std::string_view kGlowSuffix = "GlowColor";
    static constexpr std::string_view kTexturesSuffix = "Textures";
    /// Slots per window colour: one per transparency Light, Medium, Heavy.
    static constexpr int kWindowSlotsPerColor = 3;
    /// Skins a car can offer.
    static constexpr int kSkinSlots = 3;

    explicit ZBCarCustomisationData(std::string identifier);
    ~ZBCarCustomisationData();
    ZBCarCustomisationData(const ZBCarCustomisationData&) = delete;
    ZBCarCustomisationData& operator=(const ZBCarCustomisationData&) = delete;

    /// The prefix of the record's store keys.
    const std::string& Identifier() const { return identifier; }
    /// The lists exist and are up to date.
    bool IsLoaded() const { return isLoaded_; }
    void SetIsLoaded(bool loaded) { isLoaded_ = loaded; }
    /// Reads the seven lists, lengthens each to its minimum and marks its always-owned item
    /// (writing each back). Nothing when already loaded.
    void LoadData();

    // Each Has… is false for an index outside the list; each Set… marks the item owned and
    // rewrites the list (growing it first when the index lies beyond its end). A window slot
    // exists only for Light, Medium and Heavy: Empty is never owned and cannot be bought.
    /// Paint by the swatch's position in the paint panel (not by colour).
    bool HasPaintColor(int index);
    void SetPaintColor(int index);
    bool HasRim(RimIds::Ids rim);
    void SetRim(RimIds::Ids rim);
    bool HasRimColor(ColorIds::PaintID color);
    void SetRimColor(ColorIds::PaintID color);
    bool HasSmokeColor(ColorIds::SmokeID color);
    void SetSmokeColor(ColorIds::SmokeID color);
    bool HasWindowColor(ColorIds::WindowID color, ColorIds::WindowTransparency transparency);
    void SetWindowColor(ColorIds::WindowID color, ColorIds::WindowTransparency transparency);
    bool HasGlowColor(ColorIds::UnderCarLightID glowColor);
    void SetGlowColor(ColorIds::UnderCarLightID glowColor);
    bool HasTexture(int index);
    void SetTexture(int index);

    /// The lists by field name (paintColors, rims, rimColor, smokeColor, windowColor, glowColor,
    /// textures), loaded first; null for another name.
    ZBSaveArray<bool>* ListByName(std::string_view field);
    /// The names ListByName knows, in load order.
    static std::span<const std::string_view> ListNames();

    /// Diagnostics: "Name : …", then the paint, rim, rim colour, smoke and window lists.
    std::string ToString();

private:
    bool Has(std::unique_ptr<ZBSaveArray<bool>>& list, std::int64_t index);
    void Set(std::unique_ptr<ZBSaveArray<bool>>& list, std::int64_t index);

    std::string identifier;
    bool isLoaded_ = false;
    std::unique_ptr<ZBSaveArray<bool>> paintColors;
    std::unique_ptr<ZBSaveArray<bool>> rims;
    std::unique_ptr<ZBSaveArray<bool>> rimColor;
    std::unique_ptr<ZBSaveArray<bool>> smokeColor;
    std::unique_ptr<ZBSaveArray<bool>> windowColor;
    std::unique_ptr<ZBSaveArray<bool>> glowColor;
    std::unique_ptr<ZBSaveArray<bool>> textures;
    platform::EventToken resetToken_;
};

}  // namespace torvalo
