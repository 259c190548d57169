#pragma once
// A texture a camera renders into, which materials can then sample.
#include <memory>

#include "platform/render/Texture.h"

namespace platform {

enum class RenderTextureFormat {
    ARGB32,    ///< 8 bits per channel, sRGB colour
    ARGBHalf,  ///< 16-bit float per channel (falls back to ARGB32 where it cannot be rendered to)
};

class RenderTexture : public Texture {
public:
    /// depthBits: 0 (no depth buffer), 16 or 24.
    RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

    Kind kind() const override { return Kind::RenderTarget; }
    int depthBits() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }
    /// Changes the size; the contents are lost.
    void Resize(int width, int height);

private:
    int depthBits_;
    RenderTextureFormat format_;
};

}  // namespace platform
