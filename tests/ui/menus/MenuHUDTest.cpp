// The driving screen over the real menu canvas: the held controls with several fingers, the
// speedometer's forms, the repair rules with each advert outcome, the toggles and their analytics,
// the damage warning, the navigation arrow, pausing, the garage button and the advert break.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "data/ZBRemoteConfigData.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ExtendedButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuHUD.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"

using namespace torvalo;
using platform::AdvertMode;
using platform::AdvertService;
using platform::AnalyticsService;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Every test starts with the HUD on top of the stack and no car or game controller. The pointers
// to those stay null until WithCar or WithGame is called, so helpers such as Dent and TapRepair
// need WithCar first for the car they act on.
class MenuHUDTest : public torvalo::test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ZBRemoteConfigData::ResetRunCaches();
        AdvertService::Create();
        // The HUD's builder has to be in place before the menus are built, or the cast below would
        // not find a MenuHUD in the manager's field.
        menus::InstallMenuHUD();
        BuildMenus();
        hud_ = dynamic_cast<MenuHUD*>(manager().hudMenu);
        ASSERT_NE(hud_, nullptr);
        RunFor(1.0);  // the advert layer is up
        manager().ClearToWorldMenu(true);
        Frames(1);
    }
    // The hooks are static and would carry a lambda from one test into the next, so they are
    // emptied before the base fixture takes the scene down.
    void TearDown() override {
        GameController::isEventRunning = nullptr;
        MenuHUD::eventHandlesReset = nullptr;
        MenuHUD::isSprintRunning = nullptr;
        MenuFixture::TearDown();
        ZBRemoteConfigData::ResetRunCaches();
    }

    /// A world controller with the player's car on a floor, and its repair effect.
    void WithCar() {
        SceneObject* ground = SceneObject::Create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. The car is built
        // 0.05 above that and drops onto it.
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<platform::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
        SceneObject* worldObject = SceneObject::Create("WorldController");
        world_ = worldObject->AddComponent<WorldController>();
        SceneObject* fx = SceneObject::Create("fixCarParticles", &worldObject->transform());
        particles_ = fx->AddComponent<platform::ParticleSystem>();
        // With no start of its own and no looping, the effect can be playing only because a repair
        // started it.
        particles_->playOnAwake = false;
        particles_->loop = false;
        world_->fixCarParticles = fx;
        const auto id = VehicleIds::Ids::DadgeChallenger;
        SceneObject* carObject = vehicle::CarBuilder::BuildGameCar(
            vehicle::CarTemplate::LoadOrDefault(id), id, *platform::Scenes::GetActiveScene(), {0.0f, 0.05f, 0.0f},
            platform::Quat(1, 0, 0, 0));
        car_ = carObject->GetComponent<vehicle::VehicleManager>();
        ASSERT_NE(car_, nullptr);
        // The world is given its car by hand, then two frames let both take it up before a test
        // acts.
        world_->currentVehicle = platform::Ref<vehicle::VehicleManager>(car_);
        Frames(2);
    }
    /// A game controller (which pauses and reports the car's position), back on the HUD.
    void WithGame() {
        SceneObject* o = SceneObject::Create("GameController");
        game_ = o->AddComponent<GameController>();
        driver_->manager = {};  // the game controller runs the menus' frame now
        Frames(1);  // its start clears the menus to the main menu
        manager().ClearToWorldMenu(true);
        Frames(1);
    }
    // Strikes the car 2 units along +z and 0.6 up, pushing back along -z. The final check makes
    // sure there is damage, so a later expectation of zero really proves a repair.
    void Dent() {
        ASSERT_NE(car_->vehicleDamage, nullptr);
        car_->vehicleDamage->Impact(car_->transform().position() + Vec3(0.0f, 0.6f, 2.0f), {0.0f, 0.0f, -1.0f}, 0.4f);
        ASSERT_GT(car_->vehicleDamage->damage(), 0.0f);
    }
    float Damage() const { return car_->vehicleDamage->damage(); }
    /// A repair tap after the two-second guard has passed.
    void TapRepair() {
        RunFor(2.05);
        hud_->fixDamageButton->Press();
        Frames(1);
    }
    bool PopupShowing() const { return hud_->fixCarPanel->activeSelf(); }

    // Goes through pointer input at the control's place on screen instead of calling Press, so
    // several fingers can hold controls at once. The id tells the fingers apart, and an up must
    // use the id of its down.
    static void Finger(int id, const std::string& name, bool down) {
        const std::optional<Vec2> at = platform::Automation::FindInterfaceObject()(name);
        ASSERT_TRUE(at.has_value()) << name;
        if (down)
            platform::Input::PointerDown(id, *at);
        else
            platform::Input::PointerUp(id, *at);
    }
    // The order here is the order of the flags column in the held-controls table.
    static std::vector<bool> Flags() {
        return {TempData::acceleratePressed, TempData::brakePressed, TempData::handbrakePressed,
                TempData::steerLeftPressed, TempData::steerRightPressed};
    }

    MenuHUD* hud_ = nullptr;
    WorldController* world_ = nullptr;
    platform::ParticleSystem* particles_ = nullptr;
    vehicle::VehicleManager* car_ = nullptr;
    GameController* game_ = nullptr;
};

// Speeds are cut, not rounded: 9.99 reads 9 and 99.99 reads 99. Anything below 1, including
// negative values and not-a-number, reads as three faint zeros, and from 100 up no colour markup
// is left.
TEST(MenuHUDText, SpeedometerKeepsThreeDigitsWithFaintLeadingZeros) {
    const std::string faint = "<mspace=30><color=#ffffff55>";
    const struct {
        double doubled;
        std::string text;
    } cases[] = {
        {9.99, faint + "00<color=#ffffffff>9"},  {100.0, "<mspace=30>100"},
        {0.0, faint + "000"},                    {-12.0, faint + "000"},
        {0.99, faint + "000"},                   {1.0, faint + "00<color=#ffffffff>1"},
        {10.0, faint + "0<color=#ffffffff>10"},  {99.99, faint + "0<color=#ffffffff>99"},
        {254.7, "<mspace=30>254"},               {std::nan(""), faint + "000"},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuHUD::SpeedometerText(c.doubled), c.text) << c.doubled;
}

// Without a position each coordinate is reported as -100. Trailing zeros are dropped, so 1.5 stays
// 1.5 and 0.00004 becomes a plain 0.
TEST(MenuHUDText, PositionRoundsToFourDecimalsHalvesToEven) {
    const struct {
        std::optional<Vec3> p;
        std::string text;
    } cases[] = {
        {std::nullopt, R"({"x": -100,"y": -100,"z": -100})"},
        {Vec3(1.5f, -2.0f, 0.0f), R"({"x": 1.5,"y": -2,"z": 0})"},
        // 0.03125 and 0.09375 are exact halves at the fifth decimal: to the even neighbour.
        {Vec3(0.03125f, 0.09375f, -0.03125f), R"({"x": 0.0312,"y": 0.0938,"z": -0.0312})"},
        {Vec3(123.456789f, 0.00004f, 7.0f), R"({"x": 123.4568,"y": 0,"z": 7})"},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuHUD::PlayersPosText(c.p), c.text);
}

TEST_F(MenuHUDTest, WithoutACarTheReadOutsShowZero) {
    // As a float, 12.345 is stored slightly above its decimal value, so two decimals give 12.35.
    TempData::distanceTravelled = 12.345f;
    Frames(1);
    EXPECT_EQ(hud_->speedText->text(), "<mspace=30><color=#ffffff55>000");
    EXPECT_EQ(hud_->distanceText->text(), "12.35 KM");
}

TEST_F(MenuHUDTest, HeldControlsFollowEveryFingerAtOnce) {
    // Fingers go down and up one step at a time; the flags after each step.
    const struct {
        int finger;
        const char* button;
        bool down;
        std::vector<bool> flags;  // accelerate, brake, handbrake, left, right
    } steps[] = {
        {1, "accelerateButton", true, {true, false, false, false, false}},
        {2, "steerLeftButton", true, {true, false, false, true, false}},
        {3, "handbrakeButton", true, {true, false, true, true, false}},
        {4, "steerLeftButton", true, {true, false, true, true, false}},  // a second finger on it
        {2, "steerLeftButton", false, {true, false, true, true, false}},  // one is still there
        {1, "accelerateButton", false, {false, false, true, true, false}},
        {5, "brakeButton", true, {false, true, true, true, false}},
        {6, "steerRightButton", true, {false, true, true, true, true}},
        {4, "steerLeftButton", false, {false, true, true, false, true}},
    };
    // The steps build on each other. Left steering is held by fingers 2 and 4, so lifting 2
    // changes nothing and only lifting 4 clears the flag. Left and right may both be held at the
    // same time.
    for (const auto& s : steps) {
        Finger(s.finger, s.button, s.down);
        Frames(1);
        EXPECT_EQ(Flags(), s.flags) << "finger " << s.finger << (s.down ? " down on " : " up from ") << s.button;
    }
    // The pause menu covers the HUD while fingers are still down: nothing stays held.
    manager().DisplayPauseMenu();
    // Fingers 3, 5 and 6 are never lifted, so the flags can be cleared here only by the HUD being
    // hidden.
    Frames(1);
    EXPECT_EQ(Flags(), std::vector<bool>(5, false));
    EXPECT_FALSE(hud_->brakeButton->IsPointerDown());
}

// The limit itself does not warn: 0.6 is off and 0.61 is on. The steps share one HUD, so they also
// check that the warning goes off again on the way down and that a share far above 1 still counts
// as bad.
TEST_F(MenuHUDTest, DamageWarningShowsAboveSixTenthsOnly) {
    const struct {
        double damage;
        bool warning;
    } steps[] = {{0.6, false}, {0.61, true}, {40.0, true}, {0.6, false}, {0.0, false}, {0.7, true}, {0.0, false}};
    for (const auto& s : steps) {
        hud_->UpdateVehicleDamage(s.damage);
        EXPECT_EQ(hud_->resetCar->activeSelf(), s.warning) << s.damage;
        EXPECT_EQ(hud_->imgWrench->overrideSprite.has_value(), s.warning) << s.damage;
        EXPECT_EQ(hud_->playingFixCarAnim, s.warning) << s.damage;
    }
}

TEST_F(MenuHUDTest, CarDamageReachesTheWarningAndARepairClearsIt) {
    WithCar();
    // A light dent leaves the warning off; a wrecked car shows it.
    Dent();
    // The dent must stay under the limit, or the warning would already be on before the reported
    // totals below are tried.
    EXPECT_LT(car_->vehicleDamage->damageFraction(), MenuHUD::kBadDamage);
    EXPECT_FALSE(hud_->resetCar->activeSelf());
    // The damage component reports its total (0..300); the HUD reads it as a share.
    car_->vehicleDamage->onDamageChanged.Invoke(0.59f * vehicle::VehicleDamage::kMaxDamage);
    // The limit of 0.6 is 180 of 300. The first report is 177 and leaves the warning off; the next
    // is 183 and turns it on.
    EXPECT_FALSE(hud_->resetCar->activeSelf());
    // Invoking the event tells only its listeners; the car itself still has just the light dent.
    // The repair below then has to clear both the dent and the warning.
    car_->vehicleDamage->onDamageChanged.Invoke(0.61f * vehicle::VehicleDamage::kMaxDamage);
    EXPECT_TRUE(hud_->resetCar->activeSelf());
    TapRepair();
    EXPECT_EQ(Damage(), 0.0f);
    EXPECT_FALSE(hud_->resetCar->activeSelf());
}

// Runs the same repair story once for each advert outcome, on the ordinary HUD fixture.
class MenuHUDAdvertTest : public MenuHUDTest, public ::testing::WithParamInterface<AdvertMode> {};

// With the default remote values: the first repair is free, the second asks for an advert in the
// pop-up; only a watched advert repairs.
TEST_P(MenuHUDAdvertTest, FirstRepairIsFreeThenTheAdvertDecides) {
    WithCar();
    AdvertService::SetMode(GetParam());
    Dent();
    TapRepair();
    EXPECT_EQ(Damage(), 0.0f);
    EXPECT_FALSE(PopupShowing());
    EXPECT_TRUE(particles_->isPlaying());
    EXPECT_EQ(AnalyticsService::Count("Gameplay"), 1);
    // Only the start of the entry is compared, since the car's exact coordinates depend on how it
    // settled.
    EXPECT_TRUE(AnalyticsService::Last("Gameplay").starts_with("action=FixCar;value={\"x\": ")) << AnalyticsService::Last("Gameplay");

    Dent();
    // Kept so that opening the pop-up can be shown to leave the damage exactly as it was.
    const float dented = Damage();
    TapRepair();
    EXPECT_TRUE(PopupShowing());
    EXPECT_EQ(Damage(), dented);

    hud_->btnFixCarAd->Press();
    // One second longer than a rewarded advert lasts, so a completed one has paid out by the time
    // the results are read.
    RunFor(AdvertService::kRewardedSeconds + 1.0);
    // Only a completed advert pays. It repairs, closes the pop-up, sets hasWatchedFirstAd and logs
    // a second entry; the other outcomes change none of these and open the message box instead.
    const bool paid = GetParam() == AdvertMode::Complete;
    EXPECT_EQ(Damage() == 0.0f, paid);
    EXPECT_EQ(PopupShowing(), !paid);
    EXPECT_EQ(hud_->hasWatchedFirstAd, paid);
    EXPECT_EQ(AnalyticsService::Count("Gameplay"), paid ? 2 : 1);
    EXPECT_EQ(ZBMsgBox::IsShowingDialog(), !paid);
    if (!paid) {
        EXPECT_EQ(box().titleLabel->text(), "AN ERROR OCURRED");  // the box shows titles in capitals
        EXPECT_EQ(box().mainTextLabel->text(),
                  "Something went wrong when showing the advert. Please try again later.");
        hud_->btnNoThanksAd->Press();
        EXPECT_FALSE(PopupShowing());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuHUDAdvertTest,
                         ::testing::Values(AdvertMode::Complete, AdvertMode::Fail, AdvertMode::Unavailable),
                         [](const auto& mode) { return std::string(AdvertService::ModeName(mode.param)); });

TEST_F(MenuHUDTest, AfterAnAdvertFourRepairsAreFreeAndQuickTapsAreIgnored) {
    WithCar();
    // Setting the counter skips the free repair, so the first tap goes straight to the pop-up.
    hud_->numFixesDone = 2;  // the free repair has been used
    Dent();
    TapRepair();
    ASSERT_TRUE(PopupShowing());
    hud_->btnFixCarAd->Press();
    RunFor(AdvertService::kRewardedSeconds + 1.0);
    ASSERT_TRUE(hud_->hasWatchedFirstAd);
    // Each pass dents the car again so that there is something to repair, and TapRepair waits out
    // the guard so that the first tap counts.
    for (int free = 1; free <= 4; ++free) {
        Dent();
        TapRepair();
        EXPECT_EQ(Damage(), 0.0f) << "free repair " << free;
        EXPECT_FALSE(PopupShowing()) << "free repair " << free;
        // A second tap at once is ignored, so it costs nothing.
        hud_->fixDamageButton->Press();
        EXPECT_FALSE(PopupShowing());
    }
    // The fifth repair after the advert is no longer free: the pop-up returns and the dent stays.
    Dent();
    TapRepair();
    EXPECT_TRUE(PopupShowing());
    EXPECT_GT(Damage(), 0.0f);
}

TEST_F(MenuHUDTest, DirectStyleMarksTheButtonAndAsksForTheAdvertAtOnce) {
    // Works on a copy of the defaults with one key set to 0, then creates the service again with
    // it. The assertion below confirms that the new value is in force before any repair is tried.
    auto defaults = ZBRemoteConfigData::Instance()->ConfigDefaults();
    defaults[std::string(ZBRemoteConfigData::KeyOf(ZBRemoteConfigData::RemoteConfigType::FixCarType))] =
        platform::RemoteValue(0);
    platform::RemoteConfigService::Create(defaults, ZBRemoteConfigData::Instance()->ConfigKeys());
    ASSERT_FALSE(ZBRemoteConfigData::IsPopupType());
    WithCar();
    // While the free repair is unused the button carries no advert mark.
    EXPECT_FALSE(hud_->adFixLabel->activeSelf());
    Dent();
    TapRepair();
    EXPECT_EQ(Damage(), 0.0f);
    EXPECT_TRUE(hud_->adFixLabel->activeSelf());
    EXPECT_EQ(hud_->imgFixCarBackground->activeSprite(), hud_->sprAdFixBg);

    Dent();
    TapRepair();
    EXPECT_FALSE(PopupShowing());
    // The same tap that would open the pop-up in the other style has started the advert here.
    EXPECT_EQ(AdvertService::HouseAdvertShowing(), platform::HouseAdvertKind::Rewarded);
    RunFor(AdvertService::kRewardedSeconds + 1.0);
    EXPECT_EQ(Damage(), 0.0f);
    // The watched advert brings free repairs again, so the button returns to its plain look, label
    // and background alike.
    EXPECT_FALSE(hud_->adFixLabel->activeSelf());
    EXPECT_FALSE(hud_->imgFixCarBackground->overrideSprite.has_value());
}

TEST_F(MenuHUDTest, TogglesFlipTheirFlagsAndLogTheNewStateWithThePosition) {
    WithCar();
    WithGame();
    // The game controller reports the position of this vehicle, and the expected log text below is
    // built from the same one.
    game_->Vehicle = car_->vehicleControl;
    // Gives the headlights a known start, as the table's flags are running totals: each row
    // changes at most one of them, and switching the camera changes neither.
    TempData::SetIsHeadlightsOn(false);
    const struct {
        platform::ui::Button* MenuHUD::*button;
        std::string action;
        bool traction, lights;
    } steps[] = {
        {&MenuHUD::tractionControlButton, "TractionTurnedOff", false, false},
        {&MenuHUD::btnToggleLights, "HeadlightsOn", false, true},
        {&MenuHUD::tractionControlButton, "TractionTurnedOn", true, true},
        {&MenuHUD::btnToggleLights, "HeadlightsOff", true, false},
        {&MenuHUD::switchCameraButton, "SwitchedCamera", true, false},
    };
    for (const auto& s : steps) {
        (hud_->*s.button)->Press();
        EXPECT_EQ(TempData::tractionControlEnabled, s.traction) << s.action;
        EXPECT_EQ(TempData::IsHeadlightsOn(), s.lights) << s.action;
        // Compared before the next frame runs, because the car could move in it and the logged
        // position would no longer match.
        EXPECT_EQ(AnalyticsService::Last("Gameplay"),
                  "action=" + s.action + ";value=" + MenuHUD::PlayersPosText(car_->vehicleControl->transform().position()));
        Frames(1);
    }
    // The traction image shows the state.
    EXPECT_EQ(hud_->tractionControlImage->sprite, hud_->tractionOffSprite);
    hud_->tractionControlButton->Press();
    Frames(1);
    EXPECT_EQ(hud_->tractionControlImage->sprite, hud_->tractionOnSprite);
    // Not during a sprint.
    MenuHUD::isSprintRunning = [] { return true; };
    // Traction is off at this point, so a press that got through would switch it on.
    hud_->tractionControlButton->Press();
    EXPECT_FALSE(TempData::tractionControlEnabled);
}

TEST_F(MenuHUDTest, ResetLiftsTheCarUnlessTheEventTakesTheTapAndHoldsOffTheHint) {
    WithCar();
    // Lets the car come to rest first, so the height gained is measured from the ground and not
    // from the drop.
    RunFor(1.0);  // settled
    const Vec3 before = car_->transform().position();
    const double now = platform::Time::time();
    hud_->resetButton->Press();
    // The last move is set six seconds into the future. With six still seconds needed for the
    // spin, the hint cannot start until about twelve seconds after the tap unless this time is
    // changed again.
    EXPECT_NEAR(hud_->lastTimeMoved, now + 6.0, 0.05);
    EXPECT_FALSE(hud_->resetAnim->GetBool(MenuHUD::resetCarSpin));
    EXPECT_EQ(AnalyticsService::Count("Gameplay"), 1);
    Frames(1);
    EXPECT_GT(car_->transform().position().y, before.y + 1.0f);

    // A running event that takes the tap (a ramp jump in the air): nothing happens.
    GameController::isEventRunning = [] { return true; };
    // The tap is withheld from the car when the event claims it. An unchanged entry count shows
    // that the reset did not go through.
    MenuHUD::eventHandlesReset = [] { return true; };
    hud_->resetButton->Press();
    EXPECT_EQ(AnalyticsService::Count("Gameplay"), 1);
}

TEST_F(MenuHUDTest, ResetButtonSpinsAfterSixStillSeconds) {
    const double start = platform::Time::time();
    // A change in the distance travelled is what counts as moving, so this stands in for driving
    // and starts the six seconds afresh.
    SaveData::SetDistanceTravelled(SaveData::DistanceTravelled() + 0.01f);  // a move now
    RunFor(5.8);
    EXPECT_FALSE(hud_->resetAnim->GetBool(MenuHUD::resetCarSpin));
    // Brings the still time to 6.2 seconds, just past the limit that 5.8 stayed under.
    RunFor(0.4);
    EXPECT_TRUE(hud_->resetAnim->GetBool(MenuHUD::resetCarSpin));
    SaveData::SetDistanceTravelled(SaveData::DistanceTravelled() + 0.01f);
    // One frame after the new move the spin has to stop.
    Frames(1);
    EXPECT_FALSE(hud_->resetAnim->GetBool(MenuHUD::resetCarSpin));
    EXPECT_GT(hud_->lastTimeMoved, start + 6.0);
}

TEST_F(MenuHUDTest, ArrowCirclesTowardThePlaceAndShrinksBehind) {
    SceneObject* cameraObject = SceneObject::Create("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<platform::Camera>();
    ASSERT_NE(platform::Camera::main(), nullptr);
    // No target hides the arrow.
    GameController::hudNavigateTo(std::nullopt, "nav_city");
    Frames(1);
    EXPECT_FALSE(hud_->navigationalIcon->sceneObject().activeSelf());

    // The camera stands at the origin looking along +z. The arrow sits on a circle of radius 125
    // with ahead at the top, and shrinks from 1 ahead through 0.6 at the sides to 0.2 behind.
    // Angles run anticlockwise, so a place to the right gives 270 and one to the left 90.
    const struct {
        Vec3 target;
        float scale;
        Vec2 position;
        float turn;  // the rotator's z angle (degrees, 0..360)
    } cases[] = {
        {{0, 0, 50}, 1.0f, {0, 125}, 0.0f},
        {{50, 0, 0}, 0.6f, {125, 0}, 270.0f},
        {{-50, 0, 0}, 0.6f, {-125, 0}, 90.0f},
        {{0, 0, -50}, 0.2f, {0, -125}, 180.0f},
    };
    for (const auto& c : cases) {
        GameController::hudNavigateTo(c.target, "nav_garage");
        Frames(1);
        ASSERT_TRUE(hud_->navigationalIcon->sceneObject().activeSelf());
        EXPECT_NEAR(hud_->navigationalIcon->transform().localScale().x, c.scale, 1e-4f);
        const Vec2 at = hud_->navigationalIcon->localPosition();
        EXPECT_NEAR(at.x, c.position.x, 0.01f) << c.target.x << "," << c.target.z;
        EXPECT_NEAR(at.y, c.position.y, 0.01f) << c.target.x << "," << c.target.z;
        const float z = hud_->rotator->localEulerAngles().z;
        // Brings an angle given as -90 to 270, so either way of writing the same turn passes.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.turn, 0.05f) << c.target.x << "," << c.target.z;
    }
    EXPECT_TRUE(hud_->imgNavIcon->sprite.valid());
}

TEST_F(MenuHUDTest, PauseButtonAndBackKeyPauseBehindThePauseMenu) {
    WithGame();
    for (const bool viaKey : {false, true}) {
        if (viaKey)
            PressBack();
        else
            hud_->pauseButton->Press();
        Frames(1);
        EXPECT_EQ(manager().CurrentMenu()->ClassName(), "MenuPause") << viaKey;
        EXPECT_TRUE(TempData::gamePaused) << viaKey;
        EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
        // Returns to the HUD and resumes the game, so the second pass has to pause it anew and
        // cannot pass on what the first left behind.
        manager().ClearToWorldMenu(true);
        game_->ResumeGame();
        Frames(1);
    }
}

TEST_F(MenuHUDTest, GarageButtonDrivesIntoTheGarageOutsideEvents) {
    WithCar();
    // The same press is tried with an event running and then without one, so the hook alone makes
    // the difference.
    GameController::isEventRunning = [] { return true; };
    hud_->btnGarage->Press();
    Frames(3);
    EXPECT_FALSE(TempData::inGarage);
    GameController::isEventRunning = nullptr;
    hud_->btnGarage->Press();
    Frames(3);
    EXPECT_TRUE(TempData::inGarage);
}

TEST_F(MenuHUDTest, AdvertBreakCountsDownFiveSecondsThenGoes) {
    ASSERT_TRUE(GameController::hudStartAdCountdown);
    GameController::hudStartAdCountdown();
    EXPECT_TRUE(hud_->commercialBreakPanel->activeSelf());
    std::vector<std::string> shown;
    // The bound is six seconds at 60 frames a second, one more than the countdown needs, so a
    // panel that never closes ends the loop and fails the check after it.
    for (int i = 0; i < 6 * 60 && hud_->commercialBreakPanel->activeSelf(); ++i) {
        const std::string& text = hud_->txtCountdown->text();
        // A text is kept only when it differs from the last one, which turns some 300 frames into
        // five entries. A 0 shown while the panel is still up would add a sixth and fail.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        Frames(1);
    }
    EXPECT_FALSE(hud_->commercialBreakPanel->activeSelf());
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}

}  // namespace
