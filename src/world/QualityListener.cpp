/*
 * Subscribes once, on the first enable, and hands ratings to the subclass's OnQualityChange.
 */
#include "world/QualityListener.h"

#include "data/TempData.h"
#include "game/GlobalCallbacks.h"

namespace torvalo {

void QualityListener::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    token_ = GlobalCallbacks::Instance()->onQualityChange.Subscribe([this](DeviceRating rating) { OnQualityChange(rating); });
    OnQualityChange(TempData::DeviceRating());
}

void QualityListener::OnDestroy() {
    // The callback captures this, so it must leave the hub before the object goes.
    if (subscribed_) GlobalCallbacks::Instance()->onQualityChange.Unsubscribe(token_);
    subscribed_ = false;
}

}  // namespace torvalo
