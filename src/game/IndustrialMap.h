#pragma once
// The industrial map: wakes the world and points a first visit onwards.
#include "game/MapBase.h"
#include "platform/core/Routine.h"

namespace torvalo {

class IndustrialMap : public MapBase {
public:
    /// Seconds after a first visit starts before the onward pointer shows.
    static constexpr double kPointerDelay = 30.0;
    SceneIds::Maps MapID() const override { return SceneIds::Maps::Industrial; }
    void OnAwake() override;
    void OnStart() override;
    void RemoveScene(std::function<void()> onComplete) override;

private:
    platform::Routine PointTo(SceneIds::Maps map);
};

}  // namespace torvalo
