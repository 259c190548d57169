/*
 * Builds the working garage out of a loaded map's plain transforms, and puts entrances and a
 * marker into driving maps. For the garage map it first checks that the needed nodes exist, then
 * adds the controller, fills its fields, and hangs the cameras, smoke preview and drag surface on
 * it. The smoke preview reads the vehicle holder's rotation, so that holder has to be in place
 * before it. The script values find the controller through its Instance at each call, so they can
 * be registered before a garage is loaded.
 */
#include "garage/GarageScene.h"

#include <cmath>
#include <string>

#include "content/MapData.h"
#include "data/EnumNames.h"
#include "garage/GarageController.h"
#include "garage/GarageMenus.h"
#include "garage/GarageNavRotator.h"
#include "garage/GarageNavTrigger.h"
#include "garage/GarageTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "vehicle/SwipeInput.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

namespace {

/// Below every menu, so menus take the pointers they cover and the rest turns the car.
constexpr int kSwipeSortOrder = -100;
/// Blend between two garage views (s).
constexpr float kGarageBlendTime = 0.8f;
/// Diameter of the marker's disc before scaling (m).
constexpr float kMarkerSize = 0.02f;

/// The two views that follow a wheel sit this far from it, in the car's axes (the side is
/// mirrored to the wheel's own side).
constexpr Vec3 kRimsFollowOffset{-2.6f, 0.45f, 1.3f};
// Compared with the rim view, this one stands further out and higher, and on the opposite side of
// the wheel along z (-1.9 against 1.3).
constexpr Vec3 kTuningFollowOffset{-3.3f, 1.0f, -1.9f};

// Needs carHolder and spawnedVehicleHolder to be set already, the latter with its final rotation.
void AddSmokePreview(GarageController& garage) {
    // Behind the car where the smoke view looks, blowing backwards along the floor: placed in the
    // car's own frame, which the vehicle holder turns to face the browsing view (the holder itself
    // carries only the car).
    SceneObject* o = SceneObject::Create("SmokePreview", garage.carHolder);
    // With the holder turned by 180 degrees, the offset (0, 0.25, -2.3) becomes (0, 0.25, 2.3)
    // under carHolder, and the two half turns of the rotation below cancel out. Changing the
    // holder's angle therefore moves the smoke along with the car.
    const platform::Quat facing = garage.spawnedVehicleHolder->localRotation();
    o->transform().SetLocalPosition(facing * Vec3(0.0f, 0.25f, -2.3f));
    o->transform().SetLocalRotation(facing * platform::EulerToQuat({0.0f, 180.0f, 0.0f}));
    auto* ps = o->AddComponent<platform::ParticleSystem>();
    ps->playOnAwake = false;
    ps->startColor = {0.92f, 0.92f, 0.92f, 0.7f};
    ps->startSize = 0.6f;
    ps->startSpeed = 1.8f;
    ps->startLifetime = 2.2f;
    // At 40 particles a second, each living 2.2 seconds, about 88 are alive once the stream is
    // steady.
    ps->emissionRate = 40.0f;
    ps->drag = 0.8f;
    ps->coneAngle = 30.0f;
    ps->shapeRadius = 0.4f;
    ps->endSizeMultiplier = 3.0f;
    ps->gravityModifier = -0.02f;
    // Together with playOnAwake this keeps the preview still until something starts it.
    ps->Stop(true);
    garage.psSmoke = ps;
}

void AddSwipeSurface(GarageController& garage) {
    platform::ui::Canvas* canvas = platform::ui::Build::Canvas("garageSwipeCanvas", kSwipeSortOrder);
    // Under garageHolder the surface goes on and off with the rest of the garage, so it takes no
    // drags while the garage is hidden.
    canvas->transform().SetParent(&garage.garageHolder->transform(), false);
    // Fully transparent: it is there to receive pointers, not to be seen.
    platform::ui::Image* surface = platform::ui::Build::Image(canvas, GarageScene::kSwipeSurfaceName,
                                                              platform::ui::Place::Fill(), {},
                                                              platform::Vec4(0.0f));
    auto* swipe = surface->sceneObject().AddComponent<vehicle::SwipeInput>();
    // The callback holds a Ref and tests it, so a swipe that comes after the controller is gone
    // does nothing.
    platform::Ref<GarageController> owner(&garage);
    swipe->onSwipe = [owner](platform::Vec2 delta) {
        if (owner) owner->OnDrag(delta);
    };
}

std::shared_ptr<platform::Mesh> MarkerDisc() {
    // Built on the first call and shared by later markers, since the shape never changes.
    static std::shared_ptr<platform::Mesh> mesh = [] {
        platform::MeshBuilder b;
        // Face along +Z, which turns to the camera.
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::radians(90.0f), platform::Vec3(1, 0, 0)));
        // Radius 0.01 and thickness factor 0.0008 before scaling; GarageNavRotator brings the
        // marker to its visible size.
        b.AddCylinder(kMarkerSize * 0.5f, kMarkerSize * 0.04f, 32);
        return b.Build("GarageMarkerDisc");
    }();
    return mesh;
}

std::shared_ptr<platform::Mesh> MarkerSpokes() {
    static std::shared_ptr<platform::Mesh> mesh = [] {
        platform::MeshBuilder b;
        // Each bar runs through the centre, so three bars 60 degrees apart look like six spokes.
        for (float angle : {0.0f, 60.0f, 120.0f}) {
            // The shift along +Z lifts the bars out of the disc's middle plane towards the viewer.
            // It comes before the rotation in the product, so each bar turns about its own centre
            // and then moves.
            platform::Mat4 m = glm::translate(platform::Mat4(1.0f), Vec3(0.0f, 0.0f, kMarkerSize * 0.04f));
            m = glm::rotate(m, glm::radians(angle), Vec3(0, 0, 1));
            b.SetTransform(m);
            b.AddBox({kMarkerSize * 0.8f, kMarkerSize * 0.09f, kMarkerSize * 0.02f});
        }
        return b.Build("GarageMarkerSpokes");
    }();
    return mesh;
}

void AddMarker(SceneObject& mapRoot) {
    SceneObject* marker = SceneObject::Create("GarageMarker", &mapRoot.transform());
    auto disc = platform::Material::Create("Unlit");
    disc->SetColor("_Color", {1.0f, 0.78f, 0.15f, 0.9f});
    marker->AddComponent<platform::MeshRenderer>(MarkerDisc(), disc);
    // The spokes get an object of their own because only they spin; the disc stays with the
    // marker.
    SceneObject* spin = SceneObject::Create("Spin", &marker->transform());
    auto spokes = platform::Material::Create("Unlit");
    spokes->SetColor("_Color", {0.1f, 0.1f, 0.12f, 1.0f});
    spin->AddComponent<platform::MeshRenderer>(MarkerSpokes(), spokes);
    // With the two keys set below, the factor falls in a straight line from 4 to 3: 75 m gives
    // 3.5, and anything past 150 m stays at 3.
    auto* rotator = marker->AddComponent<GarageNavRotator>();
    rotator->spimComponent = &spin->transform();
    // About 8 % of the screen's height near by, a little less far away.
    rotator->scaleCurve.keys = {{0.0f, 4.0f}, {150.0f, 3.0f}};
}

// A value that has no name in the enum is written as its number, so the script value is not left
// blank.
std::string Name(GarageController::CameraPosition p) {
    const std::string_view name = EnumName(p);
    return name.empty() ? std::to_string(static_cast<int>(p)) : std::string(name);
}

}  // namespace

// All needed nodes are checked before anything is added, so a map that fails the test is left as
// it was.
GarageController* GarageScene::AttachGarage(SceneObject& mapRoot, const MapData& data) {
    Transform* root = mapRoot.transform().Find("Garage");
    Transform* turntable = root ? root->Find("Turntable") : nullptr;
    Transform* carHolder = root ? root->Find("CarHolder") : nullptr;
    Transform* cameras = root ? root->Find("Cameras") : nullptr;
    if (!turntable || !carHolder || !cameras || !data.garage) {
        platform::Log::Error("The garage map " + data.source +
                             " lacks Garage/Turntable, Garage/CarHolder or Garage/Cameras; it shows no garage");
        return nullptr;
    }
    // The car rides on the turntable.
    if (carHolder->parent() != turntable) carHolder->SetParent(turntable, true);

    auto* garage = mapRoot.AddComponent<GarageController>();
    garage->garageHolder = &root->sceneObject();
    garage->turnTable = turntable;
    garage->carHolder = carHolder;
    // The car faces the browsing view, nose first.
    Transform* vehicleHolder = &SceneObject::Create("VehicleHolder", carHolder)->transform();
    vehicleHolder->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    garage->spawnedVehicleHolder = vehicleHolder;
    // Starting from the map's own yaw keeps the first drag from making the car jump: at 30
    // degrees, a drag of 100 units leads to 15, since each unit is -0.15 degrees.
    garage->dragPos = {platform::QuatToEuler(turntable->localRotation()).y, data.garage->dragTilt};
    // Takes whatever sky is set at this moment, so the map's sky must be in place before this
    // call.
    garage->skyboxMat = platform::RenderSettings::skybox;

    const auto fields = garage->CameraFields();
    // Field i is paired with name i, so kGarageCameraNames must keep the order of CameraFields. A
    // swap in one of them alone would put views in the wrong fields without an error.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view name = kGarageCameraNames[i];
        Transform* placement = cameras->Find(std::string(name));
        // A missing placement costs just that view: its field stays null, the others are still
        // wired, and the follow offsets further down test for it.
        if (!placement) {
            platform::Log::Error("The garage map " + data.source + " has no camera " + std::string(name));
            continue;
        }
        auto* cam = placement->sceneObject().AddComponent<platform::VirtualCamera>();
        // No view is live yet; SwitchCamera raises the chosen one.
        cam->priority = 0;
        cam->blendInTime = kGarageBlendTime;
        // A camera the map data does not list keeps the component's own field of view.
        for (const MapCamera& c : data.garage->cameras)
            if (c.name == name) cam->fieldOfView = c.fieldOfView;
        *fields[i] = cam;
    }
    if (garage->rimsCamera) garage->rimsCamera->followOffset = kRimsFollowOffset;
    if (garage->tuningCamera) garage->tuningCamera->followOffset = kTuningFollowOffset;
    AddSmokePreview(*garage);
    AddSwipeSurface(*garage);
    return garage;
}

// One marker serves all entrances of a map, and a map without entrances gets none.
void GarageScene::AttachEntrances(SceneObject& mapRoot) {
    Transform* entrances = mapRoot.transform().Find("GarageEntrances");
    if (!entrances || entrances->children().empty()) return;
    for (Transform* entrance : entrances->children()) {
        auto* trigger = entrance->sceneObject().AddComponent<GarageTrigger>();
        // A nav trigger is optional per entrance: without a "NavTrigger" child the entrance still
        // takes cars in, but does not call up the marker.
        trigger->respawnPoint = entrance->Find("RespawnPoint");
        if (Transform* nav = entrance->Find("NavTrigger")) nav->sceneObject().AddComponent<GarageNavTrigger>();
    }
    AddMarker(mapRoot);
}

void GarageScene::RegisterScriptValues() {
    using platform::Values;
    // Includes the menu values, so one call registers both groups.
    garage::RegisterMenuScriptValues();
    Values::Register(
        "Garage.camera",
        [] { return GarageController::Instance ? Name(GarageController::Instance->currentPosition()) : "none"; },
        [](std::string_view text, std::string& reason) {
            // The name is parsed before the garage is looked for, so a wrong name is reported as
            // such even with no garage loaded.
            const auto position = TryParseEnum<GarageController::CameraPosition>(text);
            if (!position) {
                reason = "not a camera position: " + std::string(text);
                return false;
            }
            if (!GarageController::Instance) {
                reason = "the garage is not loaded";
                return false;
            }
            GarageController::Instance->SwitchCamera(*position);
            return true;
        });
    Values::Register("Garage.turntable", [] {
        if (!GarageController::Instance) return std::string("none");
        // To a thousandth of a degree, so that scripts can compare exact angles.
        return Values::Text(std::round(double(GarageController::Instance->TurntableYaw()) * 1000.0) / 1000.0);
    });
    // Tells which car stands on the turntable, which need not be the one selected in the menu.
    Values::Register("Garage.spawnedVehicle", [] {
        GarageController* garage = GarageController::Instance;
        vehicle::VehicleManager* car = garage ? garage->GetVehicle() : nullptr;
        return car ? std::string(EnumName(car->vehicleType)) : std::string("none");
    });
    platform::Actions::Register("Garage.SpawnVehicle", [](const std::vector<std::string>& args, std::string& reason) {
        if (args.size() != 1) {
            reason = "expected one vehicle id";
            return platform::ActionResult::Refused;
        }
        const auto id = TryParseEnum<VehicleIds::Ids>(args[0]);
        if (!id) {
            reason = "unknown car '" + args[0] + "'";
            return platform::ActionResult::UnknownName;
        }
        if (!GarageController::Instance) {
            reason = "the garage is not loaded";
            return platform::ActionResult::Refused;
        }
        // Ran means that the request was passed on; Garage.spawnedVehicle tells which car is
        // there.
        GarageController::Instance->SpawnVehicle(*id);
        return platform::ActionResult::Ran;
    });
}

}  // namespace torvalo
