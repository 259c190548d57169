#pragma once
// The follow camera: moves its own transform after the player's car in one of five modes (the
// driving view's base rig films wherever it is). The world controller gives it the car as target
// and calls OnStart; the camera controller runs OnLateUpdate each frame while its base rig is in
// use. C cycles the modes; each mode also has a key of its own.
#include <array>
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "vehicle/CameraAttachTo.h"
#include "vehicle/CameraFree.h"
#include "vehicle/CameraLookAt.h"
#include "vehicle/CameraMouseOrbit.h"
#include "vehicle/CameraSmoothFollow.h"

namespace platform {
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleCameraController : public platform::Behaviour {
public:
    enum class Mode : std::int32_t { AttachTo = 0, SmoothFollow = 1, MouseOrbit = 2, LookAt = 3, Free = 4 };
    static constexpr std::int32_t kModeCount = 5;
    /// Layer whose colliders never push the camera in.
    static constexpr int kIgnoredLayer = 2;

    /// The follow camera created last; null when none lives.
    static inline VehicleCameraController* Instance = nullptr;

    Mode mode = Mode::SmoothFollow;
    Mode prevMode = Mode::SmoothFollow;
    /// What the camera follows (the car); changing it makes the next late update take it up.
    platform::Transform* target = nullptr;
    platform::Transform* thisTransform = nullptr;
    platform::Transform* prevTarget = nullptr;
    /// Follow the car's centre of mass rather than its origin.
    bool followCenterOfMass = true;
    /// Move by real frame time, so the camera keeps working in slow motion and pauses.
    bool useUnscaledTime = true;
    /// Pull the camera in when scenery comes between it and the car.
    bool cameraCollisions = true;
    /// Layers the collision check sees (bit n = layer n).
    std::uint32_t collisionMask = ~(1u << kIgnoredLayer);
    platform::Key changeCameraKey = platform::Key::C;

    CameraAttachTo attachTo;
    CameraSmoothFollow smoothFollow;
    CameraMouseOrbit mouseOrbit;
    CameraLookAt lookAt;
    CameraFree free;
    /// The five modes by Mode value (filled by OnStart).
    std::array<CameraMode*, kModeCount> cameraModes{};

    platform::Rigidbody* targetRigidbody = nullptr;
    /// Centre of mass in the target's axes (m).
    platform::Vec3 localTargetOffset{0.0f};
    /// From the target's origin to the followed point (m, world).
    platform::Vec3 targetOffset{0.0f};

    ~VehicleCameraController() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Wires the modes to this camera, takes up the target and places the current mode.
    void OnStart();
    /// One frame of following: target changes, mode keys, then the current mode moves the camera.
    void OnLateUpdate();
    /// The next mode (after Free comes AttachTo); only while enabled. Applied by the next late update.
    void NextCameraMode();
    /// Re-centres the current mode; only while enabled.
    void ResetCamera();
    /// Re-centres and places the camera at once; only while enabled, started and with a target.
    void ResetAndUpdateCamera();

    /// The mode moving the camera, or null before OnStart.
    CameraMode* currentMode() const;

private:
    void AcquireTarget();
    void UpdateTargetOffset();
    /// Drops a target whose object has been destroyed.
    void ForgetDeadTarget();
    void ApplyModeChange();
    float FrameTime() const;
    static bool IsValid(Mode m) { return std::int32_t(m) >= 0 && std::int32_t(m) < kModeCount; }

    bool started_ = false;
    platform::Ref<platform::SceneObject> targetObject_;
};

}  // namespace torvalo::vehicle
