#pragma once
// Turns a pickup about the vertical and bobs it, so coins and gems catch the eye.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace torvalo {

class MapSceneSpinner : public platform::Behaviour {
public:
    /// Turn rate (degrees per second).
    float degreesPerSecond = 120.0f;
    /// Height of the bob above and below the rest point (m).
    float bobHeight = 0.15f;
    /// Bob cycles per second.
    float bobRate = 0.8f;

    void Start() override;
    void Update() override;

private:
    platform::Vec3 rest_{0.0f};
    float phase_ = 0.0f;
};

}  // namespace torvalo
