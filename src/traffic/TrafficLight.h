#pragma once
// A traffic light at a junction. The traffic does not stop for it, so it shows what such lights
// show out of hours: amber blinking while its cell is loaded, dark while the cell is unloaded
// (the light is switched by enabling and disabling this behaviour).
#include "platform/core/Behaviour.h"

namespace platform {
class SceneObject;
}

namespace Zebrik::Traffic {

class TrafficLight : public platform::Behaviour {
public:
    /// One blink: lamp lit for the first half (s).
    static constexpr double kBlinkPeriod = 1.0;

    /// The amber lamp (hidden while dark).
    platform::SceneObject* amberLamp = nullptr;

    /// Lit at this time (s): every light blinks in step with the others.
    static bool LampLitAt(double time);
    bool IsLit() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace Zebrik::Traffic
