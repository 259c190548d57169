/*
 * Builds the driving view from the main camera outward, because later objects take something from
 * earlier ones: the follow object needs the controller's transform as its parent, and the rig
 * reads its lens values from the main camera.
 */
#include "vehicle/CameraSetup.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "vehicle/CameraController.h"
#include "vehicle/VehicleCameraController.h"

namespace torvalo::vehicle {

CameraSetup::Parts CameraSetup::Build(platform::Scene& scene) {
    Parts p;
    p.mainCameraObject = platform::SceneObject::Create("MainCamera", scene);
    p.mainCameraObject->tag = "MainCamera";
    p.mainCamera = p.mainCameraObject->AddComponent<platform::Camera>();
    p.mainCamera->farClipPlane = kFarClip;
    p.brain = p.mainCameraObject->AddComponent<platform::CameraBrain>();

    p.controllerObject = platform::SceneObject::Create("CameraController", scene);
    p.cameraController = p.controllerObject->AddComponent<CameraController>();

    p.followCameraObject = platform::SceneObject::Create("FollowCamera", &p.controllerObject->transform());
    p.followCamera = p.followCameraObject->AddComponent<VehicleCameraController>();
    p.baseRig = p.followCameraObject->AddComponent<platform::VirtualCamera>();
    p.baseRig->farClipPlane = kFarClip;
    // Copied once, not linked: a later change to the main camera's near clip or field of view is
    // not passed on here.
    p.baseRig->nearClipPlane = p.mainCamera->nearClipPlane;
    p.baseRig->fieldOfView = p.mainCamera->fieldOfView;

    // Goes in before the reset, so that ResetCamera runs with entry 0 in place.
    p.cameraController->virtualCams.push_back(p.baseRig);
    p.cameraController->ResetCamera();
    return p;
}

}  // namespace torvalo::vehicle
