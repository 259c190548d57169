/*
 * Lets a tap preview, buy or drop a paint finish from a fixed set of swatches. OnStart makes
 * swatches and headers in the order of the slot table, and OnShow pairs each position with a
 * colour from the given record. A tap changes only the pending choice and the previewed material;
 * the record and the save data change in ApplyPendingChanges. Applying and discarding return early
 * until OnShow has set a record.
 */
#include "garage/CustomisationPaintPanel.h"

#include "data/MaterialManager.h"
#include "data/TempData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "ui/menus/UISound.h"
#include "services/AudioController.h"

namespace torvalo {

using Preset = ColorIds::MaterialPreset;

namespace {

/// Which list and finish each swatch position takes its colour from (position 0: the car's own paint).
struct Slot {
    const std::vector<ColorIds::PaintID> VehicleData::Data::*list;
    std::size_t entry;
    Preset preset;
};

// The order must match the one in which OnStart makes the swatches: position i takes row i, and
// the headers count on groups of three after row 0. Position 5, for example, is the second solid
// colour.
constexpr Slot kSlots[CustomisationPaintPanel::kItemCount] = {
    {nullptr, 0, Preset::Solid},
    {&VehicleData::Data::mattePaint, 0, Preset::Matalic},        {&VehicleData::Data::mattePaint, 1, Preset::Matalic},
    {&VehicleData::Data::mattePaint, 2, Preset::Matalic},        {&VehicleData::Data::solidPaint, 0, Preset::Solid},
    {&VehicleData::Data::solidPaint, 1, Preset::Solid},          {&VehicleData::Data::solidPaint, 2, Preset::Solid},
    {&VehicleData::Data::matallicPaint, 0, Preset::Gradient},    {&VehicleData::Data::matallicPaint, 1, Preset::Gradient},
    {&VehicleData::Data::matallicPaint, 2, Preset::Gradient},    {&VehicleData::Data::foilPaint, 0, Preset::CarbonFiber},
    {&VehicleData::Data::foilPaint, 1, Preset::CarbonFiber},     {&VehicleData::Data::foilPaint, 2, Preset::CarbonFiber},
};

bool SameFinish(const CustomisationPaintItem& item, ColorIds::PaintID paint, Preset preset) {
    return item.paintId == paint && item.materialId == preset;
}

}  // namespace

void CustomisationPaintPanel::OnStart() {
    if (!itemTemplate || !makeItem) return;
    platform::Transform* parent = itemTemplate->transform().parent();
    if (!parent) return;
    // One swatch, then each header followed by its three swatches.
    auto one = [&] {
        // Names follow the count so far, from item0 upwards. When the factory returns null nothing
        // is added, so the loops over the list need no null checks.
        if (CustomisationItem* item = makeItem(*parent, "item" + std::to_string(itemsList.size())))
            itemsList.push_back(item);
    };
    one();
    for (const char* label : kHeaders) {
        if (paintCategory)
            if (platform::SceneObject* header = paintCategory(*parent, std::string("header") + label, label))
                headers.push_back(header);
        for (int i = 0; i < 3; ++i) one();
    }
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        Item<CustomisationPaintItem>(i).SetUp(ColorIds::PaintID::Red, Preset::Solid, int(i),
                                              [this](CustomisationItem& item) { SelectPaintOnClick(item); });
    itemTemplate->SetActive(false);
}

void CustomisationPaintPanel::OnShow(VehicleData::Data& record) {
    vehicleData = &record;
    TempData::garageData = &record;
    const ColorIds::PaintID saved = record.CurrentPaint();
    const Preset savedPreset = record.MaterialType();
    for (std::size_t i = 0; i < itemsList.size() && i < std::size(kSlots); ++i) {
        auto& item = Item<CustomisationPaintItem>(i);
        const Slot& slot = kSlots[i];
        // A car offering fewer than three colours of a kind shows fewer swatches of it.
        const std::vector<ColorIds::PaintID>* list = slot.list ? &(record.*slot.list) : nullptr;
        // Position 0 has no list and is offered for every car. With two matte colours, position 3
        // asks for entry 2, the test 2 < 2 fails and the swatch is hidden.
        const bool offered = !list || slot.entry < list->size();
        item.sceneObject().SetActive(offered);
        // The fallback red keeps a hidden swatch from reading past the end of its list.
        const ColorIds::PaintID paint = !list ? record.defaultPaint : offered ? (*list)[slot.entry] : ColorIds::PaintID::Red;
        item.SetUp(paint, slot.preset, int(i), [this](CustomisationItem& tapped) { SelectPaintOnClick(tapped); });
        item.UpdatePaint();
        item.SetSelected(SameFinish(item, saved, savedPreset));
        item.UpdateIcons(record);
    }
    // A header shows while some swatch of its group does.
    for (std::size_t h = 0; h < headers.size(); ++h) {
        bool any = false;
        // Swatch 0 belongs to no header, so header h covers swatches 1 + 3h to 3 + 3h; h = 2
        // checks 7, 8 and 9.
        for (std::size_t i = 1 + h * 3; i < 4 + h * 3 && i < itemsList.size(); ++i)
            any |= itemsList[i]->sceneObject().activeSelf();
        headers[h]->SetActive(any);
    }
    pendingPaintColour = saved;
    pendingMaterial = savedPreset;
}

void CustomisationPaintPanel::SelectPaintOnClick(CustomisationItem& tapped) {
    auto& item = static_cast<CustomisationPaintItem&>(tapped);
    pendingPaintColour = item.paintId;
    pendingMaterial = item.materialId;
    pendingIndex = item.Index;
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& other = Item<CustomisationPaintItem>(i);
        // Marks go by finish rather than position, so two swatches with the same paint and preset
        // are both selected.
        other.SetSelected(SameFinish(other, pendingPaintColour, pendingMaterial));
    }
    if (MaterialManager::Instance) MaterialManager::Instance->SetPaintColor(pendingPaintColour, pendingMaterial);
    NotifyPending();
}

void CustomisationPaintPanel::ApplyPendingChanges() {
    if (!vehicleData) return;
    vehicleData->SetCurrentPaint(pendingPaintColour);
    vehicleData->SetMaterialType(pendingMaterial);
    SaveData::GetDataForCar(vehicleData->vehicleId).SetPaintColor(pendingIndex);
    UISound::Play(int(AudioController::UISounds::BuyPaint));
    UpdateAllIcons(*vehicleData);
}

void CustomisationPaintPanel::DiscardPendingChanges() {
    if (!vehicleData) return;
    // Not null here: without a menu car the result is vehicleData, which was checked above.
    VehicleData::Data& record = *DiscardRecord();
    // This has to run before the material call below, because it loads the saved finish into the
    // pending values sent there.
    OnShow(record);
    if (MaterialManager::Instance) MaterialManager::Instance->SetPaintColor(pendingPaintColour, pendingMaterial);
    UpdateAllIcons(record);
}

}  // namespace torvalo
