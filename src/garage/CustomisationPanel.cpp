/*
 * Holds the steps the item-based panels share: making items, pricing a choice, refreshing marks
 * and reporting a preview to the menu. A null from the item factory is skipped, so itemsList holds
 * only real items.
 */
#include "garage/CustomisationPanel.h"

#include "data/ZBRemoteConfigData.h"
#include "garage/MenuCustomisation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace torvalo {

// The price is the same for whichever item is chosen: 4 units at a multiplier of 100 cost 400.
int CustomisationPanel::CostToApply() const { return CostUnits() * ZBRemoteConfigData::MoneyMultipler(); }

void CustomisationPanel::UpdateAllIcons(VehicleData::Data& record) {
    for (CustomisationItem* item : itemsList) item->UpdateIcons(record);
}

void CustomisationPanel::CreateItems(int count) {
    if (!itemTemplate || !makeItem) return;
    platform::Transform* parent = itemTemplate->transform().parent();
    if (!parent) return;
    for (int i = 0; i < count; ++i)
        if (CustomisationItem* item = makeItem(*parent, "item" + std::to_string(itemsList.size())))
            itemsList.push_back(item);
    // Hidden last, and only when a parent and a factory were there to make items.
    itemTemplate->SetActive(false);
}

VehicleData::Data* CustomisationPanel::DiscardRecord() const {
    if (MenuCustomisation* menu = MenuCustomisation::Instance; menu && menu->currentVehicle) return menu->currentVehicle;
    return vehicleData;
}

void CustomisationPanel::NotifyPending() const {
    if (MenuCustomisation* menu = MenuCustomisation::Instance) menu->SetChangesPending(CostToApply());
}

}  // namespace torvalo
