#pragma once
// Keeps a reflection probe in step with the world: while enabled it has the probe drawn again once
// a second, so car paint reflects the street around it and darkens with the evening.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class ReflectionProbe;
}

namespace torvalo {

class ReflectionProbeUpdater : public platform::Behaviour {
public:
    /// The probe to refresh (drawn only when asked); the one on this object when none is given.
    platform::Ref<platform::ReflectionProbe> reflectionProbe;

    void Awake() override;
    void OnEnable() override;
    /// Stops the refreshes (switching the behaviour off does not stop its routines on its own).
    void OnDisable() override;

private:
    platform::Routine IRefresh();
};

}  // namespace torvalo
