#pragma once
// One wheel of the player car: its collider, the objects that show it, its effects and its role.
#include "platform/core/Object.h"

namespace platform {
class WheelCollider;
class Transform;
class SceneObject;
class SkidTrail;
class ParticleSystem;
}  // namespace platform

namespace torvalo::vehicle {

struct Wheel {
    platform::WheelCollider* wheelCollider = nullptr;
    /// The spinning wheel (tyre mesh; the rim hangs under it).
    platform::Transform* wheelTransform = nullptr;
    /// Follows the steer but not the spin.
    platform::Transform* caliperTransform = nullptr;
    /// Posed from the collider each frame; camber rolls it.
    platform::Transform* wheelHolder = nullptr;
    /// The rim object from the asset store, when one has arrived.
    platform::Ref<platform::SceneObject> wheelMeshObject;
    platform::SkidTrail* skidMarks = nullptr;
    platform::ParticleSystem* tyreSmoke = nullptr;
    bool steer = false;
    bool drive = false;
    bool brake = true;
    bool handbrake = false;
};

}  // namespace torvalo::vehicle
