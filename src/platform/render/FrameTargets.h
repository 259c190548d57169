#pragma once
// The offscreen images one frame is drawn through: the 3D scene (sRGB, multisampled when the
// quality asks, possibly at a reduced render scale), its resolved copy, and the final picture at
// screen size that the interface is drawn onto and screenshots are read from.
#include <epoxy/gl.h>

namespace platform {

class FrameTargets {
public:
    FrameTargets() = default;
    ~FrameTargets();
    FrameTargets(const FrameTargets&) = delete;
    FrameTargets& operator=(const FrameTargets&) = delete;

    /// Makes or remakes the images for this screen size (pixels), render scale and sample count.
    void Ensure(int width, int height, float renderScale, int samples);
    /// Copies the multisampled scene into the texture the final picture is made from.
    void Resolve();

    GLuint sceneFbo() const { return sceneFbo_; }
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }
    /// The resolved scene, linear values in an sRGB texture.
    GLuint sceneTexture() const { return resolveTex_ ? resolveTex_ : sceneTex_; }
    GLuint finalFbo() const { return finalFbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Samples in effect (0 = none).
    int samples() const { return samples_; }

private:
    void Release();
    bool Build(int samples);

    int width_ = 0, height_ = 0, sceneW_ = 0, sceneH_ = 0;
    float scale_ = 0.0f;
    int requestedSamples_ = -1;
    int samples_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, sceneTex_ = 0;
    GLuint resolveFbo_ = 0, resolveTex_ = 0;
    GLuint finalFbo_ = 0, finalTex_ = 0;
};

}  // namespace platform
