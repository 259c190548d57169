#include "ui/front/GarageScrollItems.h"

#include "data/ColorIds.h"
#include "data/EnumNames.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/front/FrontPictures.h"

namespace torvalo {

void GarageScrollItems::Start() { Wire(); }

void GarageScrollItems::Wire() {
    if (wired_ || !itemButton) return;
    wired_ = true;
    // The handler looks the tile up at each press and does nothing once it is gone.
    platform::Ref<GarageScrollItems> self(this);
    itemButton->onClick.Subscribe([self] {
        if (GarageScrollItems* t = self.Get()) t->ItemOnClick();
    });
}

void GarageScrollItems::SetUp(VehicleData::Data& record, std::function<void(VehicleIds::Ids)> onClick) {
    Wire();
    onItemClick = std::move(onClick);
    thisVehicleId = record.vehicleId;
    // Named after its car, so a script can pick a car by its id.
    if (itemButton) itemButton->sceneObject().name = "GarageScrollItems." + std::string(EnumName(record.vehicleId));
    // The car's own picture once it is drawn (DrawPicture); until then its silhouette in its paint.
    if (vehicleIcon) {
        vehicleIcon->sprite = FrontPictures::CarModel(record, false);
        if (!vehicleIcon->sprite.valid())
            vehicleIcon->sprite = FrontPictures::Car(record.renderSprite, ColorIds::GetColorFromPaint(record.CurrentPaint()));
    }
    const bool bought = record.IsPurchased();
    if (lockedObject) lockedObject->SetActive(!bought);
    if (callToActionObject) callToActionObject->SetActive(bought && !record.PlayerSelected());
    SetSelected(false);
}

bool GarageScrollItems::DrawPicture(VehicleData::Data& record) {
    if (!vehicleIcon || FrontPictures::CarModel(record, false).valid()) return false;
    vehicleIcon->sprite = FrontPictures::CarModel(record);
    return true;
}

void GarageScrollItems::ItemOnClick() {
    // The callback may rebuild every tile's look, so this tile's own marks come after it.
    if (onItemClick) onItemClick(thisVehicleId);
    SetSelected(true);
    if (VehicleData* catalogue = VehicleData::Instance)
        if (VehicleData::Data* record = catalogue->GetDataForId(thisVehicleId); record && record->IsPurchased())
            record->SetPlayerSelected(true);
    if (callToActionObject) callToActionObject->SetActive(false);
}

void GarageScrollItems::SetSelected(bool selected) {
    if (selectedObject) selectedObject->SetActive(selected);
}

}  // namespace torvalo
