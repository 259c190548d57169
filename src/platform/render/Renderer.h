#pragma once
// Draws the frame with OpenGL 3.3 core / ES 3.0: every live Camera in order of depth (shadows,
// opaque objects, skid marks, sky, transparent objects, particles), then the interface's 2D list
// on top. Made by a backend that owns a GL context; nothing here touches a window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"

namespace platform {

class RenderTexture;
class ReflectionProbe;

class Renderer {
public:
    /// Needs a current GL context; gles selects GLSL ES 3.00 over desktop GLSL 3.30.
    explicit Renderer(bool gles);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame to the default framebuffer (the backend then presents it).
    void Render();
    /// Pixels of the default framebuffer; the picture (made at Screen's size) is scaled to fit.
    void SetDrawableSize(int width, int height);

    /// The last frame as drawn (interface included): RGBA8, top row first. False before the first.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    /// A render texture's pixels: RGBA8 (sRGB), top row first.
    bool ReadTexture(const std::shared_ptr<RenderTexture>& texture, std::vector<std::uint8_t>& rgba);
    /// One face (0..5: +X, -X, +Y, -Y, +Z, -Z) of a reflection probe's cube: RGBA8 (sRGB), its
    /// first row first (the order a cube lookup reads it); size is the face's side. False while the
    /// probe has no cube yet.
    bool ReadProbeFace(const ReflectionProbe& probe, int face, std::vector<std::uint8_t>& rgba, int& size);
    bool hasFrame() const;
    const RenderStats& stats() const;
    /// Multisamples in effect on the screen (0 = none).
    int msaaSamples() const;
    /// The GL version and device, for the log.
    std::string deviceDescription() const;
    /// GL_RENDERER alone ("llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa Intel(R) UHD Graphics 620").
    std::string deviceName() const;
    /// Builds every program and keyword variant in one shading language; false with the first
    /// failure (shader, variant and compiler log) in error.
    bool CompileAllShaders(bool gles, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
