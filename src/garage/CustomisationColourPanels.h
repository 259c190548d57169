#pragma once
// The tabs that offer one swatch per colour: rim colour, window tint (each colour at three
// strengths), tyre smoke (with a puff of the colour behind the car) and underglow.
#include "garage/CustomisationPanel.h"

namespace torvalo {

class CustomisationRimColorPanel : public CustomisationPanel {
public:
    ColorIds::PaintID PendingRimColor = ColorIds::PaintID::Silver;

    int CostUnits() const override { return 3; }
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    void DiscardPendingChanges() override;
    void SelectPaintOnClick(CustomisationItem& item);
};

class CustomisationWindowPanel : public CustomisationPanel {
public:
    ColorIds::WindowID pendingWindowColor = ColorIds::WindowID::Clear;
    ColorIds::WindowTransparency pendingWindowTransparency = ColorIds::WindowTransparency::Light;
    /// The record last shown (this panel keeps it here rather than in vehicleData).
    VehicleData::Data* cachedData = nullptr;

    int CostUnits() const override { return 5; }
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    void DiscardPendingChanges() override;
    void OnSelectWindowColor(CustomisationItem& item);
};

class CustomisationSmokePanel : public CustomisationPanel {
public:
    ColorIds::SmokeID pendingSmokeColor = ColorIds::SmokeID::None;

    int CostUnits() const override { return 5; }
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    /// Stops the smoke preview, also when the panel was never shown.
    void DiscardPendingChanges() override;
    void SelectPaintOnClick(CustomisationItem& item);

private:
    void PlayPreview() const;
};

class CustomisationGlowPanel : public CustomisationPanel {
public:
    ColorIds::UnderCarLightID pendingGlowColor = ColorIds::UnderCarLightID::None;

    int CostUnits() const override { return 5; }
    /// The items are placed in the scene: each gets its list position as its glow.
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    void DiscardPendingChanges() override;
    void SelectPaintOnClick(CustomisationItem& item);
};

}  // namespace torvalo
