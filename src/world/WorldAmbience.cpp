#include "world/WorldAmbience.h"

#include <optional>

#include "content/MapScene.h"
#include "content/MapSceneBreakable.h"
#include "content/MapSceneCell.h"
#include "world/DisableIfQuality.h"
#include "world/SceneryBreakable.h"
#include "game/CityMap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "content/MapSceneLayers.h"
#include "world/ReflectionProbeUpdater.h"
#include "world/MapNightLights.h"
#include "world/ToggleObjectFromTime.h"
#include "data/EnumNames.h"
#include "game/CoreScene.h"
#include "game/MapBase.h"
#include "game/WorldController.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "vehicle/VehicleManager.h"
#include "world/FarPlaneAdjustor.h"
#include "world/FogToDrawDistance.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "traffic/TrafficHooks.h"
#include "platform/ui/Image.h"
#include "platform/ui/Place.h"
#include "platform/ui/RectTransform.h"
#include "ui/front/CheatMenu.h"
#include "ui/front/MenuGarage.h"
#include "ui/menus/MenuManager.h"
#include "world/DayNightController.h"
#include "world/FPSChecker.h"
#include "world/LightmapLerper.h"
#include "platform/render/LightmapSwitcher.h"
#include "world/UIViewportCuller.h"

namespace torvalo {

namespace {

std::optional<platform::EventToken> loadedToken;
/// The lowest quality that shows the map's breakables.
constexpr DeviceRating kBreakablesFrom = DeviceRating::Low;
/// The lowest quality that shows the roof details.
constexpr DeviceRating kRoofDetailsFrom = DeviceRating::High;
/// The lowest quality that draws reflection probes (below it, surfaces reflect the sky alone).
constexpr DeviceRating kProbesFrom = DeviceRating::Low;
std::vector<DayNightController::CycleSceneValues> ramps;
/// How far the car's reflections see (m).
constexpr float kCarProbeReach = 60.0f;
constexpr float kGarageProbeReach = 40.0f;
using platform::Vec3;

/// A probe that the body it rides on reflects, drawn again each second (a face a frame, so a
/// refresh costs a sixth of a cube in each of six frames). Leaves out what it is fixed to.
platform::ReflectionProbe* AddReflectionProbe(platform::SceneObject& parent, const Vec3& at,
                                              platform::SceneObject& ignore, float reach) {
    if (platform::Transform* had = parent.transform().Find("ReflectionProbe"))
        return had->sceneObject().GetComponent<platform::ReflectionProbe>();
    platform::SceneObject* o = platform::SceneObject::Create("ReflectionProbe", &parent.transform());
    // Built switched off: the quality rule must hold its rating before it first looks at the
    // quality, or a probe made in a live scene would start drawing at a level that shows none.
    o->SetActive(false);
    o->transform().SetLocalPosition(at);
    auto* probe = o->AddComponent<platform::ReflectionProbe>();
    probe->resolution = 64;
    probe->farClipPlane = reach;
    probe->facesPerFrame = 1;
    probe->size = Vec3(30.0f);
    probe->ignoreHierarchy = platform::Ref<platform::SceneObject>(&ignore);
    probe->cullingMask = ~((1u << MapSceneLayers::kTriggers) | (1u << MapSceneLayers::kPickups));
    // The quality rule wakes before the updater, so a probe at a level that shows none asks for nothing.
    o->AddComponent<DisableIfQuality>()->minRating = kProbesFrom;
    o->AddComponent<ReflectionProbeUpdater>();
    o->SetActive(true);
    return probe;
}

/// Every camera and virtual camera under an object draws as far as the quality allows.
void AdjustFarPlanes(platform::SceneObject& o) {
    // Each adjustor takes the cameras of its own object as it wakes.
    auto add = [](platform::SceneObject& at) {
        if (!at.GetComponent<FarPlaneAdjustor>()) at.AddComponent<FarPlaneAdjustor>();
    };
    for (auto* cam : o.GetComponentsInChildren<platform::Camera>(true)) add(cam->sceneObject());
    for (auto* vcam : o.GetComponentsInChildren<platform::VirtualCamera>(true)) add(vcam->sceneObject());
}

void AttachCore(platform::Scene& scene) {
    if (DayNightController::Instance) return;
    auto* cycle = platform::SceneObject::Create("DayNightController", scene)->AddComponent<DayNightController>();
    cycle->sceneValues = ramps;
    for (platform::Transform* t : scene.roots()) AdjustFarPlanes(t->sceneObject());
    cycle->sceneObject().AddComponent<FogToDrawDistance>();
    // The developer menu's frame-rate display, over every menu and hidden until asked for.
    MenuManager* menus = MenuManager::Instance;
    auto* cheats = menus ? dynamic_cast<CheatMenu*>(menus->menuCheats) : nullptr;
    if (cheats && menus->canvasParent && !cheats->fpsChecker) {
        FPSChecker* fps = FPSChecker::Build(*menus->canvasParent);
        platform::SceneObject& display = fps->transform().parent()->sceneObject();
        // Below the top bar, and see-through to touches so the menus under it still work.
        if (auto* rect = display.GetComponent<platform::ui::RectTransform>())
            platform::ui::Place::TopLeft({24.0f, 170.0f}, rect->sizeDelta).ApplyTo(*rect);
        if (auto* back = display.GetComponent<platform::ui::Image>()) back->raycastTarget = false;
        display.SetActive(false);
        cheats->fpsChecker = &display;
    }
}

/// Each cell's lamp heads light up by night, the cells of a street a little after one another.
/// Lit windows switch on at the turn to night (and fade with the sky's night value).
void AttachLamps(MapScene& built, MapBase* map) {
    auto* city = dynamic_cast<CityMap*>(map);
    MapNightLights* others = nullptr;
    auto light = [&](platform::SceneObject* group, bool delay) {
        if (!group) return;
        auto* renderer = group->GetComponent<platform::MeshRenderer>();
        if (!renderer) return;
        auto* lamp = group->AddComponent<ToggleObjectFromTime>();
        lamp->enableAtDay = false;
        lamp->useRandomDelay = delay;
        lamp->rendererer = platform::Ref<platform::MeshRenderer>(renderer);
        if (city) {
            city->lightObjects.emplace_back(lamp);
        } else {
            if (!others) others = built.sceneObject().AddComponent<MapNightLights>();
            others->Add(*lamp);
        }
        if (!map) return;
        auto& materials = map->dayNightMaterials;
        for (const auto& material : renderer->materials())
            if (material && std::find(materials.begin(), materials.end(), material) == materials.end())
                materials.push_back(material);
    };
    for (MapSceneCell* cell : built.cells) {
        if (!cell) continue;
        light(cell->lampGlow, true);
        light(cell->windows, false);
    }
}

/// The map's baked lighting: the day scenario by day, the night one (the lamps' pools of light)
/// by night, switched at the turns with the lamps.
void AttachLighting(MapScene& built, MapBase* map) {
    if (!built.lighting || built.lighting->scenarios.empty()) return;
    platform::SceneObject& root = built.sceneObject();
    auto* switcher = root.AddComponent<platform::LightmapSwitcher>();
    auto* lerper = root.AddComponent<LightmapLerper>();
    lerper->lightData = platform::Ref<platform::LightmapSwitcher>(switcher);
    float day = 0.0f, night = built.lighting->scenarios.size() > 1 ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < built.lighting->scenarios.size(); ++i) {
        const MapLightingScenario& s = built.lighting->scenarios[i];
        lerper->lightingScenariosData.push_back({s.name, s.colour, s.direction, s.directional, s.shadowMask});
        if (s.name == "day") day = float(i);
        if (s.name == "night") night = float(i);
    }
    lerper->lightmap = day;
    auto* byTime = root.AddComponent<LightmapScenarioByTime>();
    byTime->lerper = platform::Ref<LightmapLerper>(lerper);
    byTime->dayScenario = day;
    byTime->nightScenario = night;
    if (auto* city = dynamic_cast<CityMap*>(map)) {
        city->lightObjects.emplace_back(byTime);
        // The city joins its lights to the cycle as it starts; until then it shows the time now.
        if (DayNightController::Instance) byTime->OnDayNightSwitch(DayNightController::Instance->IsDay());
    } else {
        auto* others = root.GetComponent<MapNightLights>();
        if (!others) others = root.AddComponent<MapNightLights>();
        others->Add(*byTime);
    }
}

/// The breakables fly off when hit; weak devices leave them out, and only the best shows the roof details.
void AttachScenery(MapScene& built) {
    for (MapSceneCell* cell : built.cells) {
        if (!cell || !cell->breakables) continue;
        for (auto* marker : cell->breakables->GetComponentsInChildren<MapSceneBreakable>(true)) {
            const MapBreakable& k = marker->record;
            auto* breakable = marker->sceneObject().AddComponent<SceneryBreakable>();
            breakable->forceMultiplier = k.forceMultiplier;
            breakable->playHitEffect = k.playHitEffect;
            breakable->canRestart = k.canRestart;
            platform::Ref<MapSceneBreakableGroup> group(cell->breakables->GetComponent<MapSceneBreakableGroup>());
            platform::Ref<platform::SceneObject> self(&marker->sceneObject());
            breakable->onKnockedLoose = [group, self] {
                if (group && self) group->Detach(*self.Get());
            };
        }
        cell->breakables->AddComponent<DisableIfQuality>()->minRating = kBreakablesFrom;
    }
    for (MapSceneCell* cell : built.cells)
        if (cell && cell->roofDetails) {
            // Built inactive: the switch goes on first, then decides at once as it wakes.
            cell->roofDetails->AddComponent<DisableIfQuality>()->minRating = kRoofDetailsFrom;
            cell->roofDetails->SetActive(true);
        }
}

/// A map scene: its sun turns with the cycle, its sky follows the time of day.
void AttachMap(platform::Scene& scene, platform::SceneObject& root) {
    auto* map = root.GetComponent<MapBase>();
    if (auto* built = root.GetComponent<MapScene>()) {
        AttachLamps(*built, map);
        AttachLighting(*built, map);
        AttachScenery(*built);
    }
    // The showroom's own probe over the turntable: the car on show reflects the room.
    platform::Transform* holder = root.transform().Find("Garage/CarHolder");
    if (!holder) holder = root.transform().Find("Garage/Turntable/CarHolder");  // once the garage took it over
    if (holder && holder->parent())
        AddReflectionProbe(holder->parent()->sceneObject(), holder->localPosition() + Vec3(0.0f, 1.0f, 0.0f),
                           holder->sceneObject(), kGarageProbeReach);
    if (map && platform::RenderSettings::skybox) {
        auto& materials = map->dayNightMaterials;
        if (std::find(materials.begin(), materials.end(), platform::RenderSettings::skybox) == materials.end())
            materials.push_back(platform::RenderSettings::skybox);
    }
    if (DayNightController* cycle = DayNightController::Instance) {
        if (auto* fog = cycle->sceneObject().GetComponent<FogToDrawDistance>())
            fog->SetMapFog(platform::RenderSettings::fogStartDistance, platform::RenderSettings::fogEndDistance);
        if (platform::Light* sun = platform::RenderSettings::sun.Get()) {
            cycle->lightSource.clear();
            cycle->lightSource.emplace_back(sun);
        }
    }
    (void)scene;
}

}  // namespace

std::vector<DayNightController::CycleSceneValues> WorldAmbience::SceneValuesOf(const std::vector<DayNightRamps>& list) {
    std::vector<DayNightController::CycleSceneValues> out;
    for (const DayNightRamps& r : list)
        out.push_back({TryParseEnum<SceneIds::Maps>(r.name).value_or(SceneIds::Maps::NotSet), r.ambientColor,
                       r.lightColor, r.lightIntensity, r.materialValue, r.fogColor});
    return out;
}

void WorldAmbience::Attach(platform::Scene& scene) {
    if (scene.name() == CoreScene::kAddress) {
        AttachCore(scene);
        return;
    }
    for (platform::Transform* t : scene.roots()) {
        platform::SceneObject& root = t->sceneObject();
        if (root.name == "Map" && root.GetComponent<MapScene>()) AttachMap(scene, root);
    }
}

platform::ReflectionProbe* WorldAmbience::AddCarProbe(platform::SceneObject& car) {
    return AddReflectionProbe(car, {0.0f, 1.0f, 0.0f}, car, kCarProbeReach);
}

void WorldAmbience::Install(const std::string& rampsAddress) {
    if (loadedToken) return;
    ramps = SceneValuesOf(DayNightData::Load(rampsAddress));
    DayNightController::RegisterScriptValues();
    WorldController::onCarAttached = [](vehicle::VehicleManager& car) {
        AdjustFarPlanes(car.sceneObject());
        AddCarProbe(car.sceneObject());
    };
    // Traffic cars' head lamps follow the night toggle.
    using Zebrik::Traffic::TrafficHooks;
    TrafficHooks::addNightToggle = [](std::function<void(bool)> toggle) {
        DayNightController* cycle = DayNightController::Instance;
        return cycle ? cycle->AssignNightToggle(std::move(toggle)) : platform::EventToken{};
    };
    TrafficHooks::removeNightToggle = [](platform::EventToken token) {
        if (DayNightController* cycle = DayNightController::Instance) cycle->DeAssignNightToggle(token);
    };
    TrafficHooks::isDay = [] { return !DayNightController::Instance || DayNightController::Instance->IsDay(); };
    // The garage strip draws only the tiles in its view.
    MenuGarage::cullTiles = [](platform::ui::ScrollRect& strip, const std::vector<platform::ui::RectTransform*>& cards) {
        UIViewportCuller::AttachTo(strip, cards);
    };
    loadedToken = platform::Scenes::sceneLoaded().Subscribe([](platform::Scene& scene) { Attach(scene); });
}

void WorldAmbience::Uninstall() {
    if (!loadedToken) return;
    platform::Scenes::sceneLoaded().Unsubscribe(*loadedToken);
    WorldController::onCarAttached = {};
    MenuGarage::cullTiles = {};
    loadedToken.reset();
    Zebrik::Traffic::TrafficHooks::addNightToggle = {};
    Zebrik::Traffic::TrafficHooks::removeNightToggle = {};
    Zebrik::Traffic::TrafficHooks::isDay = {};
}

}  // namespace torvalo
