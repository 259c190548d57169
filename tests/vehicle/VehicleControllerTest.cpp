// The vehicle component's operations: stopping, placing, resets, steering, ride height, camber,
// rims, distance, damage, traction control, skid marks and the sound parameters.
#include <cstdio>

#include "data/SaveData.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Values.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/RemoteValue.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkidTrail.h"
#include "support/TempDir.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleTireEffects.h"
#include "VehicleTestSupport.h"

namespace torvalo::vehicle::test {
namespace {

using platform::Quat;
using platform::Vec3;

// Exercises the vehicle's operations one at a time on the test track, and checks both what the
// controller reports and what reaches its rigidbody, wheel colliders, meshes and sound. Some calls
// act at once and are checked without running a frame; others spread over several frames, and
// those tests count them. TempData flags, the save data, Prefs and the remote configuration are
// global, so tests that change them put them back or rely on the fixture. A second fixture at the
// end spawns its own car, because remote tuning must be set before the car wakes.
class VehicleControllerTest : public TrackFixture {};

TEST_F(VehicleControllerTest, SpeedReadings) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    RunFor(3.0);
    EXPECT_GT(car_->speed(), 5.0f);
    // RealisticSpeed has no sign, unlike speed(): -10 gives 22.37.
    EXPECT_FLOAT_EQ(car_->RealisticSpeed(), std::fabs(car_->speed()) * 2.237f);
    // What scripts read.
    using platform::Values;
    // Values holds text, so the expected side goes through the same Values::Text formatting. No
    // frame runs in between, or the car would have moved on from the published numbers.
    EXPECT_EQ(Values::Get("Player.speed"), Values::Text(car_->speed()));
    EXPECT_EQ(Values::Get("Player.speedKmh"), Values::Text(car_->speed() * 3.6f));
    EXPECT_EQ(Values::Get("Player.position"), Values::Text(car_->transform().position()));
    EXPECT_EQ(Values::Get("Player.gear"), Values::Text(car_->gear()));
    EXPECT_EQ(Values::Get("Player.damage"), "0");
    // Takes effect at once: both velocities are exactly zero with no frame in between.
    car_->StopCar();
    EXPECT_EQ(car_->rigidbody()->velocity(), Vec3(0.0f));
    EXPECT_EQ(car_->rigidbody()->angularVelocity(), Vec3(0.0f));
}

TEST_F(VehicleControllerTest, StopCarAndSetPositionKeepsItsFrameTiming) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    RunFor(2.0);
    TempData::acceleratePressed = false;
    int cameraResets = 0;
    // The handler captures a local counter and the car outlives this test body, so it has to be
    // unsubscribed before the end.
    auto token = car_->onResetCamera.Subscribe([&] { ++cameraResets; });
    const Vec3 target(5.0f, 0.05f, 50.0f);
    const Quat turned = glm::angleAxis(glm::half_pi<float>(), platform::kUp);
    // The call is spread over four frames: nothing happens in the first, the car moves in the
    // second, its velocity is zeroed in the third and the camera reset is announced in the fourth.
    // Each stage is checked on its own frame.
    car_->StopCarAndSetPosition(target, turned);
    Frames(1);
    EXPECT_GT(glm::length(Pos() - target), 1.0f) << "waits two frames";
    Frames(1);
    EXPECT_LT(glm::length(car_->transform().position() - target), 0.3f);
    EXPECT_EQ(cameraResets, 0);
    Frames(1);
    EXPECT_LT(glm::length(car_->rigidbody()->velocity()), 1.0f) << "velocity zeroed the frame after";
    EXPECT_EQ(cameraResets, 0);
    Frames(1);
    EXPECT_EQ(cameraResets, 1);
    // A quarter turn about the up axis swings forward from +z to +x, the right axis, so their dot
    // product is 1.
    EXPECT_NEAR(glm::dot(car_->transform().forward(), platform::kRight), 1.0f, 0.01f);
    car_->onResetCamera.Unsubscribe(token);

    // An inactive car ignores it.
    car_->sceneObject().SetActive(false);
    // The request has to be dropped, not put off: after waking, the car gets the four frames a
    // full placement needs and must still be at the earlier target.
    car_->StopCarAndSetPosition(Vec3(100, 0, 100), Quat(1, 0, 0, 0));
    car_->sceneObject().SetActive(true);
    Frames(4);
    EXPECT_LT(glm::length(car_->transform().position() - target), 1.0f);
}

TEST_F(VehicleControllerTest, ResetVehicleLiftsAndKeepsOnlyTheHeading) {
    RunFor(1.0);
    // The 70 degree roll is applied first and the 30 degree heading after it; the reset must
    // remove the roll and leave the heading.
    const Quat tilted = glm::angleAxis(glm::radians(30.0f), platform::kUp) * glm::angleAxis(glm::radians(70.0f), platform::kForward);
    Place({0, 0.8f, 10}, tilted);
    car_->rigidbody()->SetVelocity({3, -4, 5});
    car_->rigidbody()->SetAngularVelocity({1, 2, 3});
    const Vec3 before = car_->rigidbody()->position();
    // No frame runs between this call and the checks, so gravity doesn't blur them. The body rises
    // by 1.6, loses its vertical velocity, so (3, -4, 5) becomes (3, 0, 5), and stops spinning.
    car_->ResetVehicle();
    EXPECT_NEAR(car_->rigidbody()->position().y, before.y + 1.6f, 1e-4f);
    EXPECT_EQ(car_->rigidbody()->velocity(), Vec3(3, 0, 5));
    EXPECT_EQ(car_->rigidbody()->angularVelocity(), Vec3(0.0f));
    const Vec3 up = car_->rigidbody()->rotation() * platform::kUp;
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    const Vec3 f = car_->rigidbody()->rotation() * platform::kForward;
    // Heading is measured from +z towards +x, which makes atan2(x, z) the angle.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 30.0f, 0.1f);
}

TEST_F(VehicleControllerTest, ResetVehicleToStartGoesBackRepaired) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    TempData::steerLeftPressed = true;
    RunFor(3.0);
    // Accelerate is released so the car doesn't drive away from the start after the reset. The
    // steering flag is left set on purpose, as the reset has to clear it.
    TempData::acceleratePressed = false;
    // The point is given in the car's own space, on the centre line at the nose, and the push goes
    // backwards.
    car_->damage->Impact(car_->transform().TransformPoint({0, 0.7f, 2.5f}), -car_->transform().forward(), 0.2f);
    ASSERT_GT(car_->damage->damage(), 0.0f);
    car_->ResetVehicleToStart();
    EXPECT_FALSE(TempData::steerLeftPressed);
    EXPECT_EQ(car_->damage->damage(), 0.0f);
    // The steering flag and the damage are cleared within the call, but the move back to the start
    // takes some frames.
    Frames(5);
    EXPECT_LT(glm::length(Pos() - car_->startPosition()), 0.3f);
    EXPECT_LT(glm::length(car_->rigidbody()->velocity()), 1.0f);
}

TEST_F(VehicleControllerTest, ForceSteeringAngleTurnsTheWheelsAtOnce) {
    RunFor(1.0);
    car_->ForceSteeringAngle(20.0f);
    for (const Wheel& w : car_->wheels) {
        EXPECT_FLOAT_EQ(w.wheelCollider->steerAngle(), w.steer ? 20.0f : 0.0f);
        // Meshes posed from the colliders, steered ones nudged toward the centre line.
        Vec3 pose;
        Quat rot;
        w.wheelCollider->GetWorldPose(pose, rot);
        // With the collider at x = 0.80 and the holder at 0.75, the nudge is 0.05. Absolute x
        // works as the distance from the centre line because the car stands near x = 0, facing
        // along z.
        const float toCentre = std::fabs(pose.x) - std::fabs(w.wheelHolder->position().x);
        EXPECT_NEAR(toCentre, w.steer ? 0.05f : 0.0f, 1e-3f);
    }
}

TEST_F(VehicleControllerTest, RideHeightAndCamber) {
    RunFor(1.0);
    car_->SetRideHeight(0.1f);
    for (const Wheel& w : car_->wheels) EXPECT_FLOAT_EQ(w.wheelCollider->suspensionDistance(), 0.1f);
    car_->SetWheelCamber(8.0f);
    for (const Wheel& w : car_->wheels) {
        // The wheel's axle tilts; left and right mirror each other (the top leans inward).
        const Vec3 axle = w.wheelHolder->rotation() * platform::kRight;
        const float side = w.wheelCollider->center().x < 0 ? -1.0f : 1.0f;
        // asin of the axle's height gives its tilt. On the right the outer end dips and reads -8;
        // on the left it reads +8, and the side factor turns that into -8 too.
        EXPECT_NEAR(glm::degrees(std::asin(axle.y)) * side, -8.0f, 0.5f) << w.wheelCollider->center().x;
    }
}

TEST_F(VehicleControllerTest, SetRimsReplacesEachRimFromTheAssetStore) {
    int built = 0;
    platform::Assets::RegisterPrefab("rims/test", [&](const platform::InstantiateParams& p) {
        // Counts how many rims are built, so the test can tell one for each wheel from extra or
        // missing ones.
        ++built;
        platform::SceneObject* rim = platform::Assets::CreateRoot("Rim", p);
        rim->AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box({0.1f, 0.5f, 0.5f}),
                                                  platform::Material::Create("Standard"));
        return rim;
    });
    RunFor(0.5);
    car_->SetRims("rims/test");
    // The rims don't have to appear at once; a second of frames leaves time for the asset to
    // arrive.
    RunFor(1.0);
    EXPECT_EQ(built, int(car_->wheels.size()));
    std::vector<platform::SceneObject*> first;
    for (const Wheel& w : car_->wheels) {
        platform::SceneObject* rim = w.wheelMeshObject.Get();
        ASSERT_NE(rim, nullptr);
        first.push_back(rim);
        EXPECT_EQ(rim->transform().parent(), w.wheelTransform);
        EXPECT_EQ(rim->transform().localPosition(), Vec3(0.0f));
        const bool left = w.wheelCollider->center().x < 0;
        // Rims on the left are turned half way round, so their forward axis points opposite to the
        // wheel's and the dot product is -1.
        EXPECT_NEAR(glm::dot(rim->transform().localRotation() * platform::kForward, platform::kForward), left ? -1.0f : 1.0f, 1e-4f);
    }
    car_->SetRims("rims/test");
    RunFor(1.0);
    EXPECT_EQ(built, 2 * int(car_->wheels.size()));
    // The earlier pointers are only compared, not followed, as those rims may already be
    // destroyed.
    for (std::size_t i = 0; i < car_->wheels.size(); ++i) EXPECT_NE(car_->wheels[i].wheelMeshObject.Get(), first[i]);
    std::size_t rims = 0;
    // Counted by object name across the whole car: with four wheels, a first set that was left
    // behind would give 8 instead of 4.
    for (auto* r : car_->sceneObject().GetComponentsInChildren<platform::MeshRenderer>())
        if (r->sceneObject().name == "Rim") ++rims;
    EXPECT_EQ(rims, car_->wheels.size()) << "the old rims were released";
}

TEST_F(VehicleControllerTest, DistanceCountsIntoTheSaveOutsideTheGarage) {
    torvalo::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::Prefs::Open(dir.Path(), &error)) << error;
    // The caches are dropped after the store in the temporary folder is opened, so values read
    // from here on belong to it, and again after closing, so later tests don't see them.
    SaveData::ResetAllCaches();
    SaveData::SetDistanceTravelled(0.0f);
    RunFor(1.0);
    const float d0 = SaveData::DistanceTravelled();
    const Vec3 p0 = car_->transform().position();
    TempData::acceleratePressed = true;
    RunFor(4.0);
    const float driven = glm::length(car_->transform().position() - p0);
    // Distance is saved in thousandths of the units driven: 50 metres adds 0.05. The margin is 5
    // percent plus a small constant, here 0.0026, since the straight line between two points isn't
    // quite the path summed frame by frame.
    EXPECT_NEAR(SaveData::DistanceTravelled() - d0, driven * 0.001f, driven * 0.00005f + 1e-4f);
    // Accelerate is still held, so the car keeps moving and the unchanged total comes from the
    // garage flag, not from standing still.
    TempData::inGarage = true;
    const float d1 = SaveData::DistanceTravelled();
    RunFor(1.0);
    EXPECT_EQ(SaveData::DistanceTravelled(), d1);
    TempData::inGarage = false;
    TempData::acceleratePressed = false;
    platform::Prefs::Close();
    SaveData::ResetAllCaches();
}

TEST_F(VehicleControllerTest, ImpactsDentTheCarAndRepairRestoresIt) {
    RunFor(1.0);
    VehicleDamage& d = *car_->damage;
    auto* body = car_->sceneObject().GetComponent<platform::MeshRenderer>();
    // A copy, not a reference: dents move the vertices of this same mesh.
    const std::vector<Vec3> original = body->mesh()->positions;
    int broken = 0;
    std::vector<float> reported;
    // Both handlers capture locals, so their tokens are kept and unsubscribed at the end.
    auto t1 = d.onWindowsBroken.Subscribe([&] { ++broken; });
    auto t2 = d.onDamageChanged.Subscribe([&](float v) { reported.push_back(v); });
    const Vec3 nose = car_->transform().TransformPoint({0, 0.7f, 2.5f});
    const Vec3 back = -car_->transform().forward();

    d.ToggleEnabled(false);
    d.Impact(nose, back, 0.3f);
    EXPECT_EQ(d.damage(), 0.0f) << "disabled: no dent";
    d.ToggleEnabled(true);

    d.Impact(nose, back, 0.03f);  // squared 0.0009: a knock, windows hold
    EXPECT_GT(d.damage(), 0.0f);
    EXPECT_EQ(broken, 0);
    const float light = d.damage();
    RunFor(0.1);
    d.Impact(nose, back, 0.3f);  // not the first impact since repair: windows still hold
    EXPECT_EQ(broken, 0);
    EXPECT_GT(d.damage(), light);
    EXPECT_GT(d.meshDamage(), 0.0f);
    EXPECT_GT(d.colliderDamage(), 0.0f);
    EXPECT_GT(d.nodeDamage(), 0.0f) << "the front bumper is knocked in";
    // Finds the vertex that moved furthest. The dent must be visible, over 0.05, but held to
    // maxDeformation, with a little room for rounding.
    float deepest = 0.0f;
    for (std::size_t i = 0; i < original.size(); ++i)
        deepest = std::max(deepest, glm::length(body->mesh()->positions[i] - original[i]));
    EXPECT_GT(deepest, 0.05f);
    EXPECT_LE(deepest, d.maxDeformation + 1e-4f);

    d.RepairImmediate();
    EXPECT_EQ(d.damage(), 0.0f);
    // Repair has to restore the exact positions, not just come close, and the last damage value
    // announced must be zero.
    EXPECT_EQ(body->mesh()->positions, original);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 0.0f);
    // Only the first impact after a repair can break the windows here: 0.3 as a second hit left
    // them whole. As a first hit 0.03 held, squared 0.0009, and 0.06 breaks them, so the limit
    // lies between 0.0009 and 0.0036.
    d.Impact(nose, back, 0.06f);  // squared 0.0036, the first since repair
    EXPECT_EQ(broken, 1);
    EXPECT_TRUE(d.windowsBroken());
    d.RepairImmediate();
    EXPECT_FALSE(d.windowsBroken());
    d.onWindowsBroken.Unsubscribe(t1);
    d.onDamageChanged.Unsubscribe(t2);
}

TEST_F(VehicleControllerTest, TractionControlKeepsTheDrivenWheelsFromSpinning) {
    // A wet road: half the grip.
    for (const Wheel& w : car_->wheels) w.wheelCollider->SetGroundGrip("Asphalt", 0.5f);
    // Does a standing start and returns the average forward slip of the driven wheels. Both runs
    // begin from the same place and at rest, so traction control is what differs between them.
    auto meanSlip = [&](bool tc) {
        Place({0, 0.05f, 0});
        TempData::tractionControlEnabled = tc;
        TempData::acceleratePressed = false;
        RunFor(1.5);
        TempData::acceleratePressed = true;
        float worst = 0.0f;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            for (const Wheel& w : car_->wheels) {
                platform::WheelHit h;
                // Dividing by 240, which is 120 frames times two driven wheels, turns the sum into
                // a mean: a steady slip of 0.3 on both gives 0.3. A wheel off the ground adds
                // nothing but still counts in the divisor.
                if (w.drive && w.wheelCollider->GetGroundHit(h)) worst += h.forwardSlip / 240.0f;
            }
        }
        return worst;
    };
    const float off = meanSlip(false);
    const float on = meanSlip(true);
    EXPECT_LT(on, off);
    // Makes sure there was real wheelspin to control; otherwise the comparison could pass on two
    // tiny values.
    EXPECT_GT(off, 0.15f) << "without it the wheels spin";
}

TEST_F(VehicleControllerTest, HandbrakeTurnSlidesTheRearLeavingMarksAndSmoke) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    ASSERT_GE(RunUntil([&] { return Kmh() >= 70.0f; }, 10.0), 0.0);
    TempData::acceleratePressed = false;
    TempData::steerLeftPressed = true;
    TempData::handbrakePressed = true;
    auto* audio = car_->sceneObject().GetComponent<VehicleAudio>();
    auto* effects = car_->sceneObject().GetComponent<VehicleTireEffects>();
    float loudest = 0.0f;
    int mostSliding = 0;
    // 90 frames are one and a half seconds. Peaks are kept because the slide and the squeal rise
    // and fade within that time.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        loudest = std::max(loudest, audio->tyreVolume());
        mostSliding = std::max(mostSliding, effects->slidingWheels());
    }
    EXPECT_GT(loudest, 0.2f);
    EXPECT_GE(mostSliding, 2);
    std::size_t marks = 0;
    bool smoked = false;
    // Marks and smoke are gathered over all the wheels, so the test doesn't depend on which of
    // them slid.
    for (const Wheel& w : car_->wheels) {
        marks += w.skidMarks->points().size();
        smoked = smoked || w.tyreSmoke->particleCount() > 0;
    }
    EXPECT_GT(marks, 10u);
    EXPECT_TRUE(smoked);
}

TEST_F(VehicleControllerTest, EngineSoundFollowsRpmAndLoad) {
    RunFor(1.0);
    auto* audio = car_->sceneObject().GetComponent<VehicleAudio>();
    // Idle pitch and volume are read before accelerating and serve as the baseline for the checks
    // under load.
    const float idlePitch = audio->enginePitch();
    const float idleVolume = audio->engineVolume();
    EXPECT_TRUE(audio->engineSource()->isPlaying());
    EXPECT_EQ(audio->engineSource()->clip->name(), "engine");
    TempData::acceleratePressed = true;
    RunFor(3.0);
    EXPECT_GT(audio->enginePitch(), idlePitch * 2.0f);
    EXPECT_GT(audio->engineVolume(), idleVolume);
    // The computed pitch must also have been handed to the audio source that plays it.
    EXPECT_FLOAT_EQ(audio->engineSource()->pitch, audio->enginePitch());
    EXPECT_EQ(audio->tyreVolume(), 0.0f) << "no squeal driving straight";
}

}  // namespace
}  // namespace torvalo::vehicle::test

namespace torvalo::vehicle::test {
namespace {

// Builds on the plain runtime fixture because the car must be spawned after the remote
// configuration is in place. The configuration is global, so it is reset after each test.
class RemoteTuningTest : public torvalo::test::RuntimeFixture {
protected:
    void TearDown() override { platform::RemoteConfigService::Reset(); }
    VehicleController* Spawn() {
        platform::Scene* scene = platform::Scenes::GetActiveScene();
        TestTrack::BuildWorld(*scene);
        return TestTrack::SpawnPlayer(*scene, {0, 0.05f, 0}, platform::Quat(1, 0, 0, 0))->GetComponent<VehicleController>();
    }
};

TEST_F(RemoteTuningTest, AwakeAppliesTheRemoteTuningAndAnnouncesTheCar) {
    int changes = 0;
    // The event is static and outlives the local counter, so the token is held in a Subscription
    // together with the event it belongs to.
    platform::Subscription sub(SaveData::onCarChange, SaveData::onCarChange.Subscribe([&] { ++changes; }));
    VehicleController* plain = Spawn();
    EXPECT_EQ(changes, 1);
    // With no remote configuration, steering angle and top speed come straight from the template.
    EXPECT_FLOAT_EQ(plain->maxSteerAngle, plain->carTemplate().maxSteerAngle);
    EXPECT_FLOAT_EQ(plain->maxForwardSpeed, plain->carTemplate().topSpeedKmh);
    EXPECT_FLOAT_EQ(plain->tireFrictionBalance, 0.45f);
    EXPECT_FLOAT_EQ(plain->forceCurveShape, 0.2f);
    // The balance gives the front axle less sideways grip than the rear: a stable car.
    EXPECT_LT(plain->wheels[0].wheelCollider->sidewaysFriction().stiffness, plain->wheels[2].wheelCollider->sidewaysFriction().stiffness);
    platform::SceneObject::Destroy(&plain->sceneObject());
    // A frame runs after the destroy call so the first car is gone before the second one spawns.
    Frames(1);

    // This has to come before Spawn, since the values are applied as the car wakes. Together the
    // two switches replace the steering angle, steering assist, top speed and drive force, while
    // ForceCurve carries its own value, 0.5, into forceCurveShape.
    platform::RemoteConfigService::Create({{"FastWhileSteering", platform::RemoteValue(true)},
                                           {"UseAltCarSpeed", platform::RemoteValue(true)},
                                           {"ForceCurve", platform::RemoteValue(0.5)}});
    VehicleController* tuned = Spawn();
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(tuned->maxSteerAngle, 30.0f);
    EXPECT_FLOAT_EQ(tuned->steeringAssist, 0.0f);
    EXPECT_FLOAT_EQ(tuned->maxForwardSpeed, 125.0f);
    EXPECT_FLOAT_EQ(tuned->maxDriveForce, 3500.0f);
    EXPECT_FLOAT_EQ(tuned->forceCurveShape, 0.5f);
    TempData::acceleratePressed = true;
    RunFor(25.0);
    TempData::acceleratePressed = false;
    // Reads the speed actually reached, in km/h, to show that the tuned limit governs the driving
    // and isn't just stored in a field.
    EXPECT_NEAR(tuned->speed() * 3.6f, 125.0f, 6.0f);
}

}  // namespace
}  // namespace torvalo::vehicle::test
