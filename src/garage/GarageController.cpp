/*
 * Shows one car at a time on the garage turntable and picks which camera looks at it. MapHooks
 * callbacks lead into ShowGarage, HideGarage and SwitchCamera; a spawn goes through the asset
 * loader and ends in OnVehicleArrived, which fits the car to the holder, applies its catalogue
 * record and lets it settle. Camera positions are rows of a table, and their camera entries index
 * the array that CameraFields builds. Turning by hand and turning by routine share dragPos.x as
 * the current angle. spawnedVehicle can be empty while a load is under way, so the waiting
 * routines poll it.
 */
#include "garage/GarageController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/VehicleData.h"
#include "game/MapHooks.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/VirtualCamera.h"
#include "services/AddressablesManager.h"
#include "services/AssetReference.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

using Position = GarageController::CameraPosition;
using vehicle::VehicleManager;

namespace {

/// The index of each camera field in declared order.
enum Cam : std::size_t {
    // These values index the array from CameraFields, so both lists must keep the same order.
    kNormal, kVehicleSelect, kPaint, kTuning, kRims, kRimsColor, kWindowColor, kSpin, kGlow, kSmoke,
    kRimSUV, kWindowSUV, kPaintSUV
};

/// What a camera position shows: the placement (and the tall vehicles' one), the wheel whose
/// holder becomes the targets of a placement, and the turntable angle to turn to.
struct PositionRow {
    Position position;
    Cam placement;
    Cam tallPlacement;
    /// Index into the car's wheel list, or -1.
    int targetWheel;
    Cam targetCamera;
    // Empty leaves the turntable at its present angle.
    std::optional<float> turnTo;
};

// Example: RimColor on a tall vehicle shows kRimSUV with the turntable at 45 degrees and no wheel
// target; on other cars it shows kRimsColor at the same angle.
constexpr PositionRow kRows[] = {
    {Position::Normal, kNormal, kNormal, -1, kNormal, 0.0f},
    {Position::VehicleSelect, kVehicleSelect, kVehicleSelect, -1, kNormal, 0.0f},
    {Position::Paint, kPaint, kPaintSUV, -1, kNormal, 0.0f},
    {Position::Tuning, kTuning, kTuning, 2, kTuning, std::nullopt},
    {Position::Rims, kRims, kRimSUV, 0, kRims, 45.0f},
    {Position::Spin, kSpin, kSpin, -1, kNormal, std::nullopt},
    {Position::RimColor, kRimsColor, kRimSUV, -1, kNormal, 45.0f},
    {Position::WindowColor, kWindowColor, kWindowSUV, -1, kNormal, 30.0f},
    {Position::Underglow, kGlow, kGlow, -1, kNormal, 0.0f},
    {Position::Smoke, kSmoke, kSmoke, -1, kNormal, 0.0f},
};

/// Any value not listed shows like Normal.
const PositionRow& RowOf(Position p) {
    for (const PositionRow& row : kRows)
        if (row.position == p) return row;
    // Relies on the Normal row standing first in the table.
    return kRows[0];
}

VehicleData::Data* RecordOf(VehicleIds::Ids id) {
    return VehicleData::Instance ? VehicleData::Instance->GetDataForId(id) : nullptr;
}

platform::Quat Yaw(float degrees) { return platform::EulerToQuat({0.0f, degrees, 0.0f}); }

/// Follows and aims at a wheel holder, from the wheel's outer side of the car.
void AimAtWheel(platform::VirtualCamera* cam, VehicleManager& car, int wheel) {
    if (!cam || !car.vehicleControl) return;
    const auto& wheels = car.vehicleControl->wheels;
    if (wheel < 0 || std::size_t(wheel) >= wheels.size()) return;
    platform::Transform* holder = wheels[std::size_t(wheel)].wheelHolder;
    if (!holder) return;
    // The sign of the holder's x in car space tells the side. A holder at x -0.8 with an offset of
    // 2 gives -2, and the absolute value keeps a repeated call from flipping the result.
    const float side = car.transform().InverseTransformPoint(holder->position()).x < 0.0f ? -1.0f : 1.0f;
    cam->followOffset.x = side * std::abs(cam->followOffset.x);
    cam->SetFollow(holder);
    cam->SetLookAt(holder);
}

}  // namespace

std::array<platform::VirtualCamera**, GarageController::kCameraCount> GarageController::CameraFields() {
    return {&normalCamera, &vehicleSelectCamera, &paintCamera, &tuningCamera, &rimsCamera,
            &rimsColorCamera, &windowColorCamera, &spinCamera, &glowCamera, &smokeCamera,
            &rimSUVCamera, &windowSUVCamera, &painSUVCamera};
}

bool GarageController::IsTallVehicle(VehicleIds::Ids id) {
    using Ids = VehicleIds::Ids;
    return id == Ids::Hammer || id == Ids::OffroadMegaTruck || id == Ids::AmericanTruck;
}

void GarageController::Awake() {
    Instance = this;
    platform::Ref<GarageController> self(this);
    MapHooks::showGarage = [self] {
        if (self) self->ShowGarage(true, false);
    };
    MapHooks::hideGarage = [self] {
        if (self) self->HideGarage();
    };
    MapHooks::garageCameraSwitch = [self](int position) {
        if (self) self->SwitchCamera(static_cast<CameraPosition>(position));
    };
}

void GarageController::OnDestroy() {
    // A controller that is no longer Instance must not clear the hooks, because they belong to the
    // newer one by then.
    if (Instance != this) return;
    Instance = nullptr;
    ClearHooks();
}

void GarageController::ClearHooks() {
    MapHooks::showGarage = nullptr;
    MapHooks::hideGarage = nullptr;
    MapHooks::garageCameraSwitch = nullptr;
}

float GarageController::TurntableYaw() const {
    if (!turnTable) return 0.0f;
    return platform::DeltaAngle(0.0f, platform::QuatToEuler(turnTable->localRotation()).y);
}

void GarageController::ShowGarage(bool andSpawnCurrentVehicle, bool fromGameplay) {
    fromGameplay_ = fromGameplay;
    if (garageHolder) garageHolder->SetActive(true);
    TempData::inGarage = true;
    // The camera is chosen from the saved car, not from the spawned one, so this can run before
    // the car has loaded.
    SwitchCamera(CameraPosition::Normal);
    if (andSpawnCurrentVehicle) {
        const VehicleIds::Ids current = SaveData::CurrentVehicle();
        if (VehicleData::Data* record = RecordOf(current)) {
            TempData::garageData = record;
            record->SetIsPurchased(true);
        }
        SpawnVehicle(current);
    }
    if (skyboxMat) skyboxMat->SetFloat("_Day_Night", 0.0f);
    if (TempData::unlockedNewCar) PlayNewCar();
}

void GarageController::HideGarage() {
    TempData::inGarage = false;
    if (garageHolder) garageHolder->SetActive(false);
    if (VehicleManager* car = spawnedVehicle.Get()) platform::SceneObject::Destroy(&car->sceneObject());
    spawnedVehicle.Reset();
}

void GarageController::SwitchCamera(CameraPosition newPosition) {
    const PositionRow& row = RowOf(newPosition);
    position_ = newPosition;
    const auto fields = CameraFields();
    const Cam live = IsTallVehicle(SaveData::CurrentVehicle()) ? row.tallPlacement : row.placement;
    // Every other camera that is set drops to 0, so at most one of them holds kLivePriority.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (platform::VirtualCamera* cam = *fields[i]) cam->priority = i == live ? kLivePriority : 0;
    if (row.targetWheel >= 0)
        if (VehicleManager* car = spawnedVehicle.Get()) AimAtWheel(*fields[row.targetCamera], *car, row.targetWheel);
    // A target angle of 0 still counts as a turn; only an empty value skips it.
    if (row.turnTo && isLive()) StartRoutine(ITurnTableTo(*row.turnTo));
}

// Blends from dragPos.x to the angle as t runs from 1 down to 0 by deltaTime per frame. Going from
// 90 to 0 degrees, t at 0.5 shows 45. The start is read anew every frame, so a drag meanwhile
// shifts the blend.
platform::Routine GarageController::ITurnTableTo(float angle) {
    float t = 1.0f;
    while (t > 0.0f) {
        const float start = dragPos.x;
        if (turnTable) turnTable->SetLocalRotation(Yaw(angle + std::clamp(t, 0.0f, 1.0f) * (start - angle)));
        t -= TempData::deltaTime;
        co_await platform::NextFrame();
    }
    co_await platform::NextFrame();
    // Stored so that the next drag goes on from here and does not jump back to the old angle.
    dragPos.x = angle;
    if (turnTable) turnTable->SetLocalRotation(Yaw(angle));
}

void GarageController::OnDrag(platform::Vec2 pos) {
    dragPos.x += pos.x * kDragDegreesPerUnit;
    if (carHolder) carHolder->SetLocalRotation(platform::EulerToQuat({dragPos.y, 0.0f, 0.0f}));
    if (turnTable) turnTable->SetLocalRotation(Yaw(dragPos.x));
}

void GarageController::HandBackVehicle() {
    if (VehicleManager* car = spawnedVehicle.Get())
        AddressablesManager::Instance()->DestroyAsset(&car->sceneObject(), true);
    spawnedVehicle.Reset();
}

void GarageController::SpawnVehicle(VehicleIds::Ids carToSpawn) {
    // The shown car goes first, even if the new id turns out to have no record; the garage is then
    // empty.
    HandBackVehicle();
    VehicleData::Data* record = RecordOf(carToSpawn);
    if (!record) {
        platform::Log::Error("No catalogue record for car " + std::string(EnumName(carToSpawn)) +
                             "; the garage shows no car");
        return;
    }
    platform::Ref<GarageController> self(this);
    AddressablesManager::Instance()->CreateAsset(
        AssetReference(record->vehicle), false,
        [self, carToSpawn](platform::SceneObject* object) {
            if (GarageController* garage = self.Get()) {
                garage->OnVehicleArrived(object, carToSpawn);
            } else if (object) {
                // The garage went away while the car was loading, so the object is handed back
                // here.
                AddressablesManager::Instance()->DestroyAsset(object, true);
            }
        },
        this);
}

void GarageController::OnVehicleArrived(platform::SceneObject* object, VehicleIds::Ids id) {
    if (!object) return;
    // Parented before the local pose is reset below, so that a zero position means the holder's
    // origin.
    if (spawnedVehicleHolder) object->transform().SetParent(spawnedVehicleHolder, false);
    // Several spawns may be under way: the car that arrives last stays.
    HandBackVehicle();
    auto* car = object->GetComponent<VehicleManager>();
    if (!car) {
        platform::Log::Error("The car " + object->name + " has no vehicle manager; the garage cannot show it");
        AddressablesManager::Instance()->DestroyAsset(object, true);
        return;
    }
    spawnedVehicle = car;
    car->Awake();
    platform::Transform& t = car->transform();
    t.SetLocalPosition(platform::Vec3(0.0f));
    t.SetLocalRotation(platform::Quat(1, 0, 0, 0));
    t.SetLocalScale(platform::Vec3(1.0f));
    // The holder's origin, in the world: where the car was just put.
    if (car->vehicleControl) car->vehicleControl->StopCarAndSetPosition(t.position(), t.rotation());
    car->SetIsMenuVehicle();
    if (VehicleData::Data* record = RecordOf(id)) car->SetUpVehicle(*record);
    if (car->rBody) {
        // The car settles on the turntable under physics, then freezes there.
        car->rBody->SetIsKinematic(false);
        // A timer still running for an earlier car would freeze this one before its own wait is
        // over.
        if (cachedRoutine) StopRoutine(cachedRoutine);
        cachedRoutine = StartRoutine(IWaitToDisableKimematic());
    }
    TempData::SetIsHeadlightsOn(true);
}

// Lets physics run for waitOneSecond, then makes the body kinematic. The car is looked up after
// the wait, since it may have been replaced or removed.
platform::Routine GarageController::IWaitToDisableKimematic() {
    while (!spawnedVehicle) co_await platform::NextFrame();
    co_await platform::Wait(TempData::waitOneSecond);
    if (VehicleManager* car = spawnedVehicle.Get())
        if (car->rBody) car->rBody->SetIsKinematic(true);
    // Forgets the finished routine, so that the next arrival does not try to stop it.
    cachedRoutine = {};
}

void GarageController::PlayNewCar() {
    if (MenuManager::Instance) MenuManager::Instance->DisplayCinematicUnlock();
    // The rating prompt needs three things: no rating given so far, a newly unlocked car and a
    // launchRating callback that is set.
    if (!SaveData::HasRated() && TempData::unlockedNewCar && launchRating) launchRating();
    if (isLive()) StartRoutine(IWaitToSpawnWheels());
}

// ShowGarage may only have requested the car at this point, so the routine polls until it is there
// and gives it one more frame before the saved rim is fitted.
platform::Routine GarageController::IWaitToSpawnWheels() {
    co_await platform::NextFrame();
    while (!spawnedVehicle) co_await platform::NextFrame();
    co_await platform::NextFrame();
    const VehicleIds::Ids current = SaveData::CurrentVehicle();
    VehicleManager* car = spawnedVehicle.Get();
    VehicleData::Data* record = RecordOf(current);
    if (car && record) car->SetRims(record->CurrentRim(), current);
}

}  // namespace torvalo
