/*
 * Turns button taps into ride height and wheel camber changes shown directly on the garage car.
 * Each tap moves one pending value, sends both to the car, updates the matching bar and reports a
 * pending change with its cost to the menu. Both values stay between 0 and 1, so they serve as bar
 * fill amounts unchanged.
 */
#include "garage/CustomisationTuningPanel.h"

#include <algorithm>

#include "garage/GarageController.h"
#include "garage/MenuCustomisation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

void CustomisationTuningPanel::OnStart() {
    // The member pointer and direction are captured by value because they must outlast OnStart; a
    // button that is not set is skipped.
    const auto wire = [this](platform::ui::Button* b, void (CustomisationTuningPanel::*step)(int), int direction) {
        if (b) b->onClick.Subscribe([this, step, direction] { (this->*step)(direction); });
    };
    wire(lowerRideHeightButton, &CustomisationTuningPanel::StepRideHeight, -1);
    wire(increaseRideHeightButton, &CustomisationTuningPanel::StepRideHeight, 1);
    wire(lowerWheelCamberButton, &CustomisationTuningPanel::StepWheelCamber, -1);
    wire(increaseWheelCamberButton, &CustomisationTuningPanel::StepWheelCamber, 1);
}

// Only the pending values and the bars go back to zero; the car is not touched until a step or a
// discard.
void CustomisationTuningPanel::OnShow(VehicleData::Data&) {
    pendingRideHeightChange = pendingWheelCamberChange = 0.0f;
    if (rideHeightFill) rideHeightFill->fillAmount = 0.0f;
    if (wheelCamberFill) wheelCamberFill->fillAmount = 0.0f;
}

void CustomisationTuningPanel::ApplyToCar() const {
    vehicle::VehicleManager* car = GarageController::Instance ? GarageController::Instance->GetVehicle() : nullptr;
    if (!car) return;
    car->SetRideHeight(pendingRideHeightChange);
    car->SetWheelCamber(pendingWheelCamberChange);
}

void CustomisationTuningPanel::StepRideHeight(int direction) {
    // The clamp stops at the ends: lowering from 0 leaves 0, though the menu is still told of a
    // change.
    pendingRideHeightChange = std::clamp(pendingRideHeightChange + kStep * float(direction), 0.0f, 1.0f);
    ApplyToCar();
    if (rideHeightFill) rideHeightFill->fillAmount = pendingRideHeightChange;
    if (MenuCustomisation::Instance) MenuCustomisation::Instance->SetChangesPending(kCost);
}

void CustomisationTuningPanel::StepWheelCamber(int direction) {
    pendingWheelCamberChange = std::clamp(pendingWheelCamberChange + kStep * float(direction), 0.0f, 1.0f);
    ApplyToCar();
    if (wheelCamberFill) wheelCamberFill->fillAmount = pendingWheelCamberChange;
    if (MenuCustomisation::Instance) MenuCustomisation::Instance->SetChangesPending(kCost);
}

void CustomisationTuningPanel::DiscardPendingChanges() {
    pendingRideHeightChange = pendingWheelCamberChange = 0.0f;
    if (rideHeightFill) rideHeightFill->fillAmount = 0.0f;
    if (wheelCamberFill) wheelCamberFill->fillAmount = 0.0f;
    // Comes after the reset because it sends the pending values, now both zero, to the car.
    ApplyToCar();
}

}  // namespace torvalo
