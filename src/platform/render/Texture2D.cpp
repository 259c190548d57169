/*
 * Stores an image as a flat byte array, four bytes per pixel, and converts to and from 0..1
 * colours. Pixel writes leave the version alone, so Apply must follow them; Resize raises it
 * itself.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// Rounds to the nearest step: 0.5 gives 127.5, which is stored as 128.
std::uint8_t ToByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Sized from the base class's clamped sides, so a 0 x 0 request still holds one pixel.
Texture2D::Texture2D(int width, int height, bool linear)
    : Texture(width, height), linear_(linear), pixels_(std::size_t(this->width()) * this->height() * 4, 0) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, bool linear) {
    return std::make_shared<Texture2D>(width, height, linear);
}

Vec4 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    const std::uint8_t* p = &pixels_[(std::size_t(y) * width() + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, const Vec4& c) {
    // Unlike reads, writes outside the image are dropped.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width() + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::Resize(int width, int height) {
    SetSize(width, height);
    pixels_.assign(std::size_t(this->width()) * this->height() * 4, 0);
}

}  // namespace platform
