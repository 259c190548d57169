#pragma once
// One car's tile in the garage strip: its picture, a highlight while shown, a lock while not
// bought and a call-to-action mark on a bought car the player has never picked.
#include <functional>

#include "data/VehicleData.h"
#include "data/VehicleIds.h"
#include "platform/core/Behaviour.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class GarageScrollItems : public platform::Behaviour {
public:
    /// What the tile shows (highlight, button and marks), inside the tile's own place in the
    /// strip: switching it off hides the tile while its place is kept.
    platform::ui::RectTransform* card = nullptr;
    platform::ui::Button* itemButton = nullptr;
    platform::SceneObject* selectedObject = nullptr;      ///< the highlight
    platform::SceneObject* lockedObject = nullptr;        ///< on while the car is not bought
    platform::SceneObject* callToActionObject = nullptr;  ///< on a bought car never picked
    platform::ui::Image* vehicleIcon = nullptr;
    VehicleIds::Ids thisVehicleId = VehicleIds::Ids::DadgeChallenger;
    std::function<void(VehicleIds::Ids)> onItemClick;

    /// Shows this record's car; onClick is told the car's id when the tile is tapped.
    void SetUp(VehicleData::Data& record, std::function<void(VehicleIds::Ids)> onClick);
    /// Selects the tile's car through the callback, highlights it and marks a bought car picked.
    void ItemOnClick();
    void SetSelected(bool selected);
    /// Draws the car's own picture when it is not made yet; true when it drew one.
    bool DrawPicture(VehicleData::Data& record);

    void Start() override;

private:
    void Wire();
    bool wired_ = false;
};

}  // namespace torvalo
