/*
 * Derives the lamp's state from game time alone, so enabling shows the right phase at once and a
 * frame touches the lamp only when that phase changes.
 */
#include "traffic/TrafficLight.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace Zebrik::Traffic {

// 3.2 s leaves 0.2 and is lit; 3.7 s leaves 0.7 and is dark.
bool TrafficLight::LampLitAt(double time) { return std::fmod(std::max(time, 0.0), kBlinkPeriod) < kBlinkPeriod * 0.5; }

bool TrafficLight::IsLit() const { return amberLamp && amberLamp->activeSelf(); }

void TrafficLight::OnEnable() { Update(); }

void TrafficLight::Update() {
    if (!amberLamp) return;
    const bool lit = LampLitAt(platform::Time::time());
    if (amberLamp->activeSelf() != lit) amberLamp->SetActive(lit);
}

void TrafficLight::OnDisable() {
    if (amberLamp) amberLamp->SetActive(false);
}

}  // namespace Zebrik::Traffic
