#include "platform/render/ReflectionTargets.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ReflectionProbe.h"

namespace platform {
namespace {

// Frees what exists and resets the entry, so that CubeFor can fill it again without stale names or
// an old mip count.
void DeleteCube(ReflectionTargets::Cube& c) {
    if (c.fbo) glDeleteFramebuffers(1, &c.fbo);
    if (c.depth) glDeleteRenderbuffers(1, &c.depth);
    if (c.texture) glDeleteTextures(1, &c.texture);
    c = {};
}

}  // namespace

ReflectionTargets::ReflectionTargets() {
    // Stand-ins for a probe's cube and the mirror, black and sampled exactly like the real ones, so
    // that switching between them never asks the driver for another variant of a program.
    glGenTextures(1, &dummyCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, dummyCube_);
    const unsigned char black[8 * 8 * 4] = {};
    // The six face targets are consecutive enum values in the order +X, -X, +Y, -Y, +Z, -Z, the
    // same order as the rows of kAxes.
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_SRGB8_ALPHA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     black);
    SetCubeSampling();
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glGenTextures(1, &dummyPlanar_);
    glBindTexture(GL_TEXTURE_2D, dummyPlanar_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    SetPlanarSampling();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Acts on the cube bound at the time. The minifying filter reads mip levels, so the texture is
// incomplete until its whole chain exists; the constructor and CubeFor generate it right after
// this call.
void ReflectionTargets::SetCubeSampling() {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void ReflectionTargets::SetPlanarSampling() {
    // No mipmap filter here: the planar textures have level 0 only.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

ReflectionTargets::~ReflectionTargets() {
    for (auto& [id, cube] : cubes_) DeleteCube(cube);
    glDeleteTextures(1, &dummyCube_);
    glDeleteTextures(1, &dummyPlanar_);
    if (planarFbo_) glDeleteFramebuffers(1, &planarFbo_);
    if (planarDepth_) glDeleteRenderbuffers(1, &planarDepth_);
    if (planarColor_) glDeleteTextures(1, &planarColor_);
}

// Doubles from 8 until the request is covered, so it rounds up: 100 gives 128, 600 stops at 512,
// and zero or less gives 8.
int ReflectionTargets::FaceSize(int resolution) {
    int size = 8;
    while (size < 512 && size < resolution) size *= 2;
    return size;
}

void ReflectionTargets::FaceAxes(int face, float rows[3][3]) {
    // The cube map's own convention (the face's s and t axes and the axis it looks along): the
    // picture drawn with these rows lands on the face the way a lookup reads it back. Each is a
    // mirror of an ordinary view, so front faces wind the other way.
    static constexpr float kAxes[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},   // +X
        {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},   // -X
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},     // +Y
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},   // -Y
        {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // +Z
        {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  // -Z
    };
    const int f = std::clamp(face, 0, 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rows[r][c] = kAxes[f][r][c];
}

ReflectionTargets::Cube& ReflectionTargets::CubeFor(const ReflectionProbe& probe) {
    Cube& c = cubes_[probe.InstanceId()];
    const int size = FaceSize(probe.resolution);
    // Compares the rounded size, so a change of resolution from 60 to 64 rebuilds nothing.
    if (c.texture && c.size == size) return c;
    DeleteCube(c);
    // The loop below finds the index of the 1 x 1 level: for size 64 it stops at 6, because 1 << 7
    // is already 128.
    c.size = size;
    while ((1 << (c.maxMip + 1)) <= size) ++c.maxMip;
    glGenTextures(1, &c.texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, c.texture);
    // Reserves storage only; the faces have no defined contents until they are drawn.
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_SRGB8_ALPHA8, size, size, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    SetCubeSampling();
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);  // every level exists before the first refresh ends
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glGenRenderbuffers(1, &c.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, c.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glGenFramebuffers(1, &c.fbo);
    // Leaves the cube's framebuffer bound, which the depth attachment and the completeness check
    // below rely on. The one depth buffer serves all six faces, as BindFace swaps only the colour
    // attachment.
    BindFace(c, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
    // A failure is only logged and the cube is still returned; with texture and size set, later
    // calls take the early return and do not log again.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Reflection probe '" + probe.sceneObject().name + "': its cube map (" + std::to_string(size) +
                   " x " + std::to_string(size) + ") cannot be drawn into here");
    // Only a rebuild ends with framebuffer 0 bound; the early return leaves the binding alone, so
    // bind the wanted face after this call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return c;
}

// Looks up without creating, unlike CubeFor; an entry that has no texture counts as missing.
const ReflectionTargets::Cube* ReflectionTargets::FindCube(std::uint64_t probeId) const {
    const auto it = cubes_.find(probeId);
    return it == cubes_.end() || !it->second.texture ? nullptr : &it->second;
}

void ReflectionTargets::BindFace(const Cube& cube, int face) {
    glBindFramebuffer(GL_FRAMEBUFFER, cube.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                           cube.texture, 0);
}

// Call it after the last face is drawn: it derives the smaller levels from level 0, and until then
// they do not match the new faces.
void ReflectionTargets::FinishCube(const Cube& cube) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.texture);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void ReflectionTargets::Sweep(const std::vector<ReflectionProbe*>& live) {
    // erase returns the next entry, so the iterator is advanced by hand only when the cube is
    // kept.
    for (auto it = cubes_.begin(); it != cubes_.end();) {
        const bool alive = std::any_of(live.begin(), live.end(), [&](const ReflectionProbe* p) {
            return p->InstanceId() == it->first;
        });
        if (alive) {
            ++it;
        } else {
            DeleteCube(it->second);
            it = cubes_.erase(it);
        }
    }
}

GLuint ReflectionTargets::PlanarFbo(int width, int height) {
    // A framebuffer attachment needs a size above zero, so a tiny or minimised view still gets 1 x
    // 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (planarFbo_ && planarWidth_ == width && planarHeight_ == height) return planarFbo_;
    // The names are made once; a resize gives them new storage, so the framebuffer name handed out
    // stays the same while the old picture is lost.
    if (!planarFbo_) {
        glGenFramebuffers(1, &planarFbo_);
        glGenTextures(1, &planarColor_);
        glGenRenderbuffers(1, &planarDepth_);
    }
    planarWidth_ = width;
    planarHeight_ = height;
    glBindTexture(GL_TEXTURE_2D, planarColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetPlanarSampling();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, planarDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, planarFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, planarColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, planarDepth_);
    // The size is already stored, so a failing size is logged once and not on every call that
    // repeats it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The planar reflection's target (" + std::to_string(width) + " x " + std::to_string(height) +
                   ") cannot be drawn into here");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return planarFbo_;
}

}  // namespace platform
