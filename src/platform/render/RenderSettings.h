#pragma once
// Scene-wide lighting: ambient light, fog, the sky and which light is the sun.
#include <memory>

#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace platform {

class Light;
class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    /// sRGB ambient colour, seen from above; surfaces facing down get somewhat less.
    static inline Vec4 ambientLight{0.42f, 0.48f, 0.57f, 1.0f};
    static inline bool fog = false;
    /// sRGB.
    static inline Vec4 fogColor{0.68f, 0.75f, 0.83f, 1.0f};
    static inline FogMode fogMode = FogMode::Linear;
    /// Linear fog: distances where it starts and where it is full (m).
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    /// Exponential fog density (per m).
    static inline float fogDensity = 0.01f;
    /// A "Sky" material (null: the built-in day sky).
    static inline std::shared_ptr<Material> skybox;
    /// The sun; null picks the brightest live directional light.
    static inline Ref<Light> sun;

    /// Back to the defaults above.
    static void Reset();
};

}  // namespace platform
