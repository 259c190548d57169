#pragma once
// The sun's shadow map: a depth image seen from the sun, fitted around the part of the camera's
// view within the shadow distance and snapped to its texels so edges do not crawl as it moves.
#include <epoxy/gl.h>

#include "platform/core/MathTypes.h"

namespace platform {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Makes the depth image (pixels per side).
    void Ensure(int resolution);
    /// Places the sun's view. lightDirection: the way the light travels (unit).
    void Fit(const Vec3& cameraPosition, const Vec3& cameraForward, float fieldOfViewDegrees, float aspect,
             float distance, const Vec3& lightDirection);

    GLuint fbo() const { return fbo_; }
    GLuint texture() const { return depth_; }
    int resolution() const { return resolution_; }
    /// World to the sun's clip space (for drawing casters).
    const Mat4& lightViewProjection() const { return viewProj_; }
    /// World to shadow-map coordinates 0..1 (for sampling).
    const Mat4& shadowMatrix() const { return shadowMatrix_; }
    /// Size of one texel in the world (m).
    float texelWorldSize() const { return texelWorld_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int resolution_ = 0;
    Mat4 viewProj_{1.0f};
    Mat4 shadowMatrix_{1.0f};
    float texelWorld_ = 0.0f;
};

}  // namespace platform
