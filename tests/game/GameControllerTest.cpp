// The game controller's own rules: the advert offer, the performance poll, the onward pointer,
// pausing, the start-up wiring, and the world controller's background pause and water respawn.
#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "game/CoreMap.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "game/WorldController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/Services.h"
#include "GameTestSupport.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo::test {
namespace {

using Maps = SceneIds::Maps;

// Builds a fresh menu canvas, game controller and world controller for each test, with the prefs
// in a temporary folder. The raw pointers below are only borrowed: the objects belong to the
// runtime's scene. countdowns_ stands in for the HUD and counts how often an advert countdown is
// asked for.
class GameControllerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // Comes before anything is wired, because the reset empties the static hooks; a countdown
        // hook set earlier would be lost here.
        ResetGameRun();
        scene_ = platform::Scenes::GetActiveScene();
        ASSERT_NE(scene_, nullptr);
        menus::MenuCanvas canvas = menus::BuildMenuCanvas(*scene_);
        menus_ = canvas.manager;
        platform::SceneObject* o = platform::SceneObject::Create("GameController");
        // The object stays inactive while the component is added, so the message box is in place
        // before activation lets the controller start up.
        o->SetActive(false);
        game_ = o->AddComponent<GameController>();
        game_->messageBox = std::move(canvas.msgBox);
        o->SetActive(true);
        world_ = platform::SceneObject::Create("WorldController")->AddComponent<WorldController>();
        GameController::hudStartAdCountdown = [this] { ++countdowns_; };
        // Two frames let the start-up code run before the test body. The wiring test relies on
        // this: it finds the main menu already open and the advert notices already subscribed.
        Frames(2);
    }
    void TearDown() override {
        // The last frame runs while the prefs are still open. The reset afterwards drops the
        // countdown hook, which captures this fixture and must not outlive it.
        Frames(1);
        platform::Prefs::Close();
        ResetGameRun();
    }
    // Registers an exit marker with the controller: it is meant to show when the player is on map
    // "from" and is headed for map "to". The position is what the pointer hands to the HUD.
    platform::SceneObject* Marker(const char* name, Maps from, Maps to, platform::Vec3 at) {
        platform::SceneObject* o = platform::SceneObject::Create(name);
        o->transform().SetPosition(at);
        game_->indicators.push_back({platform::Ref<platform::SceneObject>(o), from, to});
        return o;
    }

    TempDir dir_;
    platform::Scene* scene_ = nullptr;
    MenuManager* menus_ = nullptr;
    GameController* game_ = nullptr;
    WorldController* world_ = nullptr;
    int countdowns_ = 0;
};

// The first row meets every condition and each later row breaks one, so a failure names the
// condition that stopped working. An accepted offer sets the advert clock back to 150 s; a refused
// one leaves it as it was.
TEST_F(GameControllerTest, AdvertOfferNeedsTheHudOnTopOutsideTheGarageAndNoEvent) {
    struct Case {
        const char* what;
        float timeSinceAd;
        bool hud;
        Maps map;
        bool event;
        bool offered;
    };
    const Case cases[] = {
        {"long enough, driving", 181.0f, true, Maps::City, false, true},
        {"not long enough", 179.0f, true, Maps::City, false, false},
        {"pause menu on top", 500.0f, false, Maps::City, false, false},
        {"in the garage", 500.0f, true, Maps::Garage, false, false},
        {"event running", 500.0f, true, Maps::Offroad, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        countdowns_ = 0;
        menus_->ClearToWorldMenu(true);
        // The line above puts the HUD on top of the stack; opening the pause menu then covers it,
        // which is enough to refuse the offer.
        if (!c.hud) menus_->DisplayPauseMenu();
        CoreMap::currentMap = c.map;
        // Captures the row by copy because the hook is static and stays set until TearDown resets
        // it, after the table is gone.
        GameController::isEventRunning = [c] { return c.event; };
        TempData::timeSinceAd = c.timeSinceAd;
        // The tick is called directly instead of running frames, so no frame time is added to the
        // clock and the value after it can be compared with the table's.
        game_->SlowUpdateTick();
        EXPECT_EQ(countdowns_, c.offered ? 1 : 0);
        EXPECT_FLOAT_EQ(TempData::timeSinceAd, c.offered ? 150.0f : c.timeSinceAd);
    }
}

// Follows the clock through real frames. It starts at 181 s, the first tick offers and sets it to
// 150 s, and the next offer needs it above 180 s again, about thirty seconds later.
TEST_F(GameControllerTest, SlowUpdateOffersOnceThenWaitsThirtySeconds) {
    menus_->ClearToWorldMenu(true);
    CoreMap::currentMap = Maps::City;
    TempData::timeSinceAd = 181.0f;
    RunFor(1.05);
    EXPECT_EQ(countdowns_, 1);
    RunFor(25.0);  // 150 s + 25 s of frames: not yet above 180 s
    EXPECT_EQ(countdowns_, 1);
    // 25 s and 7 s of frames bring the clock from 150 s to about 182 s, so a tick past the 180 s
    // mark falls inside this stretch.
    RunFor(7.0);
    EXPECT_EQ(countdowns_, 2);
}

// The difference is the shortfall from 25 fps, with the measured rate rounded up: 0.050 s is 20
// fps and gives 5, 0.1 s is 10 fps and gives 15. Critical heat overrides the rate: it reports poor
// with 100 even at 60 fps. Elevated heat does not, since its row still gets the plain shortfall.
TEST(GameControllerPerformance, FrameRateAndHeatDecide) {
    using platform::ThermalState;
    struct Case {
        ThermalState state;
        double frame;
        bool poor;
        int difference;
    };
    const Case cases[] = {
        {ThermalState::Normal, 0.050, true, 5},      // 20 fps
        {ThermalState::Normal, 0.030, false, 0},     // about 33 fps
        {ThermalState::Serious, 0.041, true, 0},     // 24.4 fps rounds up to 25
        {ThermalState::Critical, 1.0 / 60, true, 100},
        {ThermalState::Elevated, 0.1, true, 15},
    };
    for (const Case& c : cases) {
        const auto p = GameController::PerformanceFor(c.state, c.frame);
        EXPECT_EQ(p.poor, c.poor) << c.frame;
        EXPECT_EQ(p.frameDifference, c.difference) << c.frame;
    }
}

// The other two markers each match on one end only: toIndustrial leaves the right map for the
// wrong one, and offroadToCity leaves the wrong map. A match on a single end would therefore show
// too many.
TEST_F(GameControllerTest, PointerShowsTheMatchingExitsOnly) {
    platform::SceneObject* toOffroad = Marker("toOffroad", Maps::City, Maps::Offroad, {10, 0, 5});
    platform::SceneObject* toIndustrial = Marker("toIndustrial", Maps::City, Maps::Industrial, {-10, 0, 5});
    platform::SceneObject* fromOffroad = Marker("offroadToCity", Maps::Offroad, Maps::City, {0, 0, 90});
    // An empty value is how the controller tells the HUD that there is no target.
    std::optional<platform::Vec3> handed;
    std::string sprite;
    GameController::hudNavigateTo = [&](std::optional<platform::Vec3> at, const std::string& s) {
        handed = at;
        sprite = s;
    };
    CoreMap::currentMap = Maps::City;
    game_->ShowIndicatorTo(Maps::Offroad);
    EXPECT_TRUE(toOffroad->activeSelf());
    EXPECT_FALSE(toIndustrial->activeSelf());
    EXPECT_FALSE(fromOffroad->activeSelf());
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(*handed, platform::Vec3(10, 0, 5));
    EXPECT_EQ(sprite, game_->indicatorSprites[2]);

    // NotSet means no destination: the markers shown before are hidden and the HUD gets an empty
    // position, so an old target does not linger.
    game_->ShowIndicatorTo(Maps::NotSet);
    EXPECT_FALSE(toOffroad->activeSelf());
    EXPECT_FALSE(toIndustrial->activeSelf());
    EXPECT_FALSE(handed.has_value());
    EXPECT_EQ(sprite, game_->indicatorSprites[3]);

    // In the garage, and towards the map already current, nothing changes.
    toIndustrial->SetActive(true);
    CoreMap::currentMap = Maps::Garage;
    game_->ShowIndicatorTo(Maps::Offroad);
    CoreMap::currentMap = Maps::City;
    game_->ShowIndicatorTo(Maps::City);
    EXPECT_TRUE(toIndustrial->activeSelf());
    EXPECT_FALSE(toOffroad->activeSelf());
}

TEST_F(GameControllerTest, PauseStopsPhysicsAndResumeLetsItRun) {
    platform::LogCapture log;
    menus_->ClearToWorldMenu(true);
    game_->PauseGame(true);
    EXPECT_TRUE(log.Contains("Pause Game"));
    EXPECT_TRUE(TempData::gamePaused);
    EXPECT_FALSE(platform::Physics::autoSimulation);
    EXPECT_EQ(menus_->CurrentMenu(), menus_->pauseMenu);
    game_->ResumeGame();
    EXPECT_TRUE(log.Contains("Resume Game"));
    EXPECT_FALSE(TempData::gamePaused);
    EXPECT_TRUE(platform::Physics::autoSimulation);
    game_->PauseGame(false);
    EXPECT_EQ(menus_->CurrentMenu(), menus_->pauseMenu) << "no second pause menu is pushed";
    // The two entries are the HUD and a single pause menu, although the game was paused twice.
    EXPECT_EQ(menus_->MenuStack.size(), 2u);
}

TEST_F(GameControllerTest, StartWiresTheAdvertNoticesAndOpensOnTheMainMenu) {
    EXPECT_EQ(menus_->CurrentMenu(), menus_->mainMenu);
    EXPECT_TRUE(menus_->mainMenu->IsPanelShowing());
    // The service's notices are raised by hand, so this checks the subscriptions made at start-up
    // without a real advert. The flag set here also keeps the background pause from acting, as a
    // later test shows.
    platform::AdvertService::advertBlocker().Invoke(true);
    EXPECT_TRUE(menus_->adBlocker->activeSelf());
    EXPECT_TRUE(TempData::isShowingAd);
    platform::AdvertService::advertBlocker().Invoke(false);
    EXPECT_FALSE(menus_->adBlocker->activeSelf());

    TempData::timeSinceAd = 77.0f;
    // The clock first gets a value other than zero; otherwise the check could not tell a restart
    // from a clock that was never touched.
    platform::AdvertService::advertClosing().Invoke();
    EXPECT_FLOAT_EQ(TempData::timeSinceAd, 0.0f);
    platform::AdvertService::rewardedEarned().Invoke();
    EXPECT_GT(TempData::adTimeRemaining, 0.0f);

    platform::AdvertImpressionData data;
    // The hyphens are there on purpose: the report below has underscores in their place.
    data.adUnitIdentifier = "house-between-plays";
    data.adSourceName = "house";
    data.currencyCode = "GBP";
    data.value = 0.25;
    data.valueMicros = 250000;
    data.precision = 1;
    platform::AdvertService::paidImpression().Invoke(data);
    EXPECT_EQ(platform::AnalyticsService::Last("paid_ad_impression"),
              "valuemicros=250000;value=0.25;currency=GBP;precision=1;adunitid=house_between_plays;network=house");
}

TEST_F(GameControllerTest, LosingFocusWritesTheDeferredDistance) {
    SaveData::SetDistanceTravelled(12.5f);
    game_->OnApplicationFocus(false);
    // Drops the values held in memory, so the read below has to come from the prefs. Without it
    // the check would pass even if losing focus wrote nothing.
    SaveData::ResetAllCaches();
    EXPECT_FLOAT_EQ(SaveData::DistanceTravelled(), 12.5f);
}

TEST_F(GameControllerTest, RegainingFocusForcesLandscapeASecondLater) {
    platform::LogCapture log;
    game_->OnApplicationFocus(true);
    Frames(1);
    EXPECT_TRUE(log.Contains("Starting force orientator"));
    EXPECT_FALSE(log.Contains("forcing to landscape"));
    RunFor(1.1);
    EXPECT_TRUE(log.Contains("forcing to landscape"));
}

// The first row is the only one that pauses; each other row changes one condition from it.
TEST_F(GameControllerTest, BackgroundPausesOnlyWhileDrivingFreely) {
    struct Case {
        const char* what;
        bool inGarage, showingAd, paused, loaded, hud;
        bool pauses;
    };
    const Case cases[] = {
        {"driving", false, false, false, true, true, true},
        {"garage showing", true, false, false, true, true, false},
        {"advert showing", false, true, false, true, true, false},
        {"already paused", false, false, true, true, true, false},
        {"car not loaded", false, false, false, false, true, false},
        {"hud not showing", false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hud) menus_->ClearToWorldMenu(true);
        else menus_->ClearToMainMenu(true);
        TempData::inGarage = c.inGarage;
        TempData::isShowingAd = c.showingAd;
        TempData::gamePaused = c.paused;
        world_->isLoaded = c.loaded;
        world_->OnApplicationPause(true);
        EXPECT_EQ(menus_->CurrentMenu() == menus_->pauseMenu, c.pauses);
        // The flag ends up true either because this call paused the game or because the row had
        // set it beforehand.
        EXPECT_EQ(TempData::gamePaused, c.paused || c.pauses);
        // Clears the pause flag and lets physics run again, so a row that paused does not affect
        // the next one. The menu stack is rebuilt at the top of the loop.
        game_->ResumeGame();
    }
}

// Needs no menus or prefs, so it runs on its own runtime. The backend is declared first because
// the runtime is built on it and must be destroyed before it.
TEST(WaterRespawnTest, NearestPointWinsAndTheEarlierOnATie) {
    platform::HeadlessBackend backend;
    platform::Runtime runtime(backend);
    auto* water = platform::SceneObject::Create("Water")->AddComponent<WaterRespawn>();
    // With no points yet the answer is null, so a caller has to check for it.
    EXPECT_EQ(water->NearestTo({0, 0, 0}), nullptr);
    auto point = [](platform::Vec3 p) {
        platform::SceneObject* o = platform::SceneObject::Create("Point");
        o->transform().SetPosition(p);
        return &o->transform();
    };
    platform::Transform* east = point({5, 0, 0});
    platform::Transform* west = point({-5, 0, 0});
    platform::Transform* far = point({0, 0, 50});
    // The distant point comes first, so simply taking the first entry would fail. East and west
    // are both 5 from the origin and east wins by its place in the list. From z = 40 the distant
    // point is 10 away and the others about 40.3.
    water->points = {far, east, west};
    EXPECT_EQ(water->NearestTo({0, 0, 0}), east);
    EXPECT_EQ(water->NearestTo({-4, 0, 0}), west);
    EXPECT_EQ(water->NearestTo({0, 0, 40}), far);
}

}  // namespace
}  // namespace torvalo::test
