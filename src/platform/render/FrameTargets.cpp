/*
 * Owns the framebuffers, textures and renderbuffers a frame passes through. Ensure returns early
 * while its arguments match the previous ones; otherwise it works out the sizes and calls Build,
 * which frees the old set and makes a new one. With multisampling the scene goes into
 * renderbuffers, and Resolve has to run before sceneTexture() holds the new picture; without it
 * the scene is drawn straight into a texture and Resolve does nothing. The GL context must be
 * current for all of this, destruction included.
 */
#include "platform/render/FrameTargets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {
namespace {
GLuint MakeTexture(GLenum internalFormat, int w, int h, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Leaves the new framebuffer bound; Build relies on that to attach depth and to check
// completeness.
GLuint MakeFbo(GLuint colorTexture) {
    GLuint f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    return f;
}
}  // namespace

FrameTargets::~FrameTargets() { Release(); }

void FrameTargets::Release() {
    const GLuint fbos[] = {sceneFbo_, resolveFbo_, finalFbo_};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    const GLuint textures[] = {sceneTex_, resolveTex_, finalTex_};
    for (GLuint t : textures)
        if (t) glDeleteTextures(1, &t);
    const GLuint buffers[] = {sceneColor_, sceneDepth_};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    // Zero names matter beyond cleanup: resolveFbo_ and resolveTex_ at 0 are how Resolve and
    // sceneTexture() recognise the mode without multisampling.
    sceneFbo_ = resolveFbo_ = finalFbo_ = sceneTex_ = resolveTex_ = finalTex_ = sceneColor_ = sceneDepth_ = 0;
}

bool FrameTargets::Build(int samples) {
    Release();
    samples_ = samples;
    if (samples > 0) {
        glGenFramebuffers(1, &sceneFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        // Same format and size as resolveTex_, so that the multisample blit in Resolve is valid.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, sceneW_, sceneH_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        resolveTex_ = MakeTexture(GL_SRGB8_ALPHA8, sceneW_, sceneH_, GL_LINEAR);
        resolveFbo_ = MakeFbo(resolveTex_);
    } else {
        sceneTex_ = MakeTexture(GL_SRGB8_ALPHA8, sceneW_, sceneH_, GL_LINEAR);
        sceneFbo_ = MakeFbo(sceneTex_);
        glGenRenderbuffers(1, &sceneDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    }
    // The multisampled branch ends with resolveFbo_ bound, so the scene framebuffer is bound again
    // for its check.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    finalTex_ = MakeTexture(GL_RGBA8, width_, height_, GL_NEAREST);
    finalFbo_ = MakeFbo(finalTex_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void FrameTargets::Ensure(int width, int height, float renderScale, int samples) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    renderScale = std::clamp(renderScale, 0.25f, 1.0f);
    // Compares the requested sample count, not the granted one; otherwise a request for 8 that was
    // cut to 4 would rebuild everything on each call.
    if (width == width_ && height == height_ && renderScale == scale_ && samples == requestedSamples_ && finalFbo_) return;
    GLint maxSamples = 0;
    if (samples > 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 where the limit is 4 gives 4. A result of 1, 0 or less turns multisampling
    // off.
    int wanted = std::min(samples, int(maxSamples));
    if (wanted < 2) wanted = 0;
    width_ = width;
    height_ = height;
    scale_ = renderScale;
    requestedSamples_ = samples;
    // 1920 x 1080 at scale 0.5 gives 960 x 540. A 1-pixel side at 0.25 rounds to 0, so it is
    // raised to 1.
    sceneW_ = std::max(1, int(std::lround(float(width) * renderScale)));
    sceneH_ = std::max(1, int(std::lround(float(height) * renderScale)));
    if (!Build(wanted) && wanted > 0) {
        Log::Warning("Multisampling x" + std::to_string(wanted) + " is not available; drawing without it");
        Build(0);
    }
}

void FrameTargets::Resolve() {
    if (!resolveFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Averages the samples into the texture. Only colour is copied; depth stays in the scene
    // framebuffer.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
