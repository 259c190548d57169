#pragma once
// The swatches and icons of the customisation panels. Every item has the same marks (selection
// frame, lock, tick on the saved choice, "new" until owned or tapped this run) and tells its
// panel when it is tapped; the item classes differ in the choice they stand for.
#include <functional>
#include <string>

#include "data/ColorIds.h"
#include "data/RimIds.h"
#include "data/VehicleData.h"
#include "platform/core/Behaviour.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class CustomisationItem : public platform::Behaviour {
public:
    platform::ui::Button* itemButton = nullptr;
    platform::SceneObject* selectedObject = nullptr;  ///< the selection frame
    platform::SceneObject* imgLocked = nullptr;       ///< on while the item is not owned
    platform::SceneObject* imgTick = nullptr;         ///< on the car's saved choice
    platform::SceneObject* imgNew = nullptr;          ///< on while neither owned nor tapped this run
    platform::ui::Image* swatchImage = nullptr;
    /// Told when the item is tapped.
    std::function<void(CustomisationItem&)> onItemSelected;
    /// The record last used to refresh the item (none before).
    VehicleData::Data* cachedData = nullptr;

    /// Refreshes the lock, tick and new marks from the car's record.
    virtual void UpdateIcons(VehicleData::Data& record) = 0;
    /// Re-colours the swatch from the item's identity.
    virtual void UpdatePaint() = 0;
    /// The class name scripts see ("CustomisationPaintItem", ...).
    virtual const char* ItemClass() const = 0;
    /// The identity in the item's script name ("4", "Rim05", "Black.Heavy", ...).
    virtual std::string Identity() const = 0;

    /// The button's name: "<item class>.<identity>"; the marks add ".imgTick", ".imgLocked", ".imgNew".
    std::string ItemName() const { return std::string(ItemClass()) + "." + Identity(); }
    void SetSelected(bool selected);
    bool IsSelected() const;
    bool IsLocked() const;
    bool HasTick() const;
    bool IsNew() const;

protected:
    /// Replaces every listener of the button by this item's tap handler and names the item.
    void Wire(std::function<void(CustomisationItem&)> onSelected);
    /// Sets the three marks.
    void ShowMarks(bool locked, bool tick, bool isNew);
    /// Marks the item's choice seen in this run on cachedData.
    virtual void MarkSeen(VehicleData::Data& record) = 0;

private:
    void ItemSelectedOnClick();
};

class CustomisationPaintItem : public CustomisationItem {
public:
    ColorIds::PaintID paintId = ColorIds::PaintID::Red;
    ColorIds::MaterialPreset materialId = ColorIds::MaterialPreset::Solid;
    /// The swatch's position in the paint panel, which is also its ownership index.
    int Index = 0;

    void SetUp(ColorIds::PaintID paint, ColorIds::MaterialPreset preset, int index,
               std::function<void(CustomisationItem&)> onSelected);
    void UpdateIcons(VehicleData::Data& record) override;
    void UpdatePaint() override;
    const char* ItemClass() const override { return "CustomisationPaintItem"; }
    std::string Identity() const override { return std::to_string(Index); }

protected:
    void MarkSeen(VehicleData::Data& record) override;
};

class CustomisationRimsItem : public CustomisationItem {
public:
    RimIds::Ids rimId = RimIds::Ids::Rim01;

    void SetUp(RimIds::Ids rim, std::function<void(CustomisationItem&)> onSelected);
    void UpdateIcons(VehicleData::Data& record) override;
    /// The rim's picture.
    void UpdatePaint() override;
    const char* ItemClass() const override { return "CustomisationRimsItem"; }
    std::string Identity() const override;

protected:
    void MarkSeen(VehicleData::Data& record) override;
};

class CustomisationRimColorItem : public CustomisationItem {
public:
    ColorIds::PaintID paintId = ColorIds::PaintID::Silver;

    void SetUp(ColorIds::PaintID paint, std::function<void(CustomisationItem&)> onSelected);
    void UpdateIcons(VehicleData::Data& record) override;
    void UpdatePaint() override;
    const char* ItemClass() const override { return "CustomisationRimColorItem"; }
    std::string Identity() const override;

protected:
    void MarkSeen(VehicleData::Data& record) override;
};

class CustomisationWindowItem : public CustomisationItem {
public:
    ColorIds::WindowID windowID = ColorIds::WindowID::Clear;
    ColorIds::WindowTransparency transparency = ColorIds::WindowTransparency::Light;

    void SetUp(ColorIds::WindowID colour, ColorIds::WindowTransparency strength,
               std::function<void(CustomisationItem&)> onSelected);
    /// The tick compares the colour only: every strength of the saved colour shows it.
    void UpdateIcons(VehicleData::Data& record) override;
    void UpdatePaint() override;
    const char* ItemClass() const override { return "CustomisationWindowItem"; }
    std::string Identity() const override;

protected:
    void MarkSeen(VehicleData::Data& record) override;
};

class CustomisationSmokeItem : public CustomisationItem {
public:
    ColorIds::SmokeID smokeID = ColorIds::SmokeID::None;

    void SetUp(ColorIds::SmokeID smoke, std::function<void(CustomisationItem&)> onSelected);
    void UpdateIcons(VehicleData::Data& record) override;
    void UpdatePaint() override;
    const char* ItemClass() const override { return "CustomisationSmokeItem"; }
    std::string Identity() const override;

protected:
    void MarkSeen(VehicleData::Data& record) override;
};

class CustomisationGlowItem : public CustomisationItem {
public:
    ColorIds::UnderCarLightID glowID = ColorIds::UnderCarLightID::None;
    /// The halo around the swatch.
    platform::ui::Image* swatchGlow = nullptr;

    void SetUp(ColorIds::UnderCarLightID glow, std::function<void(CustomisationItem&)> onSelected);
    void UpdateIcons(VehicleData::Data& record) override;
    void UpdatePaint() override;
    const char* ItemClass() const override { return "CustomisationGlowItem"; }
    std::string Identity() const override;

protected:
    void MarkSeen(VehicleData::Data& record) override;
};

class CustomisationSkinItem : public CustomisationItem {
public:
    VehicleData::SkinData skinData;
    int Index = 0;

    /// Shows the skin's picture and hides the tick.
    void SetUp(const VehicleData::SkinData& skin, int index, std::function<void(CustomisationItem&)> onSelected);
    /// The new mark goes on an owned skin, and otherwise with a tap.
    void UpdateIcons(VehicleData::Data& record) override;
    void UpdatePaint() override {}
    const char* ItemClass() const override { return "CustomisationSkinItem"; }
    std::string Identity() const override { return std::to_string(Index); }

protected:
    void MarkSeen(VehicleData::Data&) override {}
};

/// Whether the car owns a rim: bought, or the rim it came with.
bool CarOwnsRim(VehicleData::Data& record, RimIds::Ids rim);

}  // namespace torvalo
