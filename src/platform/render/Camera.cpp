/*
 * Builds view and projection matrices from the object's transform and the lens fields, and uses
 * them to convert between world points and screen pixels. Nothing is cached, so each call sees the
 * current transform, fields and target size. Live cameras register in one shared list, which
 * main() searches.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <utility>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderTexture.h"

namespace platform {
namespace {
// Function-local, so the list is constructed on first use, whatever the order of static
// initialisation.
LiveList<Camera>& List() {
    static LiveList<Camera> list;
    return list;
}
}  // namespace

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::aspect() const { return float(pixelWidth()) / float(std::max(pixelHeight(), 1)); }

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, 1e-3f);
    // Keeps far beyond near, since equal planes would divide by zero: near 0.3 with far 0.1 gives
    // far 0.3003.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    // Pixel y grows downward, so the centre of an 800x600 target is (400, 300). z is the distance
    // along the view direction, negative behind the camera.
    return {(ndc.x * 0.5f + 0.5f) * float(pixelWidth()), (0.5f - ndc.y * 0.5f) * float(pixelHeight()), view.z};
}

Camera::ScreenRay Camera::ScreenPointToRay(const Vec2& screen) const {
    const Vec2 ndc{screen.x / float(pixelWidth()) * 2.0f - 1.0f, 1.0f - screen.y / float(pixelHeight()) * 2.0f};
    const Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Depths -1 and 1 are the near and far planes in the _NO projection.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {transform().position(), glm::normalize(pb - pa)};
}

// Reading clears the flag, so one request is answered with true once.
bool Camera::TakeRenderRequest() { return std::exchange(renderRequested_, false); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : List().items()) {
        if (!c->enabled_ || c->sceneObject().tag != "MainCamera") continue;
        // The oldest one wins, so the answer does not change as other cameras come and go.
        if (!best || c->InstanceId() < best->InstanceId()) best = c;
    }
    return best;
}

const std::vector<Camera*>& Camera::Live() { return List().items(); }

void Camera::OnLiveChanged(bool live) {
    if (live)
        List().Add(this);
    else
        List().Remove(this);
}

void Camera::OnRemoved() { List().Remove(this); }

}  // namespace platform
