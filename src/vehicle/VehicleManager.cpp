/*
 * Holds the player car together: it finds the car's components, passes the engine's callbacks on
 * to them in a fixed order and applies the saved look. Awake has to come first, since it fills the
 * component pointers that the other methods test before use. A car in a menu takes a short path
 * through Update, while a driven one steps its helpers and then its controller. The look goes from
 * a catalogue record through SetUpVehicle to the single colour and rim methods, which change the
 * materials in place. Rims may arrive late, so their colour can wait in a routine whose record,
 * cachedAddWhells, names the manager that started it.
 */
#include "vehicle/VehicleManager.h"

#include <algorithm>

#include "data/ICarPaintMaterial.h"
#include "data/MaterialManager.h"
#include "data/RimData.h"
#include "data/TempData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/CarAssets.h"
#include "vehicle/GetRimColor.h"
#include "vehicle/RigidbodyPause.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleStandardInput.h"
#include "vehicle/VehicleTireEffects.h"
#include "vehicle/VehicleVisualEffects.h"

namespace torvalo::vehicle {

using platform::Vec4;

namespace {

/// Frames between two settling passes of a car shown in a menu.
constexpr std::int32_t kMenuCarFrames = 5;
/// Seconds between two checks that the physics simulation runs.
constexpr float kSimCheckInterval = 3.0f;
constexpr float kMaxCamber = 15.0f;  ///< degrees
constexpr float kGarageGlow = 4.8f;
constexpr float kWorldGlow = 2.8f;
// Replaces whatever alpha the chosen smoke colour brings.
constexpr float kSmokeAlpha = 0.3f;
const Vec4 kSkinGrey{0.5f, 0.5f, 0.5f, 1.0f};

/// A renderer material seen through the paint finishes' property interface.
class PaintMaterial : public ICarPaintMaterial {
public:
    // Keeps only a reference, so the adapter must not outlive the material; ChangeBodyColor makes
    // one on the stack for each material.
    explicit PaintMaterial(platform::Material& material) : material_(material) {}
    void SetTexture(std::string_view property, const std::string& textureAddress) override {
        // An empty address clears the texture slot instead of asking for an asset.
        material_.SetTexture(property, textureAddress.empty() ? nullptr : CarAssets::TextureAt(textureAddress));
    }
    void SetFloat(std::string_view property, float value) override { material_.SetFloat(property, value); }

private:
    platform::Material& material_;
};

/// Changes the material of every entry in place: the renderer's own copies, so no other car
/// shares the change.
template <class Change>
void ForEachMaterial(const std::vector<BodyColourChanger>& entries, Change change) {
    // Entries with no renderer, an index outside the material list or an empty slot are skipped,
    // so a partly filled car still gets the rest of its change.
    for (const BodyColourChanger& entry : entries) {
        if (!entry.bodyColourRenderer || entry.bodyColourMaterialIndex < 0) continue;
        const auto& mats = entry.bodyColourRenderer->materials();
        const auto index = std::size_t(entry.bodyColourMaterialIndex);
        if (index < mats.size() && mats[index]) change(*mats[index]);
    }
}

// The car object itself wins over its children. The result is null if neither has the component,
// which is why each use of these pointers is checked.
template <class T>
T* FindOnCar(const platform::SceneObject& car) {
    if (T* t = car.GetComponent<T>()) return t;
    return car.GetComponentInChildren<T>(true);
}

// Null without a catalogue, and callers also treat an unknown id as null.
VehicleData::Data* RecordOf(VehicleIds::Ids id) {
    return VehicleData::Instance ? VehicleData::Instance->GetDataForId(id) : nullptr;
}

}  // namespace

void VehicleManager::FindComponents() {
    const platform::SceneObject& car = sceneObject();
    rBody = FindOnCar<platform::Rigidbody>(car);
    visualEffects = FindOnCar<VehicleVisualEffects>(car);
    rBodyPause = FindOnCar<RigidbodyPause>(car);
    tyreEffects = FindOnCar<VehicleTireEffects>(car);
    vehicleDamage = FindOnCar<VehicleDamage>(car);
    standardInput = FindOnCar<VehicleStandardInput>(car);
    vehicleAudio = FindOnCar<VehicleAudio>(car);
    vehicleControl = FindOnCar<VehicleController>(car);
}

// Runs once: SetIsMenuVehicle may already have called it before the engine does. The components
// are found before the subscription and the OnAwake calls, which need their pointers.
void VehicleManager::Awake() {
    if (awoken_) return;
    awoken_ = true;
    Instance = this;
    FindComponents();
    if (vehicleDamage)
        repairToken_ = vehicleDamage->onRepaired.Subscribe([this] {
            // A mended car shows its saved windows again.
            if (VehicleData::Data* record = RecordOf(vehicleType))
                ChangeWindowColor(record->CurrentWindowColor(), record->CurrentWindowTransparency());
        });
    if (vehicleControl) vehicleControl->OnAwake();
    if (vehicleAudio) vehicleAudio->OnAwake();
}

// The helpers are handed the controller here, so FindComponents must have run by then. The shadow
// object is switched off while the car is enabled.
void VehicleManager::OnEnable() {
    if (visualEffects) visualEffects->OnEnabled(vehicleControl);
    if (rBodyPause) rBodyPause->OnEnabled(vehicleControl, rBody);
    // The tyre effects and the damage are wired when the car is built and need no enabling.
    if (standardInput) standardInput->OnEnabled(vehicleControl);
    if (vehicleAudio) vehicleAudio->OnEnabled();
    if (vehicleControl) vehicleControl->OnEnabled();
    if (shadowHolder) shadowHolder->SetActive(false);
    if (MaterialManager::Instance) MaterialManager::Instance->AssignCarMaterials(this);
}

void VehicleManager::OnDisable() {
    if (standardInput) standardInput->OnDisabled();
    if (vehicleAudio) vehicleAudio->OnDisabled();
    // A car put away leaves no smoke running and no torque on its wheels.
    if (tyreEffects) tyreEffects->OnDisabled();
    if (vehicleControl) vehicleControl->OnDisabled();
    // The record may belong to another manager's wait, so it is cleared only when this car owns
    // it.
    if (cachedAddWhells.owner == this) cachedAddWhells = {};
    if (MaterialManager::Instance) MaterialManager::Instance->DeAssignCarMaterials(this);
}

void VehicleManager::OnDestroy() {
    if (MaterialManager::Instance) MaterialManager::Instance->DeAssignCarMaterials(this);
    // The handler holds a raw pointer to this manager, so it must be gone before the manager is.
    if (vehicleDamage) vehicleDamage->onRepaired.Unsubscribe(repairToken_);
    repairToken_ = {};
    if (cachedAddWhells.owner == this) cachedAddWhells = {};
    // Another car may have taken over Instance in its own Awake; that one must stay registered.
    if (Instance == this) Instance = nullptr;
}

// Menu cars are handled before the pause check and so keep settling during a pause. For a driven
// car, a disabled controller also stops the tyre effects and the sound, while the visual effects,
// the body pause and the input go on.
void VehicleManager::Update() {
    if (isMenuVehicle) {
        // The turntable car only needs its wheels straight and its effects settled now and then.
        if (--everyFiveFrames > 0) return;
        if (vehicleControl) vehicleControl->ForceSteeringAngle(0.0f);
        // The counter is decremented before the test, so a value of 5 skips four frames and does
        // the work on the fifth.
        everyFiveFrames = kMenuCarFrames;
        if (tyreEffects) tyreEffects->OnFixedUpdate();
        return;
    }
    if (TempData::gamePaused) return;
    const bool driving = vehicleControl && vehicleControl->enabled();
    if (visualEffects) visualEffects->OnUpdate();
    if (rBodyPause) rBodyPause->OnUpdate();
    if (tyreEffects && driving) tyreEffects->OnFixedUpdate();
    // The damage works from the car's collisions and has no per-frame step.
    if (standardInput) standardInput->OnUpdate();
    if (vehicleAudio && driving) vehicleAudio->OnUpdate();
    if (driving) vehicleControl->OnUpdate();

    // Pausing switches the simulation off; make sure it comes back once play runs again.
    if (timeToCheckSimIsActive <= 0.0f) {
        // The timer runs only in frames that get past the pause check, so the simulation is never
        // switched on during a pause. After play resumes it can take up to about three seconds to
        // come back this way.
        platform::Physics::autoSimulation = true;
        timeToCheckSimIsActive = kSimCheckInterval;
    } else {
        timeToCheckSimIsActive -= platform::Time::deltaTime();
    }
}

// Nothing moves while paused. The body pause and the input are stepped before the controller, and
// menu cars take this path too.
void VehicleManager::FixedUpdate() {
    if (TempData::gamePaused) return;
    if (rBodyPause) rBodyPause->OnFixedUpdate();
    if (standardInput) standardInput->OnFixedUpdate();
    if (vehicleControl && vehicleControl->enabled()) vehicleControl->OnFixedUpdate();
}

void VehicleManager::SetIsMenuVehicle() {
    if (!Instance) Awake();
    // From here on Update takes the menu branch. The wheels are set straight before the physics
    // step below, so that the step already works with that angle.
    isMenuVehicle = true;
    if (vehicleControl) vehicleControl->ForceSteeringAngle(0.0f);
    // One physics step settles the inputs, the sound and the wheels.
    if (standardInput) standardInput->OnFixedUpdate();
    if (vehicleControl) vehicleControl->OnFixedUpdate();
}

// Applies the whole saved look. A skin-only car gets a texture in place of paint; a skin index
// outside the list is logged and leaves the body as it is, while rims, windows, smoke and glow are
// still set.
void VehicleManager::SetUpVehicle(VehicleData::Data& record) {
    if (record.isSkinOnly) {
        const int skin = record.CurrentSkinIndex();
        if (skin >= 0 && std::size_t(skin) < record.carTextures.size())
            ChangeTexture(record.carTextures[std::size_t(skin)].carTextures);
        else
            platform::Log::Error(platform::Format("{0} has no skin {1}", record.name, skin));
    } else {
        ChangeBodyColor(record.CurrentPaint(), record.MaterialType());
    }
    // The rims go on before their colour: a tint put on first would be lost with the rims that are
    // replaced.
    SetRims(record.CurrentRim(), record.vehicleId);
    const ColorIds::PaintID rimColour = record.CurrentRimColor();
    platform::Log::Info(platform::Format("Rim colour {0}", EnumText(rimColour)));
    ChangeWheelColor(rimColour);
    ChangeWindowColor(record.CurrentWindowColor(), record.CurrentWindowTransparency());
    ChangeSmokeColor(record.CurrentSmokeColor());
    ChangeGlowColor(record.CurrentGlow());
}

// The vehicle id is not used. Without a controller, a rim list or a matching entry the present
// rims stay on. The garage and the world have their own prefabs, so the choice depends on where
// the car is at the time of the call.
void VehicleManager::SetRims(RimIds::Ids rimId, VehicleIds::Ids) {
    if (!vehicleControl) return;
    if (!RimData::Instance) {
        platform::Log::Warning(platform::Format("No rim list: rims of {0} left as they are", sceneObject().name));
        return;
    }
    const RimData::Data* rim = RimData::Instance->GetDataForId(rimId);
    if (!rim) return;
    vehicleControl->SetRims(TempData::inGarage ? rim->garageRim : rim->worldRim);
}

void VehicleManager::SetRideHeight(float t) {
    if (!vehicleControl) return;
    // Goes in a straight line from the lowest to the highest setting: with limits of 0.1 and 0.3,
    // a t of 0.5 gives 0.2. Values outside 0..1 are held at the ends.
    vehicleControl->SetRideHeight(minSuspensionHeight + std::clamp(t, 0.0f, 1.0f) * (maxSuspensionHeight - minSuspensionHeight));
}

void VehicleManager::SetWheelCamber(float t) {
    if (!vehicleControl) return;
    // The slider only leans the wheels to the negative side: 0 is upright, 0.5 gives -7.5 degrees
    // and 1 gives -15.
    vehicleControl->SetWheelCamber(-kMaxCamber * std::clamp(t, 0.0f, 1.0f));
}

// Body and interior are never shown together by this switch. If either is missing nothing changes,
// so the car cannot vanish for lack of the other.
void VehicleManager::ToggleInterior(bool show) {
    if (!carBody || !carInterior) return;
    carInterior->SetActive(show);
    carBody->SetActive(!show);
}

// Returns a copy of the list for the first body entry only, or an empty one if there is none.
// Swapping a slot in it has no effect until the list goes back through SetMaterials.
std::vector<std::shared_ptr<platform::Material>> VehicleManager::GetMaterial() {
    if (bodyColourData.empty() || !bodyColourData.front().bodyColourRenderer) return {};
    return bodyColourData.front().bodyColourRenderer->sharedMaterials();
}

void VehicleManager::SetMaterials(std::vector<std::shared_ptr<platform::Material>> materials) {
    if (bodyColourData.empty() || !bodyColourData.front().bodyColourRenderer) return;
    bodyColourData.front().bodyColourRenderer->SetSharedMaterials(std::move(materials));
}

void VehicleManager::SetAsEventCar() {
    auto mats = GetMaterial();
    auto nameOf = [](const std::shared_ptr<platform::Material>& m) { return m ? m->name : std::string("none"); };
    if (mats.size() < 2) {
        platform::Log::Error(platform::Format("{0} has no second body material to make it the event car", sceneObject().name));
        return;
    }
    if (!VehicleData::Instance || VehicleData::Instance->eventCarMat.empty()) {
        platform::Log::Error("No event car material in the catalogue");
        return;
    }
    platform::Log::Info(platform::Format("Event car slot before: {0}", nameOf(mats[1])));
    // Slot 1 is the one that marks the event car; the size check above makes sure it exists. The
    // slot is swapped in the copied list, which SetMaterials then puts on the renderer.
    mats[1] = CarAssets::MaterialAt(VehicleData::Instance->eventCarMat);
    platform::Log::Info(platform::Format("Event car slot after: {0}", nameOf(mats[1])));
    SetMaterials(std::move(mats));
}

void VehicleManager::ChangeBodyColor(ColorIds::PaintID paint, ColorIds::MaterialPreset preset) {
    const Vec4 colour = ColorIds::GetColorFromPaint(paint);
    // The decal gets the opposite colour so that it stands out: paint of (0.2, 0.5, 1) gives (0.8,
    // 0.5, 0). The absolute value keeps channels above 1 from turning negative.
    const Vec4 decal(std::abs(1.0f - colour.r), std::abs(1.0f - colour.g), std::abs(1.0f - colour.b), 1.0f);
    ForEachMaterial(bodyColourData, [&](platform::Material& m) {
        m.SetColor("_Color", colour);
        m.SetColor("_DecalColor", decal);
        PaintMaterial paintMaterial(m);
        MaterialManager::SetMaterialToPreset(preset, paintMaterial);
    });
}

// Works only for cars whose record is skin-only, so a painted car keeps its colour. An empty
// address takes the picture off and leaves the plain grey.
void VehicleManager::ChangeTexture(const std::string& texture) {
    const VehicleData::Data* record = RecordOf(vehicleType);
    if (!record || !record->isSkinOnly) return;
    platform::Log::Info("Setting Texture");
    auto image = texture.empty() ? nullptr : CarAssets::TextureAt(texture);
    ForEachMaterial(bodyColourData, [&](platform::Material& m) {
        m.SetColor("_Color", kSkinGrey);
        m.SetTexture("_TexMain", image);
    });
}

// Also called after every repair, with the saved values, through the subscription made in Awake.
void VehicleManager::ChangeWindowColor(ColorIds::WindowID window, ColorIds::WindowTransparency transparency) {
    const Vec4 colour = ColorIds::GetColorFromWindow(window, transparency);
    ForEachMaterial(windowColorData, [&](platform::Material& m) {
        m.SetColor(colour);
        m.SetColor("_MaskTint", colour);
    });
}

void VehicleManager::ChangeGlowColor(ColorIds::UnderCarLightID glow) {
    const Vec4 colour = ColorIds::GetColorFromGlow(glow);
    // The brightness is picked once per call, so a car that moves between garage and world keeps
    // the old one until its glow is set again.
    const float brightness = TempData::inGarage ? kGarageGlow : kWorldGlow;
    ForEachMaterial(underglowData, [&](platform::Material& m) {
        m.SetColor("_Color", colour);
        m.SetFloat("_Brightnes", brightness);
    });
}

void VehicleManager::ChangeSmokeColor(ColorIds::SmokeID smoke) {
    Vec4 colour = ColorIds::GetColorFromSmoke(smoke, false);
    colour.a = kSmokeAlpha;
    if (visualEffects)
        for (platform::ParticleSystem* ps : visualEffects->tireSmokes)
            if (ps) ps->startColor = colour;
    // The tyre effects hand their colour to the emitters each step: they keep this one.
    if (tyreEffects) tyreEffects->smokeColor = colour;
}

// Returns true if no wheel lacks its rim, or if there is no controller and so nothing to wait for.
// With stopAtMissing it ends at the first gap, and the wheels before it are tinted already; the
// later full pass colours them again. A rim without a paint slot counts as present.
bool VehicleManager::TintRims(ColorIds::PaintID paint, bool stopAtMissing) {
    if (!vehicleControl) return true;
    const Vec4 colour = ColorIds::GetColorForRims(paint);
    bool all = true;
    for (Wheel& w : vehicleControl->wheels) {
        platform::SceneObject* rim = w.wheelMeshObject.Get();
        if (!rim) {
            all = false;
            if (stopAtMissing) return false;
            continue;
        }
        if (GetRimColor* paintSlot = rim->GetComponentInChildren<GetRimColor>(true))
            if (auto m = paintSlot->GetRimColorMaterial()) m->SetColor("_Color", colour);
    }
    return all;
}

void VehicleManager::StopRimColourWait() {
    // A routine has to be stopped on the manager that started it, which may be another car than
    // this one.
    if (VehicleManager* owner = cachedAddWhells.owner.Get(); owner && cachedAddWhells.handle)
        owner->StopRoutine(cachedAddWhells.handle);
    cachedAddWhells = {};
}

void VehicleManager::ChangeWheelColor(ColorIds::PaintID paint) {
    // An earlier wait goes first, or it could finish later and paint its older colour over the new
    // one.
    StopRimColourWait();
    // Rims still loading: wait for the last one, then tint them all.
    if (!TintRims(paint, true)) cachedAddWhells = {this, StartRoutine(IWaitForRims(paint))};
}

platform::Routine VehicleManager::IWaitForRims(ColorIds::PaintID paint) {
    co_await platform::Wait(TempData::waitForZeroPointFive);
    co_await platform::NextFrame();
    // Checks once a frame until the controller exists and each wheel holds its rim. A car with an
    // empty wheel list passes at once.
    while (!vehicleControl || !std::all_of(vehicleControl->wheels.begin(), vehicleControl->wheels.end(),
                                           [](const Wheel& w) { return bool(w.wheelMeshObject); }))
        co_await platform::NextFrame();
    TintRims(paint, false);
    // Drops the finished routine's record, so that a later colour change does not try to stop it.
    if (cachedAddWhells.owner == this) cachedAddWhells = {};
}

}  // namespace torvalo::vehicle
