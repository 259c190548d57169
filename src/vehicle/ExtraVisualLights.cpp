/*
 * Runs light pairs off a timer: Start launches an endless routine that calls Step, then waits
 * updateTime seconds, so the first step shows without delay.
 */
#include "vehicle/ExtraVisualLights.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace torvalo::vehicle {

float PatternCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().x) return keys.front().y;
    if (time >= keys.back().x) return keys.back().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const platform::Vec2& a = keys[i - 1];
        const platform::Vec2& b = keys[i];
        if (time > b.x) continue;
        const float span = b.x - a.x;
        // Keys (0, 1) and (2, -1) read at time 1 give 1 + (-2) * 1 / 2 = 0, which Step shows as
        // neither lamp lit.
        return span > 0.0f ? a.y + (b.y - a.y) * (time - a.x) / span : b.y;
    }
    return keys.back().y;
}

void ExtraVisualLights::Step() {
    for (LightCouple& couple : lights) {
        const float value = couple.pattern.Evaluate(float(couple.currentStep));
        if (couple.light1) couple.light1->SetActive(value > 0.95f);
        if (couple.light2) couple.light2->SetActive(value < -0.95f);
        const std::int32_t steps = std::max<std::int32_t>(couple.maxSteps, 0);
        // With maxSteps 4 the step runs 0, 1, 2, 3 and back to 0. A count of zero or less holds it
        // at 0, which also avoids a modulo by zero.
        couple.currentStep = steps == 0 ? 0 : std::clamp((couple.currentStep + 1) % steps, 0, steps);
    }
}

void ExtraVisualLights::Start() { StartRoutine(ILightLoop()); }

platform::Routine ExtraVisualLights::ILightLoop() {
    for (;;) {
        Step();
        co_await platform::Wait(std::max(updateTime, 0.0f));
    }
}

}  // namespace torvalo::vehicle
