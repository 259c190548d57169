/*
 * Turns parsed map data into a tree of scene objects in two passes. The first creates the roads,
 * their nodes and the junctions under one inactive root, and records them by position and by id.
 * The second turns the ids in the map data into pointers, which works only once both id tables are
 * filled. The root is switched on after the last reference resolves; a failure on the way destroys
 * it and passes the exception on.
 */
#include "content/MapRoadNetwork.h"

#include <stdexcept>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "traffic/Junction.h"
#include "traffic/Road.h"

namespace torvalo {

using Zebrik::Traffic::Connection;
using Zebrik::Traffic::Junction;
using Zebrik::Traffic::JunctionConnection;
using Zebrik::Traffic::Road;

namespace {

// Sets local values, so a map transform is read relative to the parent object, here the network
// root.
void Place(platform::Transform& t, const MapTransform& m) {
    t.SetLocalPosition(m.position);
    t.SetLocalRotation(m.Rotation());
    t.SetLocalScale(m.scale);
}

// Strict lookup for references that must resolve, unlike the Find methods, which return null.
// `from` begins the message, as in "road 'a' names 'b', which is not in the map". An empty id gets
// no special treatment, so callers with an optional reference test for empty first.
template <class T>
T* Need(const std::unordered_map<std::string, T*>& byId, const std::string& id, const std::string& from) {
    const auto it = byId.find(id);
    if (it == byId.end()) throw std::invalid_argument(from + " names '" + id + "', which is not in the map");
    return it->second;
}

}  // namespace

// Returns null for an unknown id. The view is copied into a string because the table is keyed by
// std::string.
Road* MapRoadNetwork::FindRoad(std::string_view id) const {
    const auto it = roadsById_.find(std::string(id));
    return it == roadsById_.end() ? nullptr : it->second;
}

Junction* MapRoadNetwork::FindJunction(std::string_view id) const {
    const auto it = junctionsById_.find(std::string(id));
    return it == junctionsById_.end() ? nullptr : it->second;
}

MapRoadNetwork MapRoadNetwork::Build(const MapData& map, platform::Scene& scene) {
    MapRoadNetwork net;
    net.root = platform::SceneObject::Create("RoadNetwork", scene);
    // Built inactive, so that nothing wakes before every reference is in place.
    net.root->SetActive(false);
    // From here a throw would leave a half-built tree in the scene, so the handler below has to
    // cover both passes.
    try {
        net.roads.reserve(map.roads.size());
        for (const MapRoad& r : map.roads) {
            auto* object = platform::SceneObject::Create(r.id, &net.root->transform());
            Place(object->transform(), r.transform);
            auto* road = object->AddComponent<Road>();
            road->isDisabled = r.isDisabled;
            road->isDoubleLane = r.isDoubleLane;
            road->disablePossitiveConnection = r.disablePossitiveConnection;
            road->disableNegativeConnection = r.disableNegativeConnection;
            road->offset = r.offset;
            road->length = r.length;
            road->nodePoints.reserve(r.nodes.size());
            for (std::size_t i = 0; i < r.nodes.size(); ++i) {
                // Nodes are children of their road, so their positions are relative to it. Three
                // nodes become "Node 0" to "Node 2", and nodePoints keeps the map's order.
                auto* node = platform::SceneObject::Create("Node " + std::to_string(i), &object->transform());
                node->transform().SetLocalPosition(r.nodes[i].position);
                node->transform().SetLocalRotation(platform::EulerToQuat(r.nodes[i].rotation));
                road->nodePoints.push_back(&node->transform());
            }
            // One push per map road keeps roads[i] matched to map.roads[i], which the second pass
            // relies on. emplace keeps the first entry if an id repeats, so references would
            // resolve to the earlier road.
            net.roads.push_back(road);
            net.roadsById_.emplace(r.id, road);
        }
        net.junctions.reserve(map.junctions.size());
        for (const MapJunction& j : map.junctions) {
            auto* object = platform::SceneObject::Create(j.id, &net.root->transform());
            Place(object->transform(), j.transform);
            auto* junction = object->AddComponent<Junction>();
            net.junctions.push_back(junction);
            net.junctionsById_.emplace(j.id, junction);
        }
        // A road may name one that comes later in the map, so links wait until every road and
        // junction exists.
        for (std::size_t i = 0; i < map.roads.size(); ++i) {
            const MapRoad& r = map.roads[i];
            Road* road = net.roads[i];
            const std::string from = "road '" + r.id + "'";
            // These three links are optional: an empty id leaves the pointer as the new component
            // had it.
            if (!r.possitiveConnection.empty()) road->possitiveConnection = Need(net.roadsById_, r.possitiveConnection, from);
            if (!r.negativeConnection.empty()) road->negativeConnection = Need(net.roadsById_, r.negativeConnection, from);
            if (!r.junctionController.empty()) road->junctionController = Need(net.junctionsById_, r.junctionController, from);
        }
        for (std::size_t i = 0; i < map.junctions.size(); ++i) {
            const MapJunction& j = map.junctions[i];
            const std::string from = "junction '" + j.id + "'";
            for (const MapJunctionConnection& e : j.intersection) {
                JunctionConnection entry;
                // Roads named in a junction entry are required, here and in its connections, so an
                // empty id is looked up like any other.
                entry.thisRoad = Need(net.roadsById_, e.thisRoad, from);
                entry.isRoadTravellingPositive = e.isRoadTravellingPositive;
                entry.flip = e.flip;
                entry.connections.reserve(e.connections.size());
                for (const MapConnection& c : e.connections) {
                    Connection connection;
                    connection.road = Need(net.roadsById_, c.road, from);
                    connection.fromLane = c.fromLane;
                    connection.toLane = c.toLane;
                    connection.isTravellingPossitive = c.isTravellingPossitive;
                    entry.connections.push_back(std::move(connection));
                }
                net.junctions[i]->intersection.push_back(std::move(entry));
            }
        }
    } catch (...) {
        // Every object made above hangs under root, directly or through its road, so root is the
        // one handle needed for cleanup.
        platform::SceneObject::Destroy(net.root);
        throw;
    }
    net.root->SetActive(true);
    return net;
}

}  // namespace torvalo
