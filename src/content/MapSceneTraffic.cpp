/*
 * Adds the traffic parts of a built map to the scene under a given root. AttachCells turns the
 * map's cells into partitioner containers, joining three sources by id or cell code: the map data,
 * the road network and the cell objects already in the scene. AttachTraffic makes the car
 * controller and doesn't need AttachCells to have run.
 */
#include "content/MapSceneTraffic.h"

#include <string>
#include <vector>

#include "content/MapData.h"
#include "content/MapScene.h"
#include "content/MapSceneCell.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "traffic/PlayerAutopilot.h"
#include "traffic/Road.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficLight.h"

namespace torvalo {

namespace {

/// The children of a holder object (none without one).
std::vector<platform::Ref<platform::SceneObject>> ChildrenOf(platform::SceneObject* holder) {
    std::vector<platform::Ref<platform::SceneObject>> out;
    if (holder)
        for (platform::Transform* t : holder->transform().children()) out.emplace_back(&t->sceneObject());
    return out;
}

}  // namespace

Zebrik::Traffic::SpacialPartitioner* MapSceneTraffic::AttachCells(platform::SceneObject& root, const MapScene& built) {
    using Zebrik::Traffic::SpacialPartitioner;
    // built.data must be set here, whereas AttachTraffic accepts a scene without it.
    const MapData& data = *built.data;
    if (data.cells.empty()) return nullptr;
    platform::SceneObject* holder = platform::SceneObject::Create("SpacialPartitioner", &root.transform());
    holder->SetActive(false);  // filled in before it wakes
    auto* cells = holder->AddComponent<SpacialPartitioner>();
    holder->AddComponent<Zebrik::Traffic::PlayerAutopilot>();
    cells->partitionSize = data.partitionSize;
    cells->gridSize = data.gridSize;
    cells->treeHolder = built.treeHolder;
    for (const MapCell& cell : data.cells) {
        Zebrik::Traffic::Container& c = cells->partitions.emplace_back();
        c.spaceCode = cell.spaceCode;
        c.worldSpace = cell.worldSpace;
        // An id that the network doesn't know is skipped, so a container can hold fewer roads than
        // its cell lists.
        for (const std::string& id : cell.roads)
            if (Zebrik::Traffic::Road* road = built.network.FindRoad(id)) c.roads.emplace_back(road);
        const MapSceneCell* scene = built.FindCell(cell.spaceCode.x, cell.spaceCode.y);
        // A cell with no scene object still keeps its container, with code, position and roads but
        // empty object lists.
        if (!scene) continue;
        c.coins = ChildrenOf(scene->coins);
        c.gems = ChildrenOf(scene->gems);
        c.events = ChildrenOf(scene->events);
        c.decorations = ChildrenOf(scene->decorations);
        c.highImpactDecorations = ChildrenOf(scene->highImpactDecorations);
        if (platform::Transform* lights = scene->transform().Find("TrafficLights")) {
            for (platform::Transform* light : lights->children()) {
                // The behaviour is added to the light itself, so a second call on the same scene
                // would give each light another one.
                auto* behaviour = light->sceneObject().AddComponent<Zebrik::Traffic::TrafficLight>();
                if (platform::Transform* lamp = light->Find("Amber")) behaviour->amberLamp = &lamp->sceneObject();
                c.trafficLights.emplace_back(behaviour);
            }
        }
    }
    // Activation waits until the last container is filled, as the loop above still grows the list.
    holder->SetActive(true);
    return cells;
}

Zebrik::Traffic::TrafficController* MapSceneTraffic::AttachTraffic(platform::SceneObject& root, const MapScene& built) {
    if (!built.data || !built.data->traffic) return nullptr;
    auto* traffic = platform::SceneObject::Create("TrafficController", &root.transform())
                        ->AddComponent<Zebrik::Traffic::TrafficController>();
    traffic->UseTemplates(built.data->traffic->cars, built.data->traffic->chaseCar);
    return traffic;
}

}  // namespace torvalo
