#pragma once
// The city map loaded alone on the headless runtime with its cells and traffic, and a stand-in for
// the player's car (a box tagged as the player's, a road follower or parked), for the benchmarks
// that time whole city frames.
#include <memory>
#include <stdexcept>

#include "content/MapScene.h"
#include "content/MapSceneTraffic.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/Road.h"
#include "traffic/RoadTestObject.h"
#include "traffic/SpacialPartitioner.h"
#include "traffic/TrafficAICar.h"
#include "traffic/TrafficController.h"
#include "traffic/TrafficHooks.h"

namespace bench_support {

using platform::BoxCollider;
using platform::HeadlessBackend;
using platform::Runtime;
using platform::SceneObject;
using platform::Scenes;
using platform::Vec3;
using Zebrik::Traffic::Road;
using Zebrik::Traffic::SpacialPartitioner;
using Zebrik::Traffic::TrafficAICar;
using Zebrik::Traffic::TrafficController;
using Zebrik::Traffic::TrafficHooks;

/// Inside a block of the centre cell, among the most of its road tiles 50 to 150 m away.
constexpr Vec3 kParkedAt{-60.0f, 0.7f, 120.0f};

/// The city map with its cells and traffic, and a road follower for the player.
struct CityWorld {
    /// The loaded map.
    torvalo::MapScene* map = nullptr;
    HeadlessBackend backend;
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(backend);
    TrafficController* traffic = nullptr;
    SpacialPartitioner* cells = nullptr;
    SceneObject* player = nullptr;

    /// parked: the player's car stands inside a block of the city's busiest cell instead.
    explicit CityWorld(bool parked = false) {
        TrafficHooks::Reset();
        torvalo::content::RegisterMapScenes();
        auto op = Scenes::LoadAdditive(torvalo::MapScene::Address(torvalo::MapId::City));
        for (int i = 0; i < 2000 && !op->isDone(); ++i) runtime->Frame();
        const auto maps = runtime->FindObjectsOfType<torvalo::MapScene>();
        if (!op->succeeded() || maps.empty()) throw std::runtime_error("the city did not load: " + op->error());
        map = maps.front();
        SceneObject& root = maps.front()->sceneObject();
        network = &maps.front()->network;
        cells = torvalo::MapSceneTraffic::AttachCells(root, *maps.front());
        traffic = torvalo::MapSceneTraffic::AttachTraffic(root, *maps.front());
        // The player: a box tagged as the player's car, travelling the roads at the test speed.
        player = SceneObject::Create("PlayerCar");
        player->tag = "Player";
        player->AddComponent<BoxCollider>()->SetSize({1.9f, 1.4f, 4.5f});
        if (parked) {
            player->transform().SetPosition(kParkedAt);
        } else {
            auto* follower = player->AddComponent<Zebrik::Traffic::RoadTestObject>();
            Road* start = maps.front()->network.FindRoad(maps.front()->data->roads.front().id);
            follower->PlaceOn(*start, 0, true);
        }
        TrafficHooks::playerCar = [this] { return &player->transform(); };
        traffic->player = player;
    }
    ~CityWorld() { TrafficHooks::Reset(); }

    /// Keeps `cars` traffic cars driving round the parked player: the controller's own spawn pass
    /// (free roads of the player's cell 50 to 150 m away, one car a road), run between frames
    /// whenever a car has gone, where the controller would wait for the count to fall to 14.
    void TopUp(std::size_t cars) {
        if (traffic->activeCars() < cars) traffic->TryActivateCars(int(cars - traffic->activeCars()));
    }

    const torvalo::MapRoadNetwork* network = nullptr;
};

}  // namespace bench_support
