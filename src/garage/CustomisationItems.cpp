/*
 * Gives each swatch its look, its marks and its reaction to a tap. SetUp stores the choice an item
 * stands for, then calls Wire, which names the item and hooks up its button. UpdateIcons compares
 * that choice with the car's record for the tick and with its save data for the lock, and
 * remembers the record in cachedData. A tap first tells the panel, then hides the "new" badge and
 * flags the choice as seen in that record. The seen flags live in the record, not in the item, so
 * a later UpdateIcons keeps the badge off.
 */
#include "garage/CustomisationItems.h"

#include "data/EnumNames.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "garage/CustomisationPictures.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace torvalo {

using Custom = SaveData::ZBCarCustomisationData;

namespace {

// Marks are optional: an item built without one of them simply skips it.
void SetShown(platform::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
// A missing object counts as hidden, so the state queries below return false for it.
bool Shown(const platform::SceneObject* o) { return o && o->activeSelf(); }

void SetSwatch(platform::ui::Image* swatch, platform::Vec4 colour) {
    if (swatch) swatch->color = colour;
}

/// Sets a per-run seen flag, growing the list for an index past its end.
void MarkFlag(std::vector<bool>& flags, std::size_t index) {
    // Index 5 on a list of two grows it to six entries, with 2 to 4 left false and 5 then set.
    if (index >= flags.size()) flags.resize(index + 1, false);
    flags[index] = true;
}
// An index past the end reads as not seen, so the lists can start empty and need no sizing
// beforehand.
bool Flag(const std::vector<bool>& flags, std::size_t index) { return index < flags.size() && flags[index]; }

// Looked up anew on each call by the car's id, so ownership reflects the save data at that moment.
Custom& OwnerOf(VehicleData::Data& record) { return SaveData::GetDataForCar(record.vehicleId); }

}  // namespace

bool CarOwnsRim(VehicleData::Data& record, RimIds::Ids rim) {
    // The rims a car comes with are its own from the start.
    return rim == record.defaultRim || OwnerOf(record).HasRim(rim);
}

// ---- the common part ----

void CustomisationItem::Wire(std::function<void(CustomisationItem&)> onSelected) {
    onItemSelected = std::move(onSelected);
    // The name is built from Identity, so SetUp must store the item's choice before it calls Wire;
    // otherwise the item would be named after its default values.
    const std::string name = ItemName();
    if (itemButton) {
        // Clearing first keeps a second SetUp from stacking handlers, which would report one tap
        // twice.
        itemButton->onClick.Clear();
        // The handler holds a Ref instead of a bare this and asks it for the item at each tap, so
        // a click arriving after the item is gone does nothing.
        platform::Ref<CustomisationItem> self(this);
        itemButton->onClick.Subscribe([self] {
            if (CustomisationItem* item = self.Get()) item->ItemSelectedOnClick();
        });
        itemButton->sceneObject().name = name;
    }
    // The marks extend the button's name, for example "CustomisationRimsItem.Rim05.imgTick".
    if (imgTick) imgTick->name = name + ".imgTick";
    if (imgLocked) imgLocked->name = name + ".imgLocked";
    if (imgNew) imgNew->name = name + ".imgNew";
}

void CustomisationItem::ShowMarks(bool locked, bool tick, bool isNew) {
    SetShown(imgLocked, locked);
    SetShown(imgTick, tick);
    SetShown(imgNew, isNew);
}

void CustomisationItem::SetSelected(bool selected) { SetShown(selectedObject, selected); }
// The scene objects are the only store of the marks' state; there is no separate flag that could
// disagree with what is on screen.
bool CustomisationItem::IsSelected() const { return Shown(selectedObject); }
bool CustomisationItem::IsLocked() const { return Shown(imgLocked); }
bool CustomisationItem::HasTick() const { return Shown(imgTick); }
bool CustomisationItem::IsNew() const { return Shown(imgNew); }

void CustomisationItem::ItemSelectedOnClick() {
    // The panel is told first, so it handles the tap before the seen flag is written.
    if (onItemSelected) onItemSelected(*this);
    SetShown(imgNew, false);
    // Before the first UpdateIcons there is no record to write to, and the tap then only hides the
    // badge.
    if (cachedData) MarkSeen(*cachedData);
}

// ---- paint ----

void CustomisationPaintItem::SetUp(ColorIds::PaintID paint, ColorIds::MaterialPreset preset, int index,
                                   std::function<void(CustomisationItem&)> onSelected) {
    paintId = paint;
    materialId = preset;
    Index = index;
    // Identity returns Index for this class, so Index has to be set by now.
    Wire(std::move(onSelected));
    UpdatePaint();
}

void CustomisationPaintItem::UpdateIcons(VehicleData::Data& record) {
    // Ownership goes by the position in the panel, the tick needs paint and preset to match, and
    // the seen flag is kept per paint, so all presets of one paint share it.
    const bool owned = OwnerOf(record).HasPaintColor(Index);
    const bool saved = record.CurrentPaint() == paintId && record.MaterialType() == materialId;
    ShowMarks(!owned, saved, !owned && !Flag(record.selectedColors, std::size_t(paintId)));
    // Keeps the record for the next tap, which needs it to store the seen flag; the record must
    // therefore outlive the item's use of it.
    cachedData = &record;
}

void CustomisationPaintItem::UpdatePaint() { SetSwatch(swatchImage, ColorIds::GetColorFromPaint(paintId)); }

void CustomisationPaintItem::MarkSeen(VehicleData::Data& record) { MarkFlag(record.selectedColors, std::size_t(paintId)); }

// ---- rims ----

void CustomisationRimsItem::SetUp(RimIds::Ids rim, std::function<void(CustomisationItem&)> onSelected) {
    rimId = rim;
    Wire(std::move(onSelected));
    UpdatePaint();
}

std::string CustomisationRimsItem::Identity() const { return EnumText(rimId); }

void CustomisationRimsItem::UpdateIcons(VehicleData::Data& record) {
    // Goes through CarOwnsRim rather than HasRim alone, so the rim the car came with shows no lock
    // and no badge.
    const bool owned = CarOwnsRim(record, rimId);
    ShowMarks(!owned, record.CurrentRim() == rimId, !owned && !Flag(record.selectedRims, std::size_t(rimId)));
    cachedData = &record;
}

void CustomisationRimsItem::UpdatePaint() {
    // Without a RimData instance the check below is skipped and the picture is still requested.
    if (!swatchImage) return;
    // A rim without a record (logged by the rim list) keeps a blank icon.
    if (RimData::Instance && !RimData::Instance->GetDataForId(rimId)) return;
    swatchImage->sprite = CustomisationPictures::Rim(rimId);
}

void CustomisationRimsItem::MarkSeen(VehicleData::Data& record) { MarkFlag(record.selectedRims, std::size_t(rimId)); }

// ---- rim colour ----

void CustomisationRimColorItem::SetUp(ColorIds::PaintID paint, std::function<void(CustomisationItem&)> onSelected) {
    paintId = paint;
    Wire(std::move(onSelected));
    UpdatePaint();
}

std::string CustomisationRimColorItem::Identity() const { return EnumText(paintId); }

void CustomisationRimColorItem::UpdateIcons(VehicleData::Data& record) {
    const bool owned = OwnerOf(record).HasRimColor(paintId);
    ShowMarks(!owned, record.CurrentRimColor() == paintId,
              !owned && !Flag(record.selectedRimColors, std::size_t(paintId)));
    cachedData = &record;
}

// Rims have their own colour lookup, so the same PaintID need not look the same here as on a paint
// swatch.
void CustomisationRimColorItem::UpdatePaint() { SetSwatch(swatchImage, ColorIds::GetColorForRims(paintId)); }

void CustomisationRimColorItem::MarkSeen(VehicleData::Data& record) {
    MarkFlag(record.selectedRimColors, std::size_t(paintId));
}

// ---- window tint ----

namespace {
// Numbers the tints as the window panel orders its items: with three strengths, colour 2 at
// strength 1 gives 1 + 2 * 3 = 7. Each pair has its own slot as long as the strength stays below
// kWindowSlotsPerColor.
std::size_t WindowSeenSlot(ColorIds::WindowID colour, ColorIds::WindowTransparency strength) {
    return std::size_t(strength) + std::size_t(colour) * std::size_t(Custom::kWindowSlotsPerColor);
}
}  // namespace

void CustomisationWindowItem::SetUp(ColorIds::WindowID colour, ColorIds::WindowTransparency strength,
                                    std::function<void(CustomisationItem&)> onSelected) {
    windowID = colour;
    transparency = strength;
    Wire(std::move(onSelected));
    UpdatePaint();
}

std::string CustomisationWindowItem::Identity() const { return EnumText(windowID) + "." + EnumText(transparency); }

void CustomisationWindowItem::UpdateIcons(VehicleData::Data& record) {
    const bool owned = OwnerOf(record).HasWindowColor(windowID, transparency);
    // The badge is judged per colour and strength, unlike the tick, so tapping one strength leaves
    // the others marked new.
    ShowMarks(!owned, record.CurrentWindowColor() == windowID,
              !owned && !Flag(record.selectedWindowColor, WindowSeenSlot(windowID, transparency)));
    cachedData = &record;
}

void CustomisationWindowItem::UpdatePaint() {
    SetSwatch(swatchImage, ColorIds::GetColorFromWindow(windowID, transparency));
}

void CustomisationWindowItem::MarkSeen(VehicleData::Data& record) {
    MarkFlag(record.selectedWindowColor, WindowSeenSlot(windowID, transparency));
}

// ---- tyre smoke ----

void CustomisationSmokeItem::SetUp(ColorIds::SmokeID smoke, std::function<void(CustomisationItem&)> onSelected) {
    smokeID = smoke;
    Wire(std::move(onSelected));
    UpdatePaint();
}

std::string CustomisationSmokeItem::Identity() const { return EnumText(smokeID); }

void CustomisationSmokeItem::UpdateIcons(VehicleData::Data& record) {
    const bool owned = OwnerOf(record).HasSmokeColor(smokeID);
    ShowMarks(!owned, record.CurrentSmokeColor() == smokeID,
              !owned && !Flag(record.selectedSmokeColor, std::size_t(smokeID)));
    cachedData = &record;
}

void CustomisationSmokeItem::UpdatePaint() { SetSwatch(swatchImage, ColorIds::GetColorFromSmoke(smokeID, true)); }

void CustomisationSmokeItem::MarkSeen(VehicleData::Data& record) {
    MarkFlag(record.selectedSmokeColor, std::size_t(smokeID));
}

// ---- underglow ----

void CustomisationGlowItem::SetUp(ColorIds::UnderCarLightID glow, std::function<void(CustomisationItem&)> onSelected) {
    glowID = glow;
    Wire(std::move(onSelected));
    UpdatePaint();
}

std::string CustomisationGlowItem::Identity() const { return EnumText(glowID); }

void CustomisationGlowItem::UpdateIcons(VehicleData::Data& record) {
    const bool owned = OwnerOf(record).HasGlowColor(glowID);
    ShowMarks(!owned, record.CurrentGlow() == glowID, !owned && !Flag(record.selectedGlowColor, std::size_t(glowID)));
    cachedData = &record;
}

void CustomisationGlowItem::UpdatePaint() {
    // No glow has no colour of its own to show: the swatch turns mid grey and the halo gets an
    // all-zero colour, which is fully transparent.
    if (glowID == ColorIds::UnderCarLightID::None) {
        SetSwatch(swatchImage, platform::Vec4(0.5f, 0.5f, 0.5f, 1.0f));
        SetSwatch(swatchGlow, platform::Vec4(0.0f));
        return;
    }
    const platform::Vec4 colour = ColorIds::GetColorFromGlow(glowID);
    SetSwatch(swatchImage, colour);
    SetSwatch(swatchGlow, colour);
}

void CustomisationGlowItem::MarkSeen(VehicleData::Data& record) {
    MarkFlag(record.selectedGlowColor, std::size_t(glowID));
}

// ---- skins ----

void CustomisationSkinItem::SetUp(const VehicleData::SkinData& skin, int index,
                                  std::function<void(CustomisationItem&)> onSelected) {
    skinData = skin;
    Index = index;
    Wire(std::move(onSelected));
    if (swatchImage) {
        swatchImage->sprite = CustomisationPictures::Skin(skin.carTextures);
        // White leaves the picture's own colours unchanged, in place of any tint the swatch had.
        swatchImage->color = platform::Vec4(1.0f);
    }
    SetShown(imgTick, false);
}

void CustomisationSkinItem::UpdateIcons(VehicleData::Data& record) {
    const bool owned = OwnerOf(record).HasTexture(Index);
    // Does not use ShowMarks, which would also set the badge on each refresh. MarkSeen stores
    // nothing for skins, so the badge itself has to remember that it was tapped away.
    SetShown(imgLocked, !owned);
    SetShown(imgTick, record.CurrentSkinIndex() == Index);
    // Nothing new about a skin the car already has; otherwise the mark stays until a tap.
    if (owned) SetShown(imgNew, false);
    cachedData = &record;
}

}  // namespace torvalo
