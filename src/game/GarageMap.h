#pragma once
// The garage: shows the garage controller and relays its camera switch.
#include "game/MapBase.h"
#include "platform/core/Routine.h"
#include "platform/core/Event.h"

namespace torvalo {

class GarageMap : public MapBase {
public:

    SceneIds::Maps MapID() const override { return SceneIds::Maps::Garage; }
    void OnAwake() override;
    void OnStart() override;
    void RemoveScene(std::function<void()> onComplete) override;
    void OnDestroy() override;

private:
    platform::EventToken camToken_{};
    bool subscribed_ = false;
};

}  // namespace torvalo
