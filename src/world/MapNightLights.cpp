/*
 * Subscribes each added light through a Ref checked at every switch, and keeps the tokens so
 * OnDestroy can undo the subscriptions.
 */
#include "world/MapNightLights.h"

namespace torvalo {

void MapNightLights::Add(NightLight& light) {
    platform::Ref<NightLight> ref(&light);
    tokens_.push_back(NightToggle::Assign([ref](bool isDay) {
        if (NightLight* l = ref.Get()) l->OnDayNightSwitch(isDay);
    }));
}

void MapNightLights::OnDestroy() {
    for (platform::EventToken& token : tokens_) NightToggle::DeAssign(token);
    tokens_.clear();
}

}  // namespace torvalo
