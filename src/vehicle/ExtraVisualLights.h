#pragma once
// Alternating light pairs (a police light bar, hazard lamps): every updateTime seconds each pair
// reads its pattern at the current step and shows one lamp, the other or neither.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

namespace torvalo::vehicle {

/// A piecewise-linear curve through keys (time, value); flat before the first and after the last.
struct PatternCurve {
    std::vector<platform::Vec2> keys;  ///< x time, y value; rising time

    /// The value at a time; 0 without keys.
    float Evaluate(float time) const;
};

/// Two lamps that take turns: light1 above 0.95, light2 below -0.95.
struct LightCouple {
    platform::SceneObject* light1 = nullptr;
    platform::SceneObject* light2 = nullptr;
    PatternCurve pattern;
    std::int32_t maxSteps = 0;
    std::int32_t currentStep = 0;
};

class ExtraVisualLights : public platform::Behaviour {
public:
    std::vector<LightCouple> lights;
    /// Seconds between steps.
    float updateTime = 1.0f;

    /// One step of every couple: show the lamps for the current step, then move to the next.
    void Step();

    void Start() override;

private:
    platform::Routine ILightLoop();
};

}  // namespace torvalo::vehicle
