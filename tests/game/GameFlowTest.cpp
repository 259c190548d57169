// The whole game flow in one process: boot, first drive, the spawn point rule, a swap for an
// event car and back, the kill plane, breaking glass, the garage round trip and home.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "data/CatalogueFiles.h"
#include "data/EnumNames.h"
#include "data/GameDataFault.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "garage/GarageController.h"
#include "game/CoreMap.h"
#include "game/CoreScene.h"
#include "game/DeviceRatingRules.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/LoadingPanel.h"
#include "game/MapHooks.h"
#include "game/MapSceneBehaviours.h"
#include "game/WorldController.h"
#include "platform/assets/Assets.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "GameTestSupport.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/front/MenuGarage.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"

namespace torvalo::test {
namespace {

using Maps = SceneIds::Maps;

class GameFlowTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        ResetGameRun();
        platform::ServicesSetDataFolder(dir_.Path());
        LoadGameCatalogue();
    }
    void TearDown() override {
        Frames(1);
        platform::Prefs::Close();
        ResetGameRun();
    }
    void RemoteConfig(const std::string& json) {
        const auto file = dir_.Path() / "remote.json";
        std::ofstream(file) << json;
        platform::RemoteConfigService::SetOverridesFile(file);
    }
    void Boot() {
        CoreScene::RegisterScenes();
        CoreScene::Boot();
    }
    /// Runs frames until the condition holds; false after the time limit (s of game time).
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static vehicle::VehicleManager* Car() {
        return WorldController::Instance ? WorldController::Instance->currentVehicle.Get() : nullptr;
    }
    static platform::SceneObject* FirstSpawnPoint() {
        platform::Scene* city = CoreMap::Instance ? CoreMap::Instance->SceneOf(Maps::City) : nullptr;
        if (!city) return nullptr;
        for (platform::Transform* root : city->roots())
            if (platform::Transform* points = root->Find("SpawnPoints"))
                return points->children().empty() ? nullptr : &points->children().front()->sceneObject();
        return nullptr;
    }
    static bool HudOnTop() {
        MenuManager* menus = MenuManager::Instance;
        return menus && !menus->MenuStack.empty() && menus->MenuStack.back() == menus->hudMenu;
    }
    /// Back in the world after a drive started: the car is shown and play runs.
    static bool Driving() {
        return Car() && Car()->sceneObject().activeInHierarchy() && !TempData::inGarage && !TempData::gamePaused &&
               platform::Physics::autoSimulation &&
               HudOnTop() && !(LoadingPanel::Instance && LoadingPanel::Instance->IsShowing());
    }
    /// Holds the accelerator for a second; how far the car went (m).
    float DriveASecond() {
        const platform::Vec3 from = Car()->transform().position();
        TempData::acceleratePressed = true;
        RunFor(1.0);
        TempData::acceleratePressed = false;
        return glm::length(Car()->transform().position() - from);
    }
    TempDir dir_;
};

TEST_F(GameFlowTest, FirstDriveSwapKillPlaneGlassGarageRoundTripAndHome) {
    RemoteConfig(R"({"PlayerSpawnPoint": 5})");
    Boot();
    ASSERT_TRUE(RunUntil([] { return Car() != nullptr && !TempData::gamePaused; }, 15.0)) << "first start drives in";
    EXPECT_EQ(CoreMap::currentMap, Maps::City);
    ASSERT_NE(GameController::Instance, nullptr);
    EXPECT_EQ(GameController::Instance->Vehicle, Car()->vehicleControl);
    EXPECT_EQ(MenuManager::Instance->MenuStack.size(), 1u);

    // A remote spawn point beyond the map's list falls back to the first one.
    platform::SceneObject* spawn = FirstSpawnPoint();
    ASSERT_NE(spawn, nullptr);
    EXPECT_LT(glm::length(Car()->vehicleControl->startPosition() - spawn->transform().position()), 0.01f);

    // A swap for the event car keeps the place; resetting gives back the car driven before.
    Car()->transform().SetPosition(spawn->transform().position() + platform::Vec3(0, 0.2f, 20));
    Frames(2);
    const platform::Vec3 before = Car()->transform().position();
    bool spawned = false;
    WorldController::Instance->SwapVehicleFor(VehicleIds::Ids::PoliceCar, [&] { spawned = true; });
    ASSERT_TRUE(RunUntil([&] { return spawned; }, 3.0));
    EXPECT_EQ(Car()->vehicleType, VehicleIds::Ids::PoliceCar);
    EXPECT_LT(glm::length(Car()->transform().position() - before), 0.5f);
    EXPECT_EQ(WorldController::Instance->lastID, VehicleIds::Ids::DadgeChallenger);
    WorldController::Instance->ResetCarToSelected();
    ASSERT_TRUE(RunUntil([] { return Car() && Car()->vehicleType == VehicleIds::Ids::DadgeChallenger; }, 3.0));
    EXPECT_EQ(WorldController::Instance->fixCarParticles->transform().parent(), &Car()->transform());

    // Falling out of the world puts the car back at the kill plane's point.
    KillPlane* kill = nullptr;
    for (auto* k : runtime().FindObjectsOfType<KillPlane>()) kill = k;
    ASSERT_NE(kill, nullptr) << "the city has a kill plane";
    auto* hull = Car()->sceneObject().GetComponent<platform::Collider>();
    ASSERT_NE(hull, nullptr);
    kill->OnTriggerEnter(*hull);
    Frames(4);
    EXPECT_LT(glm::length(Car()->transform().position() - kill->spawnPos->position()), 0.5f);

    // Breaking the glass plays the effect.
    WorldController::Instance->BreakGlass();
    EXPECT_EQ(WorldController::Instance->anim->smashes, 1);

    // Into the garage and back: the same place, in the car chosen in the garage.
    ASSERT_TRUE(RunUntil([] { return WorldController::Instance->isLoaded; }, 3.0));
    Frames(30);
    const platform::Vec3 left = Car()->transform().position();
    WorldController::Instance->MovePlayIntoGarage();
    ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::Garage && TempData::inGarage; }, 10.0));
    EXPECT_EQ(WorldController::Instance->previousMap, Maps::City);
    EXPECT_FALSE(Car()->sceneObject().activeSelf()) << "the world car waits, inactive";
    RunFor(2.0);
    SaveData::SetCurrentVehicle(VehicleIds::Ids::AldiR8);
    WorldController::Instance->MovePlayerBackToGame();
    ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::City && Car() &&
                                     Car()->vehicleType == VehicleIds::Ids::AldiR8 && !TempData::inGarage; },
                         15.0));
    Frames(2);
    EXPECT_TRUE(Car()->sceneObject().activeSelf());
    EXPECT_LT(glm::length(Car()->transform().position() - left), 1.0f);
    EXPECT_EQ(GameController::Instance->Vehicle, Car()->vehicleControl);

    // Home: once the loading panel lifts on the main menu, the garage is there and the menus'
    // camera requests through the hub reach it (the customisation tabs rely on them), and the
    // garage's own start has run, so nothing pulls the view back to the front later.
    ASSERT_TRUE(RunUntil([] { return Driving(); }, 5.0));
    GameController::Instance->EndGame();
    ASSERT_TRUE(RunUntil([] { return LoadingPanel::Instance->IsShowing(); }, 1.0));
    ASSERT_TRUE(RunUntil([] { return !LoadingPanel::Instance->IsShowing(); }, 15.0));
    EXPECT_EQ(MenuManager::Instance->CurrentMenu(), MenuManager::Instance->mainMenu);
    ASSERT_NE(GarageController::Instance, nullptr);
    using Camera = GarageController::CameraPosition;
    for (Camera position : {Camera::Rims, Camera::Smoke, Camera::Paint}) {
        GlobalCallbacks::Instance()->SwitchGarageCam(std::int32_t(position));
        EXPECT_EQ(GarageController::Instance->currentPosition(), position) << EnumName(position);
    }
    RunFor(2.0);
    EXPECT_EQ(GarageController::Instance->currentPosition(), Camera::Paint);

    // Ended by the controller itself (not the pause menu's Home), the world still counts as left:
    // the next drive loads it again and gets a car.
    EXPECT_FALSE(WorldController::Instance->isLoaded);
    GameController::Instance->StartGame(true);
    ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::City && WorldController::Instance->isLoaded; },
                         15.0));
    EXPECT_TRUE(RunUntil([] { return Driving(); }, 10.0));
}

// A map or car template of the game's own that is damaged ends the run (the program exits with
// its damaged-data code), instead of leaving the player on an empty world or a loading panel.
class DamagedGameDataTest : public GameFlowTest {
protected:
    void TearDown() override {
        GameFlowTest::TearDown();
        platform::Assets::SetRoot(savedRoot_);
        GameDataFault::Reset();
    }
    /// Boots over a copy of the game's files with `from` replaced by `to` in `file`; the fault, if any.
    std::string BootDamaged(const std::string& file, const std::string& from, const std::string& to, bool firstStart) {
        std::filesystem::copy(savedRoot_, assets_.Path(), std::filesystem::copy_options::recursive);
        std::string text;
        {
            std::ifstream in(assets_.Path() / file);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto at = text.find(from);
        if (at == std::string::npos) return "test fault: no '" + from + "' in " + file;
        text.replace(at, from.size(), to);
        std::ofstream(assets_.Path() / file, std::ios::trunc) << text;
        platform::Assets::SetRoot(assets_.Path());
        GameDataFault::Reset();
        SaveData::SetOnboardingFirstOpen(!firstStart);
        Boot();
        RunUntil([] { return GameDataFault::First().has_value(); }, 15.0);
        EXPECT_TRUE(runtime().quitRequested()) << "the game plays on";
        return GameDataFault::First().value_or("no fault");
    }
    const std::filesystem::path savedRoot_ = platform::Assets::Root();
    TempDir assets_;
};

TEST_F(DamagedGameDataTest, TheCityAtTheFirstStart) {
    const std::string fault = BootDamaged("maps/city.json", "\"version\": 1", "\"version\": 1, \"colour\": 1", true);
    EXPECT_NE(fault.find("city.json: map: unknown field 'colour'"), std::string::npos) << fault;
}

TEST_F(DamagedGameDataTest, TheGarageAtALaterStart) {
    const std::string fault = BootDamaged("maps/garage.json", "\"turntableRadius\": 3.5", "\"turntableRadius\": 1e999", false);
    EXPECT_NE(fault.find("garage.json: JSON: not readable"), std::string::npos) << fault;
}

TEST_F(DamagedGameDataTest, TheStarterCar) {
    const std::string fault = BootDamaged("cars/DadgeChallenger.json", "\"mass\": 1750", "\"mass\": 1750, \"weight\": 1", true);
    EXPECT_NE(fault.find("cars/DadgeChallenger.json: weight: unknown field"), std::string::npos) << fault;
}

// However soon after a drive starts the garage trip begins (the HUD's garage button tapped as
// the HUD appears, or a second after), the car comes back where it left and drives.
TEST_F(GameFlowTest, AGarageTripBegunAsADriveStartsBringsTheCarBackWhereItLeftAndDriving) {
    Boot();
    ASSERT_TRUE(RunUntil([] { return Car() && HudOnTop(); }, 15.0)) << "first start drives in";
    ASSERT_NE(FirstSpawnPoint(), nullptr);
    // Copied: the city scene, and its spawn point object, go while the garage shows.
    const platform::Vec3 spawnAt = FirstSpawnPoint()->transform().position();
    const platform::Quat spawnTurn = FirstSpawnPoint()->transform().rotation();
    for (double delay : {0.0, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE("garage trip " + std::to_string(delay) + " s after the drive started");
        RunFor(delay);
        // Away from the spawn point, so a car put back there shows.
        Car()->vehicleControl->StopCarAndSetPosition(spawnAt + platform::Vec3(0, 0.2f, 20), spawnTurn);
        WorldController::Instance->MovePlayIntoGarage();
        ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::Garage && TempData::inGarage; }, 10.0));
        RunFor(2.5);
        const platform::Vec3 left = Car()->transform().position();  // the world car waits there
        EXPECT_GT(glm::length(left - spawnAt), 10.0f);
        WorldController::Instance->MovePlayerBackToGame();
        ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::City && Driving(); }, 10.0))
            << "the car never came back to be driven";
        EXPECT_LT(glm::length(Car()->transform().position() - left), 1.0f) << "the car is back where it left";
        EXPECT_EQ(GameController::Instance->Vehicle, Car()->vehicleControl);
        EXPECT_EQ(std::count(MenuManager::Instance->MenuStack.begin(), MenuManager::Instance->MenuStack.end(),
                             MenuManager::Instance->hudMenu), 1);
        EXPECT_GT(DriveASecond(), 0.3f) << "the pedal drives the car";
        ASSERT_TRUE(RunUntil([] { return WorldController::Instance->isLoaded; }, 3.0)) << "the car counts as loaded";
        // The next trip begins as the next drive starts: on the way back here.
        if (delay < 1.0) {
            WorldController::Instance->MovePlayIntoGarage();
            ASSERT_TRUE(RunUntil([] { return TempData::inGarage && CoreMap::currentMap == Maps::Garage; }, 10.0));
            RunFor(2.5);
            WorldController::Instance->MovePlayerBackToGame();
            ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::City && Car() && HudOnTop() &&
                                             !LoadingPanel::Instance->IsShowing(); }, 10.0));
        }
    }
}

// A pause pressed as a drive starts stays, under the pause menu, whatever the moment: while the
// loading panel still covers the first drive (the back key), or just after the panel lifts on the
// way back from the garage, while the map switch is finishing.
TEST_F(GameFlowTest, APausePressedAsADriveStartsStaysPaused) {
    const auto expectPaused = [this] {
        RunFor(1.5);
        EXPECT_TRUE(TempData::gamePaused);
        EXPECT_EQ(MenuManager::Instance->CurrentMenu(), MenuManager::Instance->pauseMenu);
        EXPECT_FALSE(platform::Physics::autoSimulation);
        EXPECT_FALSE(CoreMap::Instance->isSwitchingScenes);
        MenuManager::Instance->pauseMenu->OnBackButtonPressed();  // continue
        Frames(2);
        EXPECT_TRUE(Driving());
    };
    Boot();
    ASSERT_TRUE(RunUntil([] { return Car() && HudOnTop(); }, 15.0));
    {
        SCOPED_TRACE("paused under the first drive's loading panel");
        Frames(3);
        GameController::Instance->PauseGame(true);
        expectPaused();
    }
    for (double delay : {0.0, 0.1, 0.2, 0.5, 1.0}) {
        SCOPED_TRACE("paused " + std::to_string(delay) + " s after the panel lifted on the way back from the garage");
        WorldController::Instance->MovePlayIntoGarage();
        ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::Garage && TempData::inGarage; }, 10.0));
        RunFor(2.5);
        WorldController::Instance->MovePlayerBackToGame();
        ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::City && Car() && HudOnTop() &&
                                         !LoadingPanel::Instance->IsShowing(); }, 10.0));
        RunFor(delay);
        GameController::Instance->PauseGame(true);
        expectPaused();
    }
}

// A hard crash breaks the windows, and the world plays the "Smash" effect in the break colour; a
// car picked for the garage before the trip is the car the garage shows.
TEST_F(GameFlowTest, AHardCrashShattersTheGlassAndTheGarageShowsTheCarPickedForIt) {
    Boot();
    ASSERT_TRUE(RunUntil([] { return Car() && HudOnTop(); }, 15.0));
    auto* damage = Car()->vehicleDamage;
    ASSERT_NE(damage, nullptr);
    const platform::Vec3 front = Car()->transform().position() + Car()->transform().forward() * 2.0f;
    damage->Impact(front, -Car()->transform().forward(), 0.2f);
    EXPECT_TRUE(damage->windowsBroken());
    EXPECT_EQ(WorldController::Instance->anim->smashes, 1);
    // The event car of a swap shatters as well; the car it replaced no longer reaches the world.
    vehicle::VehicleManager* before = Car();
    bool spawned = false;
    WorldController::Instance->SwapVehicleFor(VehicleIds::Ids::PoliceCar, [&] { spawned = true; });
    ASSERT_TRUE(RunUntil([&] { return spawned; }, 3.0));
    ASSERT_NE(Car(), before);
    Car()->vehicleDamage->Impact(Car()->transform().position(), platform::Vec3(0, 0, 1), 0.2f);
    EXPECT_EQ(WorldController::Instance->anim->smashes, 2);

    TempData::showCarInGarage = VehicleIds::Ids::AldiR8;
    WorldController::Instance->MovePlayIntoGarage();
    ASSERT_TRUE(RunUntil([] { return CoreMap::currentMap == Maps::Garage; }, 10.0));
    RunFor(3.0);
    MenuManager* menus = MenuManager::Instance;
    EXPECT_EQ(std::count(menus->MenuStack.begin(), menus->MenuStack.end(), menus->garageMenu), 1)
        << "the garage screen is on the stack once";
    ASSERT_NE(GarageController::Instance, nullptr);
    ASSERT_NE(GarageController::Instance->GetVehicle(), nullptr);
    EXPECT_EQ(GarageController::Instance->GetVehicle()->vehicleType, VehicleIds::Ids::AldiR8);
    EXPECT_EQ(static_cast<MenuGarage*>(menus->garageMenu)->currentSelectedVehicle, VehicleIds::Ids::AldiR8);
    EXPECT_FALSE(TempData::showCarInGarage);
}

}  // namespace
}  // namespace torvalo::test
