#pragma once
// A world-space distance marker: turns to face its target (the player's car unless given one),
// scales with the distance and reads the distance out in metres.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
namespace ui {
class WorldLabel;
}
}  // namespace platform

namespace torvalo {

class IndicatorUpdater : public platform::Behaviour {
public:
    /// The object whose transform the marker faces; the player's car when unset.
    platform::Ref<platform::SceneObject> lookatTarget;
    /// The read-out, "{0:N0}m".
    std::string txtDistance;
    /// Uniform scale by distance (m): (distance, scale) keys in rising distance, linear between,
    /// held beyond the ends. Empty keeps the scale.
    std::vector<std::pair<float, float>> scaleSize;
    bool canChangeSize = true;
    /// What draws the read-out in the world (optional).
    platform::ui::WorldLabel* label = nullptr;

    /// The curve's value at distance d (m); 1 without keys.
    float EvaluateScale(float d) const;
    void Update() override;

private:
    double shownMetres_ = -1.0;
};

}  // namespace torvalo
