#pragma once
// A cell's breakables: each is an object of its own (named by its id) carrying the record it was
// built from, but while they stand they are drawn together in one merged mesh on the cell's
// "Breakables" object, so a whole city of bins and hydrants costs a draw call per cell. One that
// is knocked loose leaves the merged mesh and shows its own renderer.
#include <vector>

#include "content/MapData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace torvalo {

class MapSceneBreakable : public platform::Component {
public:
    MapBreakable record;
};

class MapSceneBreakableGroup : public platform::Component {
public:
    /// The standing members, drawn by the group's own renderer.
    std::vector<platform::Ref<platform::SceneObject>> members;

    /// The member shows its own renderer and the merged mesh is built again without it
    /// (nothing when it is no member).
    void Detach(platform::SceneObject& member);
    /// Builds the merged mesh of the standing members.
    void Rebuild();
};

}  // namespace torvalo
