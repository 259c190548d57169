#pragma once
// Lives in the core scene for the whole run and performs every switch from one map to another,
// keeping track of the current and previous map. Runs one queued map call of the hub per frame.
#include <functional>
#include <string>

#include "game/MapBase.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {
class SceneObject;
}

namespace torvalo {

namespace vehicle {
class VehicleController;
}

class CoreMap : public MapBase {
public:
    /// Set by OnAwake.
    static inline CoreMap* Instance = nullptr;
    static inline SceneIds::Maps currentMap = SceneIds::Maps::NotSet;
    static inline SceneIds::Maps previousMap = SceneIds::Maps::NotSet;

    /// Lights of the driving world (off in the garage).
    platform::SceneObject* worldLights = nullptr;
    /// Scene addresses of the four maps.
    std::string cityScene = "scenes/city";
    std::string garageScene = "scenes/garage";
    std::string offroadSceneIOS = "scenes/offroad";
    std::string industrialSceneIOS = "scenes/industrial";

    /// Set when a switch starts.
    bool isSwitchingScenes = false;
    /// The player car's physics component, taken when the first switch completes.
    vehicle::VehicleController* vehicle = nullptr;

    SceneIds::Maps MapID() const override { return SceneIds::Maps::Core; }
    /// First-start logic: straight into the city or to the garage.
    void OnAwake() override;
    /// Starts listening to switch requests.
    void OnStart() override;
    /// Stops listening and switches to NotSet.
    void RemoveScene(std::function<void()> onComplete) override;
    /// Runs the oldest queued map call of the hub.
    void Update() override;
    void OnDestroy() override;

    /// Switches from the current map to nextMap; ignored when nextMap is already current.
    void SwitchMap(SceneIds::Maps nextMap, std::function<void()> onComplete);
    /// The scene address of a map ("" for NotSet and Core).
    std::string AddressOf(SceneIds::Maps map) const;
    /// Loaded scene of a map (null when not loaded by the core map).
    platform::Scene* SceneOf(SceneIds::Maps map) const;

    /// Small devices (at most 2 GB of memory) wait for the old map to unload before loading the next.
    static bool WaitsForUnload();
    /// Resets the class-wide state (a new run; tests).
    static void ResetStatics();

private:
    platform::Routine SwitchRoutine(SceneIds::Maps nextMap, std::function<void()> onComplete, unsigned pausedAt);
    platform::Scene*& SlotOf(SceneIds::Maps map);

    platform::Scene* cityInstance_ = nullptr;
    platform::Scene* offroadInstance_ = nullptr;
    platform::Scene* industrialInstance_ = nullptr;
    platform::Scene* garageInstance_ = nullptr;
    platform::EventToken switchToken_{};
    bool subscribed_ = false;
};

/// Registers CoreMap.currentMap, CoreMap.previousMap and the action CoreMap.SwitchMap MAP.
void RegisterCoreMapValues();

}  // namespace torvalo
