#pragma once
// GPU copies of meshes, textures, render targets and interface images, keyed by the CPU object's
// id and refreshed when its version changes; copies of freed objects are released by Sweep().
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace platform {

class Mesh;
class Texture;
struct Image2D;

/// The vertex layout every mesh and stream buffer uses (36 bytes).
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];  ///< sRGB, normalised
};

class GpuResources {
public:
    explicit GpuResources(bool gles);
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        std::size_t indexCount = 0;  ///< as uploaded; draws never reach past it
        std::weak_ptr<Mesh> owner;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        /// With anti-aliasing: cameras draw into msFbo, which is resolved into fbo afterwards.
        GLuint msFbo = 0, msColor = 0, msDepth = 0;
        int samples = 1;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        std::weak_ptr<RenderTexture> owner;
    };

    /// Uploads when new or changed.
    const MeshBuffers& MeshFor(const std::shared_ptr<Mesh>& mesh);
    /// A GL texture for a material slot; null gives the default.
    GLuint TextureFor(const std::shared_ptr<Texture>& texture, DefaultTexture fallback);
    GLuint Default(DefaultTexture which) const;
    /// The framebuffer of a render texture (made or remade as needed).
    const Target& TargetFor(const std::shared_ptr<RenderTexture>& texture);
    /// The texture of an interface image (0 and unknown ids: white).
    GLuint ImageFor(std::uint32_t id);
    /// A 1 x 1 depth texture with comparison on, bound when there is no shadow map.
    GLuint dummyShadowMap() const { return dummyShadow_; }

    /// Sets the layout of GpuVertex on the bound vertex array and buffer.
    static void SetVertexLayout();
    /// Frees the copies of objects that no longer exist.
    void Sweep();

private:
    struct TextureEntry {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    struct ImageEntry {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Image2D> owner;
    };
    void ApplySampling(const Texture& texture, bool hasMips);
    void UploadImage(const Texture& texture, GLuint id);
    void CreateTarget(RenderTexture& texture, Target& target);
    static void DeleteTarget(Target& target);
    static void DeleteMultisample(Target& target);

    [[maybe_unused]] bool gles_;
    float maxAnisotropy_ = 0.0f;
    GLuint defaults_[4] = {};
    GLuint dummyShadow_ = 0;
    std::unordered_map<std::uint64_t, MeshBuffers> meshes_;
    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    std::unordered_map<std::uint64_t, Target> targets_;
    std::unordered_map<std::uint32_t, ImageEntry> images_;
};

}  // namespace platform
