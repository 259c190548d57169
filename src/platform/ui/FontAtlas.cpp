/*
 * Packs glyph coverage into the alpha of one square white image. Glyph returns a known entry or
 * rasterises the character, finds room on a shelf and copies it in. When no room is left, Reset
 * wipes everything and raises the generation, after which callers must ask for their glyphs again.
 * Writes only set the dirty flag; Flush turns them into a single version step.
 */
#include "platform/ui/FontAtlas.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {
constexpr int kInitialSize = 1024, kMaximumSize = 2048;  // pixels square
constexpr int kPadding = 1;  // empty pixels between glyphs, so filtering never bleeds
}  // namespace

FontAtlas& FontAtlas::Instance() {
    static FontAtlas atlas;
    return atlas;
}

// Steps widen with size: 37 gives 38, 70 gives 72, 131 gives 128, and 300 stops at 192.
int FontAtlas::PixelBucket(float pixels) {
    const int p = int(std::lround(pixels));
    if (p <= 8) return 8;
    if (p <= 24) return p;
    if (p <= 64) return (p + 1) / 2 * 2;
    if (p <= 128) return (p + 2) / 4 * 4;
    return std::min((p + 4) / 8 * 8, 192);  // larger texts scale the biggest glyphs up
}

std::uint32_t FontAtlas::image() {
    if (!image_ || !Images2D::Get(image_)) Reset(kInitialSize);
    return image_;
}

void FontAtlas::Reset(int size) {
    // An image still registered is reused, so its id survives a growth.
    if (!pixels_ || !Images2D::Get(image_)) {
        pixels_ = std::make_shared<Image2D>();
        image_ = Images2D::Add(pixels_);
    }
    size_ = size;
    pixels_->width = pixels_->height = size;
    pixels_->rgba.assign(std::size_t(size) * std::size_t(size) * 4, 255);
    // Colour stays white where alpha is 0, so filtered glyph edges do not darken.
    for (std::size_t i = 3; i < pixels_->rgba.size(); i += 4) pixels_->rgba[i] = 0;
    shelves_.clear();
    nextY_ = 0;
    glyphs_.clear();
    ++generation_;
    dirty_ = true;
}

bool FontAtlas::Place(int w, int h, int& x, int& y) {
    w += kPadding;
    h += kPadding;
    for (Shelf& s : shelves_) {
        // A shelf accepts only glyphs at least 70% of its height, to limit wasted space: one of
        // height 20 takes padded heights 14 to 20.
        if (h <= s.height && h * 10 >= s.height * 7 && s.x + w <= size_) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    }
    if (nextY_ + h > size_ || w > size_) return false;
    shelves_.push_back({nextY_, h, w});
    x = 0;
    y = nextY_;
    nextY_ += h;
    return true;
}

// The returned reference lasts until the next Reset, which a later call for another glyph may
// trigger.
const AtlasGlyph& FontAtlas::Glyph(FontFace face, int pixelSize, char32_t c) {
    if (!pixels_) Reset(kInitialSize);
    const std::uint64_t key =
        (std::uint64_t(face == FontFace::Bold) << 63) | (std::uint64_t(pixelSize) << 32) | c;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const Font::Bitmap bmp = Font::Get(face).Rasterize(c, float(pixelSize));
    AtlasGlyph g;
    if (bmp.width > 0) {
        int x = 0, y = 0;
        if (!Place(bmp.width, bmp.height, x, y)) {
            // Full: start again larger (or as large, once at the limit); callers redraw.
            Reset(std::min(size_ * 2, kMaximumSize));
            // A glyph too big even for the cleared atlas is stored as empty, so it is not
            // rasterised again on each request.
            if (!Place(bmp.width, bmp.height, x, y)) return glyphs_[key] = g;
        }
        for (int row = 0; row < bmp.height; ++row)
            for (int col = 0; col < bmp.width; ++col)
                pixels_->rgba[((std::size_t(y + row) * std::size_t(size_)) + std::size_t(x + col)) * 4 + 3] =
                    bmp.alpha[std::size_t(row) * std::size_t(bmp.width) + std::size_t(col)];
        const float inv = 1.0f / float(size_);
        g.uv = Vec4(float(x) * inv, float(y) * inv, float(x + bmp.width) * inv, float(y + bmp.height) * inv);
        g.box = Vec4(float(bmp.x), float(bmp.y), float(bmp.x + bmp.width), float(bmp.y + bmp.height));
        dirty_ = true;
    }
    return glyphs_[key] = g;
}

void FontAtlas::Flush() {
    if (!dirty_ || !pixels_) return;
    ++pixels_->version;
    dirty_ = false;
}

}  // namespace platform::ui
