#pragma once
// One shared Images2D texture holding every glyph the interface has drawn, rasterised on first
// use at a handful of pixel sizes (wanted sizes are grouped so nearby sizes share glyphs).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/DrawList2D.h"
#include "platform/ui/Font.h"

namespace platform::ui {

/// Where a glyph lies in the atlas.
struct AtlasGlyph {
    Vec4 uv{0.0f};   ///< u0, v0, u1, v1
    Vec4 box{0.0f};  ///< x0, y0, x1, y1: the bitmap around the pen (pixels at its size, y down)
    bool empty() const { return box.z <= box.x; }
};

class FontAtlas {
public:
    static FontAtlas& Instance();

    /// The Images2D id of the atlas (made on first use).
    std::uint32_t image();
    /// The glyph at this pixel size (a bucket from PixelBucket), rasterised on first use.
    const AtlasGlyph& Glyph(FontFace face, int pixelSize, char32_t c);
    /// Grows each time the atlas is cleared to make room (glyph places from before are stale).
    std::uint64_t generation() const { return generation_; }
    /// Marks the image changed once after new glyphs were written this frame.
    void Flush();
    /// The pixel size glyphs are made at for a wanted pixel size.
    static int PixelBucket(float pixels);
    int width() const { return size_; }

private:
    FontAtlas() = default;
    void Reset(int size);
    bool Place(int w, int h, int& x, int& y);

    struct Shelf {
        int y, height, x;
    };
    std::uint32_t image_ = 0;
    std::shared_ptr<Image2D> pixels_;
    int size_ = 0;
    std::vector<Shelf> shelves_;
    int nextY_ = 0;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::uint64_t generation_ = 0;
    bool dirty_ = false;
};

}  // namespace platform::ui
