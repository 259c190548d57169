#include "game/CoreScene.h"

#include "content/MapScene.h"
#include "data/MaterialManager.h"
#include "game/BootSetup.h"
#include "game/CoreMap.h"
#include "game/GameController.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "game/MapSceneBehaviours.h"
#include "game/PreloaderController.h"
#include "game/WorldController.h"
#include "garage/GarageMenus.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "garage/GarageController.h"
#include "services/AudioController.h"
#include "services/MenuRateMe.h"
#include "services/RateMeController.h"
#include "services/ScreenShotUtility.h"
#include "platform/ui/Canvas.h"
#include "services/ServiceScreens.h"
#include "ui/menus/MenuCanvas.h"
#include "data/ColorIds.h"
#include "ui/front/FrontMenus.h"
#include "ui/front/FrontPictures.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuScriptValues.h"
#include "vehicle/CameraAngle.h"
#include "vehicle/CameraSetup.h"
#include "vehicle/CarAssets.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

using platform::SceneObject;
using platform::Vec4;

namespace {

/// A one-shot burst effect that waits to be played.
SceneObject* Burst(const char* name, platform::Transform& parent, const Vec4& color, float size) {
    SceneObject* o = SceneObject::Create(name, &parent);
    auto* fx = o->AddComponent<platform::ParticleSystem>();
    fx->playOnAwake = false;
    fx->loop = false;
    fx->duration = 1.0f;
    // No steady stream, so a burst has to be emitted on request.
    fx->emissionRate = 0.0f;
    fx->startColor = color;
    fx->startSize = size;
    fx->startSpeed = 3.0f;
    fx->startLifetime = 0.8f;
    fx->coneAngle = 80.0f;
    fx->gravityModifier = 0.6f;
    return o;
}

void BuildCore(platform::Scene& scene, platform::SceneLoadSteps&) {
    // The catalogue's look tables and the music come first: the cars and menus use them on waking.
    SceneObject::Create("MaterialManager", scene)->AddComponent<MaterialManager>();
    AudioController::Create(&scene);

    // Cameras: the main camera and the camera controller with the follow camera and rig 0.
    const vehicle::CameraSetup::Parts rig = vehicle::CameraSetup::Build(scene);

    SceneObject* worldObject = SceneObject::Create("WorldController", scene);
    auto* world = worldObject->AddComponent<WorldController>();
    world->camController = rig.cameraController;
    world->vehicleCamController = rig.followCamera;
    world->fixCarParticles = Burst("fixCarParticles", worldObject->transform(), Vec4(0.3f, 1.0f, 0.45f, 1.0f), 0.25f);
    world->carHitParticle = Burst("carHitParticle", worldObject->transform(), Vec4(1.0f, 0.8f, 0.3f, 1.0f), 0.2f);
    SceneObject* glass = Burst("anim", worldObject->transform(), Vec4(0.8f, 0.9f, 1.0f, 0.7f), 0.08f);
    world->anim = glass->AddComponent<GlassShatter>();
    world->breakMat = platform::Material::Create("Glass");
    world->anim->material = world->breakMat;

    SceneObject* coreObject = SceneObject::Create("CoreMap", scene);
    coreObject->AddComponent<CoreMap>();
    // The city's camera angle follows the car chosen while the city shows.
    SceneObject* anchor = SceneObject::Create("cameraAngle", &worldObject->transform());
    world->cameraAnchor = anchor;
    platform::Ref<vehicle::CameraAngle> angle(anchor->AddComponent<vehicle::CameraAngle>());
    MapHooks::cityCameraAngle = [angle](bool start) {
        vehicle::CameraAngle* a = angle.Get();
        if (!a) return;
        if (!start) {
            a->RemoveReferance();
            return;
        }
        // The anchor rides on the player's car, at the placement that suits it.
        if (WorldController* w = WorldController::Instance)
            if (vehicle::VehicleManager* car = w->currentVehicle.Get()) a->transform().SetParent(&car->transform(), false);
        a->OnStart();
    };

    menus::MenuCanvas canvas = menus::BuildMenuCanvas(scene);
    SceneObject* gameObject = SceneObject::Create("GameController", scene);
    gameObject->SetActive(false);
    auto* game = gameObject->AddComponent<GameController>();
    game->messageBox = std::move(canvas.msgBox);
    gameObject->SetActive(true);

    BuildServiceScreens(scene);

    // The rating prompt after a new car: the garage's new-car screen launches it.
    SceneObject::Create("RateMeController", scene)->AddComponent<RateMeController>();
    GarageController::launchRating = [] {
        if (RateMeController* rating = RateMeController::Instance) rating->LaunchRating();
    };

    // The desktop screenshot keys, when the run asked for them: the menus key hides the interface.
    if (!CoreScene::screenshotFolder.empty()) {
        auto* shots = SceneObject::Create("ScreenShotUtility", scene)->AddComponent<ScreenShotUtility>();
        shots->folder = CoreScene::screenshotFolder;
        for (platform::Transform* part : canvas.canvas->transform().children())
            if (!part->sceneObject().GetComponent<MenuManager>()) shots->menus.push_back(&part->sceneObject());
    }
}

}  // namespace

void CoreScene::RegisterScenes() {
    PreloaderController::RegisterScene();
    content::RegisterMapScenes();
    MapSceneBehaviours::Install();
    vehicle::RegisterCarAssets();
    menus::InstallMenuHUD();
    MenuHUD::carPicture = [](const VehicleData::Data& car) {
        return FrontPictures::Car(car.unlockSprite, ColorIds::GetColorFromPaint(car.defaultPaint));
    };
    front::InstallFrontMenus();
    MenuRateMe::Install();
    garage::InstallGarageMenus();
    platform::Scenes::RegisterBuilder(kAddress, BuildCore);
}

void CoreScene::RegisterScriptValues() {
    RegisterBootValues();
    RegisterCoreMapValues();
    GlobalCallbacks::RegisterScriptValues();
    GameController::RegisterScriptValues();
    WorldController::RegisterScriptValues();
    menus::RegisterScriptValues();
    RateMeController::RegisterScriptValues();
}

void CoreScene::Boot() {
    // The game's sounds take the longest of the start-up's work: they are synthesised on a thread
    // of their own while the preloader shows, instead of in the frame that builds the core scene.
    platform::ClipLibrary::PrepareStandard();
    CreateLoadingPanels();
    platform::Scenes::LoadAdditive(PreloaderController::kSceneAddress);
}

}  // namespace torvalo
