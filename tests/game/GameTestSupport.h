#pragma once
// Puts every class-wide value of the game flow back to a new run's state, so each test of the
// game starts from the same place whatever ran before it.
#include "data/CatalogueFiles.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/DeviceRatingRules.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "game/MapSceneBehaviours.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Services.h"
#include "ui/menus/MenuCanvas.h"

namespace torvalo::test {

inline void ResetGameRun() {
    SaveData::ResetAllCaches();
    TempData::Reset();
    ZBRemoteConfigData::ResetRunCaches();
    platform::ServicesReset();
    GlobalCallbacks::Reset();
    CoreMap::ResetStatics();
    MapHooks::Reset();
    MapSceneBehaviours::Uninstall();
    DeviceRatingRules::ResetSystemMemory();
    platform::QualitySettings::Reset();
    platform::Physics::autoSimulation = true;
    platform::Application::Reset();
    GameController::hudNavigateTo = {};
    GameController::hudStartAdCountdown = {};
    GameController::isEventRunning = {};
    menus::ClearMenuBuilders();
}

/// The shipped catalogue and rims on an object that outlives the scenes, as the boot finds them,
/// and a device with 4 GB (a switch does not wait for the old map to unload).
inline void LoadGameCatalogue() {
    platform::SceneObject* catalogue = platform::SceneObject::Create("Catalogue");
    platform::Scenes::DontDestroyOnLoad(catalogue);
    auto vehicles = CatalogueFiles::LoadVehicles();
    catalogue->AddComponent<VehicleData>(std::move(vehicles.records), std::move(vehicles.eventCarMat));
    catalogue->AddComponent<RimData>(CatalogueFiles::LoadRims());
    DeviceRatingRules::SetSystemMemoryMb(4096);
}

}  // namespace torvalo::test
