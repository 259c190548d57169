#pragma once
// The skins tab of a skin-only car: one swatch per skin the car offers.
#include "garage/CustomisationPanel.h"

namespace torvalo {

class CustomisationSkinPanel : public CustomisationPanel {
public:
    int pendingSkin = 0;

    int CostUnits() const override { return 4; }
    void OnStart() override;
    /// Nothing for a car without skins; a swatch beyond the car's skins stays hidden.
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    void DiscardPendingChanges() override;
    void SelectedSkin(CustomisationItem& item);

private:
    void ShowSkin(VehicleData::Data& record, int skin) const;
};

}  // namespace torvalo
