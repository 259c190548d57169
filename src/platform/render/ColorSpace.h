#pragma once
// sRGB <-> linear conversions: colours are authored in sRGB, lighting is done in linear light.
#include "platform/core/MathTypes.h"

namespace platform {

struct ColorSpace {
    static float SrgbToLinear(float c);
    static float LinearToSrgb(float c);
    /// Converts rgb; alpha is kept.
    static Vec4 SrgbToLinear(const Vec4& c);
    static Vec4 LinearToSrgb(const Vec4& c);
};

}  // namespace platform
