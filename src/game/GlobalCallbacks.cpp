/*
 * Keeps the one hub object and passes calls between scenes that don't hold pointers to each other.
 * A wake-up or start goes to the live maps with the wanted id; when none is registered it becomes
 * a closure in queuedActions, and RunQueuedAction tries it again later. Loops walk the copy from
 * LiveMaps, since a map's own code may add, remove or destroy maps while it runs. Rating writes in
 * TempData reach onQualityChange through a subscription held for the hub's lifetime.
 */
#include "game/GlobalCallbacks.h"

#include <algorithm>

#include "data/TempData.h"
#include "game/MapBase.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"

namespace torvalo {

namespace {

std::unique_ptr<GlobalCallbacks>& Cache() {
    static std::unique_ptr<GlobalCallbacks> cache;
    return cache;
}

}  // namespace

GlobalCallbacks* GlobalCallbacks::Instance() {
    auto& cache = Cache();
    if (!cache) cache.reset(new GlobalCallbacks());
    return cache.get();
}

void GlobalCallbacks::Reset() {
    Cache().reset();
}

std::size_t GlobalCallbacks::SubscriberCount() const {
    return onQualityChange.Count() + onLowPerformance.Count() + switchToMap.Count() + switchGarageCam.Count();
}

void GlobalCallbacks::RegisterScriptValues() {
    // Reads the cache directly, because going through Instance would create a hub just to report 0
    // subscribers.
    platform::Values::Register("Hub.subscribers", [] {
        const auto& cache = Cache();
        return platform::Values::Text((long long)(cache ? cache->SubscriberCount() : 0));
    });
}

GlobalCallbacks::GlobalCallbacks() {
    ratingToken_ = TempData::deviceRatingChanged.Subscribe([this](DeviceRating rating) {
        if (onQualityChange.Count() > 0) onQualityChange.Invoke(rating);
    });
}

GlobalCallbacks::~GlobalCallbacks() {
    // The subscribed lambda captures this, so it must be gone before the hub's memory is.
    TempData::deviceRatingChanged.Unsubscribe(ratingToken_);
}

std::vector<platform::Ref<MapBase>> GlobalCallbacks::LiveMaps() {
    // A map whose scene went without being removed would otherwise linger as a dead entry.
    std::erase_if(activeMaps, [](const platform::Ref<MapBase>& map) { return !map; });
    return activeMaps;  // a copy: a map's call may change the list
}

void GlobalCallbacks::QueueAwakeRetry(SceneIds::Maps mapID) {
    ++pendingAwake_[mapID];
    queuedActions.push_back([mapID] {
        GlobalCallbacks* hub = Instance();
        // Lowered before the call, since OnAwakeMaps raises it again if the map is still absent;
        // without this, starts for the map would requeue forever.
        if (int& pending = hub->pendingAwake_[mapID]; pending > 0) --pending;
        hub->OnAwakeMaps(mapID);
    });
}

void GlobalCallbacks::QueueStartRetry(SceneIds::Maps mapID) {
    queuedActions.push_back([mapID] { Instance()->OnStartMaps(mapID); });
}

void GlobalCallbacks::OnAwakeMaps(SceneIds::Maps mapID) {
    bool matched = false;
    for (const platform::Ref<MapBase>& map : LiveMaps()) {
        if (!map) continue;  // an earlier map's call destroyed it
        platform::Log::Info("MAP " + map->sceneObject().name);
        if (map->MapID() == mapID) {
            matched = true;
            map->OnAwake();
        }
    }
    if (!matched) QueueAwakeRetry(mapID);
}

void GlobalCallbacks::OnStartMaps(SceneIds::Maps mapID) {
    // A start waits behind a wake-up of the same map still in the queue: with both retrying, the
    // map could otherwise appear between them and be started before it woke.
    if (auto it = pendingAwake_.find(mapID); it != pendingAwake_.end() && it->second > 0) {
        // Example: with wake-up A and start S queued, A finds no map and requeues, giving S, A; S
        // then sees a count of 1 and goes behind A again.
        QueueStartRetry(mapID);
        return;
    }
    bool matched = false;
    for (const platform::Ref<MapBase>& map : LiveMaps()) {
        if (!map) continue;
        if (map->MapID() == mapID) {
            matched = true;
            map->OnStart();
            // Checked again because OnStart may have destroyed the map.
            if (map) map->started_ = true;
        }
    }
    if (!matched) QueueStartRetry(mapID);
}

void GlobalCallbacks::OnRemoveMaps(SceneIds::Maps mapID, std::function<void()> onRemove) {
    // Called only for its pruning, so the entries dereferenced below are live.
    LiveMaps();
    for (auto it = activeMaps.begin(); it != activeMaps.end(); ++it) {
        if ((*it)->MapID() != mapID) continue;
        // A copy of the reference, because the iterator may be invalid once RemoveScene has
        // changed the vector.
        platform::Ref<MapBase> map = *it;
        map->RemoveScene(std::move(onRemove));
        // RemoveScene may have changed the list; take out exactly this entry.
        auto entry = std::find_if(activeMaps.begin(), activeMaps.end(),
                                  [&](const platform::Ref<MapBase>& m) { return m == map; });
        if (entry != activeMaps.end()) activeMaps.erase(entry);
        return;
    }
}

bool GlobalCallbacks::HasStarted(SceneIds::Maps mapID) {
    for (const platform::Ref<MapBase>& map : LiveMaps())
        if (map && map->MapID() == mapID && map->started_) return true;
    return false;
}

void GlobalCallbacks::SwitchGarageCam(std::int32_t camLocation) {
    if (switchGarageCam.Count() > 0) switchGarageCam.Invoke(camLocation);
}

void GlobalCallbacks::UpdateDayTimeMaterials(float value) {
    for (const platform::Ref<MapBase>& map : LiveMaps())
        if (map) map->UpdateMaterials(value);
}

bool GlobalCallbacks::RunQueuedAction() {
    if (queuedActions.empty()) return false;
    std::function<void()> action = std::move(queuedActions.front());
    // Taken out before it runs: a retry that fails again joins the back and waits for a later
    // call.
    queuedActions.pop_front();
    action();
    return true;
}

}  // namespace torvalo
