/*
 * Offers a car's skins as swatches, previews a tapped one through the material manager and stores
 * its index on applying. The number of swatches is fixed at start, and OnShow hides those the
 * current car has no skin for. The swatch position, the index into carTextures and the saved value
 * are all the same number.
 */
#include "garage/CustomisationSkinPanel.h"

#include "data/MaterialManager.h"
#include "platform/core/SceneObject.h"
#include "services/AudioController.h"
#include "ui/menus/UISound.h"

namespace torvalo {

void CustomisationSkinPanel::OnStart() { CreateItems(SaveData::ZBCarCustomisationData::kSkinSlots); }

// An index outside the car's list is ignored and the present texture stays.
void CustomisationSkinPanel::ShowSkin(VehicleData::Data& record, int skin) const {
    if (skin < 0 || std::size_t(skin) >= record.carTextures.size() || !MaterialManager::Instance) return;
    MaterialManager::Instance->SetTexture(record.carTextures[std::size_t(skin)].carTextures);
}

void CustomisationSkinPanel::OnShow(VehicleData::Data& record) {
    if (record.carTextures.empty()) return;
    vehicleData = &record;
    const int saved = record.CurrentSkinIndex();
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        auto& item = Item<CustomisationSkinItem>(i);
        const bool offered = i < record.carTextures.size();
        item.sceneObject().SetActive(offered);
        // Skipping here also keeps carTextures[i] below from reading past the end.
        if (!offered) continue;
        item.SetUp(record.carTextures[i], int(i), [this](CustomisationItem& tapped) { SelectedSkin(tapped); });
        item.SetSelected(int(i) == saved);
        item.UpdateIcons(record);
    }
    pendingSkin = saved;
}

void CustomisationSkinPanel::SelectedSkin(CustomisationItem& tapped) {
    pendingSkin = static_cast<CustomisationSkinItem&>(tapped).Index;
    for (std::size_t i = 0; i < itemsList.size(); ++i) itemsList[i]->SetSelected(int(i) == pendingSkin);
    if (vehicleData) ShowSkin(*vehicleData, pendingSkin);
    NotifyPending();
}

void CustomisationSkinPanel::ApplyPendingChanges() {
    if (!vehicleData) return;
    vehicleData->SetCurrentSkinIndex(pendingSkin);
    SaveData::GetDataForCar(vehicleData->vehicleId).SetTexture(pendingSkin);
    UISound::Play(int(AudioController::UISounds::BuyPaint));
    UpdateAllIcons(*vehicleData);
}

void CustomisationSkinPanel::DiscardPendingChanges() {
    if (!vehicleData) return;
    VehicleData::Data& record = *DiscardRecord();
    OnShow(record);
    // For a car without skins OnShow returns before loading a saved index, so pendingSkin does not
    // describe this record and must not be shown.
    if (record.carTextures.empty()) return;
    ShowSkin(record, pendingSkin);
    UpdateAllIcons(record);
}

}  // namespace torvalo
