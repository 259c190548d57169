/*
 * Moves a camera transform after a target through one of five interchangeable modes. OnStart has
 * to run first: it fills the mode table, and no mode drives the camera before that. Each late
 * update drops a destroyed target, takes up a changed one, refreshes the world offset, reads the
 * keys, applies a requested mode and lets that mode move the transform. Requests only write
 * `mode`, while `prevMode` names the mode that is really driving.
 */
#include "vehicle/VehicleCameraController.h"

#include "data/TempData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleViewConfig.h"

namespace torvalo::vehicle {

VehicleCameraController::~VehicleCameraController() {
    // With two cameras, destroying the older one must not clear the entry of the newer, hence the
    // check.
    if (Instance == this) Instance = nullptr;
}

void VehicleCameraController::Awake() { Instance = this; }

void VehicleCameraController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VehicleCameraController::OnEnable() {
    // Back from the garage: the mode that was switched off with the camera takes over again.
    if (!started_) return;
    // The target may have died while the camera was off, so it is dropped before the mode gets the
    // pointer.
    ForgetDeadTarget();
    if (CameraMode* m = currentMode()) {
        m->OnEnable(*thisTransform, target, targetOffset);
        m->Reset(*thisTransform, target, targetOffset);
    }
}

void VehicleCameraController::OnDisable() {
    if (!started_) return;
    ForgetDeadTarget();
    if (CameraMode* m = currentMode()) m->OnDisable(*thisTransform, target, targetOffset);
}

CameraMode* VehicleCameraController::currentMode() const {
    // A switch asked for takes effect at the next late update; until then the old mode drives.
    if (!started_ || !IsValid(prevMode)) return nullptr;
    return cameraModes[std::size_t(prevMode)];
}

void VehicleCameraController::OnStart() {
    // Started again for a new car: the mode that was driving lets go first.
    if (CameraMode* old = currentMode(); old && thisTransform) old->OnDisable(*thisTransform, target, targetOffset);
    thisTransform = &transform();
    cameraModes = {&attachTo, &smoothFollow, &mouseOrbit, &lookAt, &free};
    for (CameraMode* m : cameraModes) {
        m->controller = this;
        m->Initialize(*thisTransform);
    }
    // An out-of-range start mode becomes SmoothFollow, which is why currentMode() can be used
    // without a null check below.
    if (!IsValid(mode)) mode = Mode::SmoothFollow;
    prevMode = mode;
    started_ = true;
    AcquireTarget();
    UpdateTargetOffset();
    // Stored after AcquireTarget, which may swap the target for its look-at point; stored earlier,
    // the next late update would see a change.
    prevTarget = target;
    CameraMode* current = currentMode();
    current->OnEnable(*thisTransform, target, targetOffset);
    current->Reset(*thisTransform, target, targetOffset);
}

// A configured look-at point replaces the target, so the object watched for destruction and the
// rigidbody both come from that point's object.
void VehicleCameraController::AcquireTarget() {
    targetRigidbody = nullptr;
    targetObject_.Reset();
    if (target) {
        if (auto* config = target->sceneObject().GetComponent<VehicleViewConfig>()) {
            if (config->lookAtPoint) target = config->lookAtPoint;
            for (CameraMode* m : cameraModes) m->SetViewConfig(*config);
        }
        targetObject_ = &target->sceneObject();
        if (followCenterOfMass) targetRigidbody = target->sceneObject().GetComponent<platform::Rigidbody>();
        if (targetRigidbody) localTargetOffset = targetRigidbody->centerOfMass();
    }
    ResetCamera();
}

// Recomputed for each update because the offset turns with the car; it is zero without a followed
// rigidbody.
void VehicleCameraController::UpdateTargetOffset() {
    targetOffset = followCenterOfMass && targetRigidbody && target ? target->TransformDirection(localTargetOffset)
                                                                   : platform::Vec3(0.0f);
}

// targetObject_ belongs to the target last taken up, so a newly assigned one, still different from
// prevTarget, is not judged by it.
void VehicleCameraController::ForgetDeadTarget() {
    // A car destroyed (swapped, back to the garage) leaves the pointer behind; never follow it.
    if (target && target == prevTarget && !targetObject_) {
        target = prevTarget = nullptr;
        targetRigidbody = nullptr;
    }
}

void VehicleCameraController::ApplyModeChange() {
    if (mode == prevMode) return;
    if (!IsValid(mode)) {
        mode = prevMode;
        return;
    }
    if (CameraMode* old = currentMode()) old->OnDisable(*thisTransform, target, targetOffset);
    CameraMode* next = cameraModes[std::size_t(mode)];
    next->OnEnable(*thisTransform, target, targetOffset);
    next->Reset(*thisTransform, target, targetOffset);
    // Set last, because currentMode() finds the outgoing mode through prevMode.
    prevMode = mode;
}

float VehicleCameraController::FrameTime() const {
    return useUnscaledTime ? platform::Time::unscaledDeltaTime() : TempData::deltaTime;
}

void VehicleCameraController::OnLateUpdate() {
    if (!started_ || !isActiveAndEnabled()) return;
    ForgetDeadTarget();
    if (target != prevTarget) {
        AcquireTarget();
        prevTarget = target;
    }
    UpdateTargetOffset();

    // The cycle key wins over the hot keys in the same frame; among those, the lowest mode index
    // wins.
    if (platform::Input::GetKeyDown(changeCameraKey)) {
        NextCameraMode();
    } else {
        for (std::int32_t i = 0; i < kModeCount; ++i) {
            const platform::Key key = cameraModes[std::size_t(i)]->hotKey;
            if (key != platform::Key::None && platform::Input::GetKeyDown(key)) {
                mode = Mode(i);
                break;
            }
        }
    }
    ApplyModeChange();
    if (CameraMode* m = currentMode()) m->Update(*thisTransform, target, targetOffset, FrameTime());
}

void VehicleCameraController::NextCameraMode() {
    if (!isActiveAndEnabled()) return;
    // Counts from the requested mode, so two calls before a late update advance two steps. From
    // Free, 4 + 1 reaches kModeCount and wraps to AttachTo.
    const std::int32_t next = std::int32_t(mode) + 1;
    mode = next >= 0 && next < kModeCount ? Mode(next) : Mode::AttachTo;
}

void VehicleCameraController::ResetCamera() {
    if (!isActiveAndEnabled()) return;
    ForgetDeadTarget();
    if (CameraMode* m = currentMode()) m->Reset(*thisTransform, target, targetOffset);
}

// Works with the mode already driving; a requested change still waits for the next late update.
void VehicleCameraController::ResetAndUpdateCamera() {
    if (!isActiveAndEnabled() || !started_) return;
    ForgetDeadTarget();
    if (!thisTransform || !target) return;
    UpdateTargetOffset();
    CameraMode* m = currentMode();
    if (!m) return;
    m->Reset(*thisTransform, target, targetOffset);
    m->Update(*thisTransform, target, targetOffset, FrameTime());
}

}  // namespace torvalo::vehicle
