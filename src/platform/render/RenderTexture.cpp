/*
 * Rounds asked depth and sample counts to fixed steps, and returns early when a change would alter
 * nothing.
 */
#include "platform/render/RenderTexture.h"

namespace platform {

// Depth bits round up: 17 becomes 24, and anything above 24 becomes 32.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height), depthBits_(depthBits <= 0 ? 0 : depthBits <= 16 ? 16 : depthBits <= 24 ? 24 : 32), format_(format) {
    filterMode = FilterMode::Bilinear;
    wrapMode = WrapMode::Clamp;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, RenderTextureFormat format) {
    return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

void RenderTexture::Resize(int width, int height) {
    if (width == this->width() && height == this->height()) return;
    SetSize(width, height);
}

void RenderTexture::SetAntiAliasing(int samples) {
    // Keeps the largest step not above the request: 6 gives 4, and 0 or less gives 1.
    int allowed = 1;
    for (int n : {2, 4, 8})
        if (samples >= n) allowed = n;
    if (allowed == antiAliasing_) return;
    antiAliasing_ = allowed;
    Touch();
}

}  // namespace platform
