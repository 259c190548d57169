#pragma once
// A picture for an Image: a region of an Images2D image, with the borders that stay unscaled
// when the image is drawn sliced.
#include <cstdint>

#include "platform/core/MathTypes.h"

namespace platform::ui {

struct Sprite {
    std::uint32_t image = 0;  ///< an Images2D id; 0 draws plain white
    Vec4 uv{0, 0, 1, 1};      ///< u0, v0, u1, v1 (v0 is the top edge of the region)
    Vec2 size{0.0f};          ///< the region's size (image pixels)
    Vec4 border{0.0f};        ///< left, bottom, right, top borders (image pixels) for slicing
    float pixelsPerUnit = 1;  ///< image pixels per canvas unit

    bool valid() const { return image != 0; }
    /// The whole of a registered image (its size read from the image).
    static Sprite FromImage(std::uint32_t image);
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace platform::ui
