// The garage controller: which placement films each camera position (tall vehicles included),
// turning the turntable by drag and on camera changes, showing and hiding the garage, spawning
// through the asset loader with the kinematic wait, and the wheel targets of two views.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/GarageTestSupport.h"
#include "platform/core/Values.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace torvalo::test {
namespace {

using Position = GarageController::CameraPosition;
using Ids = VehicleIds::Ids;

class GarageControllerTest : public GarageFixture {};

// The vehicle is made current first, then the positions are selected in order; live names the one
// camera expected after the last of them.
struct CameraCase {
    Ids current;
    std::vector<Position> positions;
    std::string live;
};

// Most rows visit another position first, so a placement that was not switched off would show up
// as a second live camera. Tall vehicles have their own paint, rim and window placements, but the
// Hammer's underglow view is the shared one. The value 42 matches no position and falls back to
// the normal camera.
TEST_F(GarageControllerTest, EachPositionLeavesOnlyItsPlacementLive) {
    const CameraCase cases[] = {
        {Ids::DadgeChallenger, {Position::Underglow, Position::Paint}, "paintCamera"},
        {Ids::Hammer, {Position::Rims, Position::Underglow}, "glowCamera"},
        {Ids::Hammer, {Position::Underglow, Position::Paint}, "painSUVCamera"},
        {Ids::OffroadMegaTruck, {Position::Rims}, "rimSUVCamera"},
        {Ids::AmericanTruck, {Position::RimColor}, "rimSUVCamera"},
        {Ids::AmericanTruck, {Position::WindowColor}, "windowSUVCamera"},
        {Ids::DadgeChallenger, {Position::WindowColor}, "windowColorCamera"},
        {Ids::DadgeChallenger, {Position::Rims, Position::RimColor}, "rimsColorCamera"},
        {Ids::DadgeChallenger, {Position::Smoke, Position::Tuning}, "tuningCamera"},
        {Ids::DadgeChallenger, {Position::Paint, Position::Spin}, "spinCamera"},
        {Ids::DadgeChallenger, {Position::Spin, Position::VehicleSelect}, "vehicleSelectCamera"},
        {Ids::Hammer, {Position::Paint, static_cast<Position>(42)}, "normalCamera"},
    };
    for (const CameraCase& c : cases) {
        SaveData::SetCurrentVehicle(c.current);
        for (Position p : c.positions) garage_->SwitchCamera(p);
        EXPECT_EQ(LiveCameras(), std::vector<std::string>{c.live}) << EnumName(c.current) << " " << c.live;
    }
}

struct TurnCase {
    Position position;
    float target;
};

// A drag turns by -0.15 degrees a unit, so 100 units give -15 at once, and the vertical 7 does not
// affect the yaw. After a camera change the yaw moves over a second, so at half a second it must
// lie clearly between -15 and the target.
TEST_F(GarageControllerTest, DragTurnsAtOnceAndACameraChangeTurnsBackOverASecond) {
    const TurnCase cases[] = {{Position::Normal, 0.0f}, {Position::WindowColor, 30.0f}, {Position::Rims, 45.0f}};
    for (const TurnCase& c : cases) {
        // Drags add to the stored angle, so it is zeroed to give each case the same start of -15.
        garage_->dragPos.x = 0.0f;
        garage_->OnDrag({100.0f, 7.0f});
        EXPECT_NEAR(garage_->TurntableYaw(), -15.0f, 1e-3f);
        EXPECT_NEAR(garage_->dragPos.x, -15.0f, 1e-4f);
        garage_->SwitchCamera(c.position);
        RunFor(0.5);
        const float half = garage_->TurntableYaw();
        EXPECT_GT(half, -15.0f + 1.0f) << "part-way at half a second";
        EXPECT_LT(half, c.target - 1.0f);
        EXPECT_NEAR(garage_->dragPos.x, -15.0f, 1e-4f) << "the start angle stays until the turn ends";
        RunFor(0.6);
        EXPECT_NEAR(garage_->TurntableYaw(), c.target, 1e-3f);
        EXPECT_NEAR(garage_->dragPos.x, c.target, 1e-4f);
    }
}

// A drag of -200 units gives 30 degrees. After 1.5 s, longer than a turn lasts, the yaw is
// unchanged, so these two views start no turn.
TEST_F(GarageControllerTest, TuningAndSpinLeaveTheTurntableWhereThePlayerPutIt) {
    for (Position p : {Position::Tuning, Position::Spin}) {
        garage_->dragPos.x = 0.0f;
        garage_->OnDrag({-200.0f, 0.0f});
        garage_->SwitchCamera(p);
        RunFor(1.5);
        EXPECT_NEAR(garage_->TurntableYaw(), 30.0f, 1e-3f) << EnumName(p);
    }
}

TEST_F(GarageControllerTest, OverlappingTurnsEndOnTheOneStartedLast) {
    garage_->SwitchCamera(Position::Rims);
    // Ten frames are well short of a second, so the turn to 45 degrees is still running when the
    // one to 30 begins. Both the yaw and the stored angle must end at 30, with no late write from
    // the first turn.
    Frames(10);
    garage_->SwitchCamera(Position::WindowColor);
    RunFor(1.5);
    EXPECT_NEAR(garage_->TurntableYaw(), 30.0f, 1e-3f);
    EXPECT_NEAR(garage_->dragPos.x, 30.0f, 1e-4f);
}

// The tilt comes from dragPos.y, set to 4 here, while the 500 units of vertical drag are ignored.
// Yaw is compared with DeltaAngle because an angle just below zero may read as nearly 360.
TEST_F(GarageControllerTest, DragTiltsTheCarHolderByTheSceneTiltOnly) {
    garage_->dragPos.y = 4.0f;
    garage_->OnDrag({10.0f, 500.0f});
    const platform::Vec3 e = platform::QuatToEuler(garage_->carHolder->localRotation());
    EXPECT_NEAR(e.x, 4.0f, 1e-3f);
    EXPECT_NEAR(platform::DeltaAngle(0.0f, e.y), 0.0f, 1e-3f);
    EXPECT_EQ(garage_->carHolder->parent(), garage_->turnTable) << "the car rides on the turntable";
}

TEST_F(GarageControllerTest, ShowingSpawnsTheCurrentCarMarksItBoughtAndFreezesItOnTheTurntable) {
    SaveData::SetCurrentVehicle(Ids::AldiR8);
    VehicleData::Data* record = VehicleData::Instance->GetDataForId(Ids::AldiR8);
    ASSERT_NE(record, nullptr);
    // The car must not be owned yet, or the purchase check after showing the garage would prove
    // nothing.
    ASSERT_FALSE(record->IsPurchased());
    garage_->OnDrag({100.0f, 0.0f});
    garage_->ShowGarage(true, true);
    EXPECT_TRUE(record->IsPurchased());
    EXPECT_EQ(TempData::garageData, record);
    EXPECT_TRUE(TempData::inGarage);
    EXPECT_TRUE(garage_->FromGameplay());
    EXPECT_EQ(LiveCameras(), std::vector<std::string>{"normalCamera"});

    // The car comes through the asset loader, so it is missing for some frames after the garage is
    // shown, and a caller has to allow for null.
    ASSERT_TRUE(RunUntil([&] { return garage_->GetVehicle() != nullptr; }, 3.0));
    vehicle::VehicleManager* car = garage_->GetVehicle();
    EXPECT_EQ(car->vehicleType, Ids::AldiR8);
    EXPECT_EQ(car->transform().parent(), garage_->spawnedVehicleHolder);
    EXPECT_TRUE(car->isMenuVehicle);
    EXPECT_TRUE(TempData::IsHeadlightsOn());
    ASSERT_NE(car->rBody, nullptr);
    EXPECT_FALSE(car->rBody->isKinematic()) << "it settles under physics first";
    // The body stays dynamic for about a second to settle, then turns kinematic. The yaw of 0 also
    // shows that opening the garage undid the earlier drag to -15.
    RunFor(1.2);
    EXPECT_TRUE(car->rBody->isKinematic());
    EXPECT_NEAR(garage_->TurntableYaw(), 0.0f, 1e-3f);
    // Frozen on the turntable, it turns with it.
    const platform::Vec3 local = garage_->spawnedVehicleHolder->InverseTransformPoint(car->transform().position());
    EXPECT_LT(glm::length(local), 0.3f);
    // From 0, a drag of -600 units gives 90 degrees. The car is allowed 2 degrees against its
    // holder because it settled under physics, whereas the holder keeps a fixed half turn from the
    // turntable.
    garage_->OnDrag({-600.0f, 0.0f});
    Frames(2);
    EXPECT_NEAR(garage_->TurntableYaw(), 90.0f, 1e-3f);
    const float holderYaw = platform::QuatToEuler(garage_->spawnedVehicleHolder->rotation()).y;
    EXPECT_NEAR(platform::DeltaAngle(holderYaw, platform::QuatToEuler(car->transform().rotation()).y), 0.0f, 2.0f);
    EXPECT_NEAR(platform::DeltaAngle(holderYaw, platform::QuatToEuler(garage_->turnTable->rotation()).y), 180.0f, 1e-2f)
        << "the car faces the browsing view";

    garage_->HideGarage();
    EXPECT_EQ(garage_->GetVehicle(), nullptr);
    EXPECT_FALSE(TempData::inGarage);
    EXPECT_FALSE(garage_->garageHolder->activeSelf());
    // Hiding clears the vehicle pointer at once, but the car's object leaves the holder only when
    // a frame has run.
    Frames(1);
    EXPECT_TRUE(garage_->spawnedVehicleHolder->children().empty());
}

// Three loads are under way together and may arrive in any order. The test therefore compares with
// whatever GetVehicle reports instead of expecting the sports car, and requires that the holder
// keeps no other.
TEST_F(GarageControllerTest, OnlyTheCarThatArrivesLastStays) {
    garage_->SpawnVehicle(Ids::PoliceCar);
    garage_->SpawnVehicle(Ids::Hammer);
    garage_->SpawnVehicle(Ids::SportCar);
    RunFor(2.0);
    ASSERT_NE(garage_->GetVehicle(), nullptr);
    std::vector<Ids> onTurntable;
    for (platform::Transform* child : garage_->spawnedVehicleHolder->children())
        if (auto* car = child->sceneObject().GetComponent<vehicle::VehicleManager>()) onTurntable.push_back(car->vehicleType);
    EXPECT_EQ(onTurntable, std::vector<Ids>{garage_->GetVehicle()->vehicleType});
    SpawnAndWait(Ids::DadgeChallenger);
    Frames(1);
    EXPECT_EQ(garage_->spawnedVehicleHolder->children().size(), 1u);
}

// The tuning view follows wheel 2 and the rims view wheel 0, set when the view is chosen. Before a
// car exists the same call leaves the target null and must not fail.
TEST_F(GarageControllerTest, TuningAndRimsViewsFollowTheirWheelAndDoNothingWithoutACar) {
    SaveData::SetCurrentVehicle(Ids::Hammer);
    garage_->SwitchCamera(Position::Rims);
    EXPECT_EQ(garage_->rimsCamera->follow(), nullptr);
    vehicle::VehicleManager* car = SpawnAndWait(Ids::Hammer);
    ASSERT_NE(car, nullptr);
    const auto& wheels = car->vehicleControl->wheels;
    // Index 2 is read below, so fewer than three wheels has to stop the test here.
    ASSERT_GE(wheels.size(), 3u);
    garage_->SwitchCamera(Position::Tuning);
    EXPECT_EQ(garage_->tuningCamera->follow(), wheels[2].wheelHolder);
    EXPECT_EQ(garage_->tuningCamera->lookAt(), wheels[2].wheelHolder);
    garage_->SwitchCamera(Position::Rims);
    EXPECT_EQ(LiveCameras(), std::vector<std::string>{"rimSUVCamera"});
    EXPECT_EQ(garage_->rimsCamera->follow(), wheels[0].wheelHolder) << "the rims view's targets move for tall cars too";
    EXPECT_EQ(garage_->rimsCamera->lookAt(), wheels[0].wheelHolder);
}

// Reaches the controller only from outside, through the map hooks and the script values. A bad
// camera name is refused with an error, and a turntable angle of -15 is given as the text "-15".
TEST_F(GarageControllerTest, HooksAndScriptValuesReachTheController) {
    ASSERT_TRUE(MapHooks::garageCameraSwitch);
    MapHooks::garageCameraSwitch(static_cast<int>(Position::Smoke));
    EXPECT_EQ(LiveCameras(), std::vector<std::string>{"smokeCamera"});
    GarageScene::RegisterScriptValues();
    EXPECT_EQ(platform::Values::Get("Garage.camera"), "Smoke");
    std::string reason;
    EXPECT_EQ(platform::Values::Set("Garage.camera", "Paint", reason), platform::ValueError::None);
    EXPECT_EQ(LiveCameras(), std::vector<std::string>{"paintCamera"});
    EXPECT_NE(platform::Values::Set("Garage.camera", "Sideways", reason), platform::ValueError::None);
    EXPECT_EQ(platform::Values::Get("Garage.spawnedVehicle"), "none");
    garage_->OnDrag({100.0f, 0.0f});
    EXPECT_EQ(platform::Values::Get("Garage.turntable"), "-15");

    ASSERT_TRUE(MapHooks::showGarage);
    MapHooks::showGarage();
    ASSERT_TRUE(RunUntil([] { return platform::Values::Get("Garage.spawnedVehicle") == "DadgeChallenger"; }, 3.0));
    MapHooks::hideGarage();
    EXPECT_EQ(platform::Values::Get("Garage.spawnedVehicle"), "none");

    // Destroying the map takes the garage with it. The script values stay registered and must
    // still answer, giving "none" once the instance is null.
    platform::SceneObject::Destroy(map_);
    Frames(1);
    EXPECT_EQ(GarageController::Instance, nullptr);
    EXPECT_FALSE(MapHooks::showGarage) << "a garage that is gone takes its hooks with it";
    EXPECT_EQ(platform::Values::Get("Garage.camera"), "none");
}

}  // namespace
}  // namespace torvalo::test
