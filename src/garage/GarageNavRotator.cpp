/*
 * Shows one marker that keeps turning to the camera, at a size tied to the height of the view at
 * its distance. Awake claims Instance and hides the object; Activate shows it and starts the show
 * routine, which scales and turns it each frame until it sets isActive. From then on Update does
 * that work. DeActivate ends it and clears isActive, so that the next Activate plays the animation
 * again.
 */
#include "garage/GarageNavRotator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace torvalo {

// The keys must stand in ascending x. With keys (0, 4) and (150, 3), x = 75 gives 3.5 and x = 200
// gives 3.
float GarageNavRotator::Curve::Evaluate(float x) const {
    if (keys.empty()) return 0.0f;
    if (x <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const platform::Vec2 a = keys[i - 1], b = keys[i];
        if (x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
}

void GarageNavRotator::Awake() {
    if (Instance && Instance != this) {
        refused_ = true;
        platform::SceneObject::Destroy(this);
        return;
    }
    Instance = this;
    sceneObject().SetActive(false);
}

void GarageNavRotator::OnDestroy() {
    if (!refused_ && Instance == this) Instance = nullptr;
}

platform::Camera* GarageNavRotator::Camera() const { return mainCam ? mainCam : platform::Camera::main(); }

float GarageNavRotator::GetScaleValue() const {
    const platform::Camera* cam = Camera();
    if (!cam) return scaleCurve.Evaluate(0.0f);
    // The height the camera sees at the marker's distance, times the curve.
    const float d = glm::length(cam->transform().position() - transform().position());
    // With a field of view of 60 degrees and d = 10 this is 20 * tan(30 degrees), about 11.5.
    const float base = d * 2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    return base * scaleCurve.Evaluate(d);
}

void GarageNavRotator::Track() {
    if (platform::Camera* cam = Camera()) {
        const platform::Vec3 toCamera = cam->transform().position() - transform().position();
        // With the camera at the marker's own position there is no direction to face, so the last
        // rotation stays.
        if (glm::length(toCamera) > 1e-4f) transform().SetRotation(platform::LookRotation(toCamera, platform::kUp));
        if (uiCam) uiCam->fieldOfView = cam->fieldOfView;
    }
    if (spimComponent)
        spimComponent->SetLocalRotation(spimComponent->localRotation() *
                                        platform::EulerToQuat({0.0f, 0.0f, platform::Time::deltaTime() * kSpinSpeed}));
}

void GarageNavRotator::Update() {
    if (!isActive) return;
    Track();
    transform().SetLocalScale(platform::Vec3(GetScaleValue()));
}

void GarageNavRotator::MoveToPosition(const platform::Vec3& position) { transform().SetPosition(position); }

void GarageNavRotator::Activate() {
    sceneObject().SetActive(true);
    StartRoutine(IShowAnimation());
}

void GarageNavRotator::DeActivate() {
    isActive = false;
    sceneObject().SetActive(false);
}

platform::Routine GarageNavRotator::IShowAnimation() {
    float timer = kShowTime;
    while (timer > 0.0f) {
        timer -= platform::Time::deltaTime();
        const float v = GetScaleValue();
        // The factor 0.5 is 1 / kShowTime, so the two must change together: with 1 s left the
        // scale is halfway between kShowStartScale and v.
        transform().SetLocalScale(platform::Vec3(v + (kShowStartScale - v) * std::clamp(timer * 0.5f, 0.0f, 1.0f)));
        Track();
        co_await platform::NextFrame();
    }
    isActive = true;
}

}  // namespace torvalo
