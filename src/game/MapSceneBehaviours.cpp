#include "game/MapSceneBehaviours.h"

#include <optional>

#include "content/MapScene.h"
#include "data/EnumNames.h"
#include "game/CityMap.h"
#include "game/GarageMap.h"
#include "game/IndustrialMap.h"
#include "game/OffroadMap.h"
#include "game/SwapMapCollider.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace torvalo {

namespace {

std::optional<platform::EventToken> loadedToken;

SceneIds::Maps ToMaps(MapId id) {
    return TryParseEnum<SceneIds::Maps>(MapIdName(id)).value_or(SceneIds::Maps::NotSet);
}

MapBase* AddMap(platform::SceneObject& root, MapId id) {
    switch (id) {
        case MapId::City: return root.AddComponent<CityMap>();
        case MapId::Offroad: return root.AddComponent<OffroadMap>();
        case MapId::Industrial: return root.AddComponent<IndustrialMap>();
        case MapId::Garage: return root.AddComponent<GarageMap>();
    }
    return nullptr;
}

}  // namespace

bool MapSceneBehaviours::Attach(platform::Scene& scene) {
    for (platform::Transform* t : scene.roots()) {
        platform::SceneObject& root = t->sceneObject();
        if (root.name != "Map") continue;
        auto* built = root.GetComponent<MapScene>();
        if (!built || !built->data) continue;
        if (root.GetComponent<MapBase>()) return true;
        if (platform::Transform* borders = t->Find("Borders")) {
            for (const MapBorder& border : built->data->borders) {
                platform::Transform* b = borders->Find(border.id);
                if (!b) continue;
                b->sceneObject().AddComponent<SwapMapCollider>()->mapToSwitchTo = ToMaps(border.mapToSwitchTo);
            }
        }
        return AddMap(root, built->data->map) != nullptr;
    }
    return false;
}

void MapSceneBehaviours::Install() {
    if (loadedToken) return;
    loadedToken = platform::Scenes::sceneLoaded().Subscribe([](platform::Scene& scene) { Attach(scene); });
}

void MapSceneBehaviours::Uninstall() {
    if (!loadedToken) return;
    platform::Scenes::sceneLoaded().Unsubscribe(*loadedToken);
    loadedToken.reset();
}

}  // namespace torvalo
