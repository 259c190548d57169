#pragma once
// The rims tab: one icon per rim model; a tap puts that rim on the turntable car. Rims are
// rebuilt on the car, so a discard waits for the car before putting the saved rims back.
#include "garage/CustomisationPanel.h"

namespace platform::ui {
class ScrollRect;
}

namespace torvalo {

class CustomisationRimsPanel : public CustomisationPanel {
public:
    RimIds::Ids pendingRimChange = RimIds::Ids::Rim01;
    platform::ui::ScrollRect* rimScroll = nullptr;

    int CostUnits() const override { return 3; }
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    void DiscardPendingChanges() override;
    void SelectRimOnClick(CustomisationItem& item);
};

}  // namespace torvalo
