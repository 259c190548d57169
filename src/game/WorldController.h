#pragma once
// Owns the player's car in the driving world: creates it when a driving map wakes, places it at a
// spawn point, hooks the cameras and effects to it, swaps it for the event car and back, takes the
// player into the garage and back to the same place, pauses play when the game goes to the
// background and breaks the glass on a hard impact. Lives in the core scene for the whole run.
#include <functional>
#include <memory>
#include <vector>

#include "data/VehicleData.h"
#include "data/VehicleIds.h"
#include "game/SceneIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Light;
class Material;
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo {

namespace vehicle {
class CameraController;
class VehicleCameraController;
class VehicleManager;
}  // namespace vehicle

class GlassShatter;

class WorldController : public platform::Behaviour {
public:
    static inline WorldController* Instance = nullptr;

    vehicle::CameraController* camController = nullptr;
    vehicle::VehicleCameraController* vehicleCamController = nullptr;
    /// Where a new car is placed; the driving map that wakes hands over its own spawn points.
    std::vector<platform::Ref<platform::SceneObject>> vehicleSpawnPoint;
    platform::Ref<vehicle::VehicleManager> currentVehicle;
    platform::SceneObject* fixCarParticles = nullptr;
    platform::SceneObject* carHitParticle = nullptr;
    /// The city camera angle's anchor: rides on the car, comes home with the effects.
    platform::SceneObject* cameraAnchor = nullptr;
    /// The highlighted garage entrances of the loaded driving map.
    std::vector<platform::Ref<platform::SceneObject>> garageAreas;
    platform::Light* worldLight = nullptr;
    GlassShatter* anim = nullptr;
    std::shared_ptr<platform::Material> breakMat;
    VehicleIds::Ids lastID = VehicleIds::Ids::DadgeChallenger;
    bool isLoaded = false;
    /// The car is going (into the garage, or home): isLoaded false, and a start still waiting to
    /// mark the car loaded gives up, so the next start makes a fresh car.
    void ClearLoaded();
    SceneIds::Maps previousMap = SceneIds::Maps::NotSet;

    /// Told of every car the world controller takes over (spawned or swapped in); unset: skipped.
    static inline std::function<void(vehicle::VehicleManager& car)> onCarAttached;

    WorldController();
    ~WorldController() override;

    /// Creates the car for the driving map that has just woken.
    platform::Routine OnStart();
    void MovePlayIntoGarage();
    void MovePlayerBackToGame();
    void SwapVehicleFor(VehicleIds::Ids carID, std::function<void()> onCarSpawned);
    void ResetCarToSelected();
    void ToggleGarageHighlight(bool isOn);
    void HasTurnedNight(bool isDay);
    /// Joins HasTurnedNight to the day-night cycle, replacing an earlier registration (so each
    /// drive keeps exactly one).
    void registerNightToggle();
    void BreakGlass();

    /// The end of a drive: the effects back home and the car destroyed through the asset loader.
    void ReleaseCurrentCar();
    /// The vehicle id of the current car, if any.
    std::optional<VehicleIds::Ids> CurrentVehicleId() const;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    /// Where the loaded driving map keeps its spawn points and garage entrances.
    void TakeMapPoints();
    /// After a border crossing: the car to the spawn point nearest the border back to the map it left.
    void ArriveFromBorder();
    /// Registers WorldController.isLoaded, WorldController.currentVehicle and the Player.* values.
    static void RegisterScriptValues();

private:
    void SpawnCar(platform::SceneObject* car);
    void AttachCar(vehicle::VehicleManager* car);
    void ReclaimParticles();
    void HangParticles(float hitScale);
    platform::Routine LoadIntoGarage();
    platform::Routine LoadIntoGame();
    platform::EventToken nightToken_{};
    /// Hooks BreakGlass to the car's windows-broken notice (and unhooks the car before it).
    void WatchGlass(vehicle::VehicleManager* car);

    /// Counts the ClearLoaded calls: a start routine marks the car loaded only while it is unchanged.
    unsigned loadGeneration_ = 0;
    platform::Ref<vehicle::VehicleManager> glassCar_;
    platform::EventToken glassToken_{};
};

/// The glass-breaking effect: a burst of shards in the break material's colour on "Smash".
class GlassShatter : public platform::Behaviour {
public:
    std::shared_ptr<platform::Material> material;
    /// Fires a named trigger; "Smash" breaks the glass.
    void SetTrigger(const std::string& name);
    int smashes = 0;
};

/// Puts the player's car back at spawnPos when it falls out of the world.
class KillPlane : public platform::Behaviour {
public:
    platform::Transform* spawnPos = nullptr;
    void OnTriggerEnter(platform::Collider& other) override;
};

/// Puts the player's car back at the nearest point when it drives into water.
class WaterRespawn : public platform::Behaviour {
public:
    std::vector<platform::Transform*> points;
    /// The nearest point (the earlier on equal distances); null without points.
    platform::Transform* NearestTo(const platform::Vec3& position) const;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace torvalo
