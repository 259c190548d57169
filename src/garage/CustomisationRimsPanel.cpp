/*
 * Previews rims on the garage car and writes the choice to the record and the save data only when
 * it is applied. OnShow loads the saved rim as the pending one, and a tap replaces it and refits
 * the car at once. A discard resets the icons immediately, but leaves the car itself to a routine
 * run by the garage, since the car may not be there yet.
 */
#include "garage/CustomisationRimsPanel.h"

#include "data/EnumNames.h"
#include "garage/GarageController.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/ScrollRect.h"
#include "services/AudioController.h"
#include "ui/menus/UISound.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

namespace {

vehicle::VehicleManager* GarageCar() {
    return GarageController::Instance ? GarageController::Instance->GetVehicle() : nullptr;
}

/// Rims go back on a car that may still be on its way to the turntable: wait for it first.
platform::Routine IPutBackRims(CustomisationRimsPanel* panel, platform::Ref<GarageController> garage,
                               VehicleData::Data* record) {
    // The wait ends when the garage has a car or is itself gone, so the garage is tested again
    // afterwards. The panel and the record are plain pointers and must outlive the wait.
    co_await platform::NextFrame();
    while (garage && !garage->GetVehicle()) co_await platform::NextFrame();
    co_await platform::NextFrame();
    if (!garage) co_return;
    // The rim is read from the record after the wait, so the car gets whatever is saved at that
    // moment.
    if (vehicle::VehicleManager* car = garage->GetVehicle()) car->SetRims(record->CurrentRim(), record->vehicleId);
    panel->UpdateAllIcons(*record);
}

}  // namespace

// An item's position doubles as its rim id, so the RimIds values must run from 0 without gaps.
void CustomisationRimsPanel::OnStart() {
    CreateItems(int(EnumCount<RimIds::Ids>()));
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        Item<CustomisationRimsItem>(i).SetUp(RimIds::Ids(i), [this](CustomisationItem& item) { SelectRimOnClick(item); });
}

void CustomisationRimsPanel::OnShow(VehicleData::Data& record) {
    vehicleData = &record;
    const RimIds::Ids saved = record.CurrentRim();
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& item = Item<CustomisationRimsItem>(i);
        item.SetUp(RimIds::Ids(i), [this](CustomisationItem& tapped) { SelectRimOnClick(tapped); });
        item.SetSelected(item.rimId == saved);
        item.UpdateIcons(record);
    }
    // Each showing starts with the list scrolled back to its beginning.
    if (rimScroll) rimScroll->SetHorizontalNormalizedPosition(0.0f);
    pendingRimChange = saved;
}

void CustomisationRimsPanel::SelectRimOnClick(CustomisationItem& tapped) {
    pendingRimChange = static_cast<CustomisationRimsItem&>(tapped).rimId;
    for (std::size_t i = 0; i < itemsList.size(); ++i)
        itemsList[i]->SetSelected(Item<CustomisationRimsItem>(i).rimId == pendingRimChange);
    // New rims come in the car's saved rim colour.
    if (vehicle::VehicleManager* car = GarageCar(); car && vehicleData) car->SetRims(pendingRimChange, vehicleData->vehicleId);
    NotifyPending();
}

void CustomisationRimsPanel::ApplyPendingChanges() {
    if (!vehicleData) return;
    vehicleData->SetCurrentRim(pendingRimChange);
    SaveData::GetDataForCar(vehicleData->vehicleId).SetRim(pendingRimChange);
    UISound::Play(int(AudioController::UISounds::BuyCar));
    UpdateAllIcons(*vehicleData);
}

void CustomisationRimsPanel::DiscardPendingChanges() {
    if (!vehicleData) return;
    VehicleData::Data* record = DiscardRecord();
    OnShow(*record);
    // The routine runs on the garage, so none is started without a live one; the icons have been
    // reset by then.
    if (GarageController* garage = GarageController::Instance; garage && garage->isLive())
        garage->StartRoutine(IPutBackRims(this, platform::Ref<GarageController>(garage), record));
}

}  // namespace torvalo
