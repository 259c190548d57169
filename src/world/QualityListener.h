#pragma once
// What every object that adapts to the quality rating shares: it joins the hub's onQualityChange
// when first enabled, applies the current rating at once, keeps listening while inactive, and
// leaves the hub when destroyed.
#include "data/DeviceRating.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace torvalo {

class QualityListener : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDestroy() override;

protected:
    /// A new rating (and the current one when first enabled).
    virtual void OnQualityChange(DeviceRating rating) = 0;

private:
    bool subscribed_ = false;
    platform::EventToken token_{};
};

}  // namespace torvalo
