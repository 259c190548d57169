#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "platform/core/DrawList2D.h"

namespace platform::ui {
namespace {

// Rasterises a shape given by its signed distance (pixels, negative inside) into a white image
// whose alpha is the pixel's coverage.
std::uint32_t MakeImage(int w, int h, const std::function<float(float, float)>& distance) {
    auto img = std::make_shared<Image2D>();
    img->width = w;
    img->height = h;
    img->rgba.assign(std::size_t(w) * std::size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
            img->rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3] =
                std::uint8_t(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return Images2D::Add(std::move(img));
}

template <class Key>
const Sprite& Cached(std::map<Key, Sprite>& cache, const Key& key, const std::function<Sprite()>& make) {
    auto it = cache.find(key);
    // An image removed by someone else is made again.
    if (it == cache.end() || !Images2D::Get(it->second.image)) it = cache.insert_or_assign(key, make()).first;
    return it->second;
}

constexpr int kDiscSize = 256;  // pixels; large enough for the biggest round button on a 4K screen

}  // namespace

Sprite Sprites::RoundedRect(float radius) {
    static std::map<int, Sprite> cache;
    // Twice the radius in pixels keeps corners sharp on screens up to twice the reference size.
    const int r = std::clamp(int(std::ceil(std::max(radius, 0.5f) * 2.0f)), 1, 256);
    Sprite s = Cached<int>(cache, r, [r] {
        const int size = 2 * r + 2;
        const float half = float(size) * 0.5f;
        Sprite sprite;
        sprite.image = MakeImage(size, size, [=](float x, float y) {
            const float qx = std::abs(x - half) - (half - float(r)),
                        qy = std::abs(y - half) - (half - float(r));
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - float(r);
        });
        sprite.size = Vec2(float(size));
        sprite.border = Vec4(float(r));
        return sprite;
    });
    s.pixelsPerUnit = float(r) / std::max(radius, 0.5f);
    return s;
}

Sprite Sprites::Circle() {
    static std::map<int, Sprite> cache;
    return Cached<int>(cache, 0, [] {
        const float c = kDiscSize * 0.5f;
        Sprite sprite;
        sprite.image = MakeImage(kDiscSize, kDiscSize,
                                 [=](float x, float y) { return std::hypot(x - c, y - c) - (c - 1.0f); });
        sprite.size = Vec2(float(kDiscSize));
        return sprite;
    });
}

Sprite Sprites::Ring(float thickness) {
    static std::map<int, Sprite> cache;
    const int key = std::clamp(int(std::lround(thickness * 100.0f)), 1, 100);
    return Cached<int>(cache, key, [key] {
        const float c = kDiscSize * 0.5f, outer = c - 1.0f, band = outer * float(key) / 100.0f;
        Sprite sprite;
        sprite.image = MakeImage(kDiscSize, kDiscSize, [=](float x, float y) {
            return std::abs(std::hypot(x - c, y - c) - (outer - band * 0.5f)) - band * 0.5f;
        });
        sprite.size = Vec2(float(kDiscSize));
        return sprite;
    });
}

}  // namespace platform::ui
