/*
 * Builds a small working garage for a test and takes it down again. GarageFixture opens a store in
 * its own folder, resets static state, loads the catalogue and lays out the map objects, which
 * GarageScene::AttachGarage then turns into the GarageController that the helpers drive. Cars
 * arrive some frames after they are requested, so SpawnAndWait leans on RunUntil to step frames
 * until the right one is there. Static state outlives a test, which is why ResetGarageRun runs at
 * both ends. A derived fixture calls this SetUp before its own work and this TearDown after it.
 */
#pragma once
// A headless run with the catalogue, the car prefabs and a garage laid out as the garage map lays
// it out (Map/Garage/Turntable, CarHolder, Cameras/<name>), wired by GarageScene.
#include <gtest/gtest.h>

#include <string>

#include "content/MapData.h"
#include "data/CatalogueFiles.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "garage/GarageController.h"
#include "garage/GarageScene.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/VirtualCamera.h"
#include "services/AddressablesManager.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "vehicle/CarAssets.h"
#include "vehicle/VehicleManager.h"

namespace torvalo::test {

/// Resets what one run leaves behind in static state.
inline void ResetGarageRun() {
    SaveData::ResetAllCaches();
    TempData::Reset();
    GlobalCallbacks::Reset();
    MapHooks::Reset();
    platform::Physics::autoSimulation = true;
    // A test that raises the scale can stop at a failed ASSERT before putting it back, so it is
    // restored here for the next one.
    platform::Time::SetTimeScale(1.0f);
    vehicle::VehicleManager::cachedAddWhells = {};
}

class GarageFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // Done once the new store is open, so values cached from an earlier test's store are not
        // carried into this one.
        ResetGarageRun();
        // The game controller copies the frame time each frame; here a system does.
        runtime().AddSystem(platform::SystemPhase::BeforeUpdate, [] { TempData::deltaTime = platform::Time::deltaTime(); });
        platform::SceneObject* catalogue = platform::SceneObject::Create("Catalogue");
        auto vehicles = CatalogueFiles::LoadVehicles();
        // Both parts are moved out of the loaded result, so vehicles must not be read after this
        // line.
        catalogue->AddComponent<VehicleData>(std::move(vehicles.records), std::move(vehicles.eventCarMat));
        catalogue->AddComponent<RimData>(CatalogueFiles::LoadRims());
        vehicle::RegisterCarAssets();

        platform::SceneObject* floor = platform::SceneObject::Create("Floor");
        // Its top is the turntable's top.
        floor->transform().SetPosition({0.0f, -0.2f, 0.0f});
        // The top is at -0.2 + 1.0 / 2 = 0.3, the height given to Turntable and CarHolder below.
        // The floor reaches 30 m from the origin each way along x and z, which also puts it under
        // objects placed 20 m out.
        floor->AddComponent<platform::BoxCollider>()->SetSize({60.0f, 1.0f, 60.0f});

        MapData data;
        data.map = MapId::Garage;
        data.source = "test garage";
        data.garage = MapGarage{};
        map_ = platform::SceneObject::Create("Map");
        platform::SceneObject* garage = platform::SceneObject::Create("Garage", &map_->transform());
        platform::SceneObject::Create("Turntable", &garage->transform())->transform().SetPosition({0, 0.3f, 0});
        platform::SceneObject::Create("CarHolder", &garage->transform())->transform().SetPosition({0, 0.3f, 0});
        platform::SceneObject* cameras = platform::SceneObject::Create("Cameras", &garage->transform());
        for (std::string_view name : kGarageCameraNames) {
            platform::SceneObject::Create(std::string(name), &cameras->transform());
            // Each camera needs both a scene object and a placement under the same name, so the
            // two are made in the same pass.
            data.garage->cameras.push_back({std::string(name), {}, 40.0f});
        }
        // Comes last because it takes the finished object tree and the filled camera list.
        garage_ = GarageScene::AttachGarage(*map_, data);
        ASSERT_NE(garage_, nullptr);
    }
    void TearDown() override {
        Frames(1);
        // The frame before lets work still queued by the test go through. The frame after lets
        // removals caused by the release happen while the store is still open.
        if (AddressablesManager* loader = AddressablesManager::Instance()) loader->NuclearAnnihilation();
        Frames(1);
        platform::Prefs::Close();
        ResetGarageRun();
    }
    /// Runs frames until the check holds; false after the time limit (s of game time).
    template <class F>
    bool RunUntil(F done, double seconds) {
        // The limit is a number of frames, 60 to the second, so 3.0 means 180 frames. It equals
        // game time only at time scale 1. The check comes before each frame, so a condition that
        // already holds costs no frame.
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            if (done()) return true;
            Frames(1);
        }
        // Looks once more after the last frame, which would otherwise go unchecked.
        return done();
    }
    /// The placements at the live priority, by object name.
    std::vector<std::string> LiveCameras() {
        std::vector<std::string> live;
        for (platform::VirtualCamera** field : garage_->CameraFields()) {
            // Checked on each call, so a test asking for the live cameras also fails if a priority
            // has some third value.
            EXPECT_TRUE((*field)->priority == 0 || (*field)->priority == GarageController::kLivePriority);
            if ((*field)->priority == GarageController::kLivePriority) live.push_back((*field)->sceneObject().name);
        }
        return live;
    }
    vehicle::VehicleManager* SpawnAndWait(VehicleIds::Ids id) {
        garage_->SpawnVehicle(id);
        // Waits for the requested type, not just for a car, since the previous one may still be in
        // place. On a timeout the failure is recorded and the current vehicle, possibly null, is
        // returned.
        EXPECT_TRUE(RunUntil([&] { return garage_->GetVehicle() && garage_->GetVehicle()->vehicleType == id; }, 3.0));
        return garage_->GetVehicle();
    }

    // As a member, the folder exists before SetUp opens the store in it and lasts until after
    // TearDown has closed that store.
    TempDir dir_;
    platform::SceneObject* map_ = nullptr;
    GarageController* garage_ = nullptr;
};

}  // namespace torvalo::test
