/*
 * Runs four garage tabs on which a colour is tried on the car before it is kept. OnShow takes the
 * car's record and resets the pending choice to the record's current one. A tap moves the pending
 * choice and the selection frame, repaints through the material manager and calls NotifyPending,
 * but leaves the record's current colour alone. ApplyPendingChanges writes the pending choice to
 * both the record and the car's save data; DiscardPendingChanges goes back to the record's choice
 * and repaints from it. Both need an earlier OnShow, because without a record they change no
 * colour.
 */
#include "garage/CustomisationColourPanels.h"

#include "data/EnumNames.h"
#include "data/MaterialManager.h"
#include "garage/GarageController.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "services/AudioController.h"
#include "ui/menus/UISound.h"

namespace torvalo {

namespace {

constexpr float kSmokePreviewAlpha = 0.5f;

// May be null, so callers test the result; the pending choice still changes then, only the car is
// not repainted.
MaterialManager* Materials() { return MaterialManager::Instance; }

void PlayPaintSound() { UISound::Play(int(AudioController::UISounds::BuyPaint)); }

/// Selection frames on the items matching the pending choice.
template <class Item, class Same>
void SelectMatching(std::vector<CustomisationItem*>& items, Same same) {
    // Sets the frame on every item, not just the tapped one, so the old choice loses its frame in
    // the same pass. The cast is unchecked: the list must hold nothing but Item objects.
    for (CustomisationItem* item : items) item->SetSelected(same(static_cast<Item&>(*item)));
}

}  // namespace

// ---- rim colour ----

void CustomisationRimColorPanel::OnStart() {
    CreateItems(int(EnumCount<ColorIds::PaintID>()));
    // The list position is cast straight to the paint, so item 0 stands for the enum value 0, item
    // 1 for value 1 and so on.
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        Item<CustomisationRimColorItem>(i).SetUp(ColorIds::PaintID(i),
                                                 [this](CustomisationItem& item) { SelectPaintOnClick(item); });
}

void CustomisationRimColorPanel::OnShow(VehicleData::Data& record) {
    vehicleData = &record;
    // Drops any choice left pending from an earlier car or visit, so the frame starts on what the
    // record holds.
    PendingRimColor = record.CurrentRimColor();
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& item = Item<CustomisationRimColorItem>(i);
        item.UpdatePaint();
        item.SetSelected(item.paintId == PendingRimColor);
        item.UpdateIcons(record);
    }
}

void CustomisationRimColorPanel::SelectPaintOnClick(CustomisationItem& tapped) {
    PendingRimColor = static_cast<CustomisationRimColorItem&>(tapped).paintId;
    SelectMatching<CustomisationRimColorItem>(itemsList, [&](auto& i) { return i.paintId == PendingRimColor; });
    // Repaints the wheels only; the record keeps its old colour, which is what lets a discard find
    // it again.
    if (Materials()) Materials()->SetWheelColor(PendingRimColor);
    NotifyPending();
}

void CustomisationRimColorPanel::ApplyPendingChanges() {
    if (!vehicleData) return;
    vehicleData->SetCurrentRimColor(PendingRimColor);
    // The record and the save data are separate stores and both need the colour: items read the
    // tick from the record and ownership from the save data. That is also why the icons are
    // refreshed last.
    SaveData::GetDataForCar(vehicleData->vehicleId).SetRimColor(PendingRimColor);
    PlayPaintSound();
    UpdateAllIcons(*vehicleData);
}

void CustomisationRimColorPanel::DiscardPendingChanges() {
    if (!vehicleData) return;
    VehicleData::Data& record = *DiscardRecord();
    // OnShow has to come before the repaint, as it turns PendingRimColor back into the record's
    // colour, which SetWheelColor then uses.
    OnShow(record);
    if (Materials()) Materials()->SetWheelColor(PendingRimColor);
    UpdateAllIcons(record);
}

// ---- window tint ----

void CustomisationWindowPanel::OnStart() {
    const int strengths = SaveData::ZBCarCustomisationData::kWindowSlotsPerColor;
    CreateItems(int(EnumCount<ColorIds::WindowID>()) * strengths);
    // Items run through all strengths of one colour before the next colour. With three strengths,
    // item 7 gets colour 7 / 3 = 2 and strength 7 % 3 = 1.
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        Item<CustomisationWindowItem>(i).SetUp(ColorIds::WindowID(int(i) / strengths),
                                               ColorIds::WindowTransparency(int(i) % strengths),
                                               [this](CustomisationItem& item) { OnSelectWindowColor(item); });
}

void CustomisationWindowPanel::OnShow(VehicleData::Data& record) {
    cachedData = &record;
    // Both pointers must name the same record: the methods here test and write cachedData, while
    // vehicleData is the inherited one.
    vehicleData = &record;
    pendingWindowColor = record.CurrentWindowColor();
    pendingWindowTransparency = record.CurrentWindowTransparency();
    UpdateAllIcons(record);
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& item = Item<CustomisationWindowItem>(i);
        item.UpdatePaint();
        // Colour and strength must both match, so one swatch is framed, whereas the tick shows on
        // every strength of the current colour.
        item.SetSelected(item.windowID == pendingWindowColor && item.transparency == pendingWindowTransparency);
    }
}

void CustomisationWindowPanel::OnSelectWindowColor(CustomisationItem& tapped) {
    auto& item = static_cast<CustomisationWindowItem&>(tapped);
    // An item gets its record from UpdateIcons, so a tap before the first refresh is logged and
    // leaves the pending tint unchanged.
    if (!item.cachedData) {
        platform::Log::Error("Cached data is null");
        return;
    }
    pendingWindowColor = item.windowID;
    pendingWindowTransparency = item.transparency;
    SelectMatching<CustomisationWindowItem>(itemsList, [&](auto& i) {
        return i.windowID == pendingWindowColor && i.transparency == pendingWindowTransparency;
    });
    if (Materials()) Materials()->SetWindowColor(pendingWindowColor, pendingWindowTransparency);
    NotifyPending();
}

void CustomisationWindowPanel::ApplyPendingChanges() {
    if (!cachedData) return;
    cachedData->SetCurrentWindowColor(pendingWindowColor);
    cachedData->SetCurrentWindowTransparency(pendingWindowTransparency);
    // The save data takes colour and strength in one call, while the record takes them through two
    // setters; both values must be written to each store.
    SaveData::GetDataForCar(cachedData->vehicleId).SetWindowColor(pendingWindowColor, pendingWindowTransparency);
    PlayPaintSound();
    UpdateAllIcons(*cachedData);
}

void CustomisationWindowPanel::DiscardPendingChanges() {
    if (!cachedData) return;
    VehicleData::Data& record = *DiscardRecord();
    OnShow(record);
    if (Materials()) Materials()->SetWindowColor(pendingWindowColor, pendingWindowTransparency);
    UpdateAllIcons(record);
}

// ---- tyre smoke ----

void CustomisationSmokePanel::OnStart() {
    CreateItems(int(EnumCount<ColorIds::SmokeID>()));
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        Item<CustomisationSmokeItem>(i).SetUp(ColorIds::SmokeID(i),
                                              [this](CustomisationItem& item) { SelectPaintOnClick(item); });
}

void CustomisationSmokePanel::PlayPreview() const {
    GarageController* garage = GarageController::Instance;
    // Without a garage or its smoke particles there is no preview, but choosing and applying a
    // colour still work.
    if (!garage || !garage->psSmoke) return;
    platform::Vec4 colour = ColorIds::GetColorFromSmoke(pendingSmokeColor, false);
    // Replaces whatever alpha the colour lookup returned, so every preview puff is equally
    // see-through.
    colour.a = kSmokePreviewAlpha;
    // The colour is set before Play so that the new puff starts with it.
    garage->psSmoke->startColor = colour;
    garage->psSmoke->Play();
}

void CustomisationSmokePanel::OnShow(VehicleData::Data& record) {
    vehicleData = &record;
    pendingSmokeColor = record.CurrentSmokeColor();
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& item = Item<CustomisationSmokeItem>(i);
        item.UpdatePaint();
        item.SetSelected(item.smokeID == pendingSmokeColor);
        item.UpdateIcons(record);
    }
    // Showing the tab plays a puff at once, which is why DiscardPendingChanges cannot simply call
    // OnShow as the other panels do.
    PlayPreview();
}

void CustomisationSmokePanel::SelectPaintOnClick(CustomisationItem& tapped) {
    pendingSmokeColor = static_cast<CustomisationSmokeItem&>(tapped).smokeID;
    SelectMatching<CustomisationSmokeItem>(itemsList, [&](auto& i) { return i.smokeID == pendingSmokeColor; });
    if (Materials()) Materials()->SetSmokeColor(pendingSmokeColor);
    PlayPreview();
    NotifyPending();
}

void CustomisationSmokePanel::ApplyPendingChanges() {
    if (!vehicleData) return;
    vehicleData->SetCurrentSmokeColor(pendingSmokeColor);
    SaveData::GetDataForCar(vehicleData->vehicleId).SetSmokeColor(pendingSmokeColor);
    PlayPaintSound();
    UpdateAllIcons(*vehicleData);
}

void CustomisationSmokePanel::DiscardPendingChanges() {
    if (GarageController* garage = GarageController::Instance; garage && garage->psSmoke) garage->psSmoke->Stop();
    if (!vehicleData) return;
    VehicleData::Data& record = *DiscardRecord();
    // The saved colour back on the car, without starting the preview again.
    vehicleData = &record;
    // Repeats by hand the parts of OnShow that a discard needs: the pending colour first, then the
    // frames and the material that depend on it.
    pendingSmokeColor = record.CurrentSmokeColor();
    SelectMatching<CustomisationSmokeItem>(itemsList, [&](auto& i) { return i.smokeID == pendingSmokeColor; });
    if (Materials()) Materials()->SetSmokeColor(pendingSmokeColor);
    UpdateAllIcons(record);
}

// ---- underglow ----

void CustomisationGlowPanel::OnStart() {
    // No CreateItems here: the list must already be filled when OnStart runs, and an empty list
    // simply leaves the tab without swatches.
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        Item<CustomisationGlowItem>(i).SetUp(ColorIds::UnderCarLightID(i),
                                             [this](CustomisationItem& item) { SelectPaintOnClick(item); });
}

void CustomisationGlowPanel::OnShow(VehicleData::Data& record) {
    vehicleData = &record;
    pendingGlowColor = record.CurrentGlow();
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& item = Item<CustomisationGlowItem>(i);
        item.UpdatePaint();
        item.SetSelected(item.glowID == pendingGlowColor);
        item.UpdateIcons(record);
    }
}

void CustomisationGlowPanel::SelectPaintOnClick(CustomisationItem& tapped) {
    pendingGlowColor = static_cast<CustomisationGlowItem&>(tapped).glowID;
    SelectMatching<CustomisationGlowItem>(itemsList, [&](auto& i) { return i.glowID == pendingGlowColor; });
    // The pending glow reaches the material at once, but the record waits for ApplyPendingChanges.
    if (Materials()) Materials()->SetGlowColor(pendingGlowColor);
    NotifyPending();
}

void CustomisationGlowPanel::ApplyPendingChanges() {
    // Null until the first OnShow; there is then no car whose save data could be looked up.
    if (!vehicleData) return;
    vehicleData->SetCurrentGlow(pendingGlowColor);
    SaveData::GetDataForCar(vehicleData->vehicleId).SetGlowColor(pendingGlowColor);
    PlayPaintSound();
    UpdateAllIcons(*vehicleData);
}

void CustomisationGlowPanel::DiscardPendingChanges() {
    if (!vehicleData) return;
    VehicleData::Data& record = *DiscardRecord();
    OnShow(record);
    // Uses the glow that OnShow has just read back from the record, not the one that was being
    // tried.
    if (Materials()) Materials()->SetGlowColor(pendingGlowColor);
    UpdateAllIcons(record);
}

}  // namespace torvalo
