#pragma once
// The city at street level, shared by the render tests and the quality benchmark: the city scene
// loaded, and a main camera (draw distance by quality) down the street from the first spawn point
// at a driver's eye height.
#include "content/MapScene.h"
#include "game/CityMap.h"
#include "platform/render/PlanarReflection.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "world/FarPlaneAdjustor.h"

namespace torvalo::test {

/// Loads the city scene; null when it does not load within 600 frames.
inline MapScene* LoadCity(platform::Runtime& runtime) {
    content::RegisterMapScenes();
    auto op = platform::Scenes::LoadAdditive(MapScene::Address(MapId::City));
    for (int i = 0; i < 600 && !op->isDone(); ++i) runtime.Frame();
    if (!op->isDone() || !op->succeeded()) return nullptr;
    const auto maps = runtime.FindObjectsOfType<MapScene>();
    return maps.empty() || maps.front()->spawnPoints.empty() ? nullptr : maps.front();
}

/// The city's own map behaviour on the loaded scene, so the wet roads' mirror follows the quality
/// as in the game.
inline CityMap* CityBehaviour(MapScene& city) {
    auto* map = city.sceneObject().AddComponent<CityMap>();
    map->puddleReflector = platform::Ref<platform::PlanarReflection>(city.puddleReflector);
    map->OnAwake();
    return map;
}

inline platform::SceneObject* StreetCamera(const MapScene& city) {
    const platform::Transform& spawn = city.spawnPoints.front()->transform();
    platform::SceneObject* eye = platform::SceneObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->SetActive(false);
    eye->AddComponent<platform::Camera>();
    eye->AddComponent<FarPlaneAdjustor>();
    eye->SetActive(true);
    eye->transform().SetPosition(spawn.position() + platform::Vec3(0, 1.6f, 0) - spawn.forward() * 2.0f);
    eye->transform().SetRotation(spawn.rotation());
    eye->transform().Rotate({6.0f, 0, 0});
    return eye;
}

}  // namespace torvalo::test
