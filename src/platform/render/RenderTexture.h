#pragma once
// A texture a camera renders into, which materials can then sample.
#include <memory>

#include "platform/render/Texture.h"

namespace platform {

enum class RenderTextureFormat {
    ARGB32,    ///< 8 bits per channel, sRGB colour
    ARGBHalf,  ///< 16-bit float per channel (falls back to ARGB32 where it cannot be rendered to)
    ARGBFloat, ///< 32-bit float per channel (falls back to ARGBHalf, then ARGB32)
};

class RenderTexture : public Texture {
public:
    /// depthBits: 0 (no depth buffer), 16, 24 or 32 (a float depth buffer).
    RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

    Kind kind() const override { return Kind::RenderTarget; }
    int depthBits() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }
    /// Changes the size; the contents are lost.
    void Resize(int width, int height);
    /// Samples per pixel when a camera draws into it (1: none). The GPU takes the most it offers
    /// up to this; samplesInUse tells what it took.
    int antiAliasing() const { return antiAliasing_; }
    /// 1, 2, 4 or 8 (others round down to one of these); the contents are lost.
    void SetAntiAliasing(int samples);
    /// The samples the GPU copy uses (set by the renderer; 1 before it has made one).
    int samplesInUse = 1;

private:
    int depthBits_;
    RenderTextureFormat format_;
    int antiAliasing_ = 1;
};

}  // namespace platform
