#pragma once
// The meeting point of parts that live in different scenes: quality changes, the performance
// poll, map switch requests, the garage camera, the list of loaded maps and the queue of map calls
// that wait for their map to appear. One per run, created on first access.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "data/DeviceRating.h"
#include "game/SceneIds.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace torvalo {

class MapBase;

class GlobalCallbacks {
public:
    /// The hub of the run, created on first access.
    static GlobalCallbacks* Instance();
    /// Drops the hub with its subscribers, maps and queue (a new run; tests).
    static void Reset();
    /// Hub.subscribers for scripts: everything listening to the hub's notices now.
    static void RegisterScriptValues();
    std::size_t SubscriberCount() const;

    GlobalCallbacks(const GlobalCallbacks&) = delete;
    GlobalCallbacks& operator=(const GlobalCallbacks&) = delete;
    ~GlobalCallbacks();

    /// Every write of TempData's device rating, with the new rating.
    platform::Event<DeviceRating> onQualityChange;
    /// A performance poll found a slow frame.
    platform::Event<> onLowPerformance;
    /// A map switch request: the target map and a completion (may be empty).
    platform::Event<SceneIds::Maps, std::function<void()>> switchToMap;
    /// A garage camera request (the garage controller's CameraPosition as its number).
    platform::Event<std::int32_t> switchGarageCam;

    /// The loaded maps in order of creation (each map adds itself when it is created).
    std::vector<platform::Ref<MapBase>> activeMaps;
    /// Retries of map calls, oldest first; the core map runs one a frame.
    std::deque<std::function<void()>> queuedActions;

    /// OnAwake of every registered map with that id; queues a retry when none has it.
    void OnAwakeMaps(SceneIds::Maps mapID);
    /// OnStart of every registered map with that id; queues a retry when none has it, or while a
    /// wake-up of that map is still waiting in the queue (so a map never starts before it woke).
    void OnStartMaps(SceneIds::Maps mapID);
    /// RemoveScene(onRemove) of the first registered map with that id, which then leaves the list;
    /// nothing happens (and onRemove is not called) when none has it.
    void OnRemoveMaps(SceneIds::Maps mapID, std::function<void()> onRemove);
    /// A registered map with that id has been started (woken first, so its subscriptions hold).
    bool HasStarted(SceneIds::Maps mapID);
    /// Raises switchGarageCam when somebody listens.
    void SwitchGarageCam(std::int32_t camLocation);
    /// UpdateMaterials(value) of every registered map, in list order.
    void UpdateDayTimeMaterials(float value);
    /// Takes out the oldest queued action and runs it; false when the queue was empty.
    bool RunQueuedAction();

private:
    GlobalCallbacks();
    /// The live maps, in order, after dropping any whose object is gone.
    std::vector<platform::Ref<MapBase>> LiveMaps();
    void QueueAwakeRetry(SceneIds::Maps mapID);
    void QueueStartRetry(SceneIds::Maps mapID);

    /// Wake-up retries still queued, per map id.
    std::map<SceneIds::Maps, int> pendingAwake_;
    /// Every write of TempData's device rating comes through here.
    platform::EventToken ratingToken_;
};

}  // namespace torvalo
