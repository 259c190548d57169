#pragma once
// A view fixed rigidly to the car: at the car's attach point when its view hints name one, else at
// an offset in the car's axes, always looking where the car looks.
#include "vehicle/CameraMode.h"

namespace torvalo::vehicle {

class CameraAttachTo : public CameraMode {
public:
    CameraAttachTo() { hotKey = platform::Key::F1; }

    /// Camera point in the target's axes when no attach point is given (m): the driver's eyes.
    platform::Vec3 attachOffset{0.0f, 1.25f, 0.1f};

    void Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                float deltaTime) override;
};

}  // namespace torvalo::vehicle
