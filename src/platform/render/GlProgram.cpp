/*
 * Compiles and links shader sources into one GL program and later feeds that program a material's
 * values. Build does the one-time work: it looks up the uniform locations, fixes the texture units
 * and records a slot for each shader property the program really uses. ApplyMaterial then walks
 * those slots on every switch. It writes to whichever program is current, so the caller must have
 * made this one current with glUseProgram. Creation, use and destruction all need the GL context
 * to be current.
 */
#include "platform/render/GlProgram.h"

#include "platform/render/ColorSpace.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Material.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Texture.h"

namespace platform {
namespace {
// Returns the shader object, or 0 with the stage and the driver's log in error. A failed object is
// deleted here, so the caller has nothing to release for it.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the closing zero and can be 0, so at least one byte is
        // kept; c_str() below then cuts the text at the first zero.
        std::string log(std::size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log.c_str();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Every failure path releases what was made so far. A null shader is allowed and leaves slots_
// empty. Slots keep pointers to the entries of shader->properties, so the shader must outlive the
// program and that list must not be changed meanwhile.
std::unique_ptr<GlProgram> GlProgram::Build(const std::string& label, bool gles, const std::string& defines,
                                            const std::string& vertexBody, const std::string& fragmentBody,
                                            const Shader* shader, std::string& error) {
    // Both stages get the same header, so a variant's defines cannot differ between them.
    const std::string header = ShaderSources::Header(gles, defines);
    GLuint vs = CompileStage(GL_VERTEX_SHADER, header + vertexBody, error);
    if (!vs) return nullptr;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked here and go away with the program, so from this point id is
    // the one object left to release.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
        std::string log(std::size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(id, len, nullptr, log.data());
        error = std::string("link: ") + log.c_str();
        glDeleteProgram(id);
        return nullptr;
    }

    // The constructor is private, which std::make_unique could not reach.
    auto p = std::unique_ptr<GlProgram>(new GlProgram());
    p->id_ = id;
    p->label_ = label;
    // The block's data is read from uniform buffer binding point 0, so the frame's buffer must be
    // bound there. A program that does not use the block is skipped.
    const GLuint block = glGetUniformBlockIndex(id, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, 0);
    // Gives -1 for a name the program does not use. GL ignores uploads to location -1, so such
    // fields may be passed to glUniform calls unchecked.
    auto loc = [&](const char* n) { return glGetUniformLocation(id, n); };
    p->model = loc("u_Model");
    p->normalMatrix = loc("u_NormalMatrix");
    p->lightCount = loc("u_LightCount");
    p->lightPosRange = loc("u_LightPosRange");
    p->lightColor = loc("u_LightColor");
    p->lightSpot = loc("u_LightSpot");
    p->receiveShadows = loc("u_ReceiveShadows");
    p->invViewProj = loc("u_InvViewProj");
    p->lightViewProj = loc("u_LightViewProj");
    p->screenSize = loc("u_ScreenSize");
    p->lightmapST = loc("u_LightmapST");
    p->lightmapFlags = loc("u_LightmapFlags");
    p->textureMode = loc("u_TextureMode");
    p->probeParams = loc("u_ProbeParams");
    p->planarParams = loc("u_PlanarParams");

    // glUniform calls write to the current program, hence the switch. Sampler units are kept in
    // the program object, so setting them once here is enough.
    glUseProgram(id);
    if (GLint s = loc("u_ShadowMap"); s >= 0) glUniform1i(s, kShadowUnit);
    if (GLint s = loc("u_Texture"); s >= 0) glUniform1i(s, kFirstMaterialUnit);
    if (GLint s = loc("u_Scene"); s >= 0) glUniform1i(s, kFirstMaterialUnit);
    if (GLint s = loc("u_LightmapColor"); s >= 0) glUniform1i(s, kLightmapColorUnit);
    if (GLint s = loc("u_LightmapDir"); s >= 0) glUniform1i(s, kLightmapDirUnit);
    if (GLint s = loc("u_ShadowMask"); s >= 0) glUniform1i(s, kShadowMaskUnit);
    if (GLint s = loc("u_BakedHeightRange"); s >= 0) glUniform1f(s, LightmapSettings::kBakedHeightRange);
    if (GLint s = loc("u_ReflectionProbe"); s >= 0) glUniform1i(s, kProbeUnit);
    if (GLint s = loc("u_PlanarReflection"); s >= 0) glUniform1i(s, kPlanarUnit);
    if (shader) {
        // Units are dealt out in property order, and only to textures the program uses: of three
        // textures with the second unused, the first gets unit 1 and the third unit 2. Ten
        // textures fit, on units 1 to 10, before kPlanarUnit at 11.
        int unit = kFirstMaterialUnit;
        for (const ShaderProperty& prop : shader->properties) {
            const GLint l = loc(prop.name.c_str());
            if (l < 0) continue;  // unused by this variant
            Slot slot{&prop, l, -1};
            if (prop.type == ShaderPropertyType::Texture) {
                slot.unit = unit++;
                glUniform1i(l, slot.unit);
            }
            p->slots_.push_back(slot);
        }
    }
    glUseProgram(0);
    return p;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::ApplyMaterial(const Material& material, GpuResources& gpu, std::uint64_t skipTexture) {
    // Uniform values stay in the program, so they are sent only when the material or its version
    // differs from the last one applied here. Applying A twice uploads once; A, B, A uploads three
    // times.
    const bool upload = lastMaterial_ != material.id() || lastVersion_ != material.version();
    for (const Slot& slot : slots_) {
        const ShaderProperty& prop = *slot.property;
        switch (prop.type) {
            case ShaderPropertyType::Float:
                if (upload) glUniform1f(slot.location, material.GetFloat(prop.name));
                break;
            case ShaderPropertyType::Color:
                if (upload) {
                    // Colours are authored in sRGB while lighting is linear, so they are converted
                    // here; a Vector property is sent as it is.
                    const Vec4 c = ColorSpace::SrgbToLinear(material.GetColor(prop.name));
                    glUniform4f(slot.location, c.r, c.g, c.b, c.a);
                }
                break;
            case ShaderPropertyType::Vector:
                if (upload) {
                    const Vec4 v = material.GetVector(prop.name);
                    glUniform4f(slot.location, v.x, v.y, v.z, v.w);
                }
                break;
            case ShaderPropertyType::Texture: {
                // Units are shared by every program, so textures are bound on every switch.
                auto texture = material.GetTexture(prop.name);
                // Sampling a texture while drawing into it is undefined in GL, so the property's
                // default texture takes its place.
                if (texture && texture->id() == skipTexture) texture = nullptr;
                // Selected before TextureFor runs, because an upload in there binds to the active
                // unit. The last slot's unit stays active afterwards, so later code must select
                // its own.
                glActiveTexture(GL_TEXTURE0 + GLenum(slot.unit));
                glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(texture, prop.texture));
                break;
            }
        }
    }
    lastMaterial_ = material.id();
    lastVersion_ = material.version();
}

}  // namespace platform
