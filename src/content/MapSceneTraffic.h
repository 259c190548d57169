#pragma once
// Gives a built map scene its cells (a spatial partitioner over the map's cells, with the scene
// objects each one switches) and, on a map with traffic, its traffic controller with the map's
// car templates. The game adds its hooks on top; benchmarks use these alone.
namespace platform {
class SceneObject;
}

namespace Zebrik::Traffic {
class SpacialPartitioner;
class TrafficController;
}  // namespace Zebrik::Traffic

namespace torvalo {

class MapScene;

struct MapSceneTraffic {
    /// A partitioner under the root over the map's cells (null for a map without cells); each
    /// traffic light gets its behaviour, and the partitioner's object carries the autopilot.
    static Zebrik::Traffic::SpacialPartitioner* AttachCells(platform::SceneObject& root, const MapScene& built);
    /// A traffic controller under the root using the map's templates (null without traffic).
    static Zebrik::Traffic::TrafficController* AttachTraffic(platform::SceneObject& root, const MapScene& built);
};

}  // namespace torvalo
