#pragma once
// The base of every map behaviour: registers itself with the callback hub when it is created and
// answers the hub's wake-up, start and removal calls.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "game/SceneIds.h"
#include "platform/core/Behaviour.h"

namespace platform {
class Material;
}

namespace torvalo {

class MapBase : public platform::Behaviour {
public:
    /// The shader float the day-night cycle drives on every day-night material.
    static constexpr std::string_view dayTimeProperty = "_Day_Night";

    /// Materials that follow the day-night cycle (set by the map's scene).
    std::vector<std::shared_ptr<platform::Material>> dayNightMaterials;

    /// Which map this is (the base answers NotSet).
    virtual SceneIds::Maps MapID() const { return SceneIds::Maps::NotSet; }
    virtual void OnAwake() {}
    virtual void OnStart() {}
    /// Leaves the world before the map's scene unloads; onComplete may be empty.
    virtual void RemoveScene(std::function<void()> onComplete) { (void)onComplete; }
    /// Sets "_Day_Night" of every day-night material (0 day .. 1 night, as the sky reads it).
    void UpdateMaterials(float value);

    /// Joins the hub's list of active maps (a map that overrides Awake calls this first).
    void Awake() override;

    /// The hub has woken and started this map (its subscriptions are in place).
    bool HasStarted() const { return started_; }

    /// Seconds after a first visit starts before the onward pointer shows.
    static constexpr double kPointerDelay = 30.0;

protected:
    friend class GlobalCallbacks;
    bool started_ = false;

    /// Waits kPointerDelay of game time, then shows the onward pointer to that map.
    platform::Routine PointTo(SceneIds::Maps map);
};

}  // namespace torvalo
