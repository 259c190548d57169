/*
 * Draws a whole frame with OpenGL or OpenGL ES: reflection probe faces first, then the cameras in
 * depth order, then the composed picture with the interface on top, copied to the window. Each
 * picture of the world is described by a View and goes through RenderView, which collects the
 * visible items, draws the sun's shadow map if wanted, fills the uniform block, and draws opaque
 * items, sky and blended items in that order. The item lists, light sets and bound-state caches
 * are shared by all views, so views must run one after another, never nested. Creating, drawing,
 * reading back and destroying need the GL context current.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <unordered_map>

#include "platform/core/DrawList2D.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/FrameTargets.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuResources.h"
#include "platform/render/InterfacePass.h"
#include "platform/render/Light.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/ReflectionTargets.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/SkidTrail.h"
#include "platform/render/Texture2D.h"

namespace platform {
namespace {

// Sizes the arrays in LightSet and SelectLights. Collect clamps the quality level's light count to
// it, which is what keeps the insertion in SelectLights within bounds.
constexpr int kMaxLightsPerDraw = 4;
constexpr std::uint64_t kSweepEveryFrames = 120;

// Mirrors the "Frame" uniform block (std140: only mat4 and vec4 members, so no padding).
struct FrameBlock {
    Mat4 view, proj, viewProj, shadowMatrix;
    // Some members pack several values: fogParams is mode, start, end and density; shadowParams is
    // an on flag, 1.5 texels in world units, one texel as a share of the map, and a flag for
    // ShadowQuality::All; shadowFade is the shadow distance and the length of the fade.
    Vec4 cameraPos, sunDir, sunColor, ambient, skyTop, skyHorizon, ground, fogColor, fogParams, shadowParams,
        shadowFade, time;
};

// The lights that reach one renderer, laid out as vec4 arrays so DrawItemNow can upload each with
// a single call. Entries from count onwards are not sent.
struct LightSet {
    int count = 0;
    Vec4 posRange[kMaxLightsPerDraw];
    Vec4 color[kMaxLightsPerDraw];
    Vec4 spot[kMaxLightsPerDraw];
};

// One sub-mesh to draw in the current view. Its pointers are borrowed, so meshes, materials and
// programs must stay where they are from Collect until RenderView has drawn the lists.
struct DrawItem {
    const GpuResources::MeshBuffers* mesh;
    SubMesh sub;
    const Material* material;
    GlProgram* program;
    Mat4 model;
    glm::mat3 normal;
    int lights;  // index into the light sets; 0 is the empty set
    int queue;
    float distance;
    bool flip;  // the placement mirrors: front faces wind the other way
    bool receiveShadows;
    int lightmap;  // index into LightmapSettings::lightmaps, -1 none
    Vec4 lightmapST;
    int probe;  // index into the ready reflection probes; -1 reflects the sky
};

// One picture of the world: a camera's, a reflection probe's face or the planar reflection's.
struct View {
    Mat4 view, proj;
    Mat4 plainViewProj;  // without an oblique near plane (which bends the far plane): culling, the sky's rays
    float minHeight;     // renderers wholly below this height are left out (m)
    Vec3 eye, forward;
    float fieldOfView, aspect, farClip;
    std::uint32_t cullingMask;
    CameraClearFlags clearFlags;
    Vec4 background;
    bool shadows;   // may draw the sun's shadow map
    bool effects;   // skid marks and particles
    bool mirror;    // the view itself mirrors: front faces wind the other way
    bool probes;    // surfaces may reflect the reflection probes
    bool planar;    // wet surfaces show the planar reflection
    const SceneObject* ignore;  // renderers under it are left out
    float smallObjectCull;      // renderers whose half diagonal is below this share of their distance are left out
};

// The brace list follows the field order of View, as does the one in RenderProbes; swapping two
// bools in the struct would still compile but change their meaning here. The height of -1e30 and
// the 0 at the end switch off the height and small-object tests, and planar stays false until
// RenderFrame sets it.
View ViewOf(const Camera& camera) {
    const Mat4 view = camera.worldToCameraMatrix();
    const Mat4 proj = camera.projectionMatrix();
    const Transform& t = camera.transform();
    return {view,         proj,          proj * view,        -1e30f,       t.position(),       t.forward(),
            camera.fieldOfView, camera.aspect(), camera.farClipPlane, camera.cullingMask, camera.clearFlags,
            camera.backgroundColor, camera.allowShadows, true, false, true, false, nullptr, 0.0f};
}

// Walks up the parents starting with the transform itself, so the root object counts as being
// under itself.
bool Under(const Transform& t, const SceneObject* root) {
    for (const Transform* at = &t; at; at = at->parent())
        if (&at->sceneObject() == root) return true;
    return false;
}

// A point or spot light reduced once per frame to what the shaders need, so SelectLights can test
// it against each renderer without going back to the Light.
struct PunctualLight {
    Vec3 position;
    Vec3 direction;
    Vec4 color;  // linear times intensity, w 1 for spot
    float range;
    float cosHalfAngle;
};

// Drops the alpha: callers want just the colour, converted because light is scaled and blended in
// linear values.
Vec3 Linear(const Vec4& srgb) { return Vec3(ColorSpace::SrgbToLinear(srgb)); }

// Follows the shader's keyword order, not the order in which the material enabled them, so equal
// sets of keywords give equal text and thus the same program key.
std::string KeywordDefines(const Shader& shader, const Material& material) {
    std::string defines;
    for (const std::string& k : shader.keywords)
        if (material.IsKeywordEnabled(k)) defines += "#define " + k + " 1\n";
    return defines;
}

}  // namespace

struct Renderer::Impl {
    explicit Impl(bool useGles) : gles(useGles), gpu(useGles) {}

    bool gles;
    GpuResources gpu;
    FrameTargets targets;
    ShadowMap shadow;
    std::unique_ptr<InterfacePass> interfacePass;
    // Owns the built programs. The raw pointers in this struct and in the draw items stay valid
    // when the map grows, since a rehash does not move what the unique_ptrs point to.
    std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs;
    std::set<std::string> failedPrograms;
    GlProgram* shadowProgram = nullptr;
    GlProgram* interfaceProgram = nullptr;
    GlProgram* composeProgram = nullptr;
    GLuint frameUbo = 0, emptyVao = 0, streamVao = 0, streamVbo = 0, streamIbo = 0;
    std::shared_ptr<Material> defaultSky;
    std::shared_ptr<Material> errorMaterial;
    std::vector<DrawItem> opaque, transparent;
    std::vector<LightSet> lightSets;
    std::vector<PunctualLight> punctual;
    std::vector<GpuVertex> streamVerts;
    std::vector<std::uint32_t> streamIndices;
    // Holds material ids, whereas reportedMeshes holds mesh ids. Each set makes its warning appear
    // once per id instead of in every frame.
    std::set<std::uint64_t> reportedSkyMeshes;
    std::set<std::uint64_t> reportedMeshes;
    ReflectionTargets reflections;
    // Borrowed from the live probes and rebuilt by RenderProbes in each frame; draw items refer to
    // these entries by index, so the list must not change while a view is being drawn.
    struct ReadyProbe {
        const ReflectionProbe* probe;
        GLuint texture;
        int maxMip;
    };
    std::vector<ReadyProbe> readyProbes;  // probes with a finished cube, this frame
    GLuint boundProbeTexture = 0;
    Vec4 planarParams{0.0f};  // x on, y plane height (m), zw 1 / the view's pixels
    bool planarReady = false;  // the planar reflection was drawn this frame
    float planarHeight = 0.0f;
    // Turned on by RenderView after the shadow map is done and off again at its end, because the
    // shadow map is drawn from the light and keeps the usual winding.
    bool mirrorView = false;
    RenderStats stats;
    bool hasFrame = false;
    std::uint64_t frame = 0;
    std::uint64_t drawingInto = 0;  // texture id of the render target being drawn
    int drawableWidth = 0, drawableHeight = 0;

    // GL state already set, to skip redundant calls.
    GlProgram* boundProgram = nullptr;
    // Must be set to null whenever program, blend or depth-write state is changed without
    // BindMaterial, or the next item with the same material would skip restoring that state.
    const Material* boundMaterial = nullptr;
    // -2 means nothing is known to be bound and matches no item, so the first lightmapped program
    // binds its images; -1 means the default images are bound.
    int boundLightmap = -2;  // lightmap whose images are on the lightmap units
    Vec4 lightmapFlags{0.0f};  // of the bound lightmap, for the lit shaders

    GlProgram* Internal(const std::string& name);
    GlProgram* ProgramFor(const Material& material);
    void SetBlend(BlendMode blend);
    void SetCull(CullMode cull, bool flip);

    void RenderFrame();
    void RenderView(const View& v, const Camera* camera, GLuint fbo, int width, int height, std::uint64_t targetId,
                    Light* sun);
    void Collect(const View& v, const Frustum& frustum);
    int SelectLights(const Bounds& bounds, int maxLights);
    int SelectProbe(const Vec3& point) const;
    void RenderProbes(Light* sun);
    void RenderPlanar(const Camera& camera, const PlanarReflection& mirror, int width, int height, Light* sun);
    void RenderShadowMap(const View& v, const Light& sun, const QualityLevel& quality);
    void FillFrame(FrameBlock& f, const View& v, Light* sun, bool shadows, const QualityLevel& quality) const;
    void BindMaterial(GlProgram& program, const Material& material);
    void DrawItemNow(const DrawItem& d);
    void BindLightmap(const DrawItem& d);
    void DrawSky(const Mat4& viewProj);
    void DrawParticles(const Camera& camera, const Frustum& frustum, const Vec3& eye);
    void DrawSkidTrails(const Camera& camera, const Frustum& frustum);
    void DrawStream(const Material& material);
    void Compose();
    void Present();
};

// ---- programs ------------------------------------------------------------------------------

GlProgram* Renderer::Impl::Internal(const std::string& name) {
    // Keys here are bare names, while those of ProgramFor contain a '|', so both can share one
    // map. A failure is not remembered, as the constructor asks for each name once; the null it
    // gets switches off the shadows, the interface or the composing.
    auto it = programs.find(name);
    if (it != programs.end()) return it->second.get();
    const ShaderSources::Pair src = ShaderSources::Get(name);
    std::string error;
    auto program = GlProgram::Build(name, gles, "", src.vertex, src.fragment, Shader::Find(name), error);
    if (!program) {
        Log::Error("Shader '" + name + "' failed to build: " + error);
        return nullptr;
    }
    GlProgram* raw = program.get();
    programs.emplace(name, std::move(program));
    return raw;
}

GlProgram* Renderer::Impl::ProgramFor(const Material& material) {
    const Shader* shader = material.shader();
    if (!shader) return nullptr;
    // One program exists per shader and set of enabled keywords. With none enabled, the key for
    // the Sky shader is "Sky|", and each added define makes another key.
    const std::string defines = KeywordDefines(*shader, material);
    const std::string key = shader->name + "|" + defines;
    auto it = programs.find(key);
    if (it != programs.end()) return it->second.get();
    // Without this, a shader that does not build would be compiled and logged again for each item
    // in each view.
    if (failedPrograms.count(key)) return nullptr;
    const ShaderSources::Pair src = ShaderSources::Get(shader->name);
    std::string error;
    auto program = GlProgram::Build(key, gles, defines, src.vertex, src.fragment, shader, error);
    if (!program) {
        Log::Error("Shader '" + shader->name + "' failed to build: " + error);
        failedPrograms.insert(key);
        return nullptr;
    }
    GlProgram* raw = program.get();
    programs.emplace(key, std::move(program));
    return raw;
}

// ---- state ---------------------------------------------------------------------------------

void Renderer::Impl::SetBlend(BlendMode blend) {
    // Sets depth writing along with blending: blended surfaces still test against the depth but do
    // not write it, so they never hide something blended that is drawn later.
    switch (blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::AlphaBlend:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target gathers coverage: 0.5 drawn over 0.5
            // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // The colour is added without scaling by its alpha, so any fading must already be in
            // the colour. The target's alpha is left as it was.
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

void Renderer::Impl::SetCull(CullMode cull, bool flip) {
    // The winding at the end is set even when culling is off, because gl_FrontFacing depends on
    // it. Two mirrorings cancel: a placement with negative scale seen in a mirrored view winds
    // clockwise again.
    if (cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // With +Z into the screen and +X to the right, outward faces appear clockwise.
    glFrontFace(flip != mirrorView ? GL_CCW : GL_CW);
}

// ---- the frame -----------------------------------------------------------------------------

void Renderer::Impl::RenderFrame() {
    stats = {};
    ++frame;
    // Runs before the frame looks up any mesh or texture, so nothing that a draw item points at is
    // swept halfway through the frame.
    if (frame % kSweepEveryFrames == 0) gpu.Sweep();
    const QualityLevel& quality = QualitySettings::current();
    targets.Ensure(Screen::width(), Screen::height(), quality.renderScale, quality.antiAliasing);
    boundProgram = nullptr;
    boundMaterial = nullptr;

    // The chosen sun, else the brightest directional light.
    Light* sun = nullptr;
    // A chosen sun counts only while it is live, enabled and directional; otherwise the search
    // below applies. In that search a tie in intensity keeps the light found first.
    if (Light* s = RenderSettings::sun.Get(); s && s->isLive() && s->enabled() && s->type == LightType::Directional) {
        sun = s;
    } else {
        for (Light* l : Light::Live())
            if (l->enabled() && l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    }

    punctual.clear();
    for (Light* l : Light::Live()) {
        // Lights that could add nothing are dropped here once, rather than for each renderer.
        if (!l->enabled() || l->type == LightType::Directional || l->intensity <= 0.0f || l->range <= 0.0f) continue;
        const Transform& t = l->transform();
        // The stored cosine is of half the cone: a spot angle of 60 degrees gives cos(30) = 0.866.
        // Point lights get a value too, but the 0 in the colour's w marks them as not being spots.
        punctual.push_back({t.position(), t.forward(),
                            Vec4(Linear(l->color) * l->intensity, l->type == LightType::Spot ? 1.0f : 0.0f), l->range,
                            std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f)) * 0.5f)});
    }

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::Live()) {
        // Asked ahead of the enabled test and for each live camera, so that the short-circuit of
        // the condition below cannot leave an enabled camera's request untaken.
        const bool requested = c->TakeRenderRequest();
        if (c->enabled() || requested) cameras.push_back(c);
    }
    // Lower depths draw first and later cameras draw over them. The instance id settles ties,
    // since std::sort alone could swap equal cameras from frame to frame.
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->InstanceId() < b->InstanceId();
    });

    // Probes are drawn ahead of the cameras so that this frame's surfaces can already reflect
    // them; the mirror is cleared here and becomes ready at the main camera's turn.
    planarReady = false;
    RenderProbes(sun);
    // The wet ground's mirror follows the main camera.
    const PlanarReflection* mirror = nullptr;
    for (const PlanarReflection* p : PlanarReflection::Live())
        if (p->enabled()) {
            mirror = p;
            break;
        }
    // With no enabled mirror this stays null and matches no camera below. The comparison sits in
    // the branch for screen cameras, so a main camera that draws into a texture gets no planar
    // reflection.
    Camera* mainCamera = mirror ? Camera::main() : nullptr;

    bool screenStarted = false;
    for (Camera* camera : cameras) {
        if (camera->targetTexture) {
            const GpuResources::Target& t = gpu.TargetFor(camera->targetTexture);
            // Draws into the multisampled framebuffer if the target has one, else straight into
            // the texture's own.
            RenderView(ViewOf(*camera), camera, t.msFbo ? t.msFbo : t.fbo, t.width, t.height,
                       camera->targetTexture->id(), sun);
            if (t.msFbo) {
                // The samples are averaged into the texture that materials and read-backs see.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
                glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            }
        } else {
            // A first camera that keeps the colour would otherwise draw over the previous frame's
            // picture. Later screen cameras skip this, as they are meant to add to what is there.
            if (!screenStarted && (camera->clearFlags == CameraClearFlags::Depth ||
                                   camera->clearFlags == CameraClearFlags::Nothing)) {
                glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
                glClearColor(0, 0, 0, 1);
                glDepthMask(GL_TRUE);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            View v = ViewOf(*camera);
            if (camera == mainCamera) {
                // The mirror must be finished before the camera's own view starts, both because
                // that view samples it and because the two share the item lists and the uniform
                // buffer.
                RenderPlanar(*camera, *mirror, targets.sceneWidth(), targets.sceneHeight(), sun);
                v.planar = true;
                mainCamera = nullptr;  // once a frame
            }
            RenderView(v, camera, targets.sceneFbo(), targets.sceneWidth(), targets.sceneHeight(), 0, sun);
            screenStarted = true;
        }
        ++stats.cameras;
    }
    // With no camera on the screen, the scene target still holds an earlier picture, so it is
    // cleared to black before being composed.
    if (!screenStarted) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The order matters: the samples are resolved into the scene texture, Compose reads that
    // texture into the final target, and the interface goes on top at the final size, unaffected
    // by the scene's render scale.
    targets.Resolve();
    Compose();
    glBindFramebuffer(GL_FRAMEBUFFER, targets.finalFbo());
    glViewport(0, 0, targets.width(), targets.height());
    if (interfaceProgram)
        interfacePass->Draw(DrawList2D::Current(), targets.width(), targets.height(), *interfaceProgram, gpu, stats);
    Present();
    glBindVertexArray(0);
    glUseProgram(0);
    hasFrame = true;
    RenderStats::Publish(stats);
}

void Renderer::Impl::RenderView(const View& v, const Camera* camera, GLuint fbo, int width, int height,
                                std::uint64_t targetId, Light* sun) {
    const QualityLevel& quality = QualitySettings::current();
    // Culling uses the projection without the tilted near plane, whose bent far plane would give
    // wrong frustum sides for the mirror.
    const Frustum frustum(v.plainViewProj);
    drawingInto = targetId;

    Collect(v, frustum);
    // A shadow program that failed to build simply turns shadows off here. Probe faces and the
    // mirror always come with v.shadows false, so they are lit without the shadow map.
    const bool shadows = sun && sun->shadows && v.shadows && quality.shadows != ShadowQuality::Disable &&
                         quality.shadowDistance > 0.0f && shadowProgram;
    if (shadows) {
        RenderShadowMap(v, *sun, quality);
        stats.shadowPass = true;
    }

    FrameBlock block;
    // Has to follow RenderShadowMap, since the block takes the matrix and texel size that were
    // just fitted to this view.
    FillFrame(block, v, sun, shadows, quality);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &block);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo);

    // The shadow pass and earlier views leave their own framebuffer, viewport and depth state, so
    // each view sets all of it afresh.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    if (!gles) glEnable(GL_FRAMEBUFFER_SRGB);  // ES converts on its own for sRGB targets
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so writing must be on before the depth is cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    switch (v.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            // The clear colour is given in linear values, like the shaders' output. A skybox view
            // clears to the horizon colour, which shows if the sky itself cannot be drawn.
            const Vec3 c = v.clearFlags == CameraClearFlags::SolidColor ? Linear(v.background) : Vec3(block.skyHorizon);
            glClearColor(c.r, c.g, c.b, v.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glActiveTexture(GL_TEXTURE0 + GlProgram::kShadowUnit);
    // Something is bound even without shadows, so the sampler does not read a map fitted to
    // another view.
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow.texture() : gpu.dummyShadowMap());
    // Reflections: the planar one only in the view it was drawn for, never into itself.
    glActiveTexture(GL_TEXTURE0 + GlProgram::kPlanarUnit);
    glBindTexture(GL_TEXTURE_2D, v.planar && planarReady ? reflections.planarTexture() : reflections.dummyPlanar());
    const bool planar = v.planar && planarReady;
    // The last two values are one over this view's size, not the mirror texture's, which may be
    // smaller: multiplying a pixel position by them gives 0..1. For a view 1920 wide, pixel 960
    // becomes 0.5.
    planarParams = planar ? Vec4(1.0f, planarHeight, 1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)))
                          : Vec4(0.0f);
    glActiveTexture(GL_TEXTURE0 + GlProgram::kProbeUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, reflections.dummyCube());
    boundProbeTexture = reflections.dummyCube();
    mirrorView = v.mirror;

    // The shadow pass and the previous view changed programs and textures without telling the
    // caches, so they all start out as unknown.
    boundProgram = nullptr;
    boundMaterial = nullptr;
    boundLightmap = -2;
    // The queue comes first because it is a promised drawing order; the rest only groups equal
    // state to save rebinding. Pointer order has no meaning beyond putting equal ones side by
    // side.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.program != b.program) return a.program < b.program;
        if (a.material != b.material) return a.material < b.material;
        if (a.probe != b.probe) return a.probe < b.probe;
        return a.mesh < b.mesh;
    });
    for (const DrawItem& d : opaque) DrawItemNow(d);

    // Skid marks blend over the road, so the opaque surfaces and their depth must already be
    // there.
    if (camera && v.effects) DrawSkidTrails(*camera, frustum);
    // Drawn after the opaque items so that the depth test rejects the sky wherever something
    // covers it.
    if (v.clearFlags == CameraClearFlags::Skybox) DrawSky(v.plainViewProj);

    // Within a queue the farthest goes first, since blending needs what lies behind to be in
    // place. The distance is to the centre of the renderer's bounds, so the sub-meshes of one
    // renderer tie.
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (const DrawItem& d : transparent) DrawItemNow(d);
    if (camera && v.effects) DrawParticles(*camera, frustum, v.eye);

    // Puts depth writing back on after blended items, which the next view's or target's depth
    // clear relies on.
    SetBlend(BlendMode::Opaque);
    if (!gles) glDisable(GL_FRAMEBUFFER_SRGB);
    mirrorView = false;
    drawingInto = 0;
}

// ---- reflections ---------------------------------------------------------------------------

int Renderer::Impl::SelectProbe(const Vec3& point) const {
    // Picks the nearest probe whose influence reaches the point, or -1 for the sky. Equal
    // distances keep the earlier entry.
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < readyProbes.size(); ++i) {
        const ReflectionProbe& p = *readyProbes[i].probe;
        if (!p.Influences(point)) continue;
        const float d = glm::length(p.transform().position() - point);
        if (best < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

void Renderer::Impl::RenderProbes(Light* sun) {
    const auto& live = ReflectionProbe::Live();
    if (frame % kSweepEveryFrames == 0) reflections.Sweep(live);
    // RenderView adds to the common draw count, so the share of the probes is the difference taken
    // once the loop is over.
    const int before = stats.drawCalls;
    for (ReflectionProbe* probe : live) {
        if (!probe->enabled()) continue;
        const int faces = probe->TakeFaces();
        if (faces <= 0) continue;
        const ReflectionTargets::Cube& cube = reflections.CubeFor(*probe);
        const Vec3 eye = probe->transform().position();
        const float nearPlane = std::max(probe->nearClipPlane, 1e-3f);
        // Ninety degrees at aspect 1 makes six faces meet edge to edge with no gap or overlap. The
        // far plane is held slightly beyond the near one, so the projection never divides by zero.
        const Mat4 proj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, nearPlane,
                                                std::max(probe->farClipPlane, nearPlane * 1.001f));
        // The faces may be spread over several frames: from face 4 with 2 to draw, this run covers
        // 4 and 5. The range must end at 5 at the latest, as BindFace knows no higher face.
        const int first = probe->pendingFace();
        for (int face = first; face < first + faces; ++face) {
            float rows[3][3];
            ReflectionTargets::FaceAxes(face, rows);
            Mat4 view(1.0f);
            for (int r = 0; r < 3; ++r) {
                const Vec3 axis(rows[r][0], rows[r][1], rows[r][2]);
                // glm stores columns first, so the axis rows go in as view[column][row]. The
                // translation is minus the eye measured along each axis: for an axis of +Y and an
                // eye at height 2, it is -2.
                for (int c = 0; c < 3; ++c) view[c][r] = axis[c];
                view[3][r] = -glm::dot(axis, eye);
            }
            // Probes are switched off inside a probe's face, so a surface never samples the cube
            // that is being drawn into. The view counts as mirrored, which turns the winding
            // around.
            const View v{view, proj, proj * view, -1e30f, eye, Vec3(rows[2][0], rows[2][1], rows[2][2]), 90.0f, 1.0f,
                         probe->farClipPlane, probe->cullingMask, CameraClearFlags::Skybox, Vec4(0, 0, 0, 1),
                         false, false, true, false, false, probe->ignoreHierarchy.Get(),
                         std::max(probe->smallObjectCull, 0.0f)};
            ReflectionTargets::BindFace(cube, face);
            RenderView(v, nullptr, cube.fbo, cube.size, cube.size, 0, sun);
            ++stats.probeFaces;
        }
        const int last = first + faces - 1;
        // The smaller levels are built from the faces, so this waits until face 5 is in; a run
        // that stops at face 3 leaves them alone.
        if (last >= 5) ReflectionTargets::FinishCube(cube);
        probe->FacesDrawn(last);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats.probeDrawCalls += stats.drawCalls - before;
    stats.reflectionDrawCalls += stats.drawCalls - before;

    // What the frame's surfaces may reflect: the probes with a finished cube.
    readyProbes.clear();
    for (ReflectionProbe* probe : live) {
        if (!probe->enabled() || probe->completedRefreshes() == 0) continue;
        if (const ReflectionTargets::Cube* cube = reflections.FindCube(probe->InstanceId()))
            readyProbes.push_back({probe, cube->texture, cube->maxMip});
    }
}

void Renderer::Impl::RenderPlanar(const Camera& camera, const PlanarReflection& mirror, int width, int height,
                                  Light* sun) {
    // The size is rounded and kept at one pixel or more: a width of 1280 at a multiplier of 0.5
    // gives 640, and a tiny view cannot ask for an empty texture.
    const float scale = std::clamp(mirror.resolutionMultiplier, 0.05f, 1.0f);
    const int w = std::max(int(std::lround(float(width) * scale)), 1);
    const int h = std::max(int(std::lround(float(height) * scale)), 1);
    const GLuint fbo = reflections.PlanarFbo(w, h);

    // The camera mirrored in the plane y = height; its near plane is tilted onto the plane (raised
    // by the offset), so nothing below the wet ground, nor the ground itself, shows in the mirror.
    const float height0 = mirror.planeHeight();
    // Maps y to 2h - y: with the plane at 0.5, an eye at 3 goes to -2, while points on the plane
    // stay put.
    Mat4 reflect(1.0f);
    reflect[1][1] = -1.0f;
    reflect[3][1] = 2.0f * height0;
    View v = ViewOf(camera);
    // The world is reflected first and then seen through the camera's own view. The forward vector
    // takes w = 0 so that the plane's height does not shift it.
    v.view = v.view * reflect;
    v.eye = Vec3(reflect * Vec4(v.eye, 1.0f));
    v.forward = Vec3(reflect * Vec4(v.forward, 0.0f));
    // The mirror may look less far than its camera, never farther.
    v.farClip = std::min(std::max(mirror.farClipPlane, 1.0f), camera.farClipPlane);
    const float nearPlane = std::max(camera.nearClipPlane, 1e-3f);
    const Mat4 plain = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)),
                                             camera.aspect(), nearPlane, std::max(v.farClip, nearPlane * 1.001f));
    // Frustum culling and the sky's rays take this untilted matrix. Renderers wholly below the
    // plane, which it would let through, are dropped by minHeight instead.
    v.plainViewProj = plain * v.view;
    v.minHeight = height0 + mirror.clipPlaneOffset;
    const Vec4 planeWorld(0.0f, 1.0f, 0.0f, -(height0 + mirror.clipPlaneOffset));
    // A plane moves between spaces by the inverse transpose of the matrix that moves points. Its
    // positive side is above the water line, which is the side that is kept.
    const Vec4 c = glm::transpose(glm::inverse(v.view)) * planeWorld;
    Mat4 proj = plain;
    const Vec4 row3(proj[0][3], proj[1][3], proj[2][3], proj[3][3]);
    // q is the corner of the view volume's far side that lies deepest behind the plane, found by
    // the signs of the plane and taken back into view space.
    const Vec4 q = glm::inverse(proj) * Vec4(c.x > 0.0f ? 1.0f : (c.x < 0.0f ? -1.0f : 0.0f),
                                             c.y > 0.0f ? 1.0f : (c.y < 0.0f ? -1.0f : 0.0f), 1.0f, 1.0f);
    const float cq = glm::dot(c, q);
    // If the plane passes almost through q, the division would blow up, so the projection then
    // keeps its ordinary near plane.
    if (std::abs(cq) > 1e-6f) {
        // The clip-space z row becomes a multiple of the plane less the w row (near plane = the plane).
        const Vec4 row2 = c * (2.0f * glm::dot(row3, q) / cq) - row3;
        // Points on the plane now get z = -w, the near limit. With dot(row3, q) = 1 and cq = 4 the
        // factor is 0.5, so q itself gets 4 * 0.5 - 1 = 1, exactly the far limit.
        for (int col = 0; col < 4; ++col) proj[col][2] = row2[col];
    }
    v.proj = proj;
    v.cullingMask = camera.cullingMask & mirror.cullingMask;
    // The flags copied from the camera are overruled: no shadow map and no marks or particles in
    // the mirror, reversed winding, and no sampling of the planar texture while it is the target.
    // Reflection probes stay on.
    v.shadows = false;
    v.effects = false;
    v.mirror = true;
    v.planar = false;
    v.smallObjectCull = std::max(mirror.smallObjectCull, 0.0f);

    const int before = stats.drawCalls;
    RenderView(v, nullptr, fbo, w, h, 0, sun);
    stats.reflectionDrawCalls += stats.drawCalls - before;
    // Set after drawing, so that the texture is offered only once it holds this frame's picture.
    planarReady = true;
    planarHeight = height0;
}


void Renderer::Impl::Collect(const View& v, const Frustum& frustum) {
    const Vec3& eye = v.eye;
    // Emptied for each view, as the lists keep no trace of which view they were made for. Light
    // set 0 is always the empty one, so an index of 0 means unlit by punctual lights.
    opaque.clear();
    transparent.clear();
    lightSets.assign(1, LightSet{});
    const int maxLights = std::clamp(QualitySettings::current().pixelLightCount, 0, kMaxLightsPerDraw);
    for (MeshRenderer* r : MeshRenderer::Live()) {
        if (!r->enabled() || !r->mesh() || r->mesh()->indices.empty()) continue;
        // The layer is used as a bit number, so it has to lie in 0..31.
        if (!(v.cullingMask & (1u << unsigned(r->sceneObject().layer())))) continue;
        const Bounds bounds = r->bounds();
        if (!frustum.Intersects(bounds)) {
            ++stats.culledRenderers;
            continue;
        }
        if (bounds.center.y + bounds.extents.y < v.minHeight) continue;
        if (v.smallObjectCull > 0.0f &&
            glm::length(bounds.extents) < v.smallObjectCull * glm::length(bounds.center - v.eye))
            continue;
        if (v.ignore && Under(r->transform(), v.ignore)) continue;
        const Mesh& mesh = *r->mesh();
        // A mesh at version 0 was never applied, so there is nothing to draw; the warning is given
        // once per mesh id.
        if (mesh.version() == 0) {
            if (reportedMeshes.insert(mesh.id()).second)
                Log::Warning("Mesh '" + mesh.name + "' was never applied (Mesh::Apply); not drawn");
            continue;
        }
        // Draw items keep the address of these buffers, so it must stay valid while the loop goes
        // on to look up further meshes.
        const GpuResources::MeshBuffers& buffers = gpu.MeshFor(r->mesh());
        const Mat4& model = r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
        // A negative determinant, such as -1 for a scale of (-1, 1, 1), means that the placement
        // turns triangles inside out.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const bool flip = glm::determinant(glm::mat3(model)) < 0.0f;
        const float distance = glm::length(bounds.center - eye);
        // Stays -1 until the first sub-mesh that will be drawn, so lights are chosen once per
        // renderer at most and not at all for one without usable materials.
        int lights = -1;
        const int probe = v.probes ? SelectProbe(bounds.center) : -1;
        const auto& materials = r->sharedMaterials();
        // Stops at the shorter of the two lists: sub-meshes without a material slot are not drawn,
        // and surplus materials are ignored.
        for (std::size_t i = 0; i < mesh.subMeshCount() && i < materials.size(); ++i) {
            const Material* material = materials[i].get();
            if (!material) continue;
            if (material->shader() && material->shader()->name == "Sky") {
                if (reportedSkyMeshes.insert(material->id()).second)
                    Log::Warning("Material '" + material->name + "' uses the Sky shader, which only draws as the skybox");
                continue;
            }
            GlProgram* program = ProgramFor(*material);
            if (!program) {
                // A material whose program does not build is shown in the error colour instead of
                // vanishing; only if that program fails as well is the sub-mesh skipped.
                material = errorMaterial.get();
                program = ProgramFor(*material);
                if (!program) continue;
            }
            if (lights < 0) lights = SelectLights(bounds, maxLights);
            DrawItem d{&buffers, mesh.GetSubMesh(i), material, program, model, normal, lights,
                       material->renderQueue(), distance, flip, r->receiveShadows, r->lightmapIndex,
                       r->lightmapScaleOffset, probe};
            (d.queue >= kTransparentQueue ? transparent : opaque).push_back(d);
        }
    }
}

int Renderer::Impl::SelectLights(const Bounds& bounds, int maxLights) {
    // Returns an index into lightSets, where 0 is the shared empty set. Otherwise a new set is
    // added for this renderer, its lights ordered from nearest to farthest.
    if (maxLights <= 0 || punctual.empty()) return 0;
    const float radius = bounds.radius();
    std::pair<float, const PunctualLight*> near[kMaxLightsPerDraw];
    int count = 0;
    for (const PunctualLight& l : punctual) {
        // Measured from the edge of the bounding sphere, so a large object is reached by a light
        // near its side; inside the sphere the distance is 0.
        const float d = std::max(glm::length(l.position - bounds.center) - radius, 0.0f);
        if (d >= l.range) continue;
        // Keep the nearest few, in order (insertion into a tiny sorted array).
        int at = count < maxLights ? count++ : maxLights;
        // When the array is full, a light replaces the farthest one or is dropped. With room for
        // two and distances 5, 2, 3: [5], then [2, 5], then 3 beats 5 and the result is [2, 3].
        if (at == maxLights) {
            if (d >= near[maxLights - 1].first) continue;
            at = maxLights - 1;
        }
        while (at > 0 && near[at - 1].first > d) {
            near[at] = near[at - 1];
            --at;
        }
        near[at] = {d, &l};
    }
    if (count == 0) return 0;
    LightSet set;
    set.count = count;
    for (int i = 0; i < count; ++i) {
        const PunctualLight& l = *near[i].second;
        set.posRange[i] = Vec4(l.position, l.range);
        set.color[i] = l.color;
        set.spot[i] = Vec4(l.direction, l.cosHalfAngle);
    }
    lightSets.push_back(set);
    return int(lightSets.size() - 1);
}

void Renderer::Impl::RenderShadowMap(const View& v, const Light& sun, const QualityLevel& quality) {
    shadow.Ensure(quality.shadowResolution);
    // The map covers the view only as far as shadows are wanted or the view reaches, whichever is
    // nearer, so no texels are spent beyond the far plane.
    shadow.Fit(v.eye, v.forward, v.fieldOfView, v.aspect, std::min(quality.shadowDistance, v.farClip),
               sun.transform().forward());
    const Frustum lightFrustum(shadow.lightViewProjection());

    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo());
    glViewport(0, 0, shadow.resolution(), shadow.resolution());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the casters' depth away from the light, which keeps lit surfaces from shadowing
    // themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram->id());
    // The program was bound directly just above, so BindMaterial's record no longer holds.
    boundProgram = nullptr;
    boundMaterial = nullptr;
    glUniformMatrix4fv(shadowProgram->lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProjection()));
    // Goes through the live renderers again instead of using the collected items: a caster outside
    // the camera's view can still throw its shadow into it.
    for (MeshRenderer* r : MeshRenderer::Live()) {
        if (!r->enabled() || !r->castShadows || !r->mesh() || r->mesh()->indices.empty()) continue;
        if (!lightFrustum.Intersects(r->bounds())) continue;
        const Mesh& mesh = *r->mesh();
        const auto& materials = r->sharedMaterials();
        const GpuResources::MeshBuffers* buffers = nullptr;
        for (std::size_t i = 0; i < mesh.subMeshCount() && i < materials.size(); ++i) {
            const Material* m = materials[i].get();
            if (!m || !m->shader() || !m->shader()->castsShadows || m->renderQueue() >= kTransparentQueue) continue;
            if (mesh.version() == 0) break;
            // Upload, matrix, winding and vertex array are set at the first sub-mesh that casts,
            // so a mesh with none costs nothing.
            if (!buffers) {
                buffers = &gpu.MeshFor(r->mesh());
                const Mat4& model = r->transform().localToWorldMatrix();
                glUniformMatrix4fv(shadowProgram->model, 1, GL_FALSE, glm::value_ptr(model));
                SetCull(CullMode::Back, glm::determinant(glm::mat3(model)) < 0.0f);
                glBindVertexArray(buffers->vao);
            }
            const SubMesh sub = mesh.GetSubMesh(i);
            // Skips ranges that reach past the uploaded indices, which can happen when sub-meshes
            // were edited after the upload.
            if (std::size_t(sub.firstIndex) + sub.indexCount > buffers->indexCount) continue;
            glDrawElements(GL_TRIANGLES, GLsizei(sub.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(sub.firstIndex) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
            stats.triangles += int(sub.indexCount / 3);
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

void Renderer::Impl::FillFrame(FrameBlock& f, const View& v, Light* sun, bool shadows,
                               const QualityLevel& quality) const {
    f.view = v.view;
    f.proj = v.proj;
    f.viewProj = v.proj * v.view;
    f.shadowMatrix = shadows ? shadow.shadowMatrix() : Mat4(1.0f);
    f.cameraPos = Vec4(v.eye, 1.0f);
    if (sun) {
        // Points towards the sun, against the light's forward. The w of 1 says that there is a
        // sun; without one the direction is straight up with w 0 and a black colour.
        f.sunDir = Vec4(-sun->transform().forward(), 1.0f);
        f.sunColor = Vec4(Linear(sun->color) * std::max(sun->intensity, 0.0f), 0.0f);
    } else {
        f.sunDir = Vec4(0.0f, 1.0f, 0.0f, 0.0f);
        f.sunColor = Vec4(0.0f);
    }
    const Vec3 ambient = Linear(RenderSettings::ambientLight);
    f.ambient = Vec4(ambient, 1.0f);

    // Reflections see the same sky the camera shows.
    const Material* sky = RenderSettings::skybox ? RenderSettings::skybox.get() : defaultSky.get();
    if (sky->shader() && sky->shader()->name == "Sky") {
        // Night runs from 0 to 1 and mixes the day and night colours; the ground has one colour
        // that is dimmed instead, to 0.56 of it at 0.5 and 0.12 at full night.
        const float night = std::clamp(sky->GetFloat("_Day_Night"), 0.0f, 1.0f);
        f.skyTop = Vec4(glm::mix(Linear(sky->GetColor("_DayTopColor")), Linear(sky->GetColor("_NightTopColor")), night), 1);
        f.skyHorizon =
            Vec4(glm::mix(Linear(sky->GetColor("_DayHorizonColor")), Linear(sky->GetColor("_NightHorizonColor")), night), 1);
        f.ground = Vec4(Linear(sky->GetColor("_GroundColor")) * glm::mix(1.0f, 0.12f, night), 1);
    } else {
        // A skybox with another shader has none of these colours, so the sky is made up from the
        // ambient light: brighter at the horizon, darker on the ground.
        f.skyTop = Vec4(ambient, 1);
        f.skyHorizon = Vec4(ambient * 1.3f, 1);
        f.ground = Vec4(ambient * 0.35f, 1);
    }

    f.fogColor = Vec4(Linear(RenderSettings::fogColor), 1.0f);
    // 0 tells the shaders that there is no fog; the distances and density are sent regardless.
    float mode = 0.0f;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear: mode = 1.0f; break;
            case FogMode::Exponential: mode = 2.0f; break;
            case FogMode::ExponentialSquared: mode = 3.0f; break;
        }
    }
    f.fogParams = Vec4(mode, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);
    const float texel = shadows ? shadow.texelWorldSize() : 0.0f;
    // The second value is one and a half shadow texels in world units, so it grows with the area
    // that the map covers; it is 0 when shadows are off.
    f.shadowParams = Vec4(shadows ? 1.0f : 0.0f, texel * 1.5f, 1.0f / float(std::max(shadow.resolution(), 1)),
                          quality.shadows == ShadowQuality::All ? 1.0f : 0.0f);
    // Shadows fade over the last tenth of their distance but over at least 1: a distance of 50
    // gives 5, and a distance of 5 gives 1 rather than 0.5.
    f.shadowFade = Vec4(quality.shadowDistance, std::max(quality.shadowDistance * 0.1f, 1.0f), 0, 0);
    f.time = Vec4(float(Time::time()), 0, 0, 0);
}

void Renderer::Impl::BindMaterial(GlProgram& program, const Material& material) {
    // Uniform values belong to a program, so changing the program also forgets the material, and
    // its values are then sent again even if the material is the same.
    if (boundProgram != &program) {
        glUseProgram(program.id());
        boundProgram = &program;
        boundMaterial = nullptr;
    }
    if (boundMaterial != &material) {
        program.ApplyMaterial(material, gpu, drawingInto);
        SetBlend(material.blendMode());
        boundMaterial = &material;
    }
}

void Renderer::Impl::DrawItemNow(const DrawItem& d) {
    // Sub-meshes edited without Mesh::Apply() could point past what was uploaded.
    if (std::size_t(d.sub.firstIndex) + d.sub.indexCount > d.mesh->indexCount) return;
    BindMaterial(*d.program, *d.material);
    const Shader* shader = d.material->shader();
    // Not covered by the material cache, because the flip depends on the item's placement and not
    // on its material.
    SetCull(shader ? shader->cull : CullMode::Back, d.flip);
    GlProgram& p = *d.program;
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(d.normal));
    glUniform1f(p.receiveShadows, d.receiveShadows ? 1.0f : 0.0f);
    if (p.lightmapFlags >= 0) BindLightmap(d);
    // The index is always valid, as set 0 exists from the start of Collect. Its count of 0 is
    // still sent, to clear what the previous item left in the program.
    const LightSet& lights = lightSets[std::size_t(d.lights)];
    glUniform1i(p.lightCount, lights.count);
    if (lights.count > 0) {
        glUniform4fv(p.lightPosRange, lights.count, glm::value_ptr(lights.posRange[0]));
        glUniform4fv(p.lightColor, lights.count, glm::value_ptr(lights.color[0]));
        glUniform4fv(p.lightSpot, lights.count, glm::value_ptr(lights.spot[0]));
    }
    // A location of -1 means that the program has no such uniform, so the probe's texture need not
    // be bound for it.
    if (p.probeParams >= 0) {
        const ReadyProbe* probe = d.probe >= 0 ? &readyProbes[std::size_t(d.probe)] : nullptr;
        const GLuint texture = probe ? probe->texture : reflections.dummyCube();
        if (texture != boundProbeTexture) {
            glActiveTexture(GL_TEXTURE0 + GlProgram::kProbeUnit);
            glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
            boundProbeTexture = texture;
        }
        // The highest mip level goes along so that a shader can scale roughness to a level.
        // Without a probe, zeros switch the reflection to the sky.
        if (probe)
            glUniform4f(p.probeParams, 1.0f, std::max(probe->probe->intensity, 0.0f), float(probe->maxMip), 0.0f);
        else
            glUniform4f(p.probeParams, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (p.planarParams >= 0) glUniform4fv(p.planarParams, 1, glm::value_ptr(planarParams));
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, GLsizei(d.sub.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(std::size_t(d.sub.firstIndex) * sizeof(std::uint32_t)));
    ++stats.drawCalls;
    stats.triangles += int(d.sub.indexCount / 3);
}

void Renderer::Impl::BindLightmap(const DrawItem& d) {
    const auto& maps = LightmapSettings::lightmaps;
    // An index out of range or an entry without a colour image is treated as no lightmap, and all
    // such items share the index -1.
    const bool valid = d.lightmap >= 0 && std::size_t(d.lightmap) < maps.size() && maps[std::size_t(d.lightmap)].lightmapColor;
    const int index = valid ? d.lightmap : -1;
    if (index != boundLightmap) {
        boundLightmap = index;
        lightmapFlags = Vec4(0.0f);
        std::shared_ptr<Texture> color, dir, mask;
        if (valid) {
            const LightmapData& m = maps[std::size_t(index)];
            color = m.lightmapColor;
            // The direction image is used in the CombinedDirectional mode only; in other modes dir
            // stays empty, which gives the grey default and a flag of 0.
            if (LightmapSettings::lightmapsMode == LightmapsMode::CombinedDirectional) dir = m.lightmapDir;
            mask = m.shadowMask;
            lightmapFlags = Vec4(1.0f, dir ? 1.0f : 0.0f, mask ? 1.0f : 0.0f, 0.0f);
        }
        glActiveTexture(GL_TEXTURE0 + GlProgram::kLightmapColorUnit);
        glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(color, DefaultTexture::Black));
        glActiveTexture(GL_TEXTURE0 + GlProgram::kLightmapDirUnit);
        glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(dir, DefaultTexture::Grey));
        glActiveTexture(GL_TEXTURE0 + GlProgram::kShadowMaskUnit);
        glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(mask, DefaultTexture::White));
    }
    // A copy, because w depends on the item's own scale while the other flags are shared by the
    // items on this lightmap.
    Vec4 flags = lightmapFlags;
    if (index >= 0) {
        // Walls step three quarters of a texel out to the ground in front of them.
        const int width = std::max(maps[std::size_t(index)].lightmapColor->width(), 1);
        // The step is expressed in the mesh's own lightmap coordinates: a scale of 0.25 on an
        // image 1024 wide covers 256 texels, so w = 0.75 / 256, about 0.0029. The lower bound
        // prevents a division by zero.
        flags.w = 0.75f / std::max(std::abs(d.lightmapST.x) * float(width), 1e-6f);
    }
    glUniform4fv(d.program->lightmapFlags, 1, glm::value_ptr(flags));
    glUniform4fv(d.program->lightmapST, 1, glm::value_ptr(d.lightmapST));
}

void Renderer::Impl::DrawSky(const Mat4& viewProj) {
    const Material* sky = RenderSettings::skybox ? RenderSettings::skybox.get() : defaultSky.get();
    // A skybox material with any other shader is replaced by the built-in sky.
    if (!sky->shader() || sky->shader()->name != "Sky") sky = defaultSky.get();
    GlProgram* program = ProgramFor(*sky);
    if (!program) return;
    BindMaterial(*program, *sky);
    // Overrides the blend mode that BindMaterial just set, and must therefore come after it.
    SetBlend(BlendMode::Opaque);
    glDepthMask(GL_FALSE);
    // The cleared depth is 1, and a sky placed exactly at the far plane would fail a strict
    // less-than test against it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Lets the shader turn a screen position back into a ray through the world. RenderView passes
    // the matrix without the tilted near plane, which would bend these rays.
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(program->invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    // A single triangle with no vertex data: the shader has to place the three corners itself, but
    // a core profile still requires some vertex array to be bound.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The blend and depth-write state no longer match what this material asks for, so its next use
    // must set them again.
    boundMaterial = nullptr;
}

// Draws the triangles that the caller left in streamVerts and streamIndices, whose positions are
// already in world space, hence the identity matrices.
void Renderer::Impl::DrawStream(const Material& material) {
    if (streamIndices.empty()) return;
    const Material* m = &material;
    GlProgram* program = ProgramFor(*m);
    if (!program) {
        m = errorMaterial.get();
        program = ProgramFor(*m);
        if (!program) return;
    }
    BindMaterial(*program, *m);
    // The strips and quads are visible from both sides, so their winding does not matter.
    SetCull(CullMode::Off, false);
    const Mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(program->model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    // Values left by an earlier mesh in the same program are reset: no shadows received, no
    // punctual lights and no lightmap.
    glUniform1f(program->receiveShadows, 0.0f);
    glUniform1i(program->lightCount, 0);
    if (program->lightmapFlags >= 0) glUniform4f(program->lightmapFlags, 0.0f, 0.0f, 0.0f, 0.0f);
    // The vertex array has to be bound before the index upload, because the index buffer binding
    // is part of it; the array buffer binding is not and is made separately.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Giving the whole buffer new storage each time lets the driver keep the old data for draws
    // still under way, rather than waiting for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamVerts.size() * sizeof(GpuVertex)), streamVerts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(streamIndices.size() * sizeof(std::uint32_t)), streamIndices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(streamIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += int(streamIndices.size() / 3);
}

namespace {
// Clamps before scaling, so out-of-range colours do not wrap around: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
std::uint8_t Byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

GpuVertex StreamVertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Vec4& c) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
}
}  // namespace

void Renderer::Impl::DrawSkidTrails(const Camera& camera, const Frustum& frustum) {
    const double now = Time::time();
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the marks towards the camera, so they win the depth test against the
    // road they lie on.
    glPolygonOffset(-1.0f, -2.0f);
    for (SkidTrail* trail : SkidTrail::Live()) {
        if (!(camera.cullingMask & (1u << unsigned(trail->sceneObject().layer())))) continue;
        // Pruned before the points and bounds are read, so both describe what is left of the trail
        // at this time.
        trail->Prune(now);
        const auto& pts = trail->points();
        if (pts.size() < 2 || !trail->material || !frustum.Intersects(trail->bounds())) continue;
        streamVerts.clear();
        streamIndices.clear();
        float along = 0.0f;
        // Each point adds a left and a right vertex, even at the start of a segment, so point i
        // always owns vertices 2i and 2i + 1.
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const SkidTrail::Point& p = pts[i];
            if (i > 0 && !p.segmentStart) along += glm::length(p.position - pts[i - 1].position);
            const Vec4 c(Vec3(trail->color), trail->AlphaOf(i, now));
            // The texture repeats once per trail width: 0.6 along a trail 0.2 wide gives v = 3.
            // The minimum width avoids a division by zero.
            const float v = along / std::max(p.width, 0.05f);
            streamVerts.push_back(StreamVertex(p.left, p.normal, {0.0f, v}, c));
            streamVerts.push_back(StreamVertex(p.right, p.normal, {1.0f, v}, c));
            if (i > 0 && !p.segmentStart) {
                // Joins this point to the one before: for i = 1, b is 2 and the triangles are 0,
                // 1, 3 and 0, 3, 2. The start of a segment adds none, which leaves the gap between
                // two marks.
                const std::uint32_t b = std::uint32_t(2 * i);
                streamIndices.insert(streamIndices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
            }
        }
        DrawStream(*trail->material);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::DrawParticles(const Camera& camera, const Frustum& frustum, const Vec3& eye) {
    const Transform& ct = camera.transform();
    const Vec3 right = ct.right(), up = ct.up(), back = -ct.forward();
    std::vector<std::pair<float, const ParticleSystem*>> systems;
    for (ParticleSystem* ps : ParticleSystem::Live()) {
        if (ps->particleCount() == 0 || !ps->material) continue;
        if (!(camera.cullingMask & (1u << unsigned(ps->sceneObject().layer())))) continue;
        const Bounds b = ps->bounds();
        if (!frustum.Intersects(b)) continue;
        systems.push_back({glm::length(b.center - eye), ps});
    }
    // Blending needs back-to-front order twice: first the systems by the distance of their
    // centres, then the particles within each. Particles of two overlapping systems are not mixed
    // with each other.
    std::sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<float, std::size_t>> order;
    for (const auto& [distance, ps] : systems) {
        const auto& particles = ps->particles();
        order.clear();
        for (std::size_t i = 0; i < particles.size(); ++i)
            order.push_back({glm::dot(particles[i].position - eye, -back), i});
        // Sorted by depth along the camera's forward, not by plain distance, as the quads all face
        // the camera's plane.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        streamVerts.clear();
        streamIndices.clear();
        for (const auto& [depth, i] : order) {
            const ParticleSystem::Particle& p = particles[i];
            const float half = ps->SizeOf(p) * 0.5f;
            const float c = std::cos(p.rotation), s = std::sin(p.rotation);
            // The camera's right and up, turned by the particle's rotation and scaled to half its
            // size. At rotation 0 and size 1 they are simply half of right and half of up.
            const Vec3 ax = (right * c + up * s) * half, ay = (up * c - right * s) * half;
            const Vec4 color = ps->ColorOf(p);
            const std::uint32_t base = std::uint32_t(streamVerts.size());
            streamVerts.push_back(StreamVertex(p.position - ax - ay, back, {0, 0}, color));
            streamVerts.push_back(StreamVertex(p.position + ax - ay, back, {1, 0}, color));
            streamVerts.push_back(StreamVertex(p.position + ax + ay, back, {1, 1}, color));
            streamVerts.push_back(StreamVertex(p.position - ax + ay, back, {0, 1}, color));
            // Two triangles share the diagonal from the first corner to the third. Indices are
            // absolute within the stream, so base moves on by 4 per particle.
            streamIndices.insert(streamIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        DrawStream(*ps->material);
    }
}

void Renderer::Impl::Compose() {
    glBindFramebuffer(GL_FRAMEBUFFER, targets.finalFbo());
    glViewport(0, 0, targets.width(), targets.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // The state above is set even without a program, since the interface is drawn into the same
    // framebuffer next.
    if (!composeProgram) return;
    glUseProgram(composeProgram->id());
    boundProgram = nullptr;
    glActiveTexture(GL_TEXTURE0 + GlProgram::kFirstMaterialUnit);
    glBindTexture(GL_TEXTURE_2D, targets.sceneTexture());
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Renderer::Impl::Present() {
    // Until a drawable size is given, the window is taken to be as large as the final target.
    const int w = drawableWidth > 0 ? drawableWidth : targets.width();
    const int h = drawableHeight > 0 ? drawableHeight : targets.height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.finalFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = w == targets.width() && h == targets.height();
    // Equal sizes are copied pixel for pixel; only a real change of size, such as 1280x720 to
    // 1920x1080, is smoothed.
    glBlitFramebuffer(0, 0, targets.width(), targets.height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- public --------------------------------------------------------------------------------

Renderer::Renderer(bool gles) : impl_(std::make_unique<Impl>(gles)) {
    Impl& r = *impl_;
    glGenBuffers(1, &r.frameUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, r.frameUbo);
    // Reserves the block's full size once, because RenderView only replaces the contents with
    // glBufferSubData.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenVertexArrays(1, &r.emptyVao);
    glGenVertexArrays(1, &r.streamVao);
    glGenBuffers(1, &r.streamVbo);
    glGenBuffers(1, &r.streamIbo);
    // Both stream buffers are bound while this vertex array is, so that it records the index
    // buffer and SetVertexLayout ties the attributes to streamVbo.
    glBindVertexArray(r.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.streamIbo);
    GpuResources::SetVertexLayout();
    glBindVertexArray(0);
    r.interfacePass = std::make_unique<InterfacePass>();
    r.shadowProgram = r.Internal("Hidden/Shadow");
    r.interfaceProgram = r.Internal("Hidden/Interface");
    r.composeProgram = r.Internal("Hidden/Compose");
    r.defaultSky = Material::Create("Sky");
    r.defaultSky->name = "Default-Skybox";
    r.errorMaterial = Material::Create("Unlit");
    r.errorMaterial->name = "Error";
    r.errorMaterial->SetColor("_Color", {1.0f, 0.0f, 1.0f, 1.0f});
    glDisable(GL_DITHER);
    if (!gles) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // ES filters across cube faces on its own
}

Renderer::~Renderer() {
    Impl& r = *impl_;
    // The programs go while the GL context is still needed anyway; the other GPU owners in Impl
    // are destroyed after this body, so the context must outlive the Renderer.
    r.programs.clear();
    glDeleteBuffers(1, &r.frameUbo);
    glDeleteVertexArrays(1, &r.emptyVao);
    glDeleteVertexArrays(1, &r.streamVao);
    glDeleteBuffers(1, &r.streamVbo);
    glDeleteBuffers(1, &r.streamIbo);
}

void Renderer::Render() { impl_->RenderFrame(); }

// Only stored; the next Present uses it. Zero or a negative value falls back to the size of the
// final target.
void Renderer::SetDrawableSize(int width, int height) {
    impl_->drawableWidth = width;
    impl_->drawableHeight = height;
}

bool Renderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    const Impl& r = *impl_;
    if (!r.hasFrame) return false;
    width = r.targets.width();
    height = r.targets.height();
    rgba.resize(std::size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.targets.finalFbo());
    // Four bytes per pixel make each row a multiple of 4, so this alignment adds no padding and
    // the buffer size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one; images are stored top first.
    const std::size_t row = std::size_t(width) * 4;
    // Swaps rows from the outside in: at a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, while row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(y * row), rgba.begin() + std::ptrdiff_t((y + 1) * row),
                         rgba.begin() + std::ptrdiff_t((height - 1 - y) * row));
    return true;
}

bool Renderer::ReadTexture(const std::shared_ptr<RenderTexture>& texture, std::vector<std::uint8_t>& rgba) {
    if (!texture) return false;
    const GpuResources::Target& t = impl_->gpu.TargetFor(texture);
    rgba.resize(std::size_t(t.width) * t.height * 4);
    // Reads the texture's own framebuffer, into which RenderFrame has resolved the samples;
    // glReadPixels cannot read a multisampled one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = std::size_t(t.width) * 4;
    for (int y = 0; y < t.height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(y * row), rgba.begin() + std::ptrdiff_t((y + 1) * row),
                         rgba.begin() + std::ptrdiff_t((t.height - 1 - y) * row));
    return true;
}

bool Renderer::ReadProbeFace(const ReflectionProbe& probe, int face, std::vector<std::uint8_t>& rgba, int& size) {
    const ReflectionTargets::Cube* cube = impl_->reflections.FindCube(probe.InstanceId());
    if (!cube || face < 0 || face > 5) return false;
    size = cube->size;
    rgba.resize(std::size_t(size) * std::size_t(size) * 4);
    // Attaches the wanted face to the cube's framebuffer for reading. The rows stay in GL's order
    // here, unlike in ReadFrame and ReadTexture.
    ReflectionTargets::BindFace(*cube, face);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool Renderer::hasFrame() const { return impl_->hasFrame; }
const RenderStats& Renderer::stats() const { return impl_->stats; }
int Renderer::msaaSamples() const { return impl_->targets.samples(); }

namespace {
std::string GlText(GLenum e) {
    // glGetString returns null on an error, and building a std::string from null is undefined.
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
}
}  // namespace

std::string Renderer::deviceDescription() const { return GlText(GL_VERSION) + ", " + GlText(GL_RENDERER); }

std::string Renderer::deviceName() const { return GlText(GL_RENDERER); }

bool Renderer::CompileAllShaders(bool gles, std::string& error) const {
    std::vector<std::string> names = Shader::Names();
    // The renderer's own programs are added by name, as the constructor builds them by name too.
    names.insert(names.end(), {"Hidden/Shadow", "Hidden/Interface", "Hidden/Compose"});
    for (const std::string& name : names) {
        const Shader* shader = Shader::Find(name);
        const ShaderSources::Pair src = ShaderSources::Get(name);
        if (src.vertex.empty()) {
            error = name + ": no sources";
            return false;
        }
        // Each bit of mask stands for one keyword, so two keywords give four builds: none, the
        // first, the second and both. A name without a Shader counts as having no keywords and is
        // built once.
        const std::size_t keywordCount = shader ? shader->keywords.size() : 0;
        for (std::size_t mask = 0; mask < (std::size_t(1) << keywordCount); ++mask) {
            std::string defines;
            for (std::size_t k = 0; k < keywordCount; ++k)
                if (mask & (std::size_t(1) << k)) defines += "#define " + shader->keywords[k] + " 1\n";
            std::string log;
            auto program = GlProgram::Build(name, gles, defines, src.vertex, src.fragment, shader, log);
            // Stops at the first failure and names the shader, its defines and the language, so
            // later shaders stay unchecked until this one builds.
            if (!program) {
                error = name + " [" + defines + "] (" + (gles ? "GLSL ES 3.00" : "GLSL 3.30") + "): " + log;
                return false;
            }
        }
    }
    return true;
}

}  // namespace platform
