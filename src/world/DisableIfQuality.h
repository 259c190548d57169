#pragma once
// Shows its object only from a quality rating up (costly decoration, extra props).
#include "world/QualityListener.h"

namespace torvalo {

class DisableIfQuality : public QualityListener {
public:
    /// The lowest rating the object shows at.
    DeviceRating minRating = DeviceRating::VeryLow;

protected:
    void OnQualityChange(DeviceRating rating) override;
};

}  // namespace torvalo
