#pragma once
// The chase view: behind and above the car, swinging round after it through turns with a soft
// lag, and pulled in at once when a wall or the ground would come between the car and the lens.
#include "vehicle/CameraMode.h"

namespace torvalo::vehicle {

class CameraSmoothFollow : public CameraMode {
public:
    CameraSmoothFollow() { hotKey = platform::Key::F2; }

    /// Behind the followed point (m).
    float distance = 6.5f;
    /// Above the followed point (m).
    float height = 2.2f;
    /// The lens aims this far above the followed point (m).
    float lookAtHeight = 0.9f;
    /// How quickly the camera swings round behind the car (1/s).
    float rotationDamping = 4.0f;
    /// The most the camera trails the car's heading in a hard turn or a spin (degrees).
    float maxYawLag = 30.0f;
    /// How quickly it takes up the car's height (1/s).
    float heightDamping = 2.5f;
    /// How quickly it backs out again once a pull-in is no longer needed (1/s).
    float collisionReturnRate = 2.0f;

    void Reset(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset) override;
    void Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                float deltaTime) override;

    /// Chase distance and height in use (the car's view hints win over the fields).
    float EffectiveDistance() const;
    float EffectiveHeight() const;

private:
    bool placed_ = false;
    float yaw_ = 0.0f;      // heading the camera looks along (degrees)
    float cameraY_ = 0.0f;  // world height of the camera before any pull-in (m)
    float reach_ = 0.0f;    // current distance from the aim point, after pull-ins (m)
};

}  // namespace torvalo::vehicle
