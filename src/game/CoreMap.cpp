#include "game/CoreMap.h"

#include <memory>

#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/DeviceRatingRules.h"
#include "game/GlobalCallbacks.h"
#include "game/LevelTransitionPanel.h"
#include "game/LoadingPanel.h"
#include "game/MapHooks.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "platform/services/AnalyticsService.h"

namespace torvalo {

using Maps = SceneIds::Maps;

namespace {

/// Devices with at most this much memory (whole GB) unload the old map before loading the next.
constexpr int kLowMemoryGb = 2;

// Core and NotSet have no scene to load or unload here. Code that uses SlotOf checks this first.
bool IsWorldMap(Maps map) {
    return map == Maps::City || map == Maps::Offroad || map == Maps::Industrial || map == Maps::Garage;
}

void Call(const std::function<void()>& fn) {
    if (fn) fn();
}

}  // namespace

bool CoreMap::WaitsForUnload() { return DeviceRatingRules::SystemMemoryGb() <= kLowMemoryGb; }

void CoreMap::ResetStatics() {
    Instance = nullptr;
    currentMap = Maps::NotSet;
    previousMap = Maps::NotSet;
}

void CoreMap::OnAwake() {
    Instance = this;
    auto startDriving = [] { Call(MapHooks::startDriving); };
    if (!SaveData::OnboardingFirstOpen()) {
        SaveData::SetOnboardingFirstOpen(true);
        platform::AnalyticsService::LogEvent("onboarding", "onboarding", "open");
        if (ZBRemoteConfigData::ShouldLoadStraightIntoGame()) {
            TempData::isForceLoadingIntoGame = true;
            // This drive stands for the drive button the player never pressed: it takes the
            // remote coin switch as that button would, or collected coins vanish for the run.
            TempData::coinsRespawnable = ZBRemoteConfigData::ShouldCoinsRespawn();
            for (const char* step : {"home", "gamemode", "gameplay"})
                platform::AnalyticsService::LogEvent("onboarding", "onboarding", step);
            SwitchMap(Maps::City, startDriving);
        }
    }
    // The start-driving hook itself skips the car steps when there is no current car.
    if (!TempData::isForceLoadingIntoGame) SwitchMap(Maps::Garage, startDriving);
}

void CoreMap::OnStart() {
    // A second subscription would start every requested switch twice.
    if (subscribed_) return;
    switchToken_ = GlobalCallbacks::Instance()->switchToMap.Subscribe(
        [this](Maps map, std::function<void()> done) { SwitchMap(map, std::move(done)); });
    subscribed_ = true;
}

void CoreMap::RemoveScene(std::function<void()> onComplete) {
    (void)onComplete;
    if (MapHooks::cityCameraAngle) MapHooks::cityCameraAngle(false);
    if (subscribed_) GlobalCallbacks::Instance()->switchToMap.Unsubscribe(switchToken_);
    // Cleared so that OnDestroy does not unsubscribe the same token again.
    subscribed_ = false;
    SwitchMap(Maps::NotSet, {});
}

void CoreMap::OnDestroy() {
    if (subscribed_) GlobalCallbacks::Instance()->switchToMap.Unsubscribe(switchToken_);
    subscribed_ = false;
    // If a newer core map has already taken over Instance, its pointer is left alone.
    if (Instance == this) Instance = nullptr;
}

void CoreMap::Update() { GlobalCallbacks::Instance()->RunQueuedAction(); }

std::string CoreMap::AddressOf(Maps map) const {
    switch (map) {
        case Maps::City: return cityScene;
        case Maps::Offroad: return offroadSceneIOS;
        case Maps::Industrial: return industrialSceneIOS;
        case Maps::Garage: return garageScene;
        default: return {};
    }
}

// Returns a reference, so callers can store or clear the scene through it. Each map other than the
// first three falls through to the garage slot, hence the IsWorldMap test before each use.
platform::Scene*& CoreMap::SlotOf(Maps map) {
    switch (map) {
        case Maps::City: return cityInstance_;
        case Maps::Offroad: return offroadInstance_;
        case Maps::Industrial: return industrialInstance_;
        default: return garageInstance_;
    }
}

platform::Scene* CoreMap::SceneOf(Maps map) const {
    // SlotOf is not const because it hands out a writable slot; here the slot is only read.
    return IsWorldMap(map) ? const_cast<CoreMap*>(this)->SlotOf(map) : nullptr;
}

void CoreMap::SwitchMap(Maps nextMap, std::function<void()> onComplete) {
    if (nextMap == currentMap) return;
    isSwitchingScenes = true;
    // The distance driven on the map being left reaches the store before the switch.
    SaveData::WriteToPrefs();
    if (MapHooks::pauseGame) MapHooks::pauseGame(false);
    const unsigned pausedAt = MapHooks::pauseCount ? MapHooks::pauseCount() : 0;
    if (MapHooks::showIndicatorTo) MapHooks::showIndicatorTo(Maps::NotSet);
    StartRoutine(SwitchRoutine(nextMap, std::move(onComplete), pausedAt));
    if (MapHooks::setTyreTracks) MapHooks::setTyreTracks(nextMap == Maps::Offroad);
}

platform::Routine CoreMap::SwitchRoutine(Maps nextMap, std::function<void()> onComplete, unsigned pausedAt) {
    // 1: load hard in the background while the screen is covered; the garage and the first load
    // get the full panel.
    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::High);
    if (nextMap == Maps::Garage || currentMap == Maps::Core || currentMap == Maps::Garage) {
        if (LoadingPanel::Instance) LoadingPanel::Instance->ShowIndefinitely();
    } else if (LevelTransitionPanel::Instance) {
        LevelTransitionPanel::Instance->ShowPanel();
    }
    if (worldLights) worldLights->SetActive(nextMap != Maps::Garage);
    co_await platform::NextFrame();

    // 2: take the current map out of the world and start unloading its scene.
    platform::AsyncOp unload;
    if (IsWorldMap(currentMap)) {
        GlobalCallbacks::Instance()->OnRemoveMaps(currentMap, {});
        platform::Scene*& slot = SlotOf(currentMap);
        if (slot) unload = platform::Scenes::Unload(slot);
        slot = nullptr;
    }
    co_await platform::NextFrame();

    // 3: small devices cannot hold two maps at once.
    // (Plain frame loops: the waits capture nothing that lives in this frame.)
    if (WaitsForUnload() && unload)
        while (!unload->isDone()) co_await platform::NextFrame();

    // 4: load the next map.
    platform::AsyncOp load;
    auto loadSeen = std::make_shared<bool>(false);
    if (IsWorldMap(nextMap)) {
        const bool garage = nextMap == Maps::Garage;
        if (!garage && MapHooks::setCameraControllerActive) MapHooks::setCameraControllerActive(true);
        load = platform::Scenes::LoadAdditive(AddressOf(nextMap), 100);
        platform::Ref<CoreMap> self(this);
        load->OnCompleted([self, nextMap, garage, loadSeen](platform::AsyncOperation& op) {
            *loadSeen = true;
            if (!op.succeeded()) {
                platform::Log::Error("Map " + std::string(EnumName(nextMap)) + " failed to load: " + op.error());
                return;
            }
            if (garage && MapHooks::setCameraControllerActive) MapHooks::setCameraControllerActive(false);
            if (CoreMap* core = self.Get()) core->SlotOf(nextMap) = op.scene();
            if (garage) platform::Scenes::SetActiveScene(op.scene());
        });
    }
    previousMap = currentMap;
    currentMap = nextMap;
    co_await platform::NextFrame();

    // 5: wait for either operation (an absent one counts as done), then let the scene settle.
    while (!(!unload || unload->isDone() || !load || load->isDone() || *loadSeen)) co_await platform::NextFrame();
    co_await platform::Wait(1.0);

    // 6: wake and start the new map; the hub retries until it has registered.
    if (nextMap != Maps::Core) {
        GlobalCallbacks::Instance()->OnAwakeMaps(currentMap);
        co_await platform::NextFrame();
        GlobalCallbacks::Instance()->OnStartMaps(currentMap);
        co_await platform::Wait(0.2);
    }

    // 7: the rest needs a player car.
    while (!(MapHooks::hasPlayerCar && MapHooks::hasPlayerCar())) co_await platform::NextFrame();

    // 8
    if (currentMap == Maps::City && MapHooks::cityCameraAngle) MapHooks::cityCameraAngle(true);
    co_await platform::Wait(0.5);

    // 9
    if (onComplete) onComplete();
    co_await platform::Wait(0.2);

    // 10
    platform::Application::SetBackgroundLoadingPriority(platform::ThreadPriority::Low);
    if (LevelTransitionPanel::Instance) LevelTransitionPanel::Instance->HidePanel();
    if (LoadingPanel::Instance) LoadingPanel::Instance->Hide();
    isSwitchingScenes = false;
    // Play resumes only when the switch's own pause is the last one: a player who paused as the
    // driving screen appeared (or a later switch still under way) keeps play paused.
    if (!MapHooks::pauseCount || MapHooks::pauseCount() == pausedAt)
        Call(MapHooks::resumeGame);
    else
        platform::Log::Info("Map switch to " + std::string(EnumName(nextMap)) + " done; play stays paused");
}

void RegisterCoreMapValues() {
    platform::Values::Register("CoreMap.currentMap", [] { return std::string(EnumName(CoreMap::currentMap)); });
    platform::Values::Register("CoreMap.previousMap", [] { return std::string(EnumName(CoreMap::previousMap)); });
    // An unknown map is a mistake of the script, like an unknown value name.
    platform::Actions::Register("CoreMap.SwitchMap", [](const std::vector<std::string>& args, std::string& reason) {
        if (args.size() != 1) {
            reason = "CoreMap.SwitchMap takes one map name";
            return platform::ActionResult::Refused;
        }
        auto map = TryParseEnum<Maps>(args[0]);
        if (!map) {
            reason = "unknown map '" + args[0] + "'";
            return platform::ActionResult::UnknownName;
        }
        if (!CoreMap::Instance) {
            reason = "no core map";
            return platform::ActionResult::Refused;
        }
        CoreMap::Instance->SwitchMap(*map, {});
        return platform::ActionResult::Ran;
    });
}

}  // namespace torvalo
