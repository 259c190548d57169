#pragma once
// Turns a map file into a scene: ground and terrain with their colliders, roads, scenery merged
// per partition cell, water, triggers, pickups, markers, the road network and the map's sky.
// The scenes "scenes/city", "scenes/offroad", "scenes/industrial" and "scenes/garage" read
// assets/maps/NAME.json through the loader; a bad file fails the load with its reason.
#include <memory>
#include <string>
#include <vector>

#include "content/MapData.h"
#include "content/MapLighting.h"
#include "content/MapRoadNetwork.h"
#include "platform/core/Component.h"

namespace platform {
class PlanarReflection;
class Scene;
class SceneLoadSteps;
class SceneObject;
}  // namespace platform

namespace torvalo {

class MapSceneCell;

/// On the map's root object ("Map"): the records it was built from and what was built.
class MapScene : public platform::Component {
public:
    /// The map as read from its file.
    std::shared_ptr<const MapData> data;
    MapRoadNetwork network;
    /// One per partition cell, in the map's cell order (a map without cells has one).
    std::vector<MapSceneCell*> cells;
    /// The one parent of every cell's trees (null when the map has none).
    platform::SceneObject* treeHolder = nullptr;
    /// Spawn point objects in the map's order (the first is the default).
    std::vector<platform::SceneObject*> spawnPoints;
    /// The map's baked lighting (null when it has none); its renderers take their lightmaps from it.
    std::shared_ptr<const MapLighting> lighting;
    /// The mirror of the street that wet roads show (null on maps without them).
    platform::PlanarReflection* puddleReflector = nullptr;
    /// True once every load step has run.
    bool built = false;

    /// The cell object of a grid code, or null.
    MapSceneCell* FindCell(int ix, int iz) const;

    /// Adds the steps that build a loaded map into a scene; the root object exists at once.
    static MapScene* Build(std::shared_ptr<const MapData> map, platform::Scene& scene, platform::SceneLoadSteps& steps,
                           std::shared_ptr<const MapLighting> lighting = nullptr);
    /// Gives every renderer under the map's root the lightmap whose area holds it (none outside them).
    void AssignLightmaps();
    /// The scene address of a map ("scenes/city").
    static std::string Address(MapId map);
    /// Its file under the asset folder ("maps/city.json").
    static std::string FileOf(MapId map);
};

namespace content {
/// Registers the four map scene builders.
void RegisterMapScenes();
}  // namespace content

}  // namespace torvalo
