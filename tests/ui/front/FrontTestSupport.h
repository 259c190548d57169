#pragma once
// Set-up shared by the front-screen tests: the menu canvas with the real home, game-mode and pause
// screens, the advert layer up, the catalogue, and taps that go through the pointer as a finger's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/CatalogueFiles.h"
#include "data/RimData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/WorldController.h"
#include "garage/GarageMenus.h"
#include "platform/core/Automation.h"
#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfigService.h"
#include "ui/front/FrontMenus.h"
#include "ui/menus/MenuTestSupport.h"

namespace torvalo::test {

class FrontFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ZBRemoteConfigData::ResetRunCaches();
        GlobalCallbacks::Reset();
        GameController::isEventRunning = nullptr;
        platform::AdvertService::Create();
        auto vehicles = CatalogueFiles::LoadVehicles();
        platform::SceneObject* catalogue = platform::SceneObject::Create("Catalogue");
        catalogue_ = catalogue->AddComponent<VehicleData>(std::move(vehicles.records), std::move(vehicles.eventCarMat));
        front::InstallFrontMenus();
        garage::InstallGarageMenus();
        BuildMenus();
        RunFor(1.0);  // the advert layer is up
    }
    void TearDown() override {
        GameController::isEventRunning = nullptr;
        platform::Clock::ResetOffset();
        MenuFixture::TearDown();
        GlobalCallbacks::Reset();
        ZBRemoteConfigData::ResetRunCaches();
    }

    /// The game and world controllers of the core scene; the game controller takes over the
    /// per-frame menu and message-box updates.
    void WithControllers() {
        driver_->manager = nullptr;
        driver_->box = nullptr;
        platform::SceneObject* o = platform::SceneObject::Create("GameController");
        o->SetActive(false);
        game_ = o->AddComponent<GameController>();
        game_->messageBox = std::move(menus_.msgBox);
        o->SetActive(true);
        world_ = platform::SceneObject::Create("WorldController")->AddComponent<WorldController>();
        Frames(2);
    }

    static void SetMultiplier(int multiplier) {
        platform::RemoteConfigService::Create({{"MoneyMultiplier", platform::RemoteValue(multiplier)}});
    }

    std::string CurrentMenu() { return manager().CurrentMenu()->ClassName(); }

    VehicleData* catalogue_ = nullptr;
    GameController* game_ = nullptr;
    WorldController* world_ = nullptr;
};

}  // namespace torvalo::test
