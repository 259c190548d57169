#pragma once
// A view that circles the car: dragging a pointer (mouse or finger) across the screen turns it
// round the car and tilts it up and down; it keeps its distance unless scenery is in the way.
#include "vehicle/CameraMode.h"

namespace torvalo::vehicle {

class CameraMouseOrbit : public CameraMode {
public:
    CameraMouseOrbit() { hotKey = platform::Key::F3; }

    /// From the followed point (m).
    float distance = 8.0f;
    /// The lens aims this far above the followed point (m).
    float lookAtHeight = 0.9f;
    /// Turn per pixel of sideways drag and tilt per pixel of upward drag (degrees).
    float yawSpeed = 0.3f;
    float pitchSpeed = 0.2f;
    /// Tilt limits and the tilt after a reset (degrees; positive looks down on the car).
    float minPitch = -5.0f;
    float maxPitch = 75.0f;
    float defaultPitch = 15.0f;

    void Reset(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset) override;
    void Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                float deltaTime) override;

    /// Current turn round the car (heading the camera looks along) and tilt (degrees).
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

private:
    float yaw_ = 0.0f;
    float pitch_ = 15.0f;
};

}  // namespace torvalo::vehicle
