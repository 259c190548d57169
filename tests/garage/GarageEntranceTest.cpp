// The garage entrance in the driving world: who gets taken in and when, and the garage marker
// that shows once in the installation's life after five minutes of play.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameController.h"
#include "game/WorldController.h"
#include "garage/GarageNavRotator.h"
#include "garage/GarageNavTrigger.h"
#include "garage/GarageTestSupport.h"
#include "garage/GarageTrigger.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/VehicleController.h"

namespace torvalo::test {
namespace {

using platform::SceneObject;
using platform::Vec3;
using Ids = VehicleIds::Ids;

/// A driving map with one garage entrance at x = 20 and the player's world car at the origin.
class GarageEntranceTest : public GarageFixture {
protected:
    // The base SetUp must come first: it runs ResetGarageRun, which resets GlobalCallbacks, so a
    // subscription made earlier would not be dependable. The entrance tree is then finished before
    // GarageScene::AttachEntrances sees it, because the trigger components read back below are put
    // there by that call.
    void SetUp() override {
        GarageFixture::SetUp();
        world_ = SceneObject::Create("Map");
        SceneObject* entrances = SceneObject::Create("GarageEntrances", &world_->transform());
        entrance_ = SceneObject::Create("Entrance1", &entrances->transform());
        entrance_->transform().SetPosition({20.0f, 1.0f, 0.0f});
        auto* volume = entrance_->AddComponent<platform::BoxCollider>();
        // Centred at x = 20, the volume covers x from 17 to 23 and z from -3 to 3. The car at the
        // origin is outside it, so physics does not fire the trigger and the tests call its
        // handlers by hand.
        volume->SetSize({6.0f, 2.0f, 6.0f});
        volume->SetTrigger(true);
        SceneObject* respawn = SceneObject::Create("RespawnPoint", &entrance_->transform());
        // At z = -8 this is 5 m beyond the edge of the volume, so a car parked here stands clear
        // of the entrance.
        respawn->transform().SetPositionAndRotation({20.0f, 0.5f, -8.0f}, platform::EulerToQuat({0, 180, 0}));
        nav_ = SceneObject::Create("NavTrigger", &entrance_->transform());
        nav_->transform().SetPosition({20.0f, 3.0f, 10.0f});
        GarageScene::AttachEntrances(*world_);
        trigger_ = entrance_->GetComponent<GarageTrigger>();
        navTrigger_ = nav_->GetComponent<GarageNavTrigger>();
        ASSERT_NE(trigger_, nullptr);
        ASSERT_NE(navTrigger_, nullptr);
        ASSERT_NE(GarageNavRotator::Instance, nullptr);

        SceneObject* car = vehicle::CarBuilder::BuildGameCar(vehicle::CarTemplate::LoadOrDefault(Ids::DadgeChallenger),
                                                             Ids::DadgeChallenger, *platform::Scenes::GetActiveScene(),
                                                             {0.0f, 0.35f, 0.0f}, platform::Quat(1, 0, 0, 0));
        car->SetActive(true);
        car_ = car->GetComponent<vehicle::VehicleManager>();
        ASSERT_NE(car_, nullptr);
        playerCollider_ = car->GetComponentInChildren<platform::Collider>();
        ASSERT_NE(playerCollider_, nullptr);
        world = SceneObject::Create("World")->AddComponent<WorldController>();
        world->currentVehicle = car_;
        // Records the requested map and drops the completion callback, so a request can be counted
        // without a map change taking place.
        token_ = GlobalCallbacks::Instance()->switchToMap.Subscribe(
            [this](SceneIds::Maps map, std::function<void()>) { requests_.push_back(map); });
        // The car is built at y = 0.35, just over the floor's top at 0.3. A second of frames lets
        // it settle before a test sets or measures its speed.
        RunFor(1.0);
    }
    void TearDown() override {
        // The hook is static and the refusal test's lambda refers to a local case that is gone by
        // now. It has to be cleared before the base TearDown, which runs frames.
        GameController::isEventRunning = nullptr;
        GarageFixture::TearDown();
    }
    /// Gives the world car a forward speed (m/s) and lets a physics step measure it.
    void DriveAt(float speed) {
        // Speed is along the car's own forward axis, so a negative value reverses it. The spin is
        // zeroed as well, to keep the car from turning off that axis before it is measured.
        car_->rBody->SetVelocity(car_->transform().forward() * speed);
        car_->rBody->SetAngularVelocity(Vec3(0.0f));
        Frames(2);
    }
    SceneObject* world_ = nullptr;
    SceneObject* entrance_ = nullptr;
    SceneObject* nav_ = nullptr;
    GarageTrigger* trigger_ = nullptr;
    GarageNavTrigger* navTrigger_ = nullptr;
    vehicle::VehicleManager* car_ = nullptr;
    platform::Collider* playerCollider_ = nullptr;
    WorldController* world = nullptr;
    platform::EventToken token_{};
    std::vector<SceneIds::Maps> requests_;
};

struct RefusalCase {
    const char* what;
    float speed;
    bool eventRunning;
    bool inGarage;
};

TEST_F(GarageEntranceTest, TheEntranceDoesNothingWhileMovingDuringAnEventOrInTheGarage) {
    // Each row breaks one condition and leaves the other two permitting entry, so a lost check
    // cannot hide behind another. The reversing row matters because -4 is below a positive speed
    // limit: it passes only if the size of the speed counts, not its sign.
    const RefusalCase cases[] = {
        {"moving at 2", 2.05f, false, false},
        {"moving fast", 6.0f, false, false},
        {"reversing", -4.0f, false, false},
        {"event running", 0.0f, true, false},
        {"already in the garage", 0.0f, false, true},
    };
    for (const RefusalCase& c : cases) {
        GameController::isEventRunning = [&c] { return c.eventRunning; };
        TempData::inGarage = c.inGarage;
        DriveAt(c.speed);
        // Confirms that the car really has the row's speed, sign included. Without it a car that
        // had stopped would make the speed rows test nothing.
        ASSERT_NEAR(car_->vehicleControl->speed(), c.speed, 0.3f) << c.what;
        trigger_->OnTriggerStay(*playerCollider_);
        EXPECT_FALSE(trigger_->hasTriggered) << c.what;
        // An accepted entry sends its map request with a delay, so the wait gives a wrongly
        // accepted one time to show up.
        RunFor(0.6);
        EXPECT_TRUE(requests_.empty()) << c.what;
    }
}

TEST_F(GarageEntranceTest, AStoppedCarIsTakenInOnceUntilSomethingLeaves) {
    // Another collider (not the player's) is ignored.
    SceneObject* other = SceneObject::Create("Crate");
    other->transform().SetPosition({-20.0f, 1.0f, 0.0f});
    auto* crate = other->AddComponent<platform::BoxCollider>();
    trigger_->OnTriggerStay(*crate);
    EXPECT_FALSE(trigger_->hasTriggered);

    DriveAt(0.0f);
    trigger_->OnTriggerStay(*playerCollider_);
    EXPECT_TRUE(trigger_->hasTriggered);
    // The move to the respawn point is given a few frames to take effect; the 0.3 m tolerance
    // leaves room for the car settling on its wheels.
    Frames(4);
    EXPECT_LT(glm::length(car_->transform().position() - Vec3(20.0f, 0.5f, -8.0f)), 0.3f) << "parked at the respawn point";
    RunFor(0.6);
    EXPECT_EQ(requests_, std::vector<SceneIds::Maps>{SceneIds::Maps::Garage});

    // Staying in the volume does not take the player in again, even once out of the garage.
    TempData::inGarage = false;
    // With inGarage cleared, and the car still standing, hasTriggered is the one thing left to
    // refuse this second entry.
    trigger_->OnTriggerStay(*playerCollider_);
    RunFor(0.6);
    EXPECT_EQ(requests_.size(), 1u);
    // The crate was ignored on stay, yet its exit clears hasTriggered: leaving is not checked
    // against the player's collider.
    trigger_->OnTriggerExit(*crate);
    EXPECT_FALSE(trigger_->hasTriggered);
}

TEST_F(GarageEntranceTest, TheMarkerShowsOnceAfterFiveMinutesOfPlay) {
    GarageNavRotator* marker = GarageNavRotator::Instance;
    EXPECT_FALSE(marker->sceneObject().activeSelf()) << "hidden until its trigger shows it";
    platform::LogCapture log;
    navTrigger_->OnTriggerEnter(*playerCollider_);
    EXPECT_FALSE(marker->sceneObject().activeSelf()) << "not in the first five minutes";
    EXPECT_FALSE(SaveData::HasSeenGarage());

    // Speeds game time up so that the minimum play time passes in few frames. RunUntil's limit
    // counts frames, 400 * 60 = 24000 at most, whatever the scale.
    platform::Time::SetTimeScale(1000.0f);
    ASSERT_TRUE(RunUntil([] { return platform::Time::time() > GarageNavTrigger::kMinPlayTime; }, 400.0));
    platform::Time::SetTimeScale(1.0f);
    navTrigger_->OnTriggerEnter(*playerCollider_);
    EXPECT_TRUE(marker->sceneObject().activeSelf());
    EXPECT_TRUE(navTrigger_->hasTriggered);
    EXPECT_TRUE(SaveData::HasSeenGarage());
    // Matches the log text literally, so a change of wording in the trigger has to be made here
    // too.
    EXPECT_TRUE(log.Contains("showing garage thingy"));
    EXPECT_LT(glm::length(marker->transform().position() - nav_->transform().position()), 1e-4f);

    // Leaving hides the marker and clears hasTriggered, so the last entry below is refused because
    // the saved HasSeenGarage flag is set, not because the trigger is still latched.
    navTrigger_->OnTriggerExit(*playerCollider_);
    EXPECT_FALSE(marker->sceneObject().activeSelf());
    EXPECT_FALSE(navTrigger_->hasTriggered);
    navTrigger_->OnTriggerEnter(*playerCollider_);
    EXPECT_FALSE(marker->sceneObject().activeSelf()) << "never again once shown";
}

TEST_F(GarageEntranceTest, TheMarkerShrinksInThenKeepsItsScreenSizeFacingTheCamera) {
    SceneObject* camObject = SceneObject::Create("Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<platform::Camera>();
    cam->fieldOfView = 60.0f;
    camObject->transform().SetPosition({20.0f, 3.0f, 0.0f});
    GarageNavRotator* marker = GarageNavRotator::Instance;
    marker->MoveToPosition({20.0f, 3.0f, 10.0f});
    // 10 m away: a view 2 * 10 * tan(30°) high, times the curve at 10 m.
    const float expected = 20.0f * std::tan(glm::radians(30.0f)) * (4.0f - 10.0f / 150.0f);
    // In numbers: 20 * 0.57735 = 11.547, and the curve gives 4 - 0.0667 = 3.9333, so the scale is
    // about 45.42.
    EXPECT_NEAR(marker->GetScaleValue(), expected, 1e-3f);

    marker->Activate();
    Frames(2);
    // Two frames into the shrink the scale is still over 400, against about 45 at the end.
    // isActive stays false until the shrink has finished, within the 2.1 s waited below.
    EXPECT_GT(marker->transform().localScale().x, 400.0f) << "starts large";
    EXPECT_FALSE(marker->isActive);
    RunFor(2.1);
    EXPECT_TRUE(marker->isActive);
    EXPECT_NEAR(marker->transform().localScale().x, expected, 1e-2f);
    // The camera is at z = 0 and the marker at z = 10, so facing the camera means pointing along
    // -z. A dot product of 0.999 allows about 2.6 degrees of error.
    EXPECT_GT(glm::dot(marker->transform().forward(), Vec3(0.0f, 0.0f, -1.0f)), 0.999f) << "faces the camera";
    const float before = platform::QuatToEuler(marker->spimComponent->localRotation()).z;
    RunFor(0.5);
    // DeltaAngle takes the short way round, so a turn from 340 to 25 degrees counts as 45 and not
    // -315. Half a second at 90 degrees a second gives 45, and the 1.5 degree tolerance is one
    // frame's turn at 60 frames a second.
    const float turned = platform::DeltaAngle(before, platform::QuatToEuler(marker->spimComponent->localRotation()).z);
    EXPECT_NEAR(turned, 45.0f, 1.5f) << "spins at 90 degrees a second";

    // A second marker in the same world removes itself.
    SceneObject* extra = SceneObject::Create("Marker2");
    // The newcomer drops just its component: Instance still points to the first marker and the
    // object that carried the second stays active. The frame that follows gives the removal time
    // to happen before the checks.
    extra->AddComponent<GarageNavRotator>();
    Frames(1);
    EXPECT_EQ(GarageNavRotator::Instance, marker);
    EXPECT_EQ(extra->GetComponent<GarageNavRotator>(), nullptr);
    EXPECT_TRUE(extra->activeSelf());
}

}  // namespace
}  // namespace torvalo::test
