#pragma once
// One linked GPU program (a shader with a set of keywords) and where its uniforms live.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Shader.h"

namespace platform {

class GpuResources;
class Material;

class GlProgram {
public:
    /// Texture unit of the sun's shadow map; material textures take the units after it.
    static constexpr int kShadowUnit = 0;
    static constexpr int kFirstMaterialUnit = 1;
    /// Units of the baked lightmaps (colour, direction, shadow mask), after every material's.
    static constexpr int kLightmapColorUnit = 13;
    static constexpr int kLightmapDirUnit = 14;
    static constexpr int kShadowMaskUnit = 15;
    /// Texture units of the reflections: the planar mirror (2D) and the nearest probe (cube).
    static constexpr int kPlanarUnit = 11;
    static constexpr int kProbeUnit = 12;

    /// Compiles and links; null with the compiler's log in error.
    static std::unique_ptr<GlProgram> Build(const std::string& label, bool gles, const std::string& defines,
                                            const std::string& vertexBody, const std::string& fragmentBody,
                                            const Shader* shader, std::string& error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    const std::string& label() const { return label_; }

    /// Uploads a material's values (or the shader's defaults) and binds its textures.
    /// skipTexture: a render target being drawn into, which must not also be sampled.
    void ApplyMaterial(const Material& material, GpuResources& gpu, std::uint64_t skipTexture);

    // Locations of the engine's own uniforms (-1 when the program does not use one).
    GLint model = -1, normalMatrix = -1, lightCount = -1, lightPosRange = -1, lightColor = -1, lightSpot = -1;
    GLint receiveShadows = -1, invViewProj = -1, lightViewProj = -1, screenSize = -1;
    GLint lightmapST = -1, lightmapFlags = -1, textureMode = -1;
    GLint probeParams = -1, planarParams = -1;

private:
    struct Slot {
        const ShaderProperty* property;
        GLint location;
        int unit;
    };
    GlProgram() = default;

    GLuint id_ = 0;
    std::string label_;
    std::vector<Slot> slots_;
    std::uint64_t lastMaterial_ = 0;
    std::uint64_t lastVersion_ = 0;
};

}  // namespace platform
