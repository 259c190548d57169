#pragma once
// Marks the parent object of one partition cell: everything the cell switches lies under it.
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace platform {
class SceneObject;
}

namespace torvalo {

class MapSceneCell : public platform::Component {
public:
    /// The cell's grid code, counted from the map's lowest corner.
    glm::ivec2 spaceCode{0};
    /// Centre of the cell (m).
    platform::Vec3 worldSpace{0.0f};
    /// Children holding the switchable sets (null when the cell has none).
    platform::SceneObject* decorations = nullptr;
    platform::SceneObject* highImpactDecorations = nullptr;
    platform::SceneObject* trees = nullptr;
    platform::SceneObject* coins = nullptr;
    platform::SceneObject* gems = nullptr;
    platform::SceneObject* events = nullptr;
    /// The cell's lit lamp heads in one renderer, off until the night switches it on.
    platform::SceneObject* lampGlow = nullptr;
    /// The cell's roof details in one renderer (inactive as built; shown from the highest quality).
    platform::SceneObject* roofDetails = nullptr;
    /// Parent of the cell's breakables, each an object of its own (null when none).
    platform::SceneObject* breakables = nullptr;
    /// The cell's lit windows in one renderer whose material fades in with the night.
    platform::SceneObject* windows = nullptr;
};

}  // namespace torvalo
