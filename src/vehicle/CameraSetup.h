#pragma once
// Builds the core scene's driving cameras:
//   MainCamera (tag "MainCamera"): the real Camera and the CameraBrain that films the rig with the
//     highest priority. It is deliberately not under CameraController, because the garage turns
//     that object off and films the turntable with its own rigs through the same main camera.
//   CameraController: the rig list, and under it
//     FollowCamera: the VehicleCameraController, which moves this object itself, and rig 0, a
//     VirtualCamera with no follow target, so the brain films wherever the follow camera is.
namespace platform {
class Camera;
class CameraBrain;
class Scene;
class SceneObject;
class VirtualCamera;
}  // namespace platform

namespace torvalo::vehicle {

class CameraController;
class VehicleCameraController;

struct CameraSetup {
    /// Far clip distance of the driving view (m).
    static constexpr float kFarClip = 1500.0f;

    struct Parts {
        platform::SceneObject* mainCameraObject = nullptr;
        platform::Camera* mainCamera = nullptr;
        platform::CameraBrain* brain = nullptr;
        platform::SceneObject* controllerObject = nullptr;
        CameraController* cameraController = nullptr;
        platform::SceneObject* followCameraObject = nullptr;
        VehicleCameraController* followCamera = nullptr;
        /// Rig 0, already entry 0 of the controller's list.
        platform::VirtualCamera* baseRig = nullptr;
    };

    /// Creates the camera objects at the root of the scene.
    static Parts Build(platform::Scene& scene);
};

}  // namespace torvalo::vehicle
