#pragma once
// The player car's visual companions: the steering wheel that follows the front wheels, brake,
// reverse and head lights, the tyre-smoke emitters the customisation colours, and the arrow that
// points at the car being chased. The vehicle manager drives it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"

namespace platform {
class Material;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleController;

class VehicleVisualEffects : public platform::Behaviour {
public:
    /// Turns with the steering (null: no steering wheel).
    platform::Transform* steeringWheel = nullptr;
    /// The arrow over the car during a chase.
    platform::Transform* chaseCarDirection = nullptr;
    /// Steering-wheel turn from full left to full right lock (degrees).
    float degreesOfRotation = 180.0f;
    platform::MeshRenderer* brakesRenderer = nullptr;
    platform::MeshRenderer* reverseRenderer = nullptr;
    platform::MeshRenderer* headlightsRenderer = nullptr;
    /// The lens materials whose emission follows the lights.
    std::shared_ptr<platform::Material> headlights;
    std::shared_ptr<platform::Material> breaklights;
    platform::SceneObject* fakeHeadlights = nullptr;
    VehicleController* vehicle = nullptr;
    /// Take the lens materials from the renderers' slots (this car's own copies).
    bool isInstancedMats = false;
    /// Brake and reverse lamps are only drawn while lit.
    bool shouldHideMesh = false;
    bool prevBrakes = false;
    bool prevReverse = false;
    std::int32_t headlightIndex = -1;
    std::int32_t breaklightIndex = -1;
    std::vector<platform::ParticleSystem*> tireSmokes;
    /// Holds the real spot light of the headlights.
    platform::SceneObject* realTimeLight = nullptr;
    std::vector<platform::SceneObject*> headlightSprites;
    std::vector<platform::SceneObject*> breakSprites;
    std::vector<platform::SceneObject*> reverseSprites;

    /// Keeps the controller and picks up the lens materials.
    void OnEnabled(VehicleController* controller);
    /// Each frame: steering wheel, brake lights, reverse lights.
    void OnUpdate();
    /// Lens glow only when on outside the garage; sprites follow isOn; the real light also needs
    /// a device rated above Low.
    void ToggleHeadlights(bool isOn, bool isGarage);
    void ToggleChaseCarArrow(bool active);
    /// Points the arrow along a world heading (degrees about the vertical).
    void UpdateChaseCarArrow(float yaw);
    /// How far the chase arrow leans back from flat towards the camera behind the car (degrees).
    static constexpr float kChaseArrowLean = 30.0f;

    /// The steering wheel's current roll (degrees, signed).
    float steeringWheelRoll() const { return wheelRoll_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static void ShowAll(const std::vector<platform::SceneObject*>& objects, bool shown);

    platform::EventToken headlightToken_;
    float wheelRoll_ = 0.0f;
    platform::Vec2 wheelPitchYaw_{0.0f};  // degrees, kept while the wheel rolls
};

}  // namespace torvalo::vehicle
