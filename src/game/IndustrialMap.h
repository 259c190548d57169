#pragma once
// The industrial map: wakes the world and points a first visit onwards.
#include "game/MapBase.h"
#include "platform/core/Routine.h"

namespace torvalo {

class IndustrialMap : public MapBase {
public:
    SceneIds::Maps MapID() const override { return SceneIds::Maps::Industrial; }
    void OnAwake() override;
    void OnStart() override;
    void RemoveScene(std::function<void()> onComplete) override;
};

}  // namespace torvalo
