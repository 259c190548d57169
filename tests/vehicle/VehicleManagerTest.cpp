// The player vehicle manager on a game car: tuning ranges, every look change on the car's own
// materials, the rim-colour wait, headlights, lamps, the steering wheel, pause, the physics order,
// the menu car, the cockpit and the material manager's forwarding.
#include <gtest/gtest.h>

#include "data/CatalogueFiles.h"
#include "data/MaterialManager.h"
#include "data/RimData.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/VirtualCamera.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "vehicle/CarAssets.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/GetRimColor.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"
#include "vehicle/VehicleTireEffects.h"
#include "vehicle/VehicleVisualEffects.h"

namespace torvalo::vehicle::test {
namespace {

using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;

// Drives a built game car through its VehicleManager and checks what ends up on its materials,
// wheels, lamps, cameras and physics. SetUp builds the car and keeps pointers to its manager and
// controller; the material helpers go through the manager's own lists, so a test looks at the slot
// that the manager points to. Much of the state is static, such as the TempData flags,
// autoSimulation and the pending rim-colour wait, so TearDown puts it back for the next test. Some
// changes show at once, while rims, smoke and the steering wheel need frames to run before they
// are checked. The record tests add preferences, the car catalogue and the rims.
class VehicleManagerTest : public torvalo::test::RuntimeFixture {
protected:
    void SetUp() override {
        TempData::Reset();
        platform::Physics::autoSimulation = true;
        SceneObject* ground = SceneObject::Create("Ground");
        // The box is 1 m tall and centred at -0.5, so its top lies at y = 0 and the car starts
        // 0.05 m above it.
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<platform::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
        car_ = Spawn(VehicleIds::Ids::DadgeChallenger, {0.0f, 0.05f, 0.0f});
        manager_ = car_->GetComponent<VehicleManager>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use these pointers without checking them again.
        ASSERT_NE(manager_, nullptr);
        control_ = manager_->vehicleControl;
        ASSERT_NE(control_, nullptr);
    }
    void TearDown() override {
        TempData::Reset();
        platform::Physics::autoSimulation = true;
        // A test may end while a rim-colour wait is still pending; clearing the static entry keeps
        // its handle from reaching the next test.
        VehicleManager::cachedAddWhells = {};
    }
    SceneObject* Spawn(VehicleIds::Ids id, const Vec3& at) {
        // A car without a template of its own is built from the starter car's template but keeps
        // the id that was asked for. The rotation is the identity, with w first.
        return CarBuilder::BuildGameCar(CarTemplate::LoadOrDefault(id), id, *platform::Scenes::GetActiveScene(), at,
                                        platform::Quat(1, 0, 0, 0));
    }
    // Follows an entry to the material in the renderer's slot, the one that is drawn. Nothing is
    // checked, so the entry needs a renderer and an index within its list. The reference does not
    // own the material; look it up again after a slot has been given another one.
    static platform::Material& Slot(const BodyColourChanger& entry) {
        return *entry.bodyColourRenderer->sharedMaterials()[std::size_t(entry.bodyColourMaterialIndex)];
    }
    // at(0) throws once the list has been emptied, so a test that clears the lists must take its
    // reference first.
    platform::Material& Body() { return Slot(manager_->bodyColourData.at(0)); }
    platform::Material& Glass() { return Slot(manager_->windowColorData.at(0)); }
    platform::Material& Glow() { return Slot(manager_->underglowData.at(0)); }
    /// The rim paint of every wheel (null for a wheel without a rim yet).
    std::vector<std::shared_ptr<platform::Material>> RimPaints() {
        // Entries keep the order of the controller's wheels, with null holding the place of a
        // missing rim. A rim that is there must carry a GetRimColor component, as its result is
        // used unchecked.
        std::vector<std::shared_ptr<platform::Material>> out;
        for (const Wheel& w : control_->wheels) {
            SceneObject* rim = w.wheelMeshObject.Get();
            out.push_back(rim ? rim->GetComponent<GetRimColor>()->GetRimColorMaterial() : nullptr);
        }
        return out;
    }
    /// A rim list in the core scene and the rim prefabs in the store.
    void WithRims() {
        // Has to come before a test asks for rims, so that their prefabs can be found in the
        // store.
        RegisterCarAssets();
        SceneObject* core = SceneObject::Create("Rims");
        core->AddComponent<RimData>(CatalogueFiles::LoadRims());
        // A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_NE(RimData::Instance, nullptr);
    }

    // Borrowed pointers, filled in anew by SetUp for each test; the fixture deletes none of them.
    SceneObject* car_ = nullptr;
    VehicleManager* manager_ = nullptr;
    VehicleController* control_ = nullptr;
};

TEST_F(VehicleManagerTest, RideHeightAndCamberStayInTheirRanges) {
    struct Case {
        float t;
        float suspension;  // m
        float camber;      // degrees
    };
    // Input is clamped to 0..1, then the suspension is 0.1 + 0.2 * t and the camber -15 * t. For
    // example 0.5 gives 0.2 m and -7.5 degrees, while 2.0 counts as 1 and gives 0.3 m and -15. The
    // last case goes back below zero after the maximum, so a value left over from the case before
    // would show.
    for (const Case& c : {Case{-1.0f, 0.1f, 0.0f}, Case{2.0f, 0.3f, -15.0f}, Case{0.5f, 0.2f, -7.5f}, Case{1.0f, 0.3f, -15.0f},
                          Case{-0.5f, 0.1f, 0.0f}}) {
        manager_->SetRideHeight(c.t);
        manager_->SetWheelCamber(c.t);
        // Ride height is stored on each wheel's collider, but camber is a single value on the
        // controller.
        for (const Wheel& w : control_->wheels) EXPECT_NEAR(w.wheelCollider->suspensionDistance(), c.suspension, 1e-6f) << c.t;
        EXPECT_NEAR(control_->wheelCamber(), c.camber, 1e-5f) << c.t;
    }
}

TEST_F(VehicleManagerTest, BodyPaintTakesColourDecalAndFinishOnThisCarOnly) {
    // A second car of the same model, 10 m to the side, shows whether the paint leaks through a
    // shared material.
    SceneObject* other = Spawn(VehicleIds::Ids::DadgeChallenger, {10.0f, 0.05f, 0.0f});
    Frames(1);
    manager_->ChangeBodyColor(ColorIds::PaintID::Blue, ColorIds::MaterialPreset::Decal);
    const Vec4 blue = ColorIds::GetColorFromPaint(ColorIds::PaintID::Blue);
    EXPECT_EQ(Body().GetColor("_Color"), blue);
    // Decal lines take the inverse of the paint at full opacity, channel by channel: a red of 0.2
    // would give 0.8.
    EXPECT_EQ(Body().GetColor("_DecalColor"), Vec4(1.0f - blue.r, 1.0f - blue.g, 1.0f - blue.b, 1.0f));
    // The preset list is indexed by the enum's value, so its order has to match the enum. Reading
    // the expected numbers from the list keeps the test valid when a finish is tuned.
    const auto decal = MaterialManager::BuildPresets("", "", "")[std::size_t(ColorIds::MaterialPreset::Decal)];
    EXPECT_FLOAT_EQ(Body().GetFloat("_Metalic"), decal.matalicValue);
    EXPECT_FLOAT_EQ(Body().GetFloat("_Levels_Min_White"), decal.levelMinWhite);
    ASSERT_NE(Body().GetTexture("_Decal_with_Alpha_Mask"), nullptr);
    EXPECT_EQ(Body().GetTexture("_Decal_with_Alpha_Mask")->name, MaterialManager::kDefaultLines);
    // A plain finish clears the decal again.
    manager_->ChangeBodyColor(ColorIds::PaintID::Blue, ColorIds::MaterialPreset::Solid);
    EXPECT_EQ(Body().GetTexture("_Decal_with_Alpha_Mask"), nullptr);

    auto* second = other->GetComponent<VehicleManager>();
    // This holds only while the starter car's own paint is something other than blue.
    EXPECT_NE(Slot(second->bodyColourData.at(0)).GetColor("_Color"), blue) << "each car paints its own material";
}

TEST_F(VehicleManagerTest, WindowsGlowAndSmokeTakeTheirColours) {
    manager_->ChangeWindowColor(ColorIds::WindowID::Green, ColorIds::WindowTransparency::Heavy);
    const Vec4 tint = ColorIds::GetColorFromWindow(ColorIds::WindowID::Green, ColorIds::WindowTransparency::Heavy);
    EXPECT_EQ(Glass().GetColor("_Color"), tint);
    // The glass keeps its tint in two properties, and both have to change together.
    EXPECT_EQ(Glass().GetColor("_MaskTint"), tint);

    for (bool garage : {true, false}) {
        // The brightness is chosen when the colour is set, so the flag must be in place before the
        // call: 4.8 in the garage, 2.8 outside.
        TempData::inGarage = garage;
        manager_->ChangeGlowColor(ColorIds::UnderCarLightID::Pink);
        EXPECT_EQ(Glow().GetColor("_Color"), ColorIds::GetColorFromGlow(ColorIds::UnderCarLightID::Pink));
        EXPECT_FLOAT_EQ(Glow().GetFloat("_Brightnes"), garage ? 4.8f : 2.8f);
    }

    manager_->ChangeSmokeColor(ColorIds::SmokeID::Purple);
    Vec4 smoke = ColorIds::GetColorFromSmoke(ColorIds::SmokeID::Purple, false);
    // The palette gives the colour, but the smoke always gets an alpha of 0.3 here, whatever the
    // palette holds.
    smoke.a = 0.3f;
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(manager_->visualEffects->tireSmokes.empty());
    RunFor(0.2);  // the tyre effects run meanwhile and must keep the colour
    for (platform::ParticleSystem* ps : manager_->visualEffects->tireSmokes) EXPECT_EQ(ps->startColor, smoke);
}

TEST_F(VehicleManagerTest, ACarWithoutColourTargetsIgnoresEveryChange) {
    // Taken before the lists are cleared, because Body() looks through the first entry. The
    // material stays in the renderer, so it can still be compared afterwards.
    platform::Material& body = Body();
    const Vec4 before = body.GetColor("_Color");
    manager_->bodyColourData.clear();
    manager_->windowColorData.clear();
    manager_->underglowData.clear();
    manager_->ChangeBodyColor(ColorIds::PaintID::Green, ColorIds::MaterialPreset::CarbonFiber);
    manager_->ChangeWindowColor(ColorIds::WindowID::Black, ColorIds::WindowTransparency::Medium);
    manager_->ChangeGlowColor(ColorIds::UnderCarLightID::Red);
    manager_->ChangeTexture("skins/F1Car/1");
    manager_->SetAsEventCar();
    EXPECT_EQ(body.GetColor("_Color"), before);
    // An empty result, not a list of null materials, is what a car without targets reports.
    EXPECT_TRUE(manager_->GetMaterial().empty());
}

TEST_F(VehicleManagerTest, RimColourWaitsForEveryRimAndASecondCallCancelsTheWait) {
    WithRims();
    Frames(1);
    const Vec4 blue = ColorIds::GetColorForRims(ColorIds::PaintID::Blue);
    const Vec4 red = ColorIds::GetColorForRims(ColorIds::PaintID::Red);

    // Rims asked for and coloured before any has arrived: the wait tints them once all are there.
    manager_->SetRims(RimIds::Ids::Rim05);
    manager_->ChangeWheelColor(ColorIds::PaintID::Blue);
    // A set handle means that a wait is pending.
    EXPECT_TRUE(VehicleManager::cachedAddWhells.handle);
    // Three frames are enough for the rims to arrive but not for the wait to end, so the paint is
    // there and still has its old colour.
    Frames(3);
    for (const auto& paint : RimPaints()) {
        ASSERT_NE(paint, nullptr);
        EXPECT_NE(paint->GetColor("_Color"), blue) << "not before the wait is over";
    }
    RunFor(0.6);
    for (const auto& paint : RimPaints()) EXPECT_EQ(paint->GetColor("_Color"), blue);
    EXPECT_FALSE(VehicleManager::cachedAddWhells.handle);

    // New rims, a first colour that has to wait, then a second while the rims are all there.
    manager_->SetRims(RimIds::Ids::Rim02);
    // Starts a wait for green that must never finish.
    manager_->ChangeWheelColor(ColorIds::PaintID::Green);
    Frames(3);
    // By now all the rims are there, so red goes on at once, without another wait, and has to
    // cancel the one for green.
    manager_->ChangeWheelColor(ColorIds::PaintID::Red);
    for (const auto& paint : RimPaints()) EXPECT_EQ(paint->GetColor("_Color"), red);
    // Well past the length of the wait seen above: a surviving green wait would by now have
    // painted over the red.
    RunFor(1.0);
    for (const auto& paint : RimPaints()) EXPECT_EQ(paint->GetColor("_Color"), red) << "the first wait was cancelled";
}

TEST_F(VehicleManagerTest, RimsComeFromTheGarageOrTheWorldAddress) {
    WithRims();
    for (bool garage : {true, false}) {
        // Set before the rims are asked for, as the flag decides which version is loaded. The
        // second pass also shows that the garage rims are replaced, not kept.
        TempData::inGarage = garage;
        manager_->SetRims(RimIds::Ids::Rim07);
        Frames(2);
        for (const Wheel& w : control_->wheels) {
            // Stops before the rim is used in case it has not arrived within the two frames.
            ASSERT_TRUE(w.wheelMeshObject);
            EXPECT_EQ(w.wheelMeshObject->GetComponent<platform::MeshRenderer>()->mesh()->name,
                      garage ? "Rim07Garage" : "Rim07World");
        }
    }
}

TEST_F(VehicleManagerTest, SteeringWheelFollowsTheSteerAndEasesBackWithoutALock) {
    Frames(2);
    VehicleVisualEffects* fx = manager_->visualEffects;
    ASSERT_NE(fx->steeringWheel, nullptr);
    control_->maxSteerAngle = 30.0f;
    // The roll follows the steer angle as a share of the lock, with the opposite sign: 30 of 30
    // degrees gives -90, and -30 of 30 gives +90.
    control_->ForceSteeringAngle(30.0f);
    RunFor(1.0);
    EXPECT_NEAR(fx->steeringWheelRoll(), -90.0f, 1.0f);  // full right lock turns it half its range
    // With no lock there is no share to work out, so the roll shrinks to 0.9 of itself each frame
    // instead. From -90 the next frame gives -81.
    control_->maxSteerAngle = 0.0f;
    // Read before the frame runs, since the check needs the roll from which the easing starts.
    const float start = fx->steeringWheelRoll();
    Frames(1);
    EXPECT_NEAR(fx->steeringWheelRoll(), start * 0.9f, 1e-3f);
    // Starting at 90 degrees, about 65 frames are needed to fall below 0.1, as 90 * 0.9^65 is
    // roughly 0.095.
    RunFor(2.0);
    EXPECT_NEAR(fx->steeringWheelRoll(), 0.0f, 0.1f);
    // Signed and written to the wheel's roll only.
    control_->maxSteerAngle = 30.0f;
    control_->ForceSteeringAngle(-30.0f);
    RunFor(1.0);
    EXPECT_NEAR(fx->steeringWheelRoll(), 90.0f, 1.0f);
    const Vec3 e = fx->steeringWheel->localEulerAngles();
    // The wheel's tilt of 20 degrees about x must survive each change of the roll.
    EXPECT_NEAR(e.x, 20.0f, 0.1f);
    EXPECT_NEAR(e.z, fx->steeringWheelRoll(), 0.1f);
}

TEST_F(VehicleManagerTest, HeadlightsFollowTheSettingTheGarageAndTheDeviceRating) {
    // The sprites follow the setting alone. The glowing lens also needs the car to be outside the
    // garage, and the real light needs, on top of that, a rating above Low.
    struct Case {
        bool on, garage;
        DeviceRating rating;
        bool emission, light;
    };
    VehicleVisualEffects* fx = manager_->visualEffects;
    Frames(1);
    ASSERT_NE(fx->headlights, nullptr);
    for (const Case& c : {Case{true, true, DeviceRating::High, false, false}, Case{true, false, DeviceRating::High, true, true},
                          Case{true, false, DeviceRating::Low, true, false}, Case{true, false, DeviceRating::Medium, true, true},
                          Case{false, false, DeviceRating::High, false, false}}) {
        TempData::inGarage = c.garage;
        TempData::SetDeviceRating(c.rating);
        // Comes last because it applies the state at once: the checks follow without a frame in
        // between, so the garage flag and the rating must already be set.
        TempData::SetIsHeadlightsOn(c.on);
        for (SceneObject* sprite : fx->headlightSprites) EXPECT_EQ(sprite->activeSelf(), c.on);
        EXPECT_EQ(fx->headlights->IsKeywordEnabled("_EMISSION"), c.emission) << c.on << c.garage;
        EXPECT_EQ(fx->realTimeLight->activeSelf(), c.light) << c.on << c.garage << int(c.rating);
    }
    // The lens the renderer draws is the one switched.
    EXPECT_EQ(fx->headlightsRenderer->sharedMaterials()[0], fx->headlights);
}

// Seen from behind the car, the arrow shows its face whichever way it points: it points along the
// heading over the ground and its face leans back towards the camera.
TEST_F(VehicleManagerTest, TheChaseArrowPointsAlongTheHeadingWithItsFaceTowardsTheCamera) {
    VehicleVisualEffects* fx = manager_->visualEffects;
    ASSERT_NE(fx->chaseCarDirection, nullptr);
    fx->ToggleChaseCarArrow(true);
    for (const float carYaw : {0.0f, 90.0f, 215.0f}) {
        car_->transform().SetRotation(glm::angleAxis(glm::radians(carYaw), platform::kUp));
        // The chase camera sits behind the car, so this is the direction the arrow's face has to
        // lean in.
        const Vec3 back = -car_->transform().forward();
        // Headings are world directions, not relative to the car, which is why they are tried
        // against several car yaws.
        for (const float heading : {0.0f, 60.0f, 90.0f, 180.0f, 300.0f}) {
            SCOPED_TRACE(testing::Message() << "car " << carYaw << ", heading " << heading);
            fx->UpdateChaseCarArrow(heading);
            const platform::Transform& arrow = *fx->chaseCarDirection;
            Vec3 flat = arrow.forward();
            // Leaning tips the arrow's forward axis out of the ground plane, so the height is
            // dropped and the rest normalised before the headings are compared. The limit of 0.999
            // allows about 2.6 degrees.
            flat.y = 0.0f;
            // Heading 0 points along +z and 90 along +x.
            const Vec3 wanted(std::sin(glm::radians(heading)), 0.0f, std::cos(glm::radians(heading)));
            EXPECT_GT(glm::dot(glm::normalize(flat), wanted), 0.999f);
            // The dot product of two unit vectors at this lean is its sine, and it must be the
            // same for every heading. Leaning along the arrow's own axis instead would make it
            // vary.
            EXPECT_NEAR(glm::dot(arrow.up(), back), std::sin(glm::radians(VehicleVisualEffects::kChaseArrowLean)), 1e-3f);
            // 0.7 is the cosine of about 45 degrees, so the arrow stays closer to lying flat than
            // to standing on edge.
            EXPECT_GT(arrow.up().y, 0.7f);
        }
    }
    EXPECT_TRUE(fx->chaseCarDirection->sceneObject().activeSelf());
    fx->ToggleChaseCarArrow(false);
    EXPECT_FALSE(fx->chaseCarDirection->sceneObject().activeSelf());
}

TEST_F(VehicleManagerTest, BrakeAndReverseLampsLightWhenUsed) {
    VehicleVisualEffects* fx = manager_->visualEffects;
    // Lets the car settle on its wheels; without any input both lamps must be off.
    RunFor(1.0);
    EXPECT_FALSE(fx->brakesRenderer->enabled());
    EXPECT_FALSE(fx->reverseRenderer->enabled());
    TempData::acceleratePressed = true;
    // The car needs forward speed first, because the same pedal backs up once the car has stopped.
    RunFor(2.0);
    TempData::acceleratePressed = false;
    TempData::brakePressed = true;
    Frames(3);
    EXPECT_TRUE(fx->brakesRenderer->enabled());
    for (SceneObject* s : fx->breakSprites) EXPECT_TRUE(s->activeSelf());
    EXPECT_TRUE(fx->breaklights->IsKeywordEnabled("_EMISSION"));
    RunFor(6.0);  // stopped, then backing up on the same pedal
    // Proves that the car is really rolling backwards; otherwise the lamp checks below would be
    // testing the wrong state.
    ASSERT_LT(control_->speed(), -0.05f);
    EXPECT_FALSE(fx->brakesRenderer->enabled());
    EXPECT_TRUE(fx->reverseRenderer->enabled());
    for (SceneObject* s : fx->reverseSprites) EXPECT_TRUE(s->activeSelf());
}

TEST_F(VehicleManagerTest, PhysicsStepReadsTheInputsWrittenInTheSameStep) {
    RunFor(1.0);
    TempData::acceleratePressed = true;
    // Called directly, so exactly one manager step lies between the pedal and the check. If the
    // controller ran before the inputs were written, the torque would still be zero.
    manager_->FixedUpdate();
    float torque = 0.0f;
    for (const Wheel& w : control_->wheels)
        if (w.drive) torque += w.wheelCollider->motorTorque();
    EXPECT_GT(torque, 0.0f);
}

TEST_F(VehicleManagerTest, APausedGameLeavesTheCarAndTheSimulationAlone) {
    RunFor(1.0);
    TempData::gamePaused = true;
    platform::Physics::autoSimulation = false;
    // Makes the simulation check due at once, so that only the pause can keep Update from
    // switching the simulation back on.
    manager_->timeToCheckSimIsActive = 0.0f;
    TempData::acceleratePressed = true;
    manager_->FixedUpdate();
    manager_->Update();
    // The pedal is held, yet the paused step must not pass it on to the controller.
    EXPECT_EQ(control_->throttleInput, 0.0f);
    EXPECT_FALSE(platform::Physics::autoSimulation);
    // Play again: the next frame switches the simulation back on and checks again in 3 s.
    TempData::gamePaused = false;
    manager_->Update();
    EXPECT_TRUE(platform::Physics::autoSimulation);
    EXPECT_FLOAT_EQ(manager_->timeToCheckSimIsActive, 3.0f);
    manager_->FixedUpdate();
    // The pedal is still held from before, so the first step after the pause takes it up.
    EXPECT_EQ(control_->throttleInput, 1.0f);
}

TEST_F(VehicleManagerTest, AMenuCarStraightensItsWheelsEveryFifthFrame) {
    RunFor(0.5);
    manager_->SetIsMenuVehicle();
    EXPECT_TRUE(manager_->isMenuVehicle);
    control_->ForceSteeringAngle(25.0f);
    // Puts the countdown at a known start, as frames have already run. Four updates leave the
    // steering alone; the fifth sets it to zero and starts the count again at 5.
    manager_->everyFiveFrames = 5;
    for (int i = 0; i < 4; ++i) manager_->Update();
    EXPECT_FLOAT_EQ(control_->steerAngle(), 25.0f);
    manager_->Update();
    EXPECT_FLOAT_EQ(control_->steerAngle(), 0.0f);
    EXPECT_EQ(manager_->everyFiveFrames, 5);
}

TEST_F(VehicleManagerTest, CockpitReplacesTheBodyAndTheViewsRideWithTheCar) {
    ASSERT_NE(manager_->carBody, nullptr);
    ASSERT_NE(manager_->carInterior, nullptr);
    EXPECT_FALSE(manager_->carInterior->activeSelf());
    manager_->ToggleInterior(true);
    EXPECT_TRUE(manager_->carInterior->activeSelf());
    EXPECT_FALSE(manager_->carBody->activeSelf());
    manager_->ToggleInterior(false);
    EXPECT_FALSE(manager_->carInterior->activeSelf());
    EXPECT_TRUE(manager_->carBody->activeSelf());

    ASSERT_EQ(manager_->virtualCamsList.size(), 3u);
    for (platform::VirtualCamera* cam : manager_->virtualCamsList) {
        // The views all start level, so none of them outranks another until something raises its
        // priority.
        EXPECT_EQ(cam->priority, 0);
        EXPECT_EQ(cam->follow(), &car_->transform());
    }
    // The third is the driver's eye: inside the cabin, ahead of the chase view.
    const CarTemplate& t = control_->carTemplate();
    const Vec3 eye = manager_->virtualCamsList[2]->followOffset;
    // The eye has to be between the top of the body and the roof. With a body 0.3 m up and 0.6 m
    // tall under a 0.5 m cabin, that is between 0.9 and 1.4 m.
    EXPECT_GT(eye.y, t.bodyHeight + t.bodySize.y);
    EXPECT_LT(eye.y, t.bodyHeight + t.bodySize.y + t.cabinSize.y);
    // Along the car, the eye may be at most half the cabin's length from the cabin's centre.
    EXPECT_LT(std::fabs(eye.z - t.cabinOffset), t.cabinSize.z * 0.5f);
    // Forward is +z, so the chase view sits more than 2 m behind the car's origin.
    EXPECT_LT(manager_->virtualCamsList[0]->followOffset.z, -2.0f);
}

TEST_F(VehicleManagerTest, RegistersWithTheMaterialManagerWhileEnabled) {
    SceneObject* core = SceneObject::Create("Core");
    auto* materials = core->AddComponent<MaterialManager>();
    // The car was enabled in SetUp, before this material manager existed. Switching it off and on
    // makes it register now.
    car_->SetActive(false);
    car_->SetActive(true);
    EXPECT_EQ(VehicleManager::Instance, manager_);
    materials->SetPaintColor(ColorIds::PaintID::Yellow, ColorIds::MaterialPreset::Solid);
    EXPECT_EQ(Body().GetColor("_Color"), ColorIds::yellowValue);
    car_->SetActive(false);
    EXPECT_TRUE(materials->currentActiveCars.empty());
    materials->SetPaintColor(ColorIds::PaintID::Green, ColorIds::MaterialPreset::Solid);
    // A disabled car has left the manager's list, so the green does not reach it and the yellow
    // stays.
    EXPECT_EQ(Body().GetColor("_Color"), ColorIds::yellowValue);
}

// Adds what saved looks depend on: a preference store in a temporary directory, the catalogue
// records and the rims. The store is opened and the caches are emptied before the car is built, so
// no value from an earlier test can be read.
class VehicleManagerRecordTest : public VehicleManagerTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        SaveData::ResetAllCaches();
        VehicleManagerTest::SetUp();
        SceneObject* core = SceneObject::Create("Catalogue");
        CatalogueFiles::Vehicles file = CatalogueFiles::LoadVehicles();
        // Only the records are moved out, so eventCarMat in the same object can still be read
        // here.
        core->AddComponent<VehicleData>(std::move(file.records), file.eventCarMat);
        ASSERT_NE(VehicleData::Instance, nullptr);
        WithRims();
    }
    void TearDown() override {
        VehicleManagerTest::TearDown();
        platform::Prefs::Close();
        // Emptied after the store is closed, so that the next test does not see values cached from
        // this one.
        SaveData::ResetAllCaches();
    }
    // Outlives TearDown, so the store is closed before the directory object goes away.
    torvalo::test::TempDir dir_;
};

TEST_F(VehicleManagerRecordTest, SetUpVehicleAppliesTheSavedLook) {
    // A reference into the catalogue, not a copy: the setters below change the same record that
    // the car later reads its look from.
    VehicleData::Data& record = *VehicleData::Instance->GetDataForId(VehicleIds::Ids::DadgeChallenger);
    record.SetCurrentPaint(ColorIds::PaintID::Orange);
    record.SetMaterialType(ColorIds::MaterialPreset::Matalic);
    record.SetCurrentRim(RimIds::Ids::Rim09);
    record.SetCurrentRimColor(ColorIds::PaintID::Purple);
    record.SetCurrentWindowColor(ColorIds::WindowID::Blue);
    record.SetCurrentWindowTransparency(ColorIds::WindowTransparency::Medium);
    record.SetCurrentSmokeColor(ColorIds::SmokeID::Green);
    record.SetCurrentGlow(ColorIds::UnderCarLightID::Yellow);
    platform::LogCapture log;
    manager_->SetUpVehicle(record);
    EXPECT_TRUE(log.Contains("Purple"));
    // Long enough for the rims to arrive and for the wait before their colour to end.
    RunFor(1.0);
    EXPECT_EQ(Body().GetColor("_Color"), ColorIds::orangeValue);
    EXPECT_FLOAT_EQ(Body().GetFloat("_Levels_Min"), 0.15f);
    EXPECT_EQ(Glass().GetColor("_MaskTint"),
              ColorIds::GetColorFromWindow(ColorIds::WindowID::Blue, ColorIds::WindowTransparency::Medium));
    EXPECT_EQ(Glow().GetColor("_Color"), ColorIds::GetColorFromGlow(ColorIds::UnderCarLightID::Yellow));
    EXPECT_EQ(manager_->tyreEffects->smokeColor.r, ColorIds::GetColorFromSmoke(ColorIds::SmokeID::Green, false).r);
    for (const Wheel& w : control_->wheels) {
        ASSERT_TRUE(w.wheelMeshObject);
        EXPECT_EQ(w.wheelMeshObject->name, "Rim09");
        EXPECT_EQ(w.wheelMeshObject->GetComponent<GetRimColor>()->GetRimColorMaterial()->GetColor("_Color"),
                  ColorIds::GetColorForRims(ColorIds::PaintID::Purple));
    }

    // A repaired car shows its saved windows again after they were blanked.
    manager_->ChangeWindowColor(ColorIds::WindowID::White, ColorIds::WindowTransparency::Empty);
    manager_->vehicleDamage->RepairImmediate();
    EXPECT_EQ(Glass().GetColor("_MaskTint"),
              ColorIds::GetColorFromWindow(ColorIds::WindowID::Blue, ColorIds::WindowTransparency::Medium));
}

TEST_F(VehicleManagerRecordTest, SkinsGoOnlyOnSkinOnlyCars) {
    // Placed 12 m to the side, clear of the fixture's own car.
    SceneObject* truck = Spawn(VehicleIds::Ids::OffroadMegaTruck, {12.0f, 0.05f, 0.0f});
    auto* truckManager = truck->GetComponent<VehicleManager>();
    VehicleData::Data& record = *VehicleData::Instance->GetDataForId(VehicleIds::Ids::OffroadMegaTruck);
    ASSERT_TRUE(record.isSkinOnly);
    // Two skins are needed: the second goes on the truck and the first is tried on the challenger.
    ASSERT_GE(record.carTextures.size(), 2u);
    record.SetCurrentSkinIndex(1);
    platform::LogCapture log;
    truckManager->SetUpVehicle(record);
    EXPECT_TRUE(log.Contains("Setting Texture"));
    platform::Material& skin = Slot(truckManager->bodyColourData.at(0));
    // The skin goes over a neutral mid grey instead of a paint colour.
    EXPECT_EQ(skin.GetColor("_Color"), Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_NE(skin.GetTexture("_TexMain"), nullptr);
    EXPECT_EQ(skin.GetTexture("_TexMain")->name, record.carTextures[1].carTextures);

    // The challenger is painted, not skinned.
    const Vec4 paint = Body().GetColor("_Color");
    // The texture is one the truck's record really lists, so the refusal must come from the car
    // and not from a bad name.
    manager_->ChangeTexture(record.carTextures[0].carTextures);
    EXPECT_EQ(Body().GetColor("_Color"), paint);
    EXPECT_EQ(Body().GetTexture("_TexMain"), nullptr);
}

TEST_F(VehicleManagerRecordTest, EventCarTakesTheCatalogueMaterialInTheSecondSlot) {
    // Keeps the original materials, both to compare the slots and to put them back at the end.
    const auto before = manager_->GetMaterial();
    ASSERT_EQ(before.size(), 2u);
    platform::LogCapture log;
    manager_->SetAsEventCar();
    const auto after = manager_->GetMaterial();
    EXPECT_EQ(after[0], before[0]);
    ASSERT_NE(after[1], nullptr);
    EXPECT_EQ(after[1]->name, VehicleData::Instance->eventCarMat);
    // The log has to name both the material taken out and the one put in.
    EXPECT_TRUE(log.Contains(before[1]->name));
    EXPECT_TRUE(log.Contains(VehicleData::Instance->eventCarMat));
    // Handing the old list back must restore the very same material object, not a copy that looks
    // alike.
    manager_->SetMaterials(before);
    EXPECT_EQ(manager_->GetMaterial()[1], before[1]);
}

}  // namespace
}  // namespace torvalo::vehicle::test
