#include "vehicle/VehicleVisualEffects.h"

#include <cmath>

#include "data/TempData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/VehicleController.h"

namespace torvalo::vehicle {

namespace {
/// Share of the remaining turn the steering wheel makes each frame.
constexpr float kWheelEase = 0.1f;
/// Pedal travel above which the brake lamps light.
constexpr float kBrakeLit = 0.1f;
/// Backward speed above which the reverse lamps light (m/s).
constexpr float kReversing = -0.05f;
constexpr const char* kEmission = "_EMISSION";

// Gives null for a missing renderer, a negative index (the default -1 means no slot) or an index
// past the list, so callers need just a null check.
std::shared_ptr<platform::Material> SlotOf(platform::MeshRenderer* renderer, std::int32_t index) {
    if (!renderer || index < 0) return nullptr;
    const auto& mats = renderer->materials();
    return std::size_t(index) < mats.size() ? mats[std::size_t(index)] : nullptr;
}

/// Signed form of an angle in [0, 360).
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

// The token guards against subscribing twice. The callback captures this object, so OnDisable has
// to unsubscribe it.
void VehicleVisualEffects::OnEnable() {
    // The headlight setting may change at any time: follow it from now on.
    if (!headlightToken_)
        headlightToken_ = TempData::headlightsChanged.Subscribe([this](bool on) { ToggleHeadlights(on, TempData::inGarage); });
    // The event reports later changes, so the present setting is applied by hand.
    ToggleHeadlights(TempData::IsHeadlightsOn(), TempData::inGarage);
}

void VehicleVisualEffects::OnDisable() {
    TempData::headlightsChanged.Unsubscribe(headlightToken_);
    headlightToken_ = {};
}

void VehicleVisualEffects::OnEnabled(VehicleController* controller) {
    vehicle = controller;
    // Without instanced materials, the ones already assigned to the two fields stay in use.
    if (isInstancedMats) {
        headlights = SlotOf(headlightsRenderer, headlightIndex);
        breaklights = SlotOf(brakesRenderer, breaklightIndex);
    }
    // The brake lens glows from here on; OnUpdate never switches this keyword, it shows or hides
    // the renderer and the sprites instead.
    if (breaklights) breaklights->EnableKeyword(kEmission);
    if (steeringWheel) {
        const platform::Vec3 e = steeringWheel->localEulerAngles();
        wheelPitchYaw_ = {e.x, e.y};
        // A stored roll of 350 becomes -10, so the easing starts from the near side of 0 and
        // doesn't swing through almost a full turn.
        wheelRoll_ = Signed(e.z);
    }
    // The lens materials may have arrived only now.
    ToggleHeadlights(TempData::IsHeadlightsOn(), TempData::inGarage);
}

void VehicleVisualEffects::ShowAll(const std::vector<platform::SceneObject*>& objects, bool shown) {
    for (platform::SceneObject* o : objects)
        if (o) o->SetActive(shown);
}

void VehicleVisualEffects::OnUpdate() {
    if (!vehicle) return;
    if (steeringWheel) {
        const float maxSteer = vehicle->maxSteerAngle;
        // With 180 degrees of rotation and a 30 degree steering limit, a steer angle of 15 gives
        // 180 * -0.5 * 15 / 30 = -45. The test for a positive limit avoids a division by zero.
        const float target = maxSteer > 0.0f ? degreesOfRotation * -0.5f * vehicle->steerAngle() / maxSteer : 0.0f;
        wheelRoll_ += (target - wheelRoll_) * kWheelEase;
        steeringWheel->SetLocalEulerAngles({wheelPitchYaw_.x, wheelPitchYaw_.y, wheelRoll_});
    }
    const bool brakes = vehicle->brakeInput > kBrakeLit;
    if (brakes != prevBrakes) {
        prevBrakes = brakes;
        if (shouldHideMesh && brakesRenderer) brakesRenderer->SetEnabled(brakes);
        ShowAll(breakSprites, brakes);
    }
    const bool reversing = vehicle->speed() < kReversing;
    if (reversing != prevReverse) {
        prevReverse = reversing;
        if (shouldHideMesh && reverseRenderer) reverseRenderer->SetEnabled(reversing);
        ShowAll(reverseSprites, reversing);
    }
}

void VehicleVisualEffects::ToggleHeadlights(bool isOn, bool isGarage) {
    if (headlights) {
        if (isOn && !isGarage)
            headlights->EnableKeyword(kEmission);
        else
            headlights->DisableKeyword(kEmission);
    }
    ShowAll(headlightSprites, isOn);
    if (realTimeLight) {
        const bool capable = TempData::DeviceRating() > DeviceRating::Low;
        realTimeLight->SetActive(isOn && !isGarage && capable);
    }
}

void VehicleVisualEffects::ToggleChaseCarArrow(bool active) {
    if (chaseCarDirection) chaseCarDirection->sceneObject().SetActive(active);
}

void VehicleVisualEffects::UpdateChaseCarArrow(float yaw) {
    if (!chaseCarDirection) return;
    // Lying flat at the driving camera's height the arrow is seen edge on, a thin bar. It lies
    // instead in a plane leaning back towards the camera behind the car, pointing where the
    // heading lies under it (lifted straight up into the plane), so its face and its head show
    // whichever way it points.
    const float a = glm::radians(yaw);
    const platform::Vec3 heading(std::sin(a), 0.0f, std::cos(a));
    platform::Vec3 back = -transform().forward();
    back.y = 0.0f;
    const float backLength = glm::length(back);
    if (backLength < 1e-4f) {
        chaseCarDirection->SetRotation(glm::angleAxis(a, platform::kUp));
        return;
    }
    const float lean = glm::radians(kChaseArrowLean);
    const platform::Vec3 face = platform::kUp * std::cos(lean) + back / backLength * std::sin(lean);
    const platform::Vec3 along = heading - platform::kUp * (glm::dot(heading, face) / face.y);
    chaseCarDirection->SetRotation(platform::LookRotation(glm::normalize(along), face));
}

}  // namespace torvalo::vehicle
