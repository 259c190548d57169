#pragma once
// A colour ramp over 0..1 with separate colour and alpha keys, as artists author sky and light
// ramps: the colour comes from the colour keys, the alpha from the alpha keys, each blended
// linearly between its neighbouring keys and held flat beyond the first and last key.
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

class Gradient {
public:
    struct ColorKey {
        /// sRGB colour (alpha ignored).
        Vec3 color{1.0f};
        /// Position on the ramp (0..1).
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    /// Blend linearly between keys, or hold each key until the next one.
    enum class Mode { Blend, Fixed };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode = Mode::Blend);

    /// The keys, sorted by time; an empty list reads as white, respectively opaque.
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    Mode mode = Mode::Blend;

    /// The colour (rgb) and alpha at a place on the ramp; t is clamped to 0..1.
    Vec4 Evaluate(float t) const;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace platform
