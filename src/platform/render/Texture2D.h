#pragma once
// An RGBA8 image made in code; pixel (0, 0) is the bottom-left corner (uv 0, 0).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"

namespace platform {

class Texture2D : public Texture {
public:
    /// linear: the pixels are data (masks, noise) rather than sRGB colours.
    Texture2D(int width, int height, bool linear = false);
    static std::shared_ptr<Texture2D> Create(int width, int height, bool linear = false);

    Kind kind() const override { return Kind::Image; }
    bool linear() const { return linear_; }
    /// Whether the renderer builds mip levels (on by default).
    bool mipmaps = true;

    /// Colour 0..1 (sRGB unless linear); coordinates outside the image are clamped.
    Vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Vec4& color);
    /// Every pixel from a function of (x, y).
    template <class F>
    void Fill(F&& colorAt) {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) SetPixel(x, y, colorAt(x, y));
    }
    /// width * height * 4 bytes, bottom row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    /// Hands the changed pixels to the renderer.
    void Apply() { Touch(); }
    /// Changes the size; the pixels are cleared to transparent black.
    void Resize(int width, int height);

private:
    bool linear_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
