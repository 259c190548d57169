// The whole game flow in one process: boot, first drive, the spawn point rule, a swap for an
// event car and back, the kill plane, breaking glass, and the garage round trip.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "data/CatalogueFiles.h"
#include "data/GameDataFault.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/CoreScene.h"
#include "game/DeviceRatingRules.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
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
#include "platform/prefs/Prefs.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "GameTestSupport.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/VehicleController.h"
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
        platform::SceneObject* catalogue = platform::SceneObject::Create("Catalogue");
        platform::Scenes::DontDestroyOnLoad(catalogue);
        auto vehicles = CatalogueFiles::LoadVehicles();
        catalogue->AddComponent<VehicleData>(std::move(vehicles.records), std::move(vehicles.eventCarMat));
        catalogue->AddComponent<RimData>(CatalogueFiles::LoadRims());
        DeviceRatingRules::SetSystemMemoryMb(4096);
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
    TempDir dir_;
};

TEST_F(GameFlowTest, FirstDriveSwapKillPlaneGlassAndGarageRoundTrip) {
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

}  // namespace
}  // namespace torvalo::test
