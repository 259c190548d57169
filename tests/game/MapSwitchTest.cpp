/*
 * Runs CoreMap's map switches over small test scenes and checks the order of events through one
 * shared journal. The fixture registers a builder per map; the maps they create, the scene events
 * and the MapHooks callbacks all write lines with Note(). A test asks for a switch, runs frames
 * until isSwitchingScenes falls, then compares the journal's tail or CoreMap's static maps. Other
 * tests call the real map behaviours directly, for onboarding pointers, reflections and the
 * garage's showing. Hooks, statics and the journal pointer are process-wide, so SetUp must fill
 * them before the first switch and TearDown must clear them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/DeviceRating.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "content/MapScene.h"
#include "game/CityMap.h"
#include "game/MapSceneBehaviours.h"
#include "game/CoreMap.h"
#include "game/DeviceRatingRules.h"
#include "game/GarageMap.h"
#include "game/GlobalCallbacks.h"
#include "game/IndustrialMap.h"
#include "game/MapHooks.h"
#include "game/OffroadMap.h"
#include "game/SwapMapCollider.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "platform/render/PlanarReflection.h"
#include "GameTestSupport.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using Maps = SceneIds::Maps;

// Points at the running fixture's journal, so that maps and builders, which know nothing of the
// fixture, can write to it. Null between tests.
std::vector<std::string>* gJournal = nullptr;
/// Empty build steps before a test map appears.
int loadSteps = 3;

// Drops the line when no journal is set, so a map or scene that reports during the last part of
// TearDown writes nowhere.
void Note(std::string line) {
    if (gJournal) gJournal->push_back(std::move(line));
}

/// A map of a test scene that notes its calls ("City.awake", ...).
class NotingMap : public MapBase {
public:
    explicit NotingMap(Maps id) : id_(id) {}
    Maps MapID() const override { return id_; }
    void OnAwake() override { Note(std::string(EnumName(id_)) + ".awake"); }
    void OnStart() override { Note(std::string(EnumName(id_)) + ".start"); }
    // The callback is dropped without being called. The switches below still finish, so CoreMap
    // does not depend on a map calling it.
    void RemoveScene(std::function<void()>) override { Note(std::string(EnumName(id_)) + ".remove"); }

private:
    Maps id_;
};

// Owns the journal, the state behind the hooks and one CoreMap whose scene addresses lead to the
// test builders.
class MapSwitchTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // Must come before the hooks and CoreMap::Instance are set below, because it resets
        // MapHooks and CoreMap's statics and would wipe them.
        ResetGameRun();
        gJournal = &journal;
        for (Maps m : {Maps::City, Maps::Offroad, Maps::Industrial, Maps::Garage}) {
            const std::string name(EnumName(m));
            // The map id and name are captured by value: the builder runs when a switch loads the
            // scene, long after this loop has ended.
            platform::Scenes::RegisterBuilder("test/" + name, [m, name](platform::Scene& scene, platform::SceneLoadSteps& steps) {
                Note("build " + name);
                // A few steps so the load spans frames, the map appearing only at the end.
                for (int i = 0; i < loadSteps; ++i) steps.Add([] {});
                // Added last, so with loadSteps at 3 the map object is made by the fourth step.
                // Until then the scene exists without a map to wake.
                steps.Add([m, &scene] { platform::SceneObject::Create("Map", scene)->AddComponent<NotingMap>(m); });
            });
        }
        // The tokens are kept because these events are class-wide; TearDown needs them to take the
        // handlers off again.
        loadedSub_ = platform::Scenes::sceneLoaded().Subscribe([](platform::Scene& s) { Note("loaded " + s.name()); });
        unloadedSub_ = platform::Scenes::sceneUnloaded().Subscribe([](platform::Scene& s) { Note("unloaded " + s.name()); });
        // Several hooks capture the fixture itself, so they must be gone before it is destroyed;
        // ResetGameRun in TearDown sees to that. This one reads hasCar at the time of the call, so
        // a test can take the car away in mid-switch.
        MapHooks::hasPlayerCar = [this] { return hasCar; };
        MapHooks::pauseGame = [this](bool menu) {
            ++pauses;
            Note(menu ? "pause+menu" : "pause");
        };
        // Rises with each pauseGame call, so a pause made during a switch shows as a higher count
        // than the switch's own pause left.
        MapHooks::pauseCount = [this] { return pauses; };
        MapHooks::resumeGame = [] { Note("resume"); };
        MapHooks::showIndicatorTo = [this](Maps m) { indicator = m; Note("indicator " + std::string(EnumName(m))); };
        auto* core = platform::SceneObject::Create("CoreMap")->AddComponent<CoreMap>();
        // Offroad and Industrial go into the fields ending in IOS, which is where the switches in
        // these tests find them.
        for (Maps m : {Maps::City, Maps::Offroad, Maps::Industrial, Maps::Garage}) {
            const std::string address = "test/" + std::string(EnumName(m));
            if (m == Maps::City) core->cityScene = address;
            if (m == Maps::Offroad) core->offroadSceneIOS = address;
            if (m == Maps::Industrial) core->industrialSceneIOS = address;
            if (m == Maps::Garage) core->garageScene = address;
        }
        core_ = core;
        CoreMap::Instance = core;
        // Called by hand so that the hub's switch requests are answered before the test body
        // starts. The fixture does not call OnAwake, because that chooses and loads a first map;
        // the first-start test calls it itself.
        core->OnStart();
    }
    void TearDown() override {
        platform::Scenes::sceneLoaded().Unsubscribe(loadedSub_);
        platform::Scenes::sceneUnloaded().Unsubscribe(unloadedSub_);
        // Cleared before ResetGameRun, so nothing noted during that reset reaches the journal of a
        // test that is over.
        gJournal = nullptr;
        // One test raises this to 4800; left so, the maps of the next test would appear far too
        // late.
        loadSteps = 3;
        MapSceneBehaviours::Uninstall();
        platform::Prefs::Close();
        ResetGameRun();
    }

    /// Asks through the hub, as every requester does, and runs until play resumes (at most 10 s).
    void SwitchAndWait(Maps map, std::function<void()> done = {}) {
        GlobalCallbacks::Instance()->switchToMap.Invoke(map, std::move(done));
        // 600 frames at 60 a second make the 10 s limit. The assertion below returns only from
        // this helper, so a test carries on after a switch that timed out.
        for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
        ASSERT_FALSE(core_->isSwitchingScenes) << "switch to " << EnumName(map) << " never finished";
    }

    // Copies the lines added since a position the test took from journal.size(), so set-up
    // switches do not show in the comparison.
    std::vector<std::string> From(std::size_t start) const {
        return {journal.begin() + std::ptrdiff_t(start), journal.end()};
    }

    TempDir dir_;
    std::vector<std::string> journal;
    bool hasCar = true;
    unsigned pauses = 0;
    Maps indicator = Maps::NotSet;
    CoreMap* core_ = nullptr;
    platform::EventToken loadedSub_{}, unloadedSub_{};
};

TEST_F(MapSwitchTest, SwitchUnloadsLoadsWakesStartsInOrderAtEveryMemorySize) {
    // 2048 MB waits for the old map to unload and 3072 MB does not, yet the same journal is
    // expected of both.
    for (int memoryMb : {2048, 3072}) {
        SCOPED_TRACE(memoryMb);
        ASSERT_TRUE(DeviceRatingRules::SetSystemMemoryMb(memoryMb));
        // Gives the measured switch a known start. Round one goes to Garage and then measures
        // Garage to City. In round two City is already current, so this request is ignored and
        // City to Garage is measured.
        SwitchAndWait(memoryMb == 2048 ? Maps::Garage : Maps::City);
        const Maps from = CoreMap::currentMap;
        const Maps to = from == Maps::Garage ? Maps::City : Maps::Garage;
        const std::string f(EnumName(from)), t(EnumName(to));
        const std::size_t start = journal.size();
        bool done = false;
        // Noting "complete" puts the caller's callback into the order too: it comes after the new
        // map's start and before play resumes.
        SwitchAndWait(to, [&] { done = true; Note("complete"); });
        EXPECT_TRUE(done);
        // The whole sequence is compared, so an extra line fails as well. The old scene is
        // unloaded before the new one is built, and the wake-up waits until the scene is loaded.
        EXPECT_EQ(From(start), (std::vector<std::string>{"pause", "indicator NotSet", f + ".remove", "unloaded test/" + f,
                                                         "build " + t, "loaded test/" + t, t + ".awake", t + ".start",
                                                         "complete", "resume"}));
        EXPECT_EQ(CoreMap::currentMap, to);
        EXPECT_EQ(CoreMap::previousMap, from);
        EXPECT_EQ(platform::Scenes::GetSceneByName("test/" + f), nullptr);
        EXPECT_NE(core_->SceneOf(to), nullptr);
    }
}

// The driving screen appears with the switch's completion; a pause pressed any time before the
// switch ends keeps play paused, and the panels still go.
TEST_F(MapSwitchTest, APauseDuringTheSwitchsLastStepsIsNotUndone) {
    // A known starting map, from which the rounds alternate: City first, then Garage, and so on.
    SwitchAndWait(Maps::Garage);
    // Seconds between the completion callback and the pause. The last row, -1, makes no pause and
    // shows that the switch does resume play by itself.
    for (double delay : {0.0, 0.05, 0.1, 0.15, 0.19, -1.0}) {
        const bool pauses = delay >= 0.0;
        SCOPED_TRACE(pauses ? "paused " + std::to_string(delay) + " s after the driving screen appeared" : "not paused");
        const Maps to = CoreMap::currentMap == Maps::City ? Maps::Garage : Maps::City;
        bool shown = false;
        // Not SwitchAndWait, because the test has to stop at the completion callback, while the
        // switch is still finishing.
        GlobalCallbacks::Instance()->switchToMap.Invoke(to, [&] { shown = true; });
        for (int i = 0; i < 600 && !shown; ++i) Frames(1);
        ASSERT_TRUE(shown);
        // Taken after completion, which leaves out the switch's own "pause" and the loading lines.
        // What remains is the pause or the resume.
        const std::size_t start = journal.size();
        if (pauses) {
            RunFor(delay);
            MapHooks::pauseGame(true);
        }
        for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
        ASSERT_FALSE(core_->isSwitchingScenes);
        EXPECT_EQ(From(start), pauses ? std::vector<std::string>{"pause+menu"} : std::vector<std::string>{"resume"});
    }
}

// Loading works hard while a switch covers the screen and eases off once play resumes.
TEST_F(MapSwitchTest, LoadsAtHighPriorityOnlyWhileSwitching) {
    // Neither of the two values checked below, so both High and Low must have been set by the
    // switch.
    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::Normal);
    GlobalCallbacks::Instance()->switchToMap.Invoke(Maps::City, {});
    Frames(1);
    EXPECT_EQ(platform::Application::backgroundLoadingPriority(), platform::ThreadPriority::High);
    for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
    EXPECT_EQ(platform::Application::backgroundLoadingPriority(), platform::ThreadPriority::Low);
}

TEST_F(MapSwitchTest, OnlySmallDevicesWaitForTheUnload) {
    // Asks the rule alone, without a switch. The limit lies between 3071 MB, which waits, and 3072
    // MB, which does not.
    const struct {
        int mb;
        bool waits;
    } cases[] = {{1024, true}, {2048, true}, {3071, true}, {3072, false}, {8192, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(DeviceRatingRules::SetSystemMemoryMb(c.mb));
        EXPECT_EQ(CoreMap::WaitsForUnload(), c.waits) << c.mb;
    }
}

TEST_F(MapSwitchTest, WakeUpOfAMapStillLoadingIsRetriedUntilItRegisters) {
    // A switch loads at high priority, 32 steps a frame: 4800 steps take 150 frames, and the map
    // appears well after the wake-up is first asked for.
    loadSteps = 4800;
    // Returns although the map has not appeared yet, which the queue check below relies on.
    SwitchAndWait(Maps::Offroad);
    // The switch does not wait for the wake-up: the retries go on, one a frame.
    EXPECT_FALSE(GlobalCallbacks::Instance()->queuedActions.empty());
    // 120 frames of 64 steps are 7680, more than the whole load of 4800, so the map is sure to
    // appear within them.
    platform::Scenes::SetStepsPerFrame(64);  // play has resumed at low priority; finish the load
    Frames(120);
    // The step count is class-wide, so it must not stay at 64 for the tests that follow.
    platform::Scenes::SetStepsPerFrame(16);
    // Index of the first such line. A missing line gives the journal's size, which would pass as
    // "later", so the counts below are needed beside the order checks.
    const auto at = [&](const std::string& line) { return std::find(journal.begin(), journal.end(), line) - journal.begin(); };
    // Exactly one: a retry must stop once the map has been woken, or it would be awakened and
    // started twice.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Offroad.awake"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Offroad.start"), 1);
    EXPECT_LT(at("loaded test/Offroad"), at("Offroad.awake"));
    EXPECT_LT(at("Offroad.awake"), at("Offroad.start"));
    EXPECT_TRUE(GlobalCallbacks::Instance()->queuedActions.empty());
    // This was the first switch of the run, so there was no map to come from.
    EXPECT_EQ(CoreMap::previousMap, Maps::NotSet);
}

TEST_F(MapSwitchTest, RealMapScenesGetTheirMapAndBorderBehaviours) {
    content::RegisterMapScenes();
    // Installed before the switch, so that the loaded scene gets its map behaviour and border
    // colliders.
    MapSceneBehaviours::Install();
    core_->cityScene = MapScene::Address(MapId::City);
    core_->offroadSceneIOS = MapScene::Address(MapId::Offroad);
    SwitchAndWait(Maps::Offroad);
    ASSERT_EQ(CoreMap::currentMap, Maps::Offroad);
    platform::Scene* scene = core_->SceneOf(Maps::Offroad);
    ASSERT_NE(scene, nullptr);
    // The border colliders come from the map's own data, so the test looks up the one leading to
    // City instead of relying on their order.
    auto swaps = runtime().FindObjectsOfType<SwapMapCollider>();
    ASSERT_FALSE(swaps.empty());
    EXPECT_EQ(runtime().FindObjectsOfType<OffroadMap>().size(), 1u);
    SwapMapCollider* toCity = nullptr;
    for (auto* swap : swaps)
        if (swap->mapToSwitchTo == Maps::City) toCity = swap;
    ASSERT_NE(toCity, nullptr);

    auto* car = platform::SceneObject::Create("Car")->AddComponent<platform::BoxCollider>();
    // The hook compares addresses, so this plain box counts as the player's car without a vehicle
    // being built.
    MapHooks::isPlayerCar = [car](platform::Collider& c) { return &c == car; };
    toCity->OnTriggerEnter(*car);
    for (int i = 0; i < 900 && core_->isSwitchingScenes; ++i) Frames(1);
    EXPECT_EQ(CoreMap::currentMap, Maps::City);
    // No OffroadMap left shows that the old scene's objects went with it, and a single CityMap
    // shows that the behaviour was added once.
    EXPECT_EQ(runtime().FindObjectsOfType<OffroadMap>().size(), 0u);
    EXPECT_EQ(runtime().FindObjectsOfType<CityMap>().size(), 1u);
}

TEST_F(MapSwitchTest, SwitchToCurrentMapIsIgnoredAndWaitsForACar) {
    SwitchAndWait(Maps::City);
    const std::size_t start = journal.size();
    bool called = false;
    // An ignored request drops its callback: it is neither called at once nor kept for later, so a
    // caller must not wait for it.
    core_->SwitchMap(Maps::City, [&] { called = true; });
    Frames(5);
    EXPECT_FALSE(core_->isSwitchingScenes);
    EXPECT_FALSE(called);
    EXPECT_EQ(From(start), std::vector<std::string>{});

    // Without a car the switch loads and wakes the map but neither completes nor resumes.
    hasCar = false;
    // The same flag is used again; it is still false because the request above was ignored.
    core_->SwitchMap(Maps::Industrial, [&] { called = true; });
    RunFor(5);
    EXPECT_TRUE(core_->isSwitchingScenes);
    EXPECT_EQ(CoreMap::currentMap, Maps::Industrial);
    EXPECT_FALSE(called);
    // The last line is the map's start, so the switch has got as far as it can and is waiting for
    // the car.
    EXPECT_EQ(journal.back(), "Industrial.start");
    // The hook reads this on its next call, so the waiting switch goes on by itself and needs no
    // second request.
    hasCar = true;
    RunFor(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(journal.back(), "resume");
}

TEST_F(MapSwitchTest, BorderTriggerSwitchesOnlyForThePlayerCarIntoAnotherMap) {
    SwitchAndWait(Maps::City);
    auto* border = platform::SceneObject::Create("Border");
    auto* swap = border->AddComponent<SwapMapCollider>();
    auto* car = platform::SceneObject::Create("Car")->AddComponent<platform::BoxCollider>();
    auto* other = platform::SceneObject::Create("Other")->AddComponent<platform::BoxCollider>();
    MapHooks::isPlayerCar = [car](platform::Collider& c) { return &c == car; };

    // Two entries that must do nothing: the right car at a border to the map it is already on,
    // then the wrong collider at a border to another map.
    swap->mapToSwitchTo = Maps::City;  // already current
    swap->OnTriggerEnter(*car);
    swap->mapToSwitchTo = Maps::Offroad;
    swap->OnTriggerEnter(*other);  // not the player
    Frames(2);
    EXPECT_FALSE(core_->isSwitchingScenes);
    EXPECT_EQ(CoreMap::currentMap, Maps::City);

    swap->OnTriggerEnter(*car);
    // Checked without running a frame: the flag is up as soon as the trigger returns, so a second
    // entry in the same frame finds a switch under way.
    EXPECT_TRUE(core_->isSwitchingScenes);
    for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
    EXPECT_EQ(CoreMap::currentMap, Maps::Offroad);
    EXPECT_EQ(CoreMap::previousMap, Maps::City);
}

TEST_F(MapSwitchTest, ScriptValuesAndAction) {
    RegisterCoreMapValues();
    // Values are read as text, and a map is given by its enum name. Before the first switch that
    // is "NotSet".
    EXPECT_EQ(platform::Values::Get("CoreMap.currentMap"), "NotSet");
    std::string reason;
    ASSERT_EQ(platform::Actions::Call("CoreMap.SwitchMap", {"Garage"}, reason), true) << reason;
    for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
    EXPECT_EQ(platform::Values::Get("CoreMap.currentMap"), "Garage");
    EXPECT_EQ(platform::Values::Get("CoreMap.previousMap"), "NotSet");
    // An unknown map name is refused, and the reason repeats the name so that a script's author
    // can find the mistake.
    EXPECT_EQ(platform::Actions::Call("CoreMap.SwitchMap", {"Moon"}, reason), false);
    EXPECT_NE(reason.find("Moon"), std::string::npos);
}

/// Onboarding pointers of the driving maps, 30 s after they start.
TEST_F(MapSwitchTest, OnboardingPointers) {
    // On a first visit, Offroad and Industrial point to the other one if it is unseen, else to
    // City. City points to Offroad, then Industrial, then Garage, taking the first one unseen. The
    // third row has Offroad seen already, so it expects no pointer.
    const struct {
        Maps map;
        Maps previous;
        bool seenOffroad, seenIndustrial;
        Maps expected;
    } cases[] = {
        {Maps::Offroad, Maps::City, false, false, Maps::Industrial},
        {Maps::Offroad, Maps::Industrial, false, true, Maps::City},
        {Maps::Offroad, Maps::City, true, false, Maps::NotSet},  // second visit
        {Maps::Industrial, Maps::City, false, false, Maps::Offroad},
        {Maps::Industrial, Maps::Offroad, true, false, Maps::City},
        {Maps::City, Maps::Garage, false, false, Maps::Offroad},
        {Maps::City, Maps::Garage, true, false, Maps::Industrial},
        {Maps::City, Maps::Garage, true, true, Maps::Garage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.map)) + " from " + std::string(EnumName(c.previous)));
        // Set anew for each row, because starting a map below marks it as seen in the saved data.
        SaveData::SetOnboardingHasSeenOffroad(c.seenOffroad);
        SaveData::SetOnboardingHasSeenIndustrial(c.seenIndustrial);
        SaveData::SetOnboardingHasSeenGarage(false);
        // Set by hand, since the map is started directly and no switch records where the player
        // came from.
        CoreMap::previousMap = c.previous;
        indicator = Maps::NotSet;
        auto* obj = platform::SceneObject::Create("Map");
        // The casts give the three branches one common type, which the conditional expression
        // needs.
        MapBase* map = c.map == Maps::City      ? static_cast<MapBase*>(obj->AddComponent<CityMap>())
                       : c.map == Maps::Offroad ? static_cast<MapBase*>(obj->AddComponent<OffroadMap>())
                                                : static_cast<MapBase*>(obj->AddComponent<IndustrialMap>());
        map->OnStart();
        // Nothing at 29.5 s and the pointer at 30.5 s: the two checks hold the delay to within
        // half a second of 30 s.
        RunFor(29.5);
        EXPECT_EQ(indicator, Maps::NotSet);
        RunFor(1);
        EXPECT_EQ(indicator, c.expected);
        if (c.map == Maps::Offroad) { EXPECT_TRUE(SaveData::OnboardingHasSeenOffroad()); }
        if (c.map == Maps::Industrial) { EXPECT_TRUE(SaveData::OnboardingHasSeenIndustrial()); }
        platform::SceneObject::Destroy(obj);
        // The hub's list of active maps is emptied by hand, so this row's destroyed map is not
        // left in it for the next row.
        GlobalCallbacks::Instance()->activeMaps.clear();
        Frames(1);
    }
}

TEST_F(MapSwitchTest, CityReflectionsFollowTheQuality) {
    // Set before OnAwake, which applies the current rating. The later changes reach the mirror
    // with no further OnAwake, so the map must be listening for them.
    TempData::SetDeviceRating(DeviceRating::Low);
    platform::SceneObject* root = platform::SceneObject::Create("Map");
    auto* city = root->AddComponent<CityMap>();
    auto* mirror = platform::SceneObject::Create("PuddleReflector", &root->transform())
                       ->AddComponent<platform::PlanarReflection>();
    // Starts disabled, so finding it enabled proves that OnAwake switched it on.
    mirror->SetEnabled(false);
    city->puddleReflector = platform::Ref<platform::PlanarReflection>(mirror);
    city->OnAwake();
    EXPECT_TRUE(mirror->enabled());
    EXPECT_FLOAT_EQ(mirror->farClipPlane, 150.0f);
    EXPECT_FLOAT_EQ(mirror->resolutionMultiplier, 0.25f);
    TempData::SetDeviceRating(DeviceRating::VeryLow);
    // VeryLow turns the reflection off altogether; Low keeps it with a nearer clip plane, 150
    // against 200, and half the resolution factor of High, 0.25 against 0.5.
    EXPECT_FALSE(mirror->enabled());
    TempData::SetDeviceRating(DeviceRating::High);
    EXPECT_TRUE(mirror->enabled());
    EXPECT_FLOAT_EQ(mirror->farClipPlane, 200.0f);
    EXPECT_FLOAT_EQ(mirror->resolutionMultiplier, 0.5f);
}

TEST_F(MapSwitchTest, FirstStartStraightIntoTheCityLogsOnboardingInOrder) {
    // The test rests on this value, so it stops here if the configuration would not send a first
    // start into the city.
    ASSERT_TRUE(ZBRemoteConfigData::ShouldLoadStraightIntoGame());
    // The drive skips the main menu's drive button, so it takes the remote coin switch itself.
    const auto remote = dir_.Path() / "remote.json";
    // The temporary stream closes at the end of this line, so the file is complete when
    // LoadOverrides reads it. An empty result there means it was taken.
    std::ofstream(remote) << R"({"ShouldCoinsRespawn": true})";
    ZBRemoteConfigData::CreateRemoteConfigService();
    ASSERT_EQ(platform::RemoteConfigService::LoadOverrides(remote), "");
    // Set to the opposite of the remote value, so the change must come from OnAwake.
    TempData::coinsRespawnable = false;
    platform::AnalyticsService::Reset();
    core_->OnAwake();
    EXPECT_TRUE(TempData::coinsRespawnable);
    std::vector<std::string> steps;
    // Other categories are skipped but the order of the records is kept, so the comparison checks
    // both the steps and their sequence.
    for (const auto& r : platform::AnalyticsService::Records())
        if (r.category == "onboarding") steps.push_back(platform::AnalyticsService::ParametersText(r.parameters));
    EXPECT_EQ(steps, (std::vector<std::string>{"onboarding=open", "onboarding=home", "onboarding=gamemode",
                                               "onboarding=gameplay"}));
    EXPECT_TRUE(SaveData::OnboardingFirstOpen());
    EXPECT_TRUE(TempData::isForceLoadingIntoGame);
    for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
    EXPECT_EQ(CoreMap::currentMap, Maps::City);
    // A later start goes to the garage.
    CoreMap::ResetStatics();
    TempData::isForceLoadingIntoGame = false;
    core_->OnAwake();
    for (int i = 0; i < 600 && core_->isSwitchingScenes; ++i) Frames(1);
    EXPECT_EQ(CoreMap::currentMap, Maps::Garage);
}

TEST_F(MapSwitchTest, GarageShowsItselfAndMarksTheGarageSeenOnlyAfterTheTour) {
    // The garage is marked as seen only if both other maps were seen and the player came from
    // City. The last three rows each break one of these conditions.
    const struct {
        bool seenOffroad, seenIndustrial;
        Maps previous;
        bool marked;
    } cases[] = {{true, true, Maps::City, true},
                 {true, true, Maps::Offroad, false},
                 {false, true, Maps::City, false},
                 {true, false, Maps::City, false}};
    for (const auto& c : cases) {
        SaveData::SetOnboardingHasSeenOffroad(c.seenOffroad);
        SaveData::SetOnboardingHasSeenIndustrial(c.seenIndustrial);
        SaveData::SetOnboardingHasSeenGarage(false);
        CoreMap::previousMap = c.previous;
        // -1 stands for no camera request, as the positions asked for below are 3 and 1.
        int shown = 0, cam = -1;
        MapHooks::showGarage = [&] { ++shown; };
        MapHooks::garageCameraSwitch = [&](int position) { cam = position; };
        platform::LogCapture log;
        auto* obj = platform::SceneObject::Create("Map");
        auto* garage = obj->AddComponent<GarageMap>();
        garage->OnAwake();
        garage->OnStart();
        // Sent through the hub, not to the garage itself, to show that the garage passes camera
        // requests on to the hook while it is open.
        GlobalCallbacks::Instance()->SwitchGarageCam(3);
        EXPECT_EQ(SaveData::OnboardingHasSeenGarage(), c.marked);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(log.Contains("Showing This"));
        EXPECT_TRUE(TempData::inGarage);
        EXPECT_EQ(cam, 3);
        // An empty callback is passed, so the garage has to cope with having nobody to tell.
        garage->RemoveScene({});
        EXPECT_FALSE(TempData::inGarage);
        // Put back to -1 so that a request still reaching the removed garage would show; the
        // garage must have left the hub by then.
        cam = -1;
        GlobalCallbacks::Instance()->SwitchGarageCam(1);
        EXPECT_EQ(cam, -1);
        platform::SceneObject::Destroy(obj);
        GlobalCallbacks::Instance()->activeMaps.clear();
        Frames(1);
    }
}

TEST_F(MapSwitchTest, AfterADistanceUnlockTheGarageShowsItselfAndLeavesThePresentingToItsMenu) {
    std::vector<bool> presenting;  // what the garage's own showing saw of the car to present
    // Records the flag at the moment of showing, which the checks after OnStart cannot see.
    MapHooks::showGarage = [&] { presenting.push_back(TempData::unlockedNewCar); };
    TempData::cinematicNewDistanceCar = true;
    TempData::unlockedNewCar = true;
    // The flags are not set again for the second visit, so it runs with whatever the first one
    // left behind.
    for (int visit = 0; visit < 2; ++visit) {
        platform::LogCapture log;
        auto* obj = platform::SceneObject::Create("Map");
        auto* garage = obj->AddComponent<GarageMap>();
        garage->OnAwake();
        garage->OnStart();
        EXPECT_TRUE(log.Contains("Showing This")) << "visit " << visit;
        EXPECT_FALSE(TempData::cinematicNewDistanceCar);
        // During the first visit the hook sees this flag as false, yet it is true again here. The
        // garage hides it only for its own showing and must put it back, or the menu would lose
        // the car.
        EXPECT_TRUE(TempData::unlockedNewCar) << "the garage menu still has the car to present";
        garage->RemoveScene({});
        platform::SceneObject::Destroy(obj);
        GlobalCallbacks::Instance()->activeMaps.clear();
        Frames(1);
    }
    // The first visit after the unlock shows the garage without its own presentation; a later
    // one, the car still not presented, is an ordinary visit.
    EXPECT_EQ(presenting, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace torvalo::test
