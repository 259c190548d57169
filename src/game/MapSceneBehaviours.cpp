/*
 * Turns a loaded scene's built map data into a playable map. Install registers script values,
 * wires the traffic and pickup hooks and subscribes to scene loads; each load then runs Attach,
 * which finds the "Map" root and adds borders, beacons, garage, respawn, pickup and traffic parts
 * to it before the map behaviour. The hooks look up the world controller, the traffic controller
 * and the car through their Instance pointers on each call, so they hold no pointer that a scene
 * unload could leave dangling.
 */
#include "game/MapSceneBehaviours.h"

#include <optional>

#include "content/MapScene.h"
#include "data/EnumNames.h"
#include "game/CityMap.h"
#include "game/GarageMap.h"
#include "game/IndustrialMap.h"
#include "game/MapHooks.h"
#include "game/OffroadMap.h"
#include "game/SwapMapCollider.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "content/MapSceneTraffic.h"
#include "platform/audio/ClipLibrary.h"
#include "services/AudioController.h"
#include "game/WorldController.h"
#include "garage/GarageScene.h"
#include "pickups/PickupsScene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Values.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "traffic/Road.h"
#include "traffic/PlayerAutopilot.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

namespace {

// Holds a value exactly while Install is in force, so it serves as the installed flag as well as
// the means to unsubscribe.
std::optional<platform::EventToken> loadedToken;

SceneIds::Maps ToMaps(MapId id) {
    // The two enums are matched by name, not by number, so a map must be spelled alike in both; a
    // name that doesn't parse becomes NotSet.
    return TryParseEnum<SceneIds::Maps>(MapIdName(id)).value_or(SceneIds::Maps::NotSet);
}

MapBase* AddMap(platform::SceneObject& root, MapId id) {
    switch (id) {
        case MapId::City: return root.AddComponent<CityMap>();
        case MapId::Offroad: return root.AddComponent<OffroadMap>();
        case MapId::Industrial: return root.AddComponent<IndustrialMap>();
        case MapId::Garage: return root.AddComponent<GarageMap>();
    }
    // Reached only for an id outside the cases above; Attach then reports false.
    return nullptr;
}

/// A tall beacon over a map exit, hidden until the game points the player there.
void AddIndicator(platform::Transform* marker, SceneIds::Maps from, SceneIds::Maps to) {
    if (!marker) return;
    platform::SceneObject& o = marker->sceneObject();
    // A marker that already has a renderer keeps its own look; only a bare one gets the beacon.
    if (!o.GetComponent<platform::MeshRenderer>()) {
        // The mesh is built on first use and shared by all beacons, while each beacon gets its own
        // material.
        static std::shared_ptr<platform::Mesh> beacon = [] {
            platform::MeshBuilder b;
            b.SetTransform(glm::translate(platform::Mat4(1.0f), platform::Vec3(0.0f, 6.0f, 0.0f)));
            b.AddCylinder(0.6f, 12.0f, 12);
            return b.Build("IndicatorBeacon");
        }();
        auto material = platform::Material::Create("Unlit");
        material->SetColor("_Color", platform::Vec4(0.2f, 0.85f, 1.0f, 0.55f));
        o.AddComponent<platform::MeshRenderer>(beacon, material);
    }
    o.SetActive(false);
    if (GameController* game = GameController::Instance) {
        auto& list = game->indicators;
        // Markers die with their map's scene, so dead entries are dropped here; otherwise the list
        // would grow with each map loaded.
        std::erase_if(list, [](const GameController::LocationIndicator& e) { return !e.indicator; });
        list.push_back({platform::Ref<platform::SceneObject>(&o), from, to});
    }
}

/// The city's traffic: a controller with the map's cars, and the map's hooks to it.
void AttachTraffic(platform::SceneObject& root, const MapScene& built) {
    using Zebrik::Traffic::TrafficController;
    // When no traffic is attached, the three hooks below keep whatever they held before.
    if (!MapSceneTraffic::AttachTraffic(root, built)) return;
    auto playerCar = []() -> vehicle::VehicleManager* {
        return WorldController::Instance ? WorldController::Instance->currentVehicle.Get() : nullptr;
    };
    MapHooks::setTrafficPlayer = [playerCar] {
        vehicle::VehicleManager* car = playerCar();
        // Does nothing until both a controller and a car exist, so it has to be called again once
        // the car is there.
        if (TrafficController::Instance && car) TrafficController::Instance->player = &car->sceneObject();
    };
    MapHooks::showTraffic = [](bool show) {
        if (TrafficController* t = TrafficController::Instance) show ? t->ShowTraffic() : t->HideTraffic();
    };
    MapHooks::destroyTraffic = [] {
        if (TrafficController* t = TrafficController::Instance) t->DestroyAllTraffic();
    };
}

/// What the traffic and the cells ask of the game: the player's car, the hub, events, pickups.
void WireTrafficHooks() {
    using Zebrik::Traffic::TrafficHooks;
    TrafficHooks::playerCar = []() -> platform::Transform* {
        vehicle::VehicleManager* car = WorldController::Instance ? WorldController::Instance->currentVehicle.Get() : nullptr;
        // Null means there is no current car, and callers must expect it.
        return car ? &car->transform() : nullptr;
    };
    TrafficHooks::qualityChangeHub = [] { return &GlobalCallbacks::Instance()->onQualityChange; };
    TrafficHooks::lowPerformanceHub = [] { return &GlobalCallbacks::Instance()->onLowPerformance; };
    // The hook may be unset, so it is tested before the call; unset counts as no event running.
    TrafficHooks::eventIsCurrent = [] { return GameController::isEventRunning && GameController::isEventRunning(); };
    // The position is ignored: the horn goes through PlayCarSound, and stays silent when the
    // library has no "horn" clip.
    TrafficHooks::playHorn = [](const platform::Vec3&) {
        if (auto horn = platform::ClipLibrary::Standard().Get("horn")) AudioController::PlayCarSound(horn);
    };
}

}  // namespace

bool MapSceneBehaviours::Attach(platform::Scene& scene) {
    for (platform::Transform* t : scene.roots()) {
        platform::SceneObject& root = t->sceneObject();
        if (root.name != "Map") continue;
        auto* built = root.GetComponent<MapScene>();
        if (!built || !built->data) continue;
        // A root that already has its map behaviour is finished; going on would add second
        // triggers, beacons and respawns.
        if (root.GetComponent<MapBase>()) return true;
        const MapData& data = *built->data;
        const SceneIds::Maps here = ToMaps(data.map);
        if (platform::Transform* borders = t->Find("Borders")) {
            for (const MapBorder& border : data.borders) {
                platform::Transform* b = borders->Find(border.id);
                // A border listed in the data but without an object of that id is skipped, and the
                // others still get their triggers.
                if (!b) continue;
                b->sceneObject().AddComponent<SwapMapCollider>()->mapToSwitchTo = ToMaps(border.mapToSwitchTo);
                AddIndicator(b->Find("Indicator"), here, ToMaps(border.mapToSwitchTo));
            }
        }
        if (platform::Transform* entrances = t->Find("GarageEntrances"))
            for (platform::Transform* entrance : entrances->children())
                AddIndicator(entrance->Find("Indicator"), here, SceneIds::Maps::Garage);
        GarageScene::AttachEntrances(root);
        if (data.map == MapId::Garage) GarageScene::AttachGarage(root, data);
        if (platform::Transform* kills = t->Find("KillPlanes")) {
            for (platform::Transform* kill : kills->children())
                kill->sceneObject().AddComponent<KillPlane>()->spawnPos = kill->Find("SpawnPos");
        }
        if (platform::Transform* waters = t->Find("Water")) {
            for (platform::Transform* water : waters->children()) {
                auto* respawn = water->sceneObject().AddComponent<WaterRespawn>();
                // Only children with this name prefix become respawn points, in child order; other
                // children of the water are left alone.
                for (platform::Transform* child : water->children())
                    if (child->sceneObject().name.starts_with("RespawnPoint_")) respawn->points.push_back(child);
            }
        }
        PickupsScene::Attach(root, *built);
        MapSceneTraffic::AttachCells(root, *built);
        AttachTraffic(root, *built);
        // Added after the other parts because a map joins the hub's list when it wakes; by then
        // its triggers, pickups and traffic are in place for the hub's calls.
        MapBase* map = AddMap(root, data.map);
        // The cast gives null for the other maps and for a null map, so only the city receives the
        // reflector.
        if (auto* city = dynamic_cast<CityMap*>(map)) city->puddleReflector = built->puddleReflector;
        return map != nullptr;
    }
    return false;
}

void MapSceneBehaviours::Install() {
    // A second subscription would overwrite the token, and Uninstall could then no longer remove
    // the first.
    if (loadedToken) return;
    GarageScene::RegisterScriptValues();
    Zebrik::Traffic::TrafficController::RegisterScriptValues();
    Zebrik::Traffic::SpacialPartitioner::RegisterScriptValues();
    Zebrik::Traffic::PlayerAutopilot::RegisterScriptActions();
    platform::Values::Register("Assets.liveCopies", [] { return platform::Values::Text(int(platform::Assets::LiveCopies())); });
    WireTrafficHooks();
    PickupsScene::WireHooks();
    PickupsScene::RegisterScriptValues();
    // Scenes loaded before this point are not visited; they need a direct call to Attach.
    loadedToken = platform::Scenes::sceneLoaded().Subscribe([](platform::Scene& scene) { Attach(scene); });
}

void MapSceneBehaviours::Uninstall() {
    if (!loadedToken) return;
    // Only the scene subscription ends here; the hooks and script values set by Install stay
    // registered.
    platform::Scenes::sceneLoaded().Unsubscribe(*loadedToken);
    // Emptying the token lets a later Install subscribe again.
    loadedToken.reset();
}

}  // namespace torvalo
