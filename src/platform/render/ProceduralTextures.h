#pragma once
// Textures generated at start-up, so the game ships no image files.
#include <cstdint>
#include <memory>

#include "platform/render/Texture2D.h"

namespace platform {

struct ProceduralTextures {
    /// One colour (sRGB).
    static std::shared_ptr<Texture2D> Solid(const Vec4& color, int size = 4);
    /// cells x cells squares alternating a and b.
    static std::shared_ptr<Texture2D> Checker(int size, int cells, const Vec4& a, const Vec4& b);
    /// from at the bottom (v = 0) to to at the top (v = 1), alpha included (a fading decal mask).
    static std::shared_ptr<Texture2D> Gradient(int width, int height, const Vec4& from, const Vec4& to);
    /// count stripes across u, each covering duty (0..1) of its period, over the background.
    static std::shared_ptr<Texture2D> Stripes(int size, int count, float duty, const Vec4& stripe, const Vec4& background);
    /// A white disc fading to transparent at the rim (particles).
    static std::shared_ptr<Texture2D> SoftCircle(int size = 64);
    /// Smooth value noise between dark and light, tileable, repeatable for a seed (asphalt, dirt).
    static std::shared_ptr<Texture2D> Noise(int size, std::uint32_t seed, int cells, const Vec4& dark, const Vec4& light);
    /// A tyre print: white with tread lines across, alpha fading at both edges (skid marks).
    static std::shared_ptr<Texture2D> TyreTread(int width = 32, int height = 32);
};

}  // namespace platform
