#pragma once
// Puts every class-wide value of the game flow back to a new run's state, so each test of the
// game starts from the same place whatever ran before it.
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/DeviceRatingRules.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "game/MapSceneBehaviours.h"
#include "platform/core/Application.h"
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

}  // namespace torvalo::test
