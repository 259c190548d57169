#pragma once
// Ride height and wheel camber in fifteen steps each, previewed on the turntable car. Nothing of
// it is saved, so the customisation menu offers no tab for it.
#include "garage/CustomisationPanel.h"

namespace platform::ui {
class Button;
class Image;
}  // namespace platform::ui

namespace torvalo {

class CustomisationTuningPanel : public ICustomisationPanel {
public:
    /// One step of either value.
    static constexpr float kStep = 0.06666667f;
    static constexpr int kCost = 500;

    platform::ui::Button* lowerRideHeightButton = nullptr;
    platform::ui::Button* increaseRideHeightButton = nullptr;
    platform::ui::Button* lowerWheelCamberButton = nullptr;
    platform::ui::Button* increaseWheelCamberButton = nullptr;
    platform::ui::Image* rideHeightFill = nullptr;
    platform::ui::Image* wheelCamberFill = nullptr;
    /// 0 to 1.
    float pendingRideHeightChange = 0.0f;
    float pendingWheelCamberChange = 0.0f;

    int CostToApply() const override { return kCost; }
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    /// Nothing is saved.
    void ApplyPendingChanges() override {}
    void DiscardPendingChanges() override;

    /// Moves the ride height (or camber) one step down or up.
    void StepRideHeight(int direction);
    void StepWheelCamber(int direction);

private:
    void ApplyToCar() const;
};

}  // namespace torvalo
