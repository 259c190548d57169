/*
 * Keeps one camera rig of a list in use by giving it the higher priority, and keeps the car's
 * interior and window tint in step with it. Stepping lowers the old rig, advances and wraps the
 * index, updates windows and interior, then raises the new rig. The follow camera runs from the
 * late update only while the index is 0.
 */
#include "vehicle/CameraController.h"

#include "data/ColorIds.h"
#include "data/MaterialManager.h"
#include "data/SaveData.h"
#include "data/VehicleData.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "vehicle/VehicleCameraController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo::vehicle {

CameraController::~CameraController() {
    // A newer controller may already have replaced this one, so only its own registration is
    // cleared.
    if (Instance == this) Instance = nullptr;
}

void CameraController::Awake() { Instance = this; }

void CameraController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraController::Start() { currentCam = platform::Camera::main(); }

void CameraController::LateUpdate() {
    if (currentCamIndex == 0 && VehicleCameraController::Instance) VehicleCameraController::Instance->OnLateUpdate();
}

void CameraController::SetPriority(std::int32_t index, int priority) {
    // Bad indices and null rigs are skipped, so stepping also works on an empty list.
    if (index < 0 || std::size_t(index) >= virtualCams.size()) return;
    if (platform::VirtualCamera* cam = virtualCams[std::size_t(index)]) cam->priority = priority;
}

void CameraController::ResetCamera() {
    for (platform::VirtualCamera* cam : virtualCams)
        if (cam) cam->priority = kIdlePriority;
    SetPriority(0, kLivePriority);
    currentCamIndex = 0;
}

void CameraController::SwitchToNextCamera() {
    SetPriority(currentCamIndex, kIdlePriority);
    ++currentCamIndex;
    // With four rigs, stepping from 3 gives 4, which wraps to 0.
    if (currentCamIndex < 0 || std::size_t(currentCamIndex) >= virtualCams.size()) {
        currentCamIndex = 0;
        if (VehicleCameraController::Instance) VehicleCameraController::Instance->ResetAndUpdateCamera();
    }
    const bool cockpit = currentCamIndex == kInteriorIndex;

    // The cockpit view looks out through the windows, so they go clear while it is in use.
    VehicleManager* car = VehicleManager::Instance;
    // The car in the scene takes precedence over the saved choice.
    const VehicleIds::Ids carId = car ? car->vehicleType : SaveData::CurrentVehicle();
    VehicleData::Data* record = VehicleData::Instance ? VehicleData::Instance->GetDataForId(carId) : nullptr;
    if (MaterialManager::Instance && record) {
        // Leaving the cockpit restores the transparency from the car's record; the colour comes
        // from there in both cases.
        const auto transparency = cockpit ? ColorIds::WindowTransparency(0) : record->CurrentWindowTransparency();
        MaterialManager::Instance->SetWindowColor(record->CurrentWindowColor(), transparency);
    }
    if (car) car->ToggleInterior(cockpit);
    SetPriority(currentCamIndex, kLivePriority);
}

}  // namespace torvalo::vehicle
