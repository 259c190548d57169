#pragma once
// Sets how the meshes of an object and its active children cast shadows (called from a scene
// event, for example when an object is knocked down or a quality level drops shadows).
#include "platform/core/Behaviour.h"

namespace torvalo {

class ShadowToggle : public platform::Behaviour {
public:
    /// Our renderers have one switch (casts or not): On, TwoSided and ShadowsOnly all cast, and the
    /// mesh itself stays drawn.
    enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
    ShadowCastingMode shadowCastMode = ShadowCastingMode::Off;

    void OnShadowDisable();
};

}  // namespace torvalo
