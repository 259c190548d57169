#pragma once
// The contract of every customisation panel: its price, its one-time set-up, a refresh from a
// car's saved look, and making the previewed choice permanent or putting the saved look back.
#include "data/VehicleData.h"

namespace torvalo {

class ICustomisationPanel {
public:
    virtual ~ICustomisationPanel() = default;
    /// The price of this panel's items (coins).
    virtual int CostToApply() const = 0;
    /// Builds the panel's items; called once by the menu's set-up.
    virtual void OnStart() = 0;
    /// Refreshes the items from the car's saved look; the pending choice becomes the saved one.
    virtual void OnShow(VehicleData::Data& vehicleData) = 0;
    /// Saves the pending choice on the car and marks it owned.
    virtual void ApplyPendingChanges() = 0;
    /// Puts the saved look back on the car and forgets the pending choice.
    virtual void DiscardPendingChanges() = 0;
};

}  // namespace torvalo
