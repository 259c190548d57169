/*
 * Applies the sRGB transfer curve and its inverse per channel: a straight segment near black, a
 * power curve above it.
 */
#include "platform/render/ColorSpace.h"

#include <cmath>

namespace platform {

float ColorSpace::SrgbToLinear(float c) {
    // Negative input also lands here, so pow never gets a negative base.
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ColorSpace::LinearToSrgb(float c) {
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

Vec4 ColorSpace::SrgbToLinear(const Vec4& c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a}; }

Vec4 ColorSpace::LinearToSrgb(const Vec4& c) { return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b), c.a}; }

}  // namespace platform
