#pragma once
// Builds the road network of a map as scene objects: one object per road (its nodes as children)
// and one per junction, with every reference between them wired.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/MapData.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace Zebrik::Traffic {
class Junction;
class Road;
}  // namespace Zebrik::Traffic

namespace torvalo {

struct MapRoadNetwork {
    /// Parent of every road and junction ("RoadNetwork").
    platform::SceneObject* root = nullptr;
    /// In the map's order.
    std::vector<Zebrik::Traffic::Road*> roads;
    std::vector<Zebrik::Traffic::Junction*> junctions;

    Zebrik::Traffic::Road* FindRoad(std::string_view id) const;
    Zebrik::Traffic::Junction* FindJunction(std::string_view id) const;

    /// Builds the network of a validated map in a scene; the objects wake once all are wired.
    /// Throws std::invalid_argument (and leaves nothing behind) for a reference that does not resolve.
    static MapRoadNetwork Build(const MapData& map, platform::Scene& scene);

private:
    std::unordered_map<std::string, Zebrik::Traffic::Road*> roadsById_;
    std::unordered_map<std::string, Zebrik::Traffic::Junction*> junctionsById_;
};

}  // namespace torvalo
