#pragma once
// The city: reflections by quality, traffic, night lights and the onboarding pointer.
#include <vector>

#include "game/MapBase.h"
#include "game/NightToggle.h"
#include "platform/core/Routine.h"
#include "data/DeviceRating.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class PlanarReflection;
}

namespace torvalo {

class CityMap : public MapBase {
public:
    /// The wet roads' mirror (set by the scene): on or off, far clip plane (m) and resolution
    /// multiplier by quality.
    platform::Ref<platform::PlanarReflection> puddleReflector;
    /// Lamps and lit signs that switch with day and night (joined to the cycle while the city runs).
    std::vector<platform::Ref<NightLight>> lightObjects;
    SceneIds::Maps MapID() const override { return SceneIds::Maps::City; }
    void OnAwake() override;
    void OnStart() override;
    void RemoveScene(std::function<void()> onComplete) override;
    void OnDestroy() override;
    /// Applies a quality rating to the reflections.
    void OnSettingsChange(DeviceRating rating);

private:
    platform::Routine WaitForCar();
    platform::Routine PointOnwards();
    void UnregisterLights();
    platform::EventToken qualityToken_{};
    std::vector<platform::EventToken> lightTokens_;
    bool subscribed_ = false;
};

}  // namespace torvalo
