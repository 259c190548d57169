#pragma once
// The offroad map: wakes the world, points a first visit onwards and fetches the car.
#include "game/MapBase.h"
#include "platform/core/Routine.h"

namespace torvalo {

class OffroadMap : public MapBase {
public:
    SceneIds::Maps MapID() const override { return SceneIds::Maps::Offroad; }
    void OnAwake() override;
    void OnStart() override;
    void RemoveScene(std::function<void()> onComplete) override;
};

}  // namespace torvalo
