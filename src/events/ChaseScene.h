#pragma once
// Builds what a chase needs in the world under its event object: the getaway car's drop point,
// the chase area's boxes and the route resolved to the map's roads.
namespace platform {
class SceneObject;
}

namespace torvalo {

class ChaseEvent;
class MapScene;

struct ChaseScene {
    static void Build(platform::SceneObject& event, ChaseEvent& chase, const MapScene& map);
};

}  // namespace torvalo
