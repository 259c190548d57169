/*
 * Runs the player's car through map hooks, asset callbacks and frame-waiting routines. A driving
 * map's start reaches OnStart through MapHooks::worldOnStart: with isLoaded unset it requests a
 * car that SpawnCar then places, sets up and attaches, and with isLoaded set it moves the existing
 * car to the new map's border. A garage trip parks the car inactive and calls ClearLoaded, so the
 * map start on the way back makes a fresh car, which LoadIntoGame waits for before destroying the
 * parked one. Cars can vanish or change between frames, so currentVehicle is read again after
 * waits and checked for null.
 */
#include "game/WorldController.h"

#include <limits>

#include "content/MapScene.h"
#include "data/ColorIds.h"
#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "game/CoreMap.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/LoadingPanel.h"
#include "game/MapHooks.h"
#include "game/NightToggle.h"
#include "game/SwapMapCollider.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkidTrail.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/AdvertService.h"
#include "platform/services/ConsentService.h"
#include "services/AddressablesManager.h"
#include "services/AssetReference.h"
#include "services/RateMeController.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/CameraController.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"
#include "vehicle/Wheel.h"
#include "vehicle/TestTrack.h"

namespace torvalo {

using Maps = SceneIds::Maps;
using platform::SceneObject;
using platform::Transform;
using vehicle::VehicleManager;

namespace {

// The tag may sit on the collider's own object or on the object of the rigid body it belongs to,
// so an untagged part of the car still counts as the player.
bool IsPlayer(platform::Collider& other) {
    if (other.sceneObject().tag == "Player") return true;
    platform::Rigidbody* body = other.attachedRigidbody();
    return body && body->sceneObject().tag == "Player";
}

// These flags are static and outlive a map switch. LoadIntoGarage clears them several times
// because a press during its waits would set them again.
void ClearDrivingButtons() {
    TempData::acceleratePressed = false;
    TempData::brakePressed = false;
    TempData::handbrakePressed = false;
    TempData::steerLeftPressed = false;
    TempData::steerRightPressed = false;
}

/// Moves a car and its rigid body to a pose at once.
void Place(VehicleManager& car, const platform::Vec3& position, const platform::Quat& rotation) {
    // Both poses are written so that the object and its physics body agree at once. Velocity is
    // not touched, so callers that need the car at rest call StopCar afterwards.
    car.transform().SetPositionAndRotation(position, rotation);
    if (car.rBody) {
        car.rBody->SetPosition(position);
        car.rBody->SetRotation(rotation);
    }
}

// The result can still be null, without a catalogue or without a starter record, so callers test
// it. SwapVehicleFor looks its record up directly instead, because a swap to an unknown car is
// refused rather than replaced by the starter car.
VehicleData::Data* RecordFor(VehicleIds::Ids id) {
    if (!VehicleData::Instance) return nullptr;
    if (VehicleData::Data* record = VehicleData::Instance->GetDataForId(id)) return record;
    platform::Log::Warning("No catalogue record for car " + std::string(EnumName(id)) + "; using the starter car");
    return VehicleData::Instance->GetDataForId(VehicleIds::Ids::DadgeChallenger);
}

MenuManager* Menus() { return MenuManager::Instance; }

}  // namespace

WorldController::WorldController() = default;

WorldController::~WorldController() {
    // Instance is cleared only when it still names this object, so the end of an old controller
    // cannot wipe out a newer one.
    if (Instance == this) Instance = nullptr;
}

// Fills the static hooks through which other code reaches the world controller. The hooks can
// outlive this object, so the lambdas that need it hold a Ref and test it on every call instead of
// keeping a bare pointer.
void WorldController::Awake() {
    Instance = this;
    platform::Ref<WorldController> self(this);
    MapHooks::hasPlayerCar = [self] { return self && self->currentVehicle; };
    MapHooks::isPlayerCar = [](platform::Collider& other) { return IsPlayer(other); };
    MapHooks::worldOnStart = [self] {
        if (self) self->StartRoutine(self->OnStart());
    };
    // Null means that there is no controller, no current car or no vehicle control on it. The car
    // is looked up on each call, so a swap needs no new registration.
    vehicle::TestTrack::gamePlayer = [self]() -> vehicle::VehicleController* {
        VehicleManager* car = self ? self->currentVehicle.Get() : nullptr;
        return car ? car->vehicleControl : nullptr;
    };
    // Tyre tracks: brown ruts on the offroad map's dirt, dark rubber everywhere else.
    MapHooks::setTyreTracks = [self](bool offroad) {
        VehicleManager* car = self ? self->currentVehicle.Get() : nullptr;
        if (!car || !car->vehicleControl) return;
        const platform::Vec4 tread = offroad ? platform::Vec4(0.23f, 0.16f, 0.09f, 0.9f) : platform::Vec4(0.04f, 0.04f, 0.04f, 0.85f);
        // Recolours just the car that is current at the time of the call, and skips wheels without
        // skid marks.
        for (vehicle::Wheel& wheel : car->vehicleControl->wheels)
            if (wheel.skidMarks) wheel.skidMarks->color = tread;
    };
    MapHooks::setCameraControllerActive = [self](bool active) {
        if (self && self->camController) self->camController->sceneObject().SetActive(active);
    };
}

void WorldController::OnDestroy() {
    NightToggle::DeAssign(nightToken_);
    if (Instance == this) Instance = nullptr;
}

void WorldController::registerNightToggle() {
    // On the first registration nightToken_ still has its default value, so DeAssign must accept a
    // token that was never assigned.
    NightToggle::DeAssign(nightToken_);
    platform::Ref<WorldController> self(this);
    nightToken_ = NightToggle::Assign([self](bool isDay) {
        if (self) self->HasTurnedNight(isDay);
    });
}

std::optional<VehicleIds::Ids> WorldController::CurrentVehicleId() const {
    if (VehicleManager* car = currentVehicle.Get()) return car->vehicleType;
    return std::nullopt;
}

// Looks for roots of the current map that carry a MapScene. The old lists stay as they are when
// there is no core map or the scene is not loaded.
void WorldController::TakeMapPoints() {
    if (!CoreMap::Instance) return;
    platform::Scene* scene = CoreMap::Instance->SceneOf(CoreMap::currentMap);
    if (!scene) return;
    for (Transform* root : scene->roots()) {
        auto* map = root->sceneObject().GetComponent<MapScene>();
        if (!map) continue;
        // A map without spawn points leaves the earlier list standing, whereas the garage areas
        // below are replaced even when the new map has none.
        if (!map->spawnPoints.empty()) {
            vehicleSpawnPoint.clear();
            for (SceneObject* point : map->spawnPoints) vehicleSpawnPoint.emplace_back(point);
        }
        garageAreas.clear();
        // Only direct children of GarageEntrances with a child named Highlight are taken, and it
        // is the highlight object that is stored, ready for ToggleGarageHighlight.
        if (Transform* entrances = root->Find("GarageEntrances"))
            for (Transform* entrance : entrances->children())
                if (Transform* highlight = entrance->Find("Highlight")) garageAreas.emplace_back(&highlight->sceneObject());
    }
}

void WorldController::ArriveFromBorder() {
    VehicleManager* car = currentVehicle.Get();
    if (!car || !CoreMap::Instance) return;
    platform::Scene* scene = CoreMap::Instance->SceneOf(CoreMap::currentMap);
    if (!scene) return;
    // The points must be refreshed before the search below, or the car would be measured against
    // the spawn points of the map it left.
    TakeMapPoints();
    // Each map has its own ground: the car comes in at the spawn point nearest the border that
    // leads back to the map it left.
    std::optional<platform::Vec3> border;
    // If several borders lead back to the previous map, the last one found is used.
    for (Transform* root : scene->roots())
        if (Transform* borders = root->Find("Borders"))
            for (Transform* b : borders->children())
                if (auto* swap = b->sceneObject().GetComponent<SwapMapCollider>(); swap && swap->mapToSwitchTo == CoreMap::previousMap)
                    border = b->position();
    Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (auto& p : vehicleSpawnPoint) {
        SceneObject* o = p.Get();
        if (!o) continue;
        // With no matching border every distance is 0, and since 0 < 0 is false the first live
        // point wins. With a border and distances of 40, 15 and 22, the second point wins.
        const float d = border ? glm::length(o->transform().position() - *border) : 0.0f;
        if (!best || d < bestDistance) {
            best = &o->transform();
            bestDistance = d;
        }
    }
    // Without a live spawn point the car keeps its pose and its speed.
    if (!best) return;
    Place(*car, best->position(), best->rotation());
    if (car->vehicleControl) car->vehicleControl->StopCar();
}

platform::Routine WorldController::OnStart() {
    // The car is still loaded after a border crossing, so it is only moved. The consent steps, the
    // asset request and the night registration below belong to a fresh start.
    if (isLoaded) {
        ArriveFromBorder();
        co_return;
    }
    // Remembered so that the check after the long wait can notice a ClearLoaded in between. If
    // this is 3 and a garage trip raises the counter to 4, the routine ends without setting
    // isLoaded.
    const unsigned generation = loadGeneration_;
    using platform::ConsentService;
    // At most one of these steps runs per start: the age gate comes before the consent form, and
    // adverts are created only when neither is due.
    if (ConsentService::ShouldShowAgeGate()) {
        ConsentService::ShowAgeGate();
    } else if (ConsentService::ShouldShowConsentForm()) {
        ConsentService::ShowConsentForm();
        co_await platform::NextFrame();
        if (Menus()) Menus()->ClearToWorldMenu(true);
    } else if (ConsentService::CanCreateAds() &&
               platform::AdvertService::CreationStatus() == platform::AdvertCreationStatus::NotCreated) {
        platform::AdvertService::Create();
    }
    if (TempData::DeviceRating() == DeviceRating::High) platform::RenderSettings::fog = false;
    // The effects may still hang on a parked car that LoadIntoGame is about to destroy, so they
    // are fetched home before the new car is requested.
    ReclaimParticles();
    // Must come before the asset request, because SpawnCar picks its place from this list.
    TakeMapPoints();

    if (VehicleData::Data* record = RecordFor(SaveData::CurrentVehicle())) {
        platform::Ref<WorldController> self(this);
        AddressablesManager::Instance()->CreateAsset(
            AssetReference(record->vehicle), false,
            [self](SceneObject* car) {
                if (self) self->SpawnCar(car);
            },
            this);
    }
    co_await platform::Wait(TempData::waitTwoSeconds);
    // A garage trip or the way home began meanwhile: this car is not the loaded one any more, and
    // the map the player comes back to starts afresh.
    if (generation != loadGeneration_) co_return;
    registerNightToggle();
    // This marks the start as finished after a fixed wait and does not prove that a car has
    // arrived, so code that needs the car must test currentVehicle too.
    isLoaded = true;
}

// Receives the object made by the asset loader. On a null object or one without a vehicle manager
// it returns before touching currentVehicle, so the earlier value stands.
void WorldController::SpawnCar(SceneObject* car) {
    if (!car) return;
    // The car must outlive the driving map it was created for, since border crossings and garage
    // trips change maps while it exists.
    platform::Scenes::DontDestroyOnLoad(car);
    auto* manager = car->GetComponent<VehicleManager>();
    if (!manager) {
        platform::Log::Error("The car " + car->name + " has no vehicle manager; it cannot be driven");
        return;
    }
    // 1: the remote spawn point, or the first one.
    std::vector<Transform*> points;
    // Dead references are dropped first, so the remote index counts live points only.
    for (auto& p : vehicleSpawnPoint)
        if (SceneObject* o = p.Get()) points.push_back(&o->transform());
    if (!points.empty()) {
        int index = ZBRemoteConfigData::PlayerSpawnPoint();
        // An index outside the list falls back to the first point: with 3 points, both 5 and -1
        // become 0. With no points at all, the car stays where it was created.
        if (index < 0 || index >= int(points.size())) index = 0;
        Place(*manager, points[std::size_t(index)]->position(), points[std::size_t(index)]->rotation());
    }
    // 2
    currentVehicle = manager;
    // Awake runs before SetUpVehicle applies the catalogue record, and the vehicle control's
    // OnAwake follows both. SwapVehicleFor keeps the same order for the first two.
    manager->Awake();
    if (VehicleData::Data* record = RecordFor(manager->vehicleType)) manager->SetUpVehicle(*record);
    if (manager->vehicleControl) manager->vehicleControl->OnAwake();
    // 3-4
    AttachCar(manager);
    // 5-6
    TempData::SetIsHeadlightsOn(false);
    HangParticles(1.5f);
}

// Points the cameras, the traffic, the onCarAttached listener and the glass watch at a car. Both
// SpawnCar and SwapVehicleFor end up here, and both set currentVehicle beforehand because
// setTrafficPlayer is not handed the car.
void WorldController::AttachCar(VehicleManager* car) {
    if (camController) {
        auto& cams = camController->virtualCams;
        // Keep the first (world) camera; erase rather than resize, which only ever shrinks here.
        if (cams.size() > 1) cams.erase(cams.begin() + 1, cams.end());
        // The car's cameras follow the world camera: one world camera, three from the old car and
        // two from the new one give a list of three.
        for (platform::VirtualCamera* cam : car->virtualCamsList) cams.push_back(cam);
        camController->ResetCamera();
    }
    // The target is set before OnStart is called on this camera controller, so its start sees the
    // new car.
    if (vehicleCamController) vehicleCamController->target = &car->transform();
    if (MapHooks::setTrafficPlayer) MapHooks::setTrafficPlayer();
    if (vehicleCamController) vehicleCamController->OnStart();
    if (onCarAttached) onCarAttached(*car);
    WatchGlass(car);
}

// Keeps at most one subscription, and glassToken_ has meaning only while glassCar_ is set. Passing
// null just unhooks the earlier car, as ReleaseCurrentCar does.
void WorldController::WatchGlass(VehicleManager* car) {
    if (VehicleManager* before = glassCar_.Get())
        if (before->vehicleDamage) before->vehicleDamage->onWindowsBroken.Unsubscribe(glassToken_);
    glassCar_.Reset();
    if (!car || !car->vehicleDamage) return;
    platform::Ref<WorldController> self(this);
    platform::Ref<VehicleManager> watched(car);
    glassToken_ = car->vehicleDamage->onWindowsBroken.Subscribe([self, watched] {
        // A notice from a car that is no longer the current one is ignored, so it cannot break the
        // glass of its successor.
        if (self && watched && self->currentVehicle.Get() == watched.Get()) self->BreakGlass();
    });
    glassCar_ = watched;
}

void WorldController::ClearLoaded() {
    isLoaded = false;
    // While a start is waiting isLoaded is already false, so the flag alone could not tell it to
    // give up. The changed counter can.
    ++loadGeneration_;
}

// The effects are shared by successive cars and ride as children of the current one, so they must
// be back under this controller before that car is destroyed.
void WorldController::ReclaimParticles() {
    for (SceneObject* fx : {fixCarParticles, carHitParticle, cameraAnchor}) {
        if (!fx) continue;
        if (fx->transform().parent() != &transform()) fx->transform().SetParent(&transform(), false);
    }
}

// Needs currentVehicle to be set already. The hit effect is scaled by 1.5 on a spawned car and by
// 1.0 on a swapped one.
void WorldController::HangParticles(float hitScale) {
    VehicleManager* car = currentVehicle.Get();
    if (!car) return;
    if (fixCarParticles) {
        Transform& t = fixCarParticles->transform();
        // The full local pose is written after the change of parent, so nothing is left over from
        // the previous car.
        t.SetParent(&car->transform(), false);
        t.SetLocalPosition({0.0f, 0.5f, 0.0f});
        t.SetLocalRotation(platform::Quat(1, 0, 0, 0));
        t.SetLocalScale(platform::Vec3(2.5f));
    }
    if (carHitParticle) {
        Transform& t = carHitParticle->transform();
        t.SetParent(&car->transform(), false);
        t.SetLocalPosition(platform::Vec3(0.0f));
        t.SetLocalRotation(platform::Quat(1, 0, 0, 0));
        t.SetLocalScale(platform::Vec3(hitScale));
    }
}

// The order matters: effects, camera rigs and the glass subscription are taken off the car while
// it still exists, then it is destroyed. isLoaded is not changed here; that is ClearLoaded's job.
void WorldController::ReleaseCurrentCar() {
    ReclaimParticles();
    // The car's own rigs go with it.
    if (camController && camController->virtualCams.size() > 1) {
        auto& cams = camController->virtualCams;
        cams.erase(cams.begin() + 1, cams.end());
        camController->ResetCamera();
    }
    WatchGlass(nullptr);
    if (VehicleManager* car = currentVehicle.Get()) AddressablesManager::Instance()->DestroyAsset(&car->sceneObject(), true);
    currentVehicle.Reset();
}

// Loads another car and lets it take over the pose of the current one. onCarSpawned runs only when
// the swap succeeds: an unknown id, a failed load or an object without a vehicle manager returns
// without calling it.
void WorldController::SwapVehicleFor(VehicleIds::Ids carID, std::function<void()> onCarSpawned) {
    VehicleData::Data* record = VehicleData::Instance ? VehicleData::Instance->GetDataForId(carID) : nullptr;
    if (!record) {
        platform::Log::Error("No catalogue record for car " + std::string(EnumName(carID)) + "; the swap cannot happen");
        return;
    }
    // Each swap overwrites lastID, a reset included: going from car A to B stores A, and the reset
    // back to A stores B. carID is a copy, so this write does not change the target when
    // ResetCarToSelected passes lastID itself.
    if (VehicleManager* car = currentVehicle.Get()) lastID = car->vehicleType;
    ReclaimParticles();
    platform::Ref<WorldController> self(this);
    AddressablesManager::Instance()->CreateAsset(
        AssetReference(record->vehicle), false,
        [self, carID, onCarSpawned = std::move(onCarSpawned)](SceneObject* fresh) {
            // Loading may finish after this controller has gone, so it is looked up again through
            // the Ref.
            WorldController* world = self.Get();
            if (!world || !fresh) return;
            platform::Scenes::DontDestroyOnLoad(fresh);
            auto* manager = fresh->GetComponent<VehicleManager>();
            if (!manager) return;
            // The old car stays drivable while the new one loads, so its pose is read only now,
            // just before it is destroyed.
            if (VehicleManager* old = world->currentVehicle.Get()) {
                Place(*manager, old->transform().position(), old->transform().rotation());
                AddressablesManager::Instance()->DestroyAsset(&old->sceneObject(), true);
            }
            world->currentVehicle = manager;
            manager->Awake();
            if (VehicleData::Data* rec = VehicleData::Instance->GetDataForId(carID)) manager->SetUpVehicle(*rec);
            world->AttachCar(manager);
            // Called after currentVehicle and the cameras point at the new car, so the game
            // controller fetches that one.
            if (GameController::Instance) GameController::Instance->FetchVehicle();
            world->HangParticles(1.0f);
            if (onCarSpawned) onCarSpawned();
            // Runs after the callback, so the headlights end up off whatever the callback set.
            TempData::SetIsHeadlightsOn(false);
        },
        this);
}

// Before any swap has stored an id, lastID is DadgeChallenger.
void WorldController::ResetCarToSelected() { SwapVehicleFor(lastID, {}); }

void WorldController::ToggleGarageHighlight(bool isOn) {
    for (auto& area : garageAreas)
        if (SceneObject* o = area.Get()) o->SetActive(isOn);
}

void WorldController::HasTurnedNight(bool isDay) {
    // Nightfall turns the headlights on, but daybreak leaves them as they are.
    if (!isDay) TempData::SetIsHeadlightsOn(true);
}

// Plays the shatter effect at the car and then empties its windows. The break material is coloured
// before the trigger because GlassShatter reads its material's colour at the moment it fires.
void WorldController::BreakGlass() {
    VehicleManager* car = currentVehicle.Get();
    if (!car) return;
    VehicleData::Data* record = RecordFor(car->vehicleType);
    if (breakMat && record)
        breakMat->SetColor("_Color", ColorIds::GetColorFromWindow(record->CurrentWindowColor(),
                                                                  ColorIds::WindowTransparency::Medium));
    if (anim) {
        // The effect sits 0.2 below the car's origin, so a car at height 1.0 gets it at 0.8.
        anim->transform().SetPosition(car->transform().position() - platform::Vec3(0.0f, 0.2f, 0.0f));
        anim->SetTrigger("Smash");
    }
    car->ChangeWindowColor(ColorIds::WindowID::White, ColorIds::WindowTransparency::Empty);
}

void WorldController::MovePlayIntoGarage() {
    // Shown before the routine starts, so the panel covers the waits and the map switch.
    if (LoadingPanel::Instance) LoadingPanel::Instance->ShowIndefinitely();
    StartRoutine(LoadIntoGarage());
    if (worldLight) worldLight->SetEnabled(false);
}

// Brings the car to rest, parks it and switches to the garage map over several frames. The car
// pointer is fetched anew after each wait instead of being held across it.
platform::Routine WorldController::LoadIntoGarage() {
    ClearDrivingButtons();
    // A new car earned on this drive will ask for a rating in the garage: fetch what that needs now.
    if (!SaveData::HasRated() && TempData::unlockedNewCar && RateMeController::Instance)
        RateMeController::Instance->CollectRateInfo();
    co_await platform::NextFrame();
    TempData::gamePaused = false;
    // From here on OnApplicationPause no longer opens the pause menu, until LoadIntoGame clears
    // the flag at its end.
    TempData::inGarage = true;
    co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
    if (VehicleManager* car = currentVehicle.Get())
        if (car->rBody) car->rBody->SetVelocity(platform::Vec3(0.0f));
    co_await platform::NextFrame();
    ClearDrivingButtons();
    if (VehicleManager* car = currentVehicle.Get()) {
        if (car->vehicleControl) car->vehicleControl->StopCar();
        // The car is only deactivated, because LoadIntoGame still needs its pose to put the fresh
        // car in the same place.
        car->sceneObject().SetActive(false);
    }
    co_await platform::NextFrame();
    // Must be saved before the switch changes the current map, as LoadIntoGame returns to this
    // one.
    previousMap = CoreMap::currentMap;
    if (camController) camController->sceneObject().SetActive(false);
    GlobalCallbacks::Instance()->switchToMap.Invoke(Maps::Garage, [] {
        if (Menus()) Menus()->DisplayGarageMenu();
    });
    TempData::isFromGameplay = true;
    if (Menus()) Menus()->DisplayGarageMenu();
    ClearDrivingButtons();
    if (VehicleManager* car = currentVehicle.Get())
        if (car->vehicleControl) car->vehicleControl->StopCar();
    // Without this the next map start would see isLoaded and take the border path, and
    // LoadIntoGame would wait for a fresh car that is never requested.
    ClearLoaded();
}

void WorldController::MovePlayerBackToGame() {
    if (LoadingPanel::Instance) LoadingPanel::Instance->ShowIndefinitely();
    TempData::isFromGameplay = false;
    StartRoutine(LoadIntoGame());
    if (worldLight) worldLight->SetEnabled(true);
}

// Switches back to the map saved in previousMap and exchanges the parked car for the fresh one
// made by OnStart and SpawnCar.
platform::Routine WorldController::LoadIntoGame() {
    co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
    // The parked car and its pose are kept here because SpawnCar overwrites currentVehicle.
    // Without a parked car the pose falls back to the origin.
    platform::Ref<VehicleManager> old = currentVehicle;
    const platform::Vec3 position = old ? old->transform().position() : platform::Vec3(0.0f);
    const platform::Quat rotation = old ? old->transform().rotation() : platform::Quat(1, 0, 0, 0);
    if (camController) camController->sceneObject().SetActive(true);
    GlobalCallbacks::Instance()->switchToMap.Invoke(previousMap, {});
    if (Menus()) {
        Menus()->PopMenu(false, false);
        Menus()->SetUpForWorld();
    }
    // The map that loads wakes and its start creates a fresh car of the car chosen in the garage.
    while (currentVehicle.Get() == old.Get()) co_await platform::NextFrame();
    if (VehicleManager* fresh = currentVehicle.Get()) {
        // SpawnCar has put the car at a spawn point, so it is moved to where the player left the
        // drive.
        Place(*fresh, position, rotation);
        if (fresh->vehicleControl) fresh->vehicleControl->StopCar();
    }
    if (GameController::Instance) GameController::Instance->FetchVehicle();
    // Destroyed only now that currentVehicle names another car and the game controller has fetched
    // it.
    if (VehicleManager* gone = old.Get()) AddressablesManager::Instance()->DestroyAsset(&gone->sceneObject(), true);
    co_await platform::Wait(TempData::waitZeroPointTwoSeconds);
    if (Menus()) Menus()->CleanUpForGarage();
    if (LoadingPanel::Instance) LoadingPanel::Instance->Hide();
    // If the pause menu is open, the game stays paused beneath it.
    if (!GameController::PauseMenuShowing()) TempData::gamePaused = false;
    co_await platform::NextFrame();
    TempData::inGarage = false;
    if (VehicleManager* fresh = currentVehicle.Get()) fresh->sceneObject().SetActive(true);
}

// Acts only on the way to the background; coming back does not resume play. The game is paused
// only during a loaded drive with the HUD showing, so the garage, adverts, a due consent form and
// an existing pause are left alone.
void WorldController::OnApplicationPause(bool paused) {
    if (!paused) return;
    MenuManager* menus = Menus();
    const bool hudActive = menus && menus->hudMenu && menus->hudMenu->IsPanelShowing();
    if (!TempData::inGarage && !TempData::isShowingAd && !TempData::gamePaused && isLoaded &&
        !platform::ConsentService::ShouldShowConsentForm() && hudActive && GameController::Instance)
        GameController::Instance->PauseGame(true);
}

// ---------------------------------------------------------------------------------------------

void GlassShatter::SetTrigger(const std::string& name) {
    if (name != "Smash") return;
    // Counts each smash, even when there is no particle system to show it.
    ++smashes;
    if (auto* shards = sceneObject().GetComponent<platform::ParticleSystem>()) {
        // The colour is read at each smash, so it follows the current window colour. Without a
        // material the shards keep the colour they had.
        if (material) shards->startColor = material->GetColor("_Color");
        shards->Emit(40);
    }
}

// The collider only proves that the player was hit; the car that is moved is the world
// controller's current one. Without spawnPos nothing happens.
void KillPlane::OnTriggerEnter(platform::Collider& other) {
    if (!IsPlayer(other) || !spawnPos) return;
    WorldController* world = WorldController::Instance;
    VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
    if (!car || !car->vehicleControl) return;
    car->vehicleControl->StopCar();
    car->vehicleControl->StopCarAndSetPosition(spawnPos->position(), spawnPos->rotation());
}

// Null entries are skipped. The strict comparison keeps the earlier point on a tie: distances of
// 12, 7 and 7 give the second.
Transform* WaterRespawn::NearestTo(const platform::Vec3& position) const {
    Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Transform* point : points) {
        if (!point) continue;
        const float d = glm::length(point->position() - position);
        if (d < bestDistance) {
            bestDistance = d;
            best = point;
        }
    }
    return best;
}

void WaterRespawn::OnTriggerEnter(platform::Collider& other) {
    if (!IsPlayer(other)) return;
    WorldController* world = WorldController::Instance;
    VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
    if (!car || !car->vehicleControl) return;
    Transform* point = NearestTo(car->transform().position());
    // Without a usable point the car is neither stopped nor moved, and the camera does not flash.
    if (!point) return;
    car->vehicleControl->StopCar();
    car->vehicleControl->StopCarAndSetPosition(point->position(), point->rotation());
    if (Menus()) Menus()->CameraFlash();
}

// ---------------------------------------------------------------------------------------------

void WorldController::RegisterScriptValues() {
    using platform::Values;
    // The getters look Instance up on every query, so they can be registered before a controller
    // exists and then answer false here and "none" below.
    Values::Register("WorldController.isLoaded",
                     [] { return Values::Text(WorldController::Instance && WorldController::Instance->isLoaded); });
    Values::Register("WorldController.currentVehicle", [] {
        auto id = WorldController::Instance ? WorldController::Instance->CurrentVehicleId() : std::nullopt;
        return id ? std::string(EnumName(*id)) : std::string("none");
    });
}

}  // namespace torvalo
