/*
 * Paints rim and skin pictures in memory and hands them out as sprites. Each request clamps its
 * size, looks in a cache kept by that function, and runs the painting code only when no usable
 * picture is found. Fresh pixels are registered with the shared image store, and the cache keeps
 * the resulting sprite rather than the pixels.
 */
#include "garage/CustomisationPictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/DrawList2D.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/IconPainter.h"
#include "vehicle/CarAssets.h"

namespace torvalo {

using platform::Vec2;
using platform::Vec4;
using P = platform::ui::IconPainter;

namespace {

platform::ui::Sprite Register(const std::shared_ptr<platform::Image2D>& image) {
    platform::ui::Sprite s;
    s.image = platform::Images2D::Add(image);
    s.size = Vec2(float(image->width), float(image->height));
    return s;
}

// A cached sprite counts only while the image store still has its image. Otherwise the picture is
// made again and insert_or_assign replaces the old entry, which a plain insert would leave in
// place.
template <class Key, class Make>
platform::ui::Sprite Cached(std::map<Key, platform::ui::Sprite>& cache, const Key& key, Make make) {
    auto it = cache.find(key);
    if (it == cache.end() || !platform::Images2D::Get(it->second.image))
        it = cache.insert_or_assign(key, Register(make())).first;
    return it->second;
}

}  // namespace

platform::ui::Sprite CustomisationPictures::Rim(RimIds::Ids rim, int pixelSize) {
    static std::map<std::pair<int, int>, platform::ui::Sprite> cache;
    // Clamping comes before the key is built, so requests for 4 and 16 pixels share one picture.
    const int size = std::clamp(pixelSize, 16, 512);
    return Cached(cache, std::make_pair(int(rim), size), [&] {
        const vehicle::RimStyle& style = vehicle::CarAssets::StyleOf(rim);
        P g(size);
        const float pi = 3.14159265f;
        // Each shape is painted only over its own box: nineteen pictures on the first opening of
        // the screen stay cheap.
        const auto disc = [&g](Vec2 centre, float radius, const Vec4& colour) {
            g.Fill([=](Vec2 p) { return P::Circle(p, centre, radius); }, colour, centre - Vec2(radius),
                   centre + Vec2(radius));
        };
        // Tyre, then the rim's lip and its shadowed well (deeper dish, darker well).
        disc({0, 0}, 0.96f, Vec4(0.08f, 0.08f, 0.10f, 1));
        disc({0, 0}, 0.70f, Vec4(0.80f, 0.82f, 0.86f, 1));
        // A dish of 0.1 gives 0.55 - 0.2 = 0.35; from 0.15 upwards the well stays at its darkest,
        // 0.25.
        const float well = std::clamp(0.55f - style.dish * 2.0f, 0.25f, 0.55f);
        disc({0, 0}, 0.62f, Vec4(well * 0.5f, well * 0.5f, well * 0.55f, 1));
        const float halfWidth = std::clamp(style.spokeWidth * 1.1f, 0.012f, 0.16f);
        for (int k = 0; k < style.spokes; ++k) {
            // Spokes are spread evenly from the +y axis: with five, each is 72 degrees on from the
            // last.
            const float a = 2.0f * pi * float(k) / float(std::max(1, style.spokes));
            const Vec2 tip(std::sin(a) * 0.62f, std::cos(a) * 0.62f);
            g.Fill([=](Vec2 p) { return P::Segment(p, {0, 0}, tip, halfWidth); }, Vec4(0.88f, 0.89f, 0.92f, 1),
                   glm::min(Vec2(0.0f), tip) - Vec2(halfWidth), glm::max(Vec2(0.0f), tip) + Vec2(halfWidth));
        }
        // Painted after the spokes so that it covers the point where they meet. The nuts follow
        // and stay inside it, reaching 0.10 + 0.028 = 0.128 of its 0.17 radius.
        disc({0, 0}, 0.17f, Vec4(0.70f, 0.72f, 0.76f, 1));
        for (int k = 0; k < 5; ++k) {
            const float a = 2.0f * pi * float(k) / 5.0f;
            disc(Vec2(std::sin(a) * 0.10f, std::cos(a) * 0.10f), 0.028f, Vec4(0.25f, 0.25f, 0.28f, 1));
        }
        return g.ToImage();
    });
}

platform::ui::Sprite CustomisationPictures::Skin(const std::string& textureAddress, int pixelSize) {
    static std::map<std::pair<std::string, int>, platform::ui::Sprite> cache;
    const int size = std::clamp(pixelSize, 16, 512);
    return Cached(cache, std::make_pair(textureAddress, size), [&] {
        auto image = std::make_shared<platform::Image2D>();
        image->width = image->height = size;
        image->rgba.assign(std::size_t(size) * std::size_t(size) * 4, 0);
        auto texture = std::dynamic_pointer_cast<platform::Texture2D>(vehicle::CarAssets::TextureAt(textureAddress));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Vec4 c(0.5f, 0.5f, 0.5f, 1.0f);
                // Without a usable texture the pixel stays mid grey. Otherwise the nearest lower
                // texel is taken with rows flipped: for a 128 pixel swatch of a 512 texel texture,
                // row 0 reads texel row 127 * 512 / 128 = 508.
                if (texture && texture->width() > 0 && texture->height() > 0)
                    c = texture->GetPixel(x * texture->width() / size, (size - 1 - y) * texture->height() / size);
                const std::size_t at = (std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4;
                // Adding 0.5 rounds instead of truncating, so 0.5 becomes 128.
                for (int i = 0; i < 3; ++i) image->rgba[at + std::size_t(i)] = std::uint8_t(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
                image->rgba[at + 3] = 255;
            }
        return image;
    });
}

}  // namespace torvalo
