#pragma once
// The garage scene's content: one car on a turntable under fixed camera placements. Shows and
// hides the garage, spawns the car to be shown, turns the turntable (by drag and on each camera
// change) and moves the view between the positions of browsing and of each customisation.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "data/EnumNames.h"
#include "data/VehicleIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Material;
class ParticleSystem;
class SceneObject;
class Transform;
class VirtualCamera;
}  // namespace platform

namespace torvalo {

namespace vehicle {
class VehicleManager;
}

class GarageController : public platform::Behaviour {
public:
    /// Where the garage view looks from.
    TORVALO_NESTED_ENUM(GarageController, CameraPosition, Normal, VehicleSelect, Paint, Tuning, Rims, Spin,
                        RimColor, WindowColor, Underglow, Smoke)

    /// Priority of the placement that films the garage; every other one sits at 0.
    static constexpr int kLivePriority = 100;
    /// Turntable degrees per unit of drag.
    static constexpr float kDragDegreesPerUnit = -0.15f;
    /// The number of camera placements.
    static constexpr std::size_t kCameraCount = 13;

    /// The controller of the loaded garage scene, or null.
    static inline GarageController* Instance = nullptr;
    /// Launches the rating prompt (set by its owner; skipped while unset).
    static inline std::function<void()> launchRating;

    /// Root of all garage content: on while the garage shows.
    platform::SceneObject* garageHolder = nullptr;
    /// Parent of the spawned car.
    platform::Transform* spawnedVehicleHolder = nullptr;
    /// Tilted about its own x axis by dragPos.y (degrees).
    platform::Transform* carHolder = nullptr;
    /// Turned about its vertical axis by dragPos.x (degrees).
    platform::Transform* turnTable = nullptr;
    platform::VirtualCamera* normalCamera = nullptr;
    platform::VirtualCamera* vehicleSelectCamera = nullptr;
    platform::VirtualCamera* paintCamera = nullptr;
    platform::VirtualCamera* tuningCamera = nullptr;
    platform::VirtualCamera* rimsCamera = nullptr;
    platform::VirtualCamera* rimsColorCamera = nullptr;
    platform::VirtualCamera* windowColorCamera = nullptr;
    platform::VirtualCamera* spinCamera = nullptr;
    platform::VirtualCamera* glowCamera = nullptr;
    platform::VirtualCamera* smokeCamera = nullptr;
    platform::VirtualCamera* rimSUVCamera = nullptr;
    platform::VirtualCamera* windowSUVCamera = nullptr;
    platform::VirtualCamera* painSUVCamera = nullptr;
    /// The garage sky: its "_Day_Night" goes to 0 whenever the garage shows.
    std::shared_ptr<platform::Material> skyboxMat;
    /// The tyre-smoke preview of the smoke panel.
    platform::ParticleSystem* psSmoke = nullptr;
    /// x: turntable yaw; y: fixed tilt of carHolder (degrees).
    platform::Vec2 dragPos{0.0f};
    /// The running kinematic wait (empty when none).
    platform::RoutineHandle cachedRoutine;

    /// The thirteen camera fields, in declared order.
    std::array<platform::VirtualCamera**, kCameraCount> CameraFields();

    void ShowGarage(bool andSpawnCurrentVehicle, bool fromGameplay);
    void HideGarage();
    /// Replaces the turntable car with a copy of this car from the asset loader.
    void SpawnVehicle(VehicleIds::Ids carToSpawn);
    /// Raises one placement to kLivePriority, drops the others to 0, and may turn the turntable.
    void SwitchCamera(CameraPosition newPosition);
    /// The new-car screen, the rating prompt and the saved rims on the turntable car.
    void PlayNewCar();
    /// One swipe delta: turns the turntable by pos.x * kDragDegreesPerUnit.
    void OnDrag(platform::Vec2 pos);

    /// Whether the garage was entered from driving.
    bool FromGameplay() const { return fromGameplay_; }
    /// The car on the turntable, or null.
    vehicle::VehicleManager* GetVehicle() const { return spawnedVehicle.Get(); }
    /// The position of the last SwitchCamera.
    CameraPosition currentPosition() const { return position_; }
    /// The turntable's yaw now (degrees, -180..180).
    float TurntableYaw() const;

    /// Hammer, OffroadMegaTruck and AmericanTruck have their own paint, rim and window views.
    static bool IsTallVehicle(VehicleIds::Ids id);

    void Awake() override;
    void OnDestroy() override;

private:
    platform::Routine ITurnTableTo(float angle);
    platform::Routine IWaitToDisableKimematic();
    platform::Routine IWaitToSpawnWheels();
    void OnVehicleArrived(platform::SceneObject* object, VehicleIds::Ids id);
    /// Hands the turntable car back to the asset loader and forgets it.
    void HandBackVehicle();
    void ClearHooks();

    platform::Ref<vehicle::VehicleManager> spawnedVehicle;
    bool fromGameplay_ = false;
    CameraPosition position_ = CameraPosition::Normal;
};

}  // namespace torvalo
