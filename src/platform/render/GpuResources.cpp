/*
 * Keeps the GL copies of meshes, textures, render targets and interface images, making each when
 * it is first asked for and again when its source has a new version. Every cache is keyed by id,
 * and an entry remembers the version it was built from and an owner that it does not keep alive.
 * Sweep frees the entries whose owners are gone; until it runs, their GL objects stay allocated.
 * Lookups may bind textures, buffers or framebuffers while they build, so callers should set their
 * own bindings afterwards. The GL context must be current throughout, including in the constructor
 * and destructor.
 */
#include "platform/render/GpuResources.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DrawList2D.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace platform {
namespace {
// The filters have to be set: GL's default minification filter expects mipmaps, and a texture
// without them would count as incomplete. The new texture stays bound.
GLuint MakeSolid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const std::uint8_t px[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// Clamped before narrowing so that values outside 0..1 cannot wrap: 1.5 gives 255, -0.2 gives 0,
// and 0.5 gives 127.5, which rounds to 128.
std::uint8_t ColorByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

GpuResources::GpuResources(bool gles) : gles_(gles) {
    // Slots are indexed by the enum's value. Another DefaultTexture value needs its own solid here
    // and a higher count in the destructor's glDeleteTextures.
    defaults_[int(DefaultTexture::White)] = MakeSolid(255, 255, 255, 255);
    defaults_[int(DefaultTexture::Black)] = MakeSolid(0, 0, 0, 255);
    defaults_[int(DefaultTexture::Clear)] = MakeSolid(0, 0, 0, 0);
    defaults_[int(DefaultTexture::Grey)] = MakeSolid(128, 128, 128, 255);

    // One texel at the farthest depth with comparison switched on. Under GL_LEQUAL every reference
    // depth from 0 to 1 passes, so a shadow lookup finds nothing in the way.
    glGenTextures(1, &dummyShadow_);
    glBindTexture(GL_TEXTURE_2D, dummyShadow_);
    // All bits set is the largest normalised value, which GL reads as depth 1.0.
    const unsigned int farDepth = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Queried only when the extension is there, because the enum is otherwise unknown to GL and
    // the call would raise an error.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
}

GpuResources::~GpuResources() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : targets_) DeleteTarget(t);
    for (auto& [id, i] : images_) glDeleteTextures(1, &i.id);
    glDeleteTextures(4, defaults_);
    glDeleteTextures(1, &dummyShadow_);
}

// Writes into the bound vertex array and takes its data from the buffer bound to GL_ARRAY_BUFFER,
// so both must be bound first. Locations 0 to 3 are position, normal, UV and colour, and vertex
// shaders must declare them the same way.
void GpuResources::SetVertexLayout() {
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE maps the bytes to 0..1, so 255 reaches the shader as 1.0 and 128 as about 0.502.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

// The mesh must not be null. An entry whose version still matches is returned without touching GL.
// Use the result before the next Sweep, which may erase the entry.
const GpuResources::MeshBuffers& GpuResources::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    MeshBuffers& m = meshes_[mesh->id()];
    if (m.vao && m.version == mesh->version()) return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // This binding is stored in the vertex array, which is why the else branch need not repeat
        // it. The GL_ARRAY_BUFFER binding is not stored there and has to be made each time.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        SetVertexLayout();
    } else {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    }
    std::vector<GpuVertex> verts(mesh->positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        GpuVertex& v = verts[i];
        const Vec3& p = mesh->positions[i];
        // Normals, UVs and colours may be shorter than the positions. With four positions and
        // three normals the fourth vertex gets kUp; a missing UV becomes (0, 0) and a missing
        // colour white.
        const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : kUp;
        const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0.0f);
        const Vec4 c = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1.0f);
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}};
    }
    // m.version still holds the version uploaded before this one, so it must be read ahead of the
    // assignment further down.
    const GLenum usage = m.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;  // edited once: likely again
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), usage);
    // Unbinding keeps a later GL_ELEMENT_ARRAY_BUFFER binding from replacing the index buffer in
    // this mesh's vertex array.
    glBindVertexArray(0);
    m.version = mesh->version();
    m.indexCount = mesh->indices.size();
    m.owner = mesh;
    return m;
}

// Acts on the texture bound to GL_TEXTURE_2D, so bind it first. hasMips must match what was
// uploaded: a mipmap filter on a texture with a single level makes it incomplete.
void GpuResources::ApplySampling(const Texture& texture, bool hasMips) {
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (texture.filterMode) {
        case FilterMode::Point:
            minFilter = hasMips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear: minFilter = hasMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
        case FilterMode::Trilinear: minFilter = hasMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    const GLint wrap = texture.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Only trilinear textures with mipmaps get this. A GPU maximum of 16 is cut to 8, and a
    // maximum of 4 stays 4.
    if (maxAnisotropy_ > 1.0f && hasMips && texture.filterMode == FilterMode::Trilinear)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(maxAnisotropy_, 8.0f));
}

// The cast relies on TextureFor having already turned render targets away. The texture is left
// bound to the active unit.
void GpuResources::UploadImage(const Texture& texture, GLuint id) {
    const auto& image = static_cast<const Texture2D&>(texture);
    glBindTexture(GL_TEXTURE_2D, id);
    // Four bytes a pixel, so 64 x 64 needs 16384. The factors are widened to size_t before
    // multiplying so that large sizes do not overflow an int.
    if (image.pixels().size() < std::size_t(image.width()) * std::size_t(image.height()) * 4) {
        // Pixels resized behind the texture's back: show magenta rather than read past them.
        Log::Error("Texture '" + image.name + "' holds fewer pixels than its size; drawn magenta");
        const std::uint8_t magenta[4] = {255, 0, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return;
    }
    // Unpack alignment is global GL state that another upload may have changed. Rows of four-byte
    // pixels are always a multiple of 4 long, so no padding is read.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Colour images are stored as sRGB so that sampling returns linear values.
    glTexImage2D(GL_TEXTURE_2D, 0, image.linear() ? GL_RGBA8 : GL_SRGB8_ALPHA8, image.width(), image.height(), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    // The smaller levels are computed from level 0, so this has to follow the upload and is
    // repeated at each new one.
    if (image.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(image, image.mipmaps);
}

GLuint GpuResources::TextureFor(const std::shared_ptr<Texture>& texture, DefaultTexture fallback) {
    if (!texture) return Default(fallback);
    // A render target yields its single-sample colour texture. What is drawn into msFbo lies in
    // separate storage and shows up here only once it has been copied over.
    if (texture->kind() == Texture::Kind::RenderTarget)
        return TargetFor(std::static_pointer_cast<RenderTexture>(texture)).color;
    TextureEntry& e = textures_[texture->id()];
    if (e.id && e.version == texture->version()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    UploadImage(*texture, e.id);
    e.version = texture->version();
    e.owner = texture;
    return e.id;
}

GLuint GpuResources::Default(DefaultTexture which) const { return defaults_[int(which)]; }

// Rebuilds the target from nothing, so its earlier contents are lost. Colour comes first, then
// depth, then the optional multisampled twin, which reuses the formats settled on before it.
// Framebuffer 0 is bound at the end, so bind the wanted target after this call.
void GpuResources::CreateTarget(RenderTexture& rt, Target& t) {
    DeleteTarget(t);
    t.width = rt.width();
    t.height = rt.height();
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // The colour formats from the one asked for down to the one every GPU renders to.
    struct ColorFormat {
        RenderTextureFormat format;
        GLenum internal, type;
        const char* name;
    };
    constexpr ColorFormat kFormats[] = {{RenderTextureFormat::ARGBFloat, GL_RGBA32F, GL_FLOAT, "32-bit float"},
                                        {RenderTextureFormat::ARGBHalf, GL_RGBA16F, GL_HALF_FLOAT, "half-float"},
                                        {RenderTextureFormat::ARGB32, GL_SRGB8_ALPHA8, GL_UNSIGNED_BYTE, "8-bit"}};
    // Starts at the requested format and only moves down the list: ARGBHalf starts at index 1 and
    // can fall back to index 2, but never tries 32-bit float. A format that is not listed ends at
    // the last entry.
    std::size_t f = 0;
    while (kFormats[f].format != rt.format() && f + 1 < std::size(kFormats)) ++f;
    // Tested with only the colour attached, so a refusal here comes from the colour format and not
    // from depth. The last format ends the loop even when refused; the check after the depth
    // attachment then reports it.
    for (;; ++f) {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(kFormats[f].internal), t.width, t.height, 0, GL_RGBA, kFormats[f].type, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE || f + 1 == std::size(kFormats)) break;
        Log::Warning("RenderTexture '" + rt.name + "': " + kFormats[f].name + " targets are not supported here; using " +
                     kFormats[f + 1].name);
    }
    const GLenum colorFormat = kFormats[f].internal;
    // Rounds up to the next format: 16 bits or fewer give 16, 17 to 24 give 24, and more give
    // 32-bit float. With 0 bits the value goes unused, as no depth buffer is made.
    const GLenum depthFormat = rt.depthBits() > 24   ? GL_DEPTH_COMPONENT32F
                               : rt.depthBits() > 16 ? GL_DEPTH_COMPONENT24
                                                     : GL_DEPTH_COMPONENT16;
    // t.color is still the bound texture here. It has one level only, hence no mipmap filters.
    ApplySampling(rt, false);
    if (rt.depthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // Logged without giving up. TargetFor still records the version, so a failed target is not
    // rebuilt, or reported again, until that version changes.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("RenderTexture '" + rt.name + "' could not be created (" + std::to_string(t.width) + " x " +
                   std::to_string(t.height) + ")");

    // Anti-aliasing: the most samples the GPU offers up to the ones asked for, fewer while the
    // multisampled target is refused.
    GLint maxSamples = 1;
    if (rt.antiAliasing() > 1) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 where the GPU allows 4 tries 4, then 2. At 1 the loop ends with no multisampled
    // objects and t.samples at the 1 that DeleteMultisample set.
    for (int samples = std::min(rt.antiAliasing(), int(maxSamples)); samples > 1; samples /= 2) {
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        // Uses the same colour format and size as the plain texture, since OpenGL ES only resolves
        // a multisampled buffer into a matching one. Depth below needs the same sample count, or
        // the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        if (rt.depthBits() > 0) {
            glGenRenderbuffers(1, &t.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, t.width, t.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            t.samples = samples;
            break;
        }
        // Frees the refused attempt before the next round generates new names over the old ones.
        DeleteMultisample(t);
    }
    if (rt.antiAliasing() > 1 && t.samples < rt.antiAliasing())
        Log::Info("RenderTexture '" + rt.name + "': " + std::to_string(t.samples) + " samples of the " +
                  std::to_string(rt.antiAliasing()) + " asked for");
    rt.samplesInUse = t.samples;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Names go back to 0, so a repeated call does nothing more. samples becomes 1 even when there was
// nothing to delete, which CreateTarget counts on for targets without anti-aliasing.
void GpuResources::DeleteMultisample(Target& t) {
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
    if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
    t.msFbo = t.msColor = t.msDepth = 0;
    t.samples = 1;
}

// Clearing fbo matters beyond a repeated call: TargetFor reads 0 as a target that has not been
// built.
void GpuResources::DeleteTarget(Target& t) {
    DeleteMultisample(t);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
}

const GpuResources::Target& GpuResources::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
    Target& t = targets_[texture->id()];
    if (!t.fbo || t.version != texture->version()) {
        CreateTarget(*texture, t);
        t.version = texture->version();
        t.owner = texture;
    }
    return t;
}

// Id 0, an unknown id, an image without area and one with too few bytes all give the white texel.
// This is settled before images_ is touched, so such ids leave no entry behind.
GLuint GpuResources::ImageFor(std::uint32_t id) {
    if (id == 0) return Default(DefaultTexture::White);
    std::shared_ptr<Image2D> image = Images2D::Get(id);
    // Negative sizes count as 0; converted directly they would become huge size_t values.
    const std::size_t bytes = image ? std::size_t(std::max(image->width, 0)) * std::size_t(std::max(image->height, 0)) * 4 : 0;
    if (!image || bytes == 0 || image->rgba.size() < bytes) return Default(DefaultTexture::White);
    ImageEntry& e = images_[id];
    // Comparing the owner as well catches an id that now names a different image with an equal
    // version number, which would otherwise show the old picture.
    if (e.id && e.version == image->version && e.owner.lock() == image) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Interface images stay in sRGB: the interface is drawn and blended as authored.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.version = image->version;
    e.owner = image;
    return e.id;
}

// Each loop moves on either through the iterator erase returns or through ++it, never both, so no
// entry is skipped. Handles obtained earlier for a dropped entry are no longer valid.
void GpuResources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.owner.expired()) {
            // A target holds up to six GL objects, so it goes through DeleteTarget instead of a
            // single delete call.
            DeleteTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = images_.begin(); it != images_.end();) {
        // An image is also dropped once Images2D no longer knows its id, even if someone still
        // holds the Image2D, because ImageFor would answer white for that id anyway.
        auto current = Images2D::Get(it->first);
        if (!current || it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
