/*
 * Turns a quality rating into a far clip distance and writes it to the cameras it holds. The
 * lookup is static, so the fog code can use the same distances.
 */
#include "world/FarPlaneAdjustor.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"

namespace torvalo {

float FarPlaneAdjustor::GetFarClipPlane(DeviceRating rating) {
    switch (rating) {
        case DeviceRating::VeryLow: return 100.0f;
        case DeviceRating::Low: return 150.0f;
        case DeviceRating::Medium: return 225.0f;
        case DeviceRating::High: return 225.0f;
    }
    return 150.0f;
}

void FarPlaneAdjustor::Awake() {
    // Fills only empty references, so cameras assigned beforehand are kept.
    if (!virtualCam) virtualCam = platform::Ref<platform::VirtualCamera>(sceneObject().GetComponent<platform::VirtualCamera>());
    if (!cam) cam = platform::Ref<platform::Camera>(sceneObject().GetComponent<platform::Camera>());
}

void FarPlaneAdjustor::OnQualityChange(DeviceRating rating) {
    const float far = GetFarClipPlane(rating);
    // Either camera may be absent; each is set on its own.
    if (platform::VirtualCamera* v = virtualCam.Get()) v->farClipPlane = far;
    if (platform::Camera* c = cam.Get()) c->farClipPlane = far;
}

}  // namespace torvalo
