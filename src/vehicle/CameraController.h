#pragma once
// The driving view's camera rigs, one per world scene. Rig 0 films the follow camera; the rigs
// after it are the current car's own (the one at index 3 is the cockpit view). The HUD's camera
// button steps through them; the rig in use gets priority 20, the others 0.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

namespace platform {
class Camera;
class VirtualCamera;
}  // namespace platform

namespace torvalo::vehicle {

class CameraController : public platform::Behaviour {
public:
    /// Priority of the rig in use and of the others.
    static constexpr int kLivePriority = 20;
    static constexpr int kIdlePriority = 0;
    /// The car's cockpit rig: the interior shows and the windows are clear while it is in use.
    static constexpr std::int32_t kInteriorIndex = 3;

    /// The camera controller created last; null when none lives.
    static inline CameraController* Instance = nullptr;

    /// The rigs; entry 0 is the scene's follow-camera rig, the rest belong to the current car.
    std::vector<platform::VirtualCamera*> virtualCams;
    std::int32_t currentCamIndex = 0;
    /// The main camera, taken at start.
    platform::Camera* currentCam = nullptr;

    ~CameraController() override;
    void Awake() override;
    void Start() override;
    /// Runs the follow camera while rig 0 is in use.
    void LateUpdate() override;
    void OnDestroy() override;

    /// Back to rig 0 (priority 20, every other rig 0).
    void ResetCamera();
    /// Steps to the next rig (after the last comes rig 0, which re-centres the follow camera),
    /// re-tints the windows (clear in the cockpit) and shows the interior exactly in the cockpit.
    void SwitchToNextCamera();

private:
    void SetPriority(std::int32_t index, int priority);
};

}  // namespace torvalo::vehicle
