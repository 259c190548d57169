#pragma once
// A fly camera for looking round the world: I/K move ahead and back, J/L sideways, O/U up and
// down (left shift for speed), and a pointer drag turns the view. A reset brings it back behind
// the car.
#include "vehicle/CameraMode.h"

namespace torvalo::vehicle {

class CameraFree : public CameraMode {
public:
    CameraFree() { hotKey = platform::Key::F5; }

    platform::Key forwardKey = platform::Key::I;
    platform::Key backKey = platform::Key::K;
    platform::Key leftKey = platform::Key::J;
    platform::Key rightKey = platform::Key::L;
    platform::Key upKey = platform::Key::O;
    platform::Key downKey = platform::Key::U;
    platform::Key fastKey = platform::Key::LeftShift;
    /// Flying speed (m/s), and its multiple while the fast key is held.
    float moveSpeed = 12.0f;
    float fastMultiplier = 4.0f;
    /// Turn and tilt per pixel of drag (degrees).
    float lookSpeed = 0.2f;
    /// Where a reset puts the camera, in the car's axes (m).
    platform::Vec3 resetOffset{0.0f, 3.0f, -8.0f};

    void OnEnable(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset) override;
    void Reset(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset) override;
    void Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                float deltaTime) override;

private:
    void TakePose(const platform::Transform& self);

    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace torvalo::vehicle
