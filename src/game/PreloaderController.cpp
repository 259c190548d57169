/*
 * Runs the boot as one coroutine, from the preloader's small scene to a started core map. It
 * prepares consent, remote config and adverts, sets the quality level, loads the core scene
 * additively, and asks the hub to wake and then start the core map. The order matters: the
 * services exist before config is read, and the core scene has loaded before the hub is called. If
 * the core scene has no builder or fails to load, the routine ends early with finished unset and
 * the loading panel still up.
 */
#include "game/PreloaderController.h"

#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleIds.h"
#include "data/ZBRemoteConfigData.h"
#include "game/DeviceRatingRules.h"
#include "game/GlobalCallbacks.h"
#include "game/LoadingPanel.h"
#include "game/SceneIds.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/RemoteConfigService.h"

namespace torvalo {
namespace {

/// The age the consent layer is handed at boot (years).
constexpr int kBootAge = 13;
/// Loading priority of the core scene.
constexpr int kCoreScenePriority = 100;

void CreateAdvertsOnce() {
    // Two consent events can both lead here, so the status is checked to create the service only
    // once.
    if (platform::AdvertService::CreationStatus() == platform::AdvertCreationStatus::NotCreated)
        platform::AdvertService::Create();
}

void ShowLoadingPanel() {
    if (LoadingPanel::Instance) LoadingPanel::Instance->ShowIndefinitely();
}

}  // namespace

void PreloaderController::Start() { StartRoutine(Boot()); }

void PreloaderController::CorrectCurrentVehicle() {
    // A save that names this one vehicle is rewritten to the replacement; other choices are left
    // untouched.
    if (SaveData::CurrentVehicle() == VehicleIds::Ids::NordMoostang)
        SaveData::SetCurrentVehicle(VehicleIds::Ids::DadgeChallenger);
}

void PreloaderController::ApplyDeviceRating() {
    // The player's own choice from the settings stands; only without one is the device rated.
    DeviceRating rating = DeviceRating::Medium;
    const std::string& renderer = platform::GraphicsDevice::windowRenderer();
    if (const std::optional<DeviceRating> chosen = SaveData::QualityChoice()) {
        rating = *chosen;
        platform::Log::Info("Quality: the level chosen in the settings, " + std::string(EnumName(rating)));
    } else if (platform::GraphicsDevice::IsSoftwareRenderer(renderer)) {
        rating = DeviceRating::VeryLow;
        platform::Log::Info("Quality: the window is drawn by a software renderer (" + renderer +
                            "), so the game starts at VeryLow; choose another level in the settings");
    } else {
        // Memory decides only when the player has chosen no level and the renderer is not a
        // software one.
        rating = DeviceRatingRules::RatingForMemory(DeviceRatingRules::SystemMemoryMb());
    }
    const auto& names = platform::QualitySettings::names();
    // The level is looked up by name, so the rating's numeric value need not match its position in
    // the quality list.
    const int index = DeviceRatingRules::FindIndex(DeviceRatingRules::QualityNameFor(rating), names);
    platform::QualitySettings::SetQualityLevel(index, true);
    GlobalCallbacks::Instance();  // the hub forwards the rating write as its quality change
    // Written after the quality level is set, so listeners to the rating change already find the
    // new level current.
    TempData::SetDeviceRating(rating);
    platform::Log::Info("Quality Setting " + platform::QualitySettings::current().name);
}

void PreloaderController::RegisterScene() {
    // The scene is built in code and holds a single object, whose Start sets the boot going.
    platform::Scenes::RegisterBuilder(kSceneAddress, [](platform::Scene& scene, platform::SceneLoadSteps&) {
        platform::SceneObject::Create("PreloaderController", scene)->AddComponent<PreloaderController>();
    });
}

platform::Routine PreloaderController::Boot() {
    // Player-facing texts are always formatted en-GB (platform::Format), so there is no culture to set.
    CorrectCurrentVehicle();
    // The screen stays lit while the game runs: a drive is played without touching it for minutes.
    platform::Application::SetNeverSleep(true);

    // The consent layer asks for the age gate only when no age is known; the boot answers it.
    platform::ConsentService::SetSelectedAge(kBootAge);
    platform::ConsentService::SetHasSelectedAge(true);
    if (!platform::ConsentService::IsCreated()) platform::ConsentService::Create();
    if (!platform::RemoteConfigService::IsCreated()) ZBRemoteConfigData::CreateRemoteConfigService();

    // These handlers capture nothing and their tokens are not kept, so they go on working after
    // the preloader's scene has been unloaded.
    platform::ConsentService::analyticsLogRequest().Subscribe(
        [](const std::string& event, const std::string& parameter, const std::string& value) {
            platform::AnalyticsService::LogEvent(event, parameter, value);
        });
    platform::ConsentService::createAdvertsRequest().Subscribe([] { CreateAdvertsOnce(); });
    platform::ConsentService::locationDownloaded().Subscribe([] {
        // Outside the EU, knowing the location is enough to create adverts; inside it, they wait
        // for the consent layer's own request above.
        if (!platform::ConsentService::IsInEU()) CreateAdvertsOnce();
    });

    ShowLoadingPanel();
    ApplyDeviceRating();

    co_await platform::Wait(TempData::waitOneSecond);
    co_await platform::Wait(TempData::waitOneSecond);

    // Both must hold: the first open isn't recorded in the save yet, and remote config asks for
    // the direct route.
    if (!SaveData::OnboardingFirstOpen() && ZBRemoteConfigData::ShouldLoadStraightIntoGame())
        TempData::isForceLoadingIntoGame = true;

    // Checked before loading so that a missing registration is logged by name and the boot stops
    // here.
    if (!platform::Scenes::HasBuilder(coreScene)) {
        platform::Log::Error("Preloader: no scene builder is registered for the core scene \"" + coreScene +
                             "\"; the boot stops behind the loading panel");
        co_return;
    }
    platform::AsyncOp load = platform::Scenes::LoadAdditive(coreScene, kCoreScenePriority);
    load->OnCompleted([](platform::AsyncOperation& op) {
        // A failed load leaves the active scene as it was; the routine itself reports the error
        // after its wait.
        if (op.succeeded() && op.scene()) platform::Scenes::SetActiveScene(op.scene());
    });
    ShowLoadingPanel();
    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::High);
    while (!load->isDone()) co_await platform::NextFrame();
    if (!load->succeeded()) {
        platform::Log::Error("Preloader: the core scene \"" + coreScene + "\" failed to load: " + load->error());
        // Leaving here skips the unload at the end, so the preloader's scene stays loaded.
        co_return;
    }

    // If the core map hasn't registered yet, the hub queues this wake-up, and the start below then
    // queues behind it, so the order holds either way.
    GlobalCallbacks::Instance()->OnAwakeMaps(SceneIds::Maps::Core);
    co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
    GlobalCallbacks::Instance()->OnStartMaps(SceneIds::Maps::Core);
    co_await platform::NextFrame();
    co_await platform::NextFrame();

    // Set before the unload, which takes this object's own scene away; no member should be touched
    // after that call.
    finished = true;
    platform::Log::Info("Preloader: boot complete");
    // The preloader's own scene goes last; everything it started lives on.
    if (platform::Scene* own = sceneObject().scene()) platform::Scenes::Unload(own);
}

}  // namespace torvalo
