/*
 * Spins an object about its vertical axis and bobs it around the rest point taken in Start. Update
 * computes the pose afresh from the clock, so no drift builds up, but local moves made elsewhere
 * are overwritten.
 */
#include "content/MapSceneSpinner.h"

#include <cmath>
#include <numbers>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace torvalo {

void MapSceneSpinner::Start() {
    rest_ = transform().localPosition();
    // Neighbouring pickups out of step with each other look livelier.
    const platform::Vec3 at = transform().position();
    phase_ = std::fmod(at.x * 0.37f + at.z * 0.61f, 6.2831853f);
}

void MapSceneSpinner::Update() {
    const float t = float(platform::Time::time());
    // The radian phase times 57.3 gives degrees.
    transform().SetLocalRotation(platform::EulerToQuat({0.0f, std::fmod(t * degreesPerSecond + phase_ * 57.3f, 360.0f), 0.0f}));
    const float bob = std::sin(t * bobRate * 2.0f * std::numbers::pi_v<float> + phase_) * bobHeight;
    transform().SetLocalPosition(rest_ + platform::Vec3(0.0f, bob, 0.0f));
}

}  // namespace torvalo
