/*
 * Gives each texture an id from one atomic counter and holds both sides to at least one pixel; a
 * resize also raises the version.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)), id_(NextTextureId()) {}

void Texture::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    Touch();
}

}  // namespace platform
