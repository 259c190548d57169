// The driving cameras: the rig list behind the HUD's camera button, the follow camera's modes,
// its chase behind a driving car and its pull-in at walls, and the per-car camera anchor.
#include <memory>
#include <vector>

#include "data/MaterialManager.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "support/TempDir.h"
#include "vehicle/CameraAngle.h"
#include "vehicle/CameraController.h"
#include "vehicle/CameraSetup.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleManager.h"
#include "vehicle/VehicleViewConfig.h"
#include "VehicleTestSupport.h"

namespace torvalo::vehicle::test {
namespace {

using platform::Input;
using platform::Key;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
using Mode = VehicleCameraController::Mode;

/// Heading-only rotation (degrees).
Quat Heading(float degrees) { return glm::angleAxis(glm::radians(degrees), platform::kUp); }

/// Where the follow camera is relative to a car, in the car's flat axes.
struct Placement {
    float behind;  ///< m behind the car along its heading (negative: ahead)
    float side;    ///< m to its right
    float above;   ///< m above its origin
};

Placement PlacementOf(const platform::Transform& camera, const platform::Transform& car) {
    Vec3 fwd = car.forward();
    fwd.y = 0.0f;
    fwd = glm::normalize(fwd);
    const Vec3 right(fwd.z, 0.0f, -fwd.x);
    const Vec3 d = camera.position() - car.position();
    return {-glm::dot(d, fwd), glm::dot(d, right), d.y};
}

/// Records what the material manager forwards to the cars.
struct WindowRecorder : ICarMaterials {
    std::vector<std::pair<ColorIds::WindowID, ColorIds::WindowTransparency>> windows;
    void ChangeBodyColor(ColorIds::PaintID, ColorIds::MaterialPreset) override {}
    void ChangeWindowColor(ColorIds::WindowID w, ColorIds::WindowTransparency t) override { windows.emplace_back(w, t); }
    void ChangeSmokeColor(ColorIds::SmokeID) override {}
    void ChangeWheelColor(ColorIds::PaintID) override {}
    void ChangeGlowColor(ColorIds::UnderCarLightID) override {}
    void ChangeTexture(const std::string&) override {}
};

/// The core scene's cameras and a store, without a map.
class CameraFixture : public torvalo::test::RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        SaveData::ResetAllCaches();
        TempData::Reset();
        rig_ = CameraSetup::Build(*platform::Scenes::GetActiveScene());
    }
    void TearDown() override {
        for (Key k : {Key::C, Key::F1, Key::F2, Key::F3, Key::F4, Key::F5}) Input::SetKey(k, false);
        Frames(1);
        platform::Prefs::Close();
        SaveData::ResetAllCaches();
        TempData::Reset();
    }
    /// A plain target at a pose, started as the follow camera's car.
    SceneObject* StartOn(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0)) {
        SceneObject* car = SceneObject::Create("Car");
        car->transform().SetPositionAndRotation(position, rotation);
        rig_.followCamera->target = &car->transform();
        rig_.followCamera->OnStart();
        return car;
    }
    void Press(Key key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
    platform::Transform& cam() { return rig_.followCameraObject->transform(); }

    torvalo::test::TempDir dir_;
    CameraSetup::Parts rig_;
};

TEST_F(CameraFixture, SetupKeepsTheMainCameraApartAndFilmsTheFollowCamera) {
    EXPECT_EQ(rig_.mainCameraObject->tag, "MainCamera");
    EXPECT_EQ(rig_.mainCamera->farClipPlane, CameraSetup::kFarClip);
    EXPECT_EQ(CameraController::Instance, rig_.cameraController);
    EXPECT_EQ(VehicleCameraController::Instance, rig_.followCamera);
    ASSERT_EQ(rig_.cameraController->virtualCams.size(), 1u);
    EXPECT_EQ(rig_.baseRig->follow(), nullptr);

    SceneObject* car = StartOn({10, 0, 40}, Heading(90));
    Frames(2);
    EXPECT_EQ(rig_.cameraController->currentCam, rig_.mainCamera);
    EXPECT_EQ(rig_.brain->ActiveVirtualCamera(), rig_.baseRig);
    EXPECT_NEAR(glm::length(rig_.mainCameraObject->transform().position() - cam().position()), 0.0f, 1e-3f);
    EXPECT_GT(PlacementOf(cam(), car->transform()).behind, 4.0f);

    // The garage turns the controller off; the main camera stays and films the garage's rigs.
    rig_.controllerObject->SetActive(false);
    auto* garageRig = SceneObject::Create("GarageRig")->AddComponent<platform::VirtualCamera>();
    Frames(2);
    EXPECT_TRUE(rig_.mainCameraObject->activeInHierarchy());
    EXPECT_EQ(rig_.brain->ActiveVirtualCamera(), garageRig);
}

/// A world car with its own rigs, a cockpit and a catalogue record with saved windows.
class CameraCycleTest : public CameraFixture {
protected:
    static constexpr auto kCar = VehicleIds::Ids::Hammer;
    static constexpr auto kWindow = ColorIds::WindowID(4);
    static constexpr auto kSaved = ColorIds::WindowTransparency::Heavy;

    void SetUp() override {
        CameraFixture::SetUp();
        std::vector<VehicleData::Data> records(1);
        records[0].vehicleId = kCar;
        records[0].saveString = "Hammer";
        catalogue_ = SceneObject::Create("VehicleData")->AddComponent<VehicleData>(std::move(records));
        catalogue_->dataList[0].SetCurrentWindowColor(kWindow);
        catalogue_->dataList[0].SetCurrentWindowTransparency(kSaved);
        materials_ = SceneObject::Create("MaterialManager")->AddComponent<MaterialManager>();
        materials_->AssignCarMaterials(&windows_);
    }
    void TearDown() override {
        materials_->DeAssignCarMaterials(&windows_);
        CameraFixture::TearDown();
    }
    /// Spawns the car as the world controller does: rig 0 kept, the car's rigs appended, reset.
    void SpawnCar(int ownRigs) {
        car_ = SceneObject::Create("Car");
        manager_ = car_->AddComponent<VehicleManager>();
        manager_->vehicleType = kCar;
        manager_->carBody = SceneObject::Create("Body", &car_->transform());
        manager_->carInterior = SceneObject::Create("Interior", &car_->transform());
        manager_->carInterior->SetActive(false);
        for (int i = 0; i < ownRigs; ++i)
            manager_->virtualCamsList.push_back(
                SceneObject::Create("Rig", &car_->transform())->AddComponent<platform::VirtualCamera>());
        auto& cams = rig_.cameraController->virtualCams;
        cams.resize(1);
        cams.insert(cams.end(), manager_->virtualCamsList.begin(), manager_->virtualCamsList.end());
        rig_.cameraController->ResetCamera();
        rig_.followCamera->target = &car_->transform();
        rig_.followCamera->OnStart();
    }
    /// Exactly the current rig is live at priority 20, and the brain films it.
    void ExpectOnlyCurrentLive() {
        const auto& cams = rig_.cameraController->virtualCams;
        for (std::size_t i = 0; i < cams.size(); ++i)
            EXPECT_EQ(cams[i]->priority, int(i) == rig_.cameraController->currentCamIndex ? 20 : 0) << "rig " << i;
        Frames(1);
        EXPECT_EQ(rig_.brain->ActiveVirtualCamera(), cams[std::size_t(rig_.cameraController->currentCamIndex)]);
    }

    VehicleData* catalogue_ = nullptr;
    MaterialManager* materials_ = nullptr;
    WindowRecorder windows_;
    SceneObject* car_ = nullptr;
    VehicleManager* manager_ = nullptr;
};

TEST_F(CameraCycleTest, TapsStepThroughTheRigsAndWrapToTheFollowCamera) {
    struct Case {
        int ownRigs;
        std::vector<int> indices;  // after each tap
    };
    const Case cases[] = {
        {2, {1, 2, 0, 1}},        // the cockpit (index 3) is never reached
        {4, {1, 2, 3, 4, 0}},
        {0, {0, 0}},              // only the follow camera: every tap re-centres it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownRigs);
        SpawnCar(c.ownRigs);
        ExpectOnlyCurrentLive();
        for (int expected : c.indices) {
            rig_.cameraController->SwitchToNextCamera();
            EXPECT_EQ(rig_.cameraController->currentCamIndex, expected);
            ExpectOnlyCurrentLive();
        }
        SceneObject::Destroy(car_);
        Frames(1);
    }
}

TEST_F(CameraCycleTest, WrappingToTheFollowCameraRecentresItAtOnce) {
    SpawnCar(2);
    Frames(3);
    rig_.cameraController->SwitchToNextCamera();
    // While a car rig films, the follow camera is left alone, however far the car goes.
    const Vec3 before = cam().position();
    car_->transform().SetPositionAndRotation({200, 0, 50}, Heading(-90));
    Frames(5);
    EXPECT_EQ(cam().position(), before);
    rig_.cameraController->SwitchToNextCamera();
    rig_.cameraController->SwitchToNextCamera();
    ASSERT_EQ(rig_.cameraController->currentCamIndex, 0);
    const Placement p = PlacementOf(cam(), car_->transform());
    EXPECT_NEAR(p.behind, rig_.followCamera->smoothFollow.distance, 0.2f);
    EXPECT_NEAR(p.side, 0.0f, 0.01f);
    EXPECT_NEAR(p.above, rig_.followCamera->smoothFollow.height, 0.01f);
}

TEST_F(CameraCycleTest, CockpitShowsTheInteriorWithClearWindows) {
    SpawnCar(4);
    for (int tap = 1; tap <= 5; ++tap) {
        SCOPED_TRACE(tap);
        windows_.windows.clear();
        rig_.cameraController->SwitchToNextCamera();
        const bool cockpit = rig_.cameraController->currentCamIndex == 3;
        EXPECT_EQ(manager_->carInterior->activeSelf(), cockpit);
        EXPECT_EQ(manager_->carBody->activeSelf(), !cockpit);
        ASSERT_EQ(windows_.windows.size(), 1u);
        EXPECT_EQ(windows_.windows[0].first, kWindow);
        EXPECT_EQ(windows_.windows[0].second, cockpit ? ColorIds::WindowTransparency(0) : kSaved);
    }
}

TEST_F(CameraFixture, ModeKeysSwitchModesInOrder) {
    SceneObject* car = StartOn({0, 0, 0});
    VehicleCameraController& follow = *rig_.followCamera;
    struct Step {
        Key key;
        Mode expected;
    };
    const Step steps[] = {
        {Key::C, Mode::MouseOrbit}, {Key::C, Mode::LookAt}, {Key::C, Mode::Free},
        {Key::C, Mode::AttachTo},   {Key::C, Mode::SmoothFollow}, {Key::F1, Mode::AttachTo},
        {Key::F4, Mode::LookAt},    {Key::F5, Mode::Free},        {Key::F2, Mode::SmoothFollow},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.expected));
        Press(s.key);
        EXPECT_EQ(follow.mode, s.expected);
        EXPECT_EQ(follow.prevMode, s.expected);
        EXPECT_EQ(follow.currentMode(), follow.cameraModes[std::size_t(s.expected)]);
    }

    // Attached: rigidly at the driver's eyes, looking where the car looks, wherever it goes.
    Press(Key::F1);
    car->transform().SetPositionAndRotation({5, 1, 20}, Heading(30));
    Frames(1);
    EXPECT_NEAR(glm::length(cam().position() - car->transform().TransformPoint(follow.attachTo.attachOffset)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(cam().forward(), car->transform().forward()), 1.0f, 1e-4f);

    // Look-at: stands still while the car moves, turning to keep it in view.
    Press(Key::F4);
    const Vec3 spot = cam().position();
    car->transform().SetPosition(car->transform().position() + Vec3(2, 0, 6));
    Frames(1);
    EXPECT_EQ(cam().position(), spot);
    const Vec3 toCar = glm::normalize(car->transform().position() - spot);
    EXPECT_GT(glm::dot(cam().forward(), toCar), 0.98f);

    // A disabled follow camera ignores a request for the next mode.
    follow.SetEnabled(false);
    follow.NextCameraMode();
    EXPECT_EQ(follow.mode, Mode::LookAt);
    follow.SetEnabled(true);
}

TEST_F(CameraFixture, OrbitTurnsWithAPointerDragAndFreeFliesOnKeys) {
    StartOn({0, 0, 0});
    VehicleCameraController& follow = *rig_.followCamera;
    Press(Key::F3);
    const float yaw = follow.mouseOrbit.yaw();
    const float pitch = follow.mouseOrbit.pitch();
    Input::PointerDown(0, {500, 500});
    Frames(1);
    Input::PointerMove(0, {600, 530});
    Frames(1);
    Input::PointerUp(0, {600, 530});
    Frames(2);
    EXPECT_NEAR(follow.mouseOrbit.yaw(), yaw + 100 * follow.mouseOrbit.yawSpeed, 1e-3f);
    EXPECT_NEAR(follow.mouseOrbit.pitch(), pitch + 30 * follow.mouseOrbit.pitchSpeed, 1e-3f);
    // The camera sits on the orbit, looking at the car from the new side.
    EXPECT_NEAR(platform::HeadingOf(cam().forward()), follow.mouseOrbit.yaw(), 0.1f);

    Press(Key::F5);
    const Vec3 start = cam().position();
    const Vec3 ahead = cam().forward();
    Input::SetKey(Key::I, true);
    RunFor(1.0);
    Input::SetKey(Key::I, false);
    const Vec3 moved = cam().position() - start;
    EXPECT_NEAR(glm::length(moved), follow.free.moveSpeed, 0.5f);
    EXPECT_GT(glm::dot(glm::normalize(moved), ahead), 0.99f);
}

TEST_F(CameraFixture, TargetTakesItsViewHintsAndCentreOfMass) {
    // A rigid body's centre of mass is followed, turned with the car.
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetRotation(Heading(90));
    auto* body = car->AddComponent<platform::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetCenterOfMass({0.0f, 0.5f, 1.0f});
    VehicleCameraController& follow = *rig_.followCamera;
    follow.target = &car->transform();
    follow.OnStart();
    EXPECT_EQ(follow.targetRigidbody, body);
    EXPECT_NEAR(glm::length(follow.targetOffset - Vec3(1.0f, 0.5f, 0.0f)), 0.0f, 1e-4f);

    // A car with view hints: followed at its look-at point, at its own distance.
    SceneObject* other = SceneObject::Create("Other");
    other->transform().SetPosition({0, 0, 100});
    SceneObject* point = SceneObject::Create("LookAtPoint", &other->transform());
    point->transform().SetLocalPosition({0, 1, 0});
    auto* hints = other->AddComponent<VehicleViewConfig>();
    hints->lookAtPoint = &point->transform();
    hints->viewDistance = 10.0f;
    follow.target = &other->transform();
    Frames(1);
    EXPECT_EQ(follow.target, &point->transform());
    EXPECT_EQ(follow.targetOffset, Vec3(0.0f));
    EXPECT_NEAR(PlacementOf(cam(), point->transform()).behind, 10.0f, 0.1f);

    // The followed car goes away: the camera stays put and keeps working.
    SceneObject::Destroy(other);
    Frames(2);
    EXPECT_EQ(follow.target, nullptr);
    follow.ResetAndUpdateCamera();
}

TEST_F(CameraFixture, ChaseCameraPullsInAtAWallAndBacksOutAfter) {
    struct Case {
        const char* name;
        bool collisions;
        int wallLayer;
        bool pulledIn;
    };
    const Case cases[] = {
        {"collisions on", true, 0, true},
        {"collisions off", false, 0, false},
        {"wall on the ignored layer", true, 2, false},
    };
    // The car faces +Z with a wall 3 m behind it: the chase spot (6.5 m back) is past the wall.
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform().SetPosition({0.0f, 2.0f, -3.25f});
    wall->AddComponent<platform::BoxCollider>()->SetSize({20.0f, 8.0f, 0.5f});
    platform::Physics::SyncTransforms();
    VehicleCameraController& follow = *rig_.followCamera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        follow.cameraCollisions = c.collisions;
        wall->SetLayer(c.wallLayer);
        platform::Physics::SyncTransforms();
        SceneObject* car = StartOn({0, 0, 0});
        Frames(1);
        const float behind = PlacementOf(cam(), car->transform()).behind;
        if (c.pulledIn) {
            EXPECT_LT(behind, 3.0f) << "in front of the wall";
            EXPECT_GT(behind, 1.0f);
        } else {
            EXPECT_GT(behind, 5.0f);
        }
        SceneObject::Destroy(car);
        Frames(1);
    }

    // Once the wall is gone the camera eases back out to its full distance.
    follow.cameraCollisions = true;
    wall->SetLayer(0);
    platform::Physics::SyncTransforms();
    SceneObject* car = StartOn({0, 0, 0});
    Frames(1);
    wall->SetActive(false);
    Frames(1);
    const float next = PlacementOf(cam(), car->transform()).behind;
    EXPECT_LT(next, 3.5f) << "not a jump";
    RunFor(4.0);
    EXPECT_NEAR(PlacementOf(cam(), car->transform()).behind, follow.smoothFollow.distance, 0.3f);
}

class FollowDrivingTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        rig_ = CameraSetup::Build(*scene_);
        rig_.followCamera->target = &car_->transform();
        rig_.followCamera->OnStart();
    }
    CameraSetup::Parts rig_;
};

TEST_F(FollowDrivingTest, StaysBehindTheCarThroughATurnAndSnapsBackOnReset) {
    const platform::Transform& cam = rig_.followCameraObject->transform();
    auto expectBehind = [&](float tolerance) {
        const Placement p = PlacementOf(cam, car_->transform());
        EXPECT_GT(p.behind, 3.5f);
        EXPECT_LT(p.behind, 8.0f);
        EXPECT_LT(std::fabs(p.side), tolerance * p.behind);
        EXPECT_GT(p.above, 1.0f);
        EXPECT_LT(p.above, 4.0f);
        // It looks at the car.
        const Vec3 toCar = glm::normalize(car_->transform().position() - cam.position());
        EXPECT_GT(glm::dot(cam.forward(), toCar), 0.95f);
    };
    RunFor(1.0);
    TempData::acceleratePressed = true;
    RunFor(2.5);
    EXPECT_GT(Kmh(), 30.0f);
    expectBehind(0.1f);
    TempData::steerRightPressed = true;
    for (int i = 0; i < 4; ++i) {
        RunFor(0.5);
        SCOPED_TRACE(i);
        expectBehind(0.5f);  // it trails a little round the bend, never out to the side
    }
    TempData::steerRightPressed = false;
    RunFor(3.0);
    expectBehind(0.15f);

    // A reset puts the camera straight behind the car again, before the next frame.
    car_->transform().SetRotation(car_->transform().rotation() * Heading(120));
    car_->rigidbody()->SetRotation(car_->transform().rotation());
    car_->ResetVehicle();
    const Placement p = PlacementOf(cam, car_->transform());
    EXPECT_NEAR(p.side, 0.0f, 0.05f);
    EXPECT_GT(p.behind, 5.0f);
}

TEST_F(CameraFixture, CameraAnchorFollowsTheCurrentCar) {
    struct Case {
        VehicleIds::Ids car;
        Vec3 position;
    };
    const Case cases[] = {
        {VehicleIds::Ids::Hammer, {0, 0.5f, -3}},
        {VehicleIds::Ids::OffroadMegaTruck, {0, 0.5f, -3.5f}},
        {VehicleIds::Ids::DadgeChallenger, {0, 0, -1.76f}},
        {VehicleIds::Ids::SubmarinImpressive, {0, 0, -1.2f}},
        {VehicleIds::Ids::PoliceCar, {0, 0, -1.6f}},
        {VehicleIds::Ids::AmericanTruck, {0, 0.2f, -2.7f}},
        {VehicleIds::Ids::AldiQ7, {0, 0.2f, -2}},
        {VehicleIds::Ids::Ferrari, {0, 0.2f, -1.76f}},
    };
    SceneObject* holder = SceneObject::Create("CityCamera");
    holder->transform().SetPosition({100, 5, 100});
    SceneObject* anchor = SceneObject::Create("Anchor", &holder->transform());
    auto* angle = anchor->AddComponent<CameraAngle>();
    SaveData::SetCurrentVehicle(VehicleIds::Ids::NordMoostang);
    angle->OnStart();
    EXPECT_EQ(anchor->transform().localPosition(), Vec3(0, 0.2f, -1.76f));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.car));
        SaveData::SetCurrentVehicle(c.car);  // moves it at once
        EXPECT_EQ(anchor->transform().localPosition(), c.position);
        EXPECT_EQ(angle->CameraSettings.position, c.position);
    }

    angle->RemoveReferance();
    SaveData::SetCurrentVehicle(VehicleIds::Ids::Hammer);
    EXPECT_EQ(anchor->transform().localPosition(), cases[std::size(cases) - 1].position);

    // A table without the car's kind falls back to its first entry; starting twice leaves one
    // subscription, which RemoveReferance ends.
    angle->camData = {{CameraConfig::Police, {1, 2, 3}}, {CameraConfig::Dadge, {4, 5, 6}}};
    angle->OnStart();
    EXPECT_EQ(anchor->transform().localPosition(), Vec3(1, 2, 3));
    angle->OnStart();
    angle->RemoveReferance();
    SaveData::SetCurrentVehicle(VehicleIds::Ids::DadgeChallenger);
    EXPECT_EQ(anchor->transform().localPosition(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace torvalo::vehicle::test
