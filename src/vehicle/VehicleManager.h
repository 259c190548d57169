#pragma once
// Every car template (the world car, the garage turntable car) carries one VehicleManager: it owns
// the car's components, drives their life cycle and per-frame work in a fixed order, and applies
// the car's look (paint and finish or skin, rims and rim colour, window tint, tyre smoke,
// underglow, ride height, camber, interior).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ICarMaterials.h"
#include "data/VehicleData.h"
#include "data/VehicleIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Material;
class MeshRenderer;
class Rigidbody;
class SceneObject;
class VirtualCamera;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleController;
class VehicleDamage;
class VehicleAudio;
class VehicleTireEffects;
class VehicleStandardInput;
class RigidbodyPause;
class VehicleVisualEffects;

/// Where one colour goes: a renderer and the index of the material in its list.
struct BodyColourChanger {
    platform::MeshRenderer* bodyColourRenderer = nullptr;
    std::int32_t bodyColourMaterialIndex = 0;
};

class VehicleManager : public platform::Behaviour, public ICarMaterials {
public:
    /// The manager created last (the current car: the world car or the garage turntable car).
    static inline VehicleManager* Instance = nullptr;

    static constexpr std::int32_t SuspensionMaxSteps = 15;
    static constexpr std::int32_t CamberMaxSteps = 15;
    static constexpr float SuspensionHeightSteps = 0.06666667f;
    static constexpr float WheelCamberSteps = 0.06666667f;

    platform::Rigidbody* rBody = nullptr;
    VehicleVisualEffects* visualEffects = nullptr;
    RigidbodyPause* rBodyPause = nullptr;
    VehicleTireEffects* tyreEffects = nullptr;
    VehicleDamage* vehicleDamage = nullptr;
    VehicleStandardInput* standardInput = nullptr;
    VehicleAudio* vehicleAudio = nullptr;
    VehicleController* vehicleControl = nullptr;

    /// The car's own view cameras (the third is the cockpit view).
    std::vector<platform::VirtualCamera*> virtualCamsList;
    std::vector<BodyColourChanger> bodyColourData;
    std::vector<BodyColourChanger> windowColorData;
    std::vector<BodyColourChanger> underglowData;

    std::int32_t everyFiveFrames = 5;
    float minSuspensionHeight = 0.1f;  ///< m
    float maxSuspensionHeight = 0.3f;  ///< m
    /// Seconds to the next check that the physics simulation runs.
    float timeToCheckSimIsActive = 1.0f;
    bool isMenuVehicle = false;
    VehicleIds::Ids vehicleType = VehicleIds::Ids::DadgeChallenger;
    platform::SceneObject* shadowHolder = nullptr;
    platform::SceneObject* carBody = nullptr;
    platform::SceneObject* carInterior = nullptr;

    /// The running rim-colour wait, shared by every car: a new rim colour on any car cancels it.
    struct RimColourWait {
        platform::Ref<VehicleManager> owner;
        platform::RoutineHandle handle;
    };
    static inline RimColourWait cachedAddWhells;

    /// Becomes Instance, looks up the eight components on the same car, wakes the controller.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Marks a car shown in a menu (the garage turntable) and settles it with one physics step.
    void SetIsMenuVehicle();
    /// Applies a catalogue record's saved look (skin or paint, rims, rim colour, windows, smoke, glow).
    void SetUpVehicle(VehicleData::Data& record);
    /// Puts the rim model on every wheel (the garage rim while the garage shows, else the world rim).
    void SetRims(RimIds::Ids rimId, VehicleIds::Ids vehicleId = VehicleIds::Ids::DadgeChallenger);
    /// 0..1 of the suspension range.
    void SetRideHeight(float t);
    /// 0..1 of the camber range (0° .. −15°).
    void SetWheelCamber(float t);
    /// Shows the cockpit instead of the body (both must be set).
    void ToggleInterior(bool show);
    /// Puts the catalogue's event-car material in slot 1 of the first body renderer.
    void SetAsEventCar();
    /// The material list of the first body renderer (empty without one).
    std::vector<std::shared_ptr<platform::Material>> GetMaterial();
    /// Replaces the material list of the first body renderer.
    void SetMaterials(std::vector<std::shared_ptr<platform::Material>> materials);

    // ICarMaterials
    void ChangeBodyColor(ColorIds::PaintID paint, ColorIds::MaterialPreset preset) override;
    void ChangeWindowColor(ColorIds::WindowID window, ColorIds::WindowTransparency transparency) override;
    void ChangeSmokeColor(ColorIds::SmokeID smoke) override;
    void ChangeWheelColor(ColorIds::PaintID paint) override;
    void ChangeGlowColor(ColorIds::UnderCarLightID glow) override;
    void ChangeTexture(const std::string& texture) override;

private:
    /// Waits until every wheel has its rim, then tints them all.
    platform::Routine IWaitForRims(ColorIds::PaintID paint);
    /// Tints every rim that has arrived; false when some wheel still has none.
    bool TintRims(ColorIds::PaintID paint, bool stopAtMissing);
    void StopRimColourWait();
    void FindComponents();

    platform::EventToken repairToken_;
    bool awoken_ = false;
};

}  // namespace torvalo::vehicle
