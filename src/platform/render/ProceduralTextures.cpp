/*
 * Generates small textures by evaluating a colour function for each texel, with no image files
 * involved. Each factory creates the texture, sets its name and any sampling modes, fills it and
 * calls Apply() last. Patterns mostly work in 0..1 coordinates taken at texel centres, hence the
 * added 0.5, which keeps them symmetric and independent of resolution. Hash() and Smooth() supply
 * the repeatable randomness and soft transitions.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {
// Mixes lattice coordinates and seed into a repeatable value from 0 to 1 inclusive. The arithmetic
// relies on unsigned overflow wrapping around.
float Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffff) / float(0xffffff);
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

std::shared_ptr<Texture2D> ProceduralTextures::Solid(const Vec4& color, int size) {
    auto t = Texture2D::Create(size, size);
    t->name = "Solid";
    t->Fill([&](int, int) { return color; });
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::Checker(int size, int cells, const Vec4& a, const Vec4& b) {
    auto t = Texture2D::Create(size, size);
    t->name = "Checker";
    // The inner limit avoids dividing by zero; the outer one keeps squares at least one texel wide
    // when cells exceeds size. Size 256 with 8 cells gives 32-texel squares.
    const int cell = std::max(1, size / std::max(cells, 1));
    t->Fill([&](int x, int y) { return ((x / cell + y / cell) % 2) ? b : a; });
    t->filterMode = FilterMode::Bilinear;
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::Gradient(int width, int height, const Vec4& from, const Vec4& to) {
    auto t = Texture2D::Create(width, height);
    t->name = "Gradient";
    t->wrapMode = WrapMode::Clamp;
    // Dividing by height - 1 makes the last row exactly the end colour; a single row takes the
    // start colour.
    t->Fill([&](int, int y) { return glm::mix(from, to, height > 1 ? float(y) / float(height - 1) : 0.0f); });
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::Stripes(int size, int count, float duty, const Vec4& stripe,
                                                       const Vec4& background) {
    auto t = Texture2D::Create(size, size);
    t->name = "Stripes";
    count = std::max(count, 1);
    t->Fill([&](int x, int) {
        // Position within the current stripe period, 0 up to 1. With size 64, count 4 and duty
        // 0.5, texels 0 to 7 are stripe and 8 to 15 background.
        const float phase = std::fmod((float(x) + 0.5f) / float(size) * float(count), 1.0f);
        return phase < duty ? stripe : background;
    });
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::SoftCircle(int size) {
    auto t = Texture2D::Create(size, size);
    t->name = "SoftCircle";
    t->wrapMode = WrapMode::Clamp;
    t->Fill([&](int x, int y) {
        const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
        const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Alpha reaches zero at the inscribed circle, and the clamp keeps the corners, where r is
        // about 1.4, transparent. Colour stays white throughout, so filtering brings no dark
        // fringe.
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return Vec4(1.0f, 1.0f, 1.0f, Smooth(a));
    });
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::Noise(int size, std::uint32_t seed, int cells, const Vec4& dark,
                                                     const Vec4& light) {
    auto t = Texture2D::Create(size, size);
    t->name = "Noise";
    cells = std::max(cells, 1);
    // Two octaves of value noise on a lattice that wraps, so the texture tiles without seams.
    auto octave = [&](float u, float v, int n, std::uint32_t s) {
        const float x = u * float(n), y = v * float(n);
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
        // Wraps lattice indices into 0..n-1: with n = 8, the right neighbour of column 7 is column
        // 0, so opposite edges interpolate towards the same values.
        auto at = [&](int i, int j) { return Hash(std::uint32_t((i % n + n) % n), std::uint32_t((j % n + n) % n), s); };
        const float a = glm::mix(at(x0, y0), at(x0 + 1, y0), fx);
        const float b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
        return glm::mix(a, b, fy);
    };
    t->Fill([&](int x, int y) {
        const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
        // The weights add up to 1, keeping the blend within 0..1. The finer octave takes another
        // seed so that it does not repeat the coarse pattern.
        const float n = 0.65f * octave(u, v, cells, seed) + 0.35f * octave(u, v, cells * 4, seed + 1);
        return glm::mix(dark, light, n);
    });
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::TyreTread(int width, int height) {
    auto t = Texture2D::Create(width, height);
    t->name = "TyreTread";
    t->Fill([&](int x, int y) {
        const float u = (float(x) + 0.5f) / float(width);
        // Fades alpha over the outer fifth of the width on either side: u = 0.1 gives 0.5, and
        // from 0.2 to 0.8 it is full.
        const float edge = Smooth(std::clamp(std::min(u, 1.0f - u) * 5.0f, 0.0f, 1.0f));
        // Repeats every 8 rows, 5 at full strength and 3 at 0.6, so the pattern continues unbroken
        // across vertical tiles only if height is a multiple of 8.
        const float tread = (y % 8) < 5 ? 1.0f : 0.6f;
        return Vec4(1.0f, 1.0f, 1.0f, edge * tread);
    });
    t->Apply();
    return t;
}

}  // namespace platform
