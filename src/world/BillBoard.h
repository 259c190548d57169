#pragma once
// Turns an object about its vertical axis to face the player's car (signs, sprites).
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace platform {
class Transform;
}

namespace torvalo {

class BillBoard : public platform::Behaviour {
public:
    /// Degrees added to the yaw.
    float offset = 0.0f;
    /// A fixed pitch (degrees) when above 0.
    float forceOffset = -1.0f;
    platform::Transform* thisTransform = nullptr;
    /// The angles last set.
    platform::Vec3 localEulerAngles{0.0f};

    /// Faces a point; an object exactly at it keeps its last angles.
    void Face(const platform::Vec3& target);

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace torvalo
