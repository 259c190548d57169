#include "platform/render/ShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {
namespace {
// Casters up to this far beyond the fitted sphere toward the sun still throw shadows into it (m).
constexpr float kCasterReach = 150.0f;
}  // namespace

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
}

void ShadowMap::Ensure(int resolution) {
    if (resolution == resolution_ && fbo_) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    resolution_ = resolution;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Hardware comparison with linear filtering gives a cheap 2 x 2 soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::Fit(const Vec3& camPos, const Vec3& camForward, float fovDegrees, float aspect, float distance,
                    const Vec3& lightDir) {
    // The sphere around the view slice from the camera to the shadow distance; its radius is
    // rounded up so the map's scale only changes in steps.
    const float tanY = std::tan(glm::radians(fovDegrees) * 0.5f);
    const float tanX = tanY * aspect;
    const float half = distance * 0.5f;
    const float cornerSq = distance * distance * (tanX * tanX + tanY * tanY);
    const float radius = std::ceil(std::sqrt(half * half + cornerSq) + 0.5f);
    const Vec3 centre = camPos + camForward * half;

    const Vec3 up = std::abs(lightDir.y) > 0.99f ? kForward : kUp;
    const Mat4 view = glm::lookAtLH(Vec3(0.0f), lightDir, up);
    Vec3 c = Vec3(view * Vec4(centre, 1.0f));
    texelWorld_ = 2.0f * radius / float(resolution_);
    c.x = std::floor(c.x / texelWorld_) * texelWorld_;
    c.y = std::floor(c.y / texelWorld_) * texelWorld_;
    const Mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      c.z - radius - kCasterReach, c.z + radius);
    viewProj_ = proj * view;
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadowMatrix_ = bias * viewProj_;
}

}  // namespace platform
