// The boot: the stored car repair, the consent and advert layers, the rating, the core scene hand-over.
#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/BootSetup.h"
#include "game/DeviceRatingRules.h"
#include "game/GlobalCallbacks.h"
#include "game/LoadingPanel.h"
#include "game/MapBase.h"
#include "game/PreloaderController.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/Services.h"
#include "GameTestSupport.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "ui/menus/MenuManager.h"

namespace torvalo {
namespace {

/// A core map that counts the hub's calls.
class CountingCoreMap : public MapBase {
public:
    // The counters are static because a scene builder makes the component, so a test has no
    // instance to ask. They also outlive the scene and the fixture, which is why ResetRun sets
    // them back by hand.
    static inline int awakes = 0;
    static inline int starts = 0;
    static inline bool panelShownAtAwake = false;
    SceneIds::Maps MapID() const override { return SceneIds::Maps::Core; }
    void OnAwake() override {
        ++awakes;
        // The panel state is sampled at the moment of awaking, since a check made after the frames
        // have run would only see the later state. A missing panel counts as not showing.
        panelShownAtAwake = LoadingPanel::Instance && LoadingPanel::Instance->IsShowing();
    }
    void OnStart() override { ++starts; }
};

// Run at both ends of each test: before, so that nothing left in static state reaches the boot,
// and after, so that nothing reaches the next fixture.
void ResetRun() {
    test::ResetGameRun();
    CountingCoreMap::awakes = 0;
    CountingCoreMap::starts = 0;
    CountingCoreMap::panelShownAtAwake = false;
}

class PreloaderTest : public test::RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        // The store lives in this test's own temporary directory, so saved values do not pass
        // between tests. If it cannot be opened, the assertion leaves SetUp before anything below
        // it runs.
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        ResetRun();
        CreateLoadingPanels();
        PreloaderController::RegisterScene();
    }
    // The last frame runs while the store is still open, so work left for it can still read and
    // write. Closing the store first would take that away.
    void TearDown() override {
        Frames(1);
        // Static state again: whatever is left in it here would still be there for the next test.
        MenuManager::showLoadingPanelWithTimer = {};
        platform::Prefs::Close();
        ResetRun();
    }
    // The lambda runs when the scene is loaded, not here. The registration itself lasts for the
    // whole test program, so a test that does not call this may still find the core scene.
    static void RegisterCore() {
        platform::Scenes::RegisterBuilder("scenes/core", [](platform::Scene& scene, platform::SceneLoadSteps&) {
            platform::SceneObject::Create("CoreMap", scene)->AddComponent<CountingCoreMap>();
        });
    }
    // Destroyed with the fixture, after TearDown has closed the store inside it.
    test::TempDir dir_;
};

TEST_F(PreloaderTest, BootRatesLoadsTheCoreAndHandsOver) {
    RegisterCore();
    // With this flag set the boot is not a first start, which the last check of this test depends
    // on.
    SaveData::SetOnboardingFirstOpen(true);
    // This is the one stored car used here that the boot replaces; a few frames later the save
    // must name DadgeChallenger.
    SaveData::SetCurrentVehicle(VehicleIds::Ids::NordMoostang);
    ASSERT_TRUE(DeviceRatingRules::SetSystemMemoryMb(3072));
    // Created before the load so that lines logged during the first frames are caught too.
    platform::LogCapture log;
    platform::Scenes::LoadAdditive(PreloaderController::kSceneAddress);
    Frames(3);
    EXPECT_EQ(SaveData::CurrentVehicle(), VehicleIds::Ids::DadgeChallenger);
    EXPECT_EQ(TempData::DeviceRating(), DeviceRating::Low);
    EXPECT_EQ(platform::QualitySettings::current().name, "Low");
    EXPECT_TRUE(log.Contains("Quality Setting Low"));
    EXPECT_TRUE(LoadingPanel::Instance->IsShowing());
    EXPECT_EQ(platform::ConsentService::SelectedAge(), 13);
    EXPECT_TRUE(platform::ConsentService::HasSelectedAge());
    EXPECT_TRUE(platform::ConsentService::IsCreated());
    EXPECT_TRUE(platform::Application::neverSleep()) << "the screen stays lit while the game runs";

    RunFor(1.9);  // the two one-second waits are not over: the core is not loaded yet
    EXPECT_EQ(platform::Scenes::GetSceneByName("scenes/core"), nullptr);
    EXPECT_EQ(CountingCoreMap::awakes, 0);
    // Outside the EU the downloaded location lets the advert layer be made.
    EXPECT_NE(platform::AdvertService::CreationStatus(), platform::AdvertCreationStatus::NotCreated);

    // 1.9 s and 1.0 s make about 2.9 s, well past the two waits that end near 2.0 s.
    RunFor(1.0);
    EXPECT_EQ(CountingCoreMap::awakes, 1);
    EXPECT_EQ(platform::Application::backgroundLoadingPriority(), platform::ThreadPriority::High)
        << "the core scene loads at full speed behind the panel";
    EXPECT_TRUE(CountingCoreMap::panelShownAtAwake);
    platform::Scene* core = platform::Scenes::GetSceneByName("scenes/core");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(platform::Scenes::GetActiveScene(), core);
    RunFor(1.0);
    EXPECT_EQ(CountingCoreMap::starts, 1);
    EXPECT_EQ(platform::Scenes::GetSceneByName(PreloaderController::kSceneAddress), nullptr);
    EXPECT_TRUE(LoadingPanel::Instance->IsShowing());  // the first map switch lifts it
    EXPECT_FALSE(TempData::isForceLoadingIntoGame);      // not a first start
}

TEST_F(PreloaderTest, FirstStartGoesStraightIntoTheGameWhenRemoteConfigAsks) {
    RegisterCore();
    // Both conditions for going straight into the game are checked first, so a changed default
    // fails here and not in the timing checks below.
    ASSERT_FALSE(SaveData::OnboardingFirstOpen());
    ASSERT_TRUE(ZBRemoteConfigData::ShouldLoadStraightIntoGame());
    platform::Scenes::LoadAdditive(PreloaderController::kSceneAddress);
    RunFor(1.9);
    EXPECT_FALSE(TempData::isForceLoadingIntoGame);
    // The two steps bracket the end of the waits: at about 1.9 s the flag is still down, at about
    // 2.2 s it is up.
    RunFor(0.3);
    EXPECT_TRUE(TempData::isForceLoadingIntoGame);
}

TEST_F(PreloaderTest, WithoutACoreSceneBuilderTheBootSaysSoAndStops) {
    // Builders stay registered for the whole test program, so this boot points at an unbuilt address.
    platform::Scenes::RegisterBuilder("test/preloader", [](platform::Scene& scene, platform::SceneLoadSteps&) {
        auto* boot = platform::SceneObject::Create("PreloaderController", scene)->AddComponent<PreloaderController>();
        boot->coreScene = "scenes/nocore";
    });
    platform::LogCapture log;
    platform::Scenes::LoadAdditive("test/preloader");
    // Twice the length of the two waits, so the boot has certainly reached the core scene step.
    RunFor(4.0);
    EXPECT_TRUE(log.Contains("no scene builder is registered for the core scene \"scenes/nocore\""));
    EXPECT_EQ(CountingCoreMap::awakes, 0);
    EXPECT_TRUE(LoadingPanel::Instance->IsShowing());
    // Unlike a normal boot, the preloader scene is not unloaded, and the panel stays up over it.
    EXPECT_NE(platform::Scenes::GetSceneByName("test/preloader"), nullptr);
}

TEST_F(PreloaderTest, ConsentRequestsReachAnalyticsAndAdverts) {
    platform::Scenes::LoadAdditive(PreloaderController::kSceneAddress);
    // The boot needs these frames to start listening; the requests are raised by hand right after
    // them.
    Frames(2);
    platform::ConsentService::analyticsLogRequest().Invoke("consent", "answer", "granted");
    bool logged = false;
    for (const auto& record : platform::AnalyticsService::Records())
        logged = logged || (record.kind == platform::AnalyticsService::Kind::Event && record.category == "consent");
    EXPECT_TRUE(logged);
    platform::ConsentService::createAdvertsRequest().Invoke();
    EXPECT_NE(platform::AdvertService::CreationStatus(), platform::AdvertCreationStatus::NotCreated);
}

TEST_F(PreloaderTest, OtherStoredCarsAreKept) {
    SaveData::SetCurrentVehicle(VehicleIds::Ids::Hammer);
    // Called directly, with no scene loaded, so only the repair can change the stored car.
    PreloaderController::CorrectCurrentVehicle();
    EXPECT_EQ(SaveData::CurrentVehicle(), VehicleIds::Ids::Hammer);
    SaveData::SetCurrentVehicle(VehicleIds::Ids::NordMoostang);
    PreloaderController::CorrectCurrentVehicle();
    EXPECT_EQ(SaveData::CurrentVehicle(), VehicleIds::Ids::DadgeChallenger);
    // Reads the raw key to show that the repair reached the store, where the car is kept by its
    // name.
    EXPECT_EQ(platform::Prefs::GetString("CurrentVehicle", ""), "DadgeChallenger");
}

}  // namespace
}  // namespace torvalo
