/*
 * Stores the GLSL text of the renderer's programs as constant string pieces and joins them on
 * request, without calling GL. Get picks the vertex and fragment text for a shader name, and Lit
 * puts the shared fog, lightmap, probe, lighting and puddle code in front of a lit body. Neither
 * result compiles alone: the text from Header has to precede each stage, since it carries the
 * version line, the keyword defines, the Frame block and the sRGB helpers the bodies call. Mesh
 * shading works in linear light, and the compose program encodes the finished picture to sRGB.
 */
#include "platform/render/ShaderSources.h"

namespace platform {
namespace {

// Shared by both stages of every program. Precision lines are required by GLSL ES and are
// accepted (and ignored) by desktop GLSL.
constexpr const char* kCommon = R"(
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler2DShadow;

layout(std140) uniform Frame {
    mat4 u_View;
    mat4 u_Proj;
    mat4 u_ViewProj;
    mat4 u_ShadowMatrix;
    vec4 u_CameraPos;
    vec4 u_SunDir;        // xyz toward the sun, w 1 when there is a sun
    vec4 u_SunColor;      // linear rgb times intensity
    vec4 u_Ambient;       // linear
    vec4 u_SkyTop;        // linear, for reflections
    vec4 u_SkyHorizon;
    vec4 u_Ground;
    vec4 u_FogColor;      // linear
    vec4 u_FogParams;     // x mode (0 off, 1 linear, 2 exp, 3 exp2), y start, z end, w density
    vec4 u_ShadowParams;  // x on, y normal offset (m), z texel size (uv), w 1 for soft edges
    vec4 u_ShadowFade;    // x shadow distance (m), y fade length (m)
    vec4 u_Time;          // x seconds
};

vec3 SrgbToLinear(vec3 c) {
    vec3 lo = c / 12.92;
    vec3 hi = pow((c + 0.055) / 1.055, vec3(2.4));
    return mix(lo, hi, step(vec3(0.04045), c));
}

vec3 LinearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(lo, hi, step(vec3(0.0031308), c));
}
)";

// Vertex stage of every mesh program. The attribute locations are a contract with the vertex
// arrays: the shadow and interface stages reuse 0, 2 and 3 for the same kinds of data. Vertex
// colours are decoded to linear here, so an authored 0.5 reaches the fragment stage as about
// 0.214, while alpha passes unchanged. The normal is not normalised because interpolation would
// shorten it again; FaceNormal does that per pixel.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
    v_Color = vec4(SrgbToLinear(a_Color.rgb), a_Color.a);
    gl_Position = u_ViewProj * world;
}
)";

// Fragment stage shared parts: inputs, fog, and (for lit shaders) the lighting model.
constexpr const char* kFragmentInputs = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;

vec3 ApplyFog(vec3 color, vec3 p) {
    float mode = u_FogParams.x;
    if (mode < 0.5) return color;
    float d = length(p - u_CameraPos.xyz);
    float f;
    if (mode < 1.5) f = clamp((d - u_FogParams.y) / max(u_FogParams.z - u_FogParams.y, 1e-3), 0.0, 1.0);
    else if (mode < 2.5) f = 1.0 - exp(-u_FogParams.w * d);
    else f = 1.0 - exp(-(u_FogParams.w * d) * (u_FogParams.w * d));
    return mix(color, u_FogColor.rgb, f);
}
)";

// Baked light of static scenery (see Lightmaps.h): lamp light, the sky's share and the sun's
// baked visibility, read from the renderer's lightmap at its world x, z.
constexpr const char* kLightmap = R"(
uniform sampler2D u_LightmapColor;
uniform sampler2D u_LightmapDir;
uniform sampler2D u_ShadowMask;
uniform vec4 u_LightmapST;     // uv = world xz * xy + zw
uniform vec4 u_LightmapFlags;  // x on, y directional, z shadow mask, w step off walls (m)
uniform float u_BakedHeightRange;

struct Baked {
    vec3 light;  // linear, on the surface as it faces
    float sky;   // share of the sky seen
    float sun;   // the sun's baked visibility
};

Baked SampleBaked(vec3 p, vec3 n) {
    Baked b;
    b.light = vec3(0.0);
    b.sky = 1.0;
    b.sun = 1.0;
    if (u_LightmapFlags.x < 0.5) return b;
    // Walls read the ground just in front of them.
    vec2 uv = (p.xz + n.xz * u_LightmapFlags.w) * u_LightmapST.xy + u_LightmapST.zw;
    vec4 c = texture(u_LightmapColor, uv);
    b.light = c.rgb;
    b.sky = c.a;
    if (u_LightmapFlags.y > 0.5) {
        vec4 d = texture(u_LightmapDir, uv);
        vec3 l = d.xyz * 2.0 - 1.0;
        float len = length(l);
        l = len > 1e-3 ? l / len : vec3(0.0, 1.0, 0.0);
        // Stored for a surface facing up; a face turned toward the light takes more, away less.
        float facing = clamp(max(dot(n, l), 0.0) / max(l.y, 0.25), 0.0, 2.0);
        b.light *= mix(1.0, facing, clamp(len, 0.0, 1.0));
        // High above the baked surface (the upper floors over a lit street) the bake says nothing.
        float above = clamp((p.y - d.a * u_BakedHeightRange - 4.0) / 12.0, 0.0, 1.0);
        b.light *= 1.0 - above;
        b.sky = mix(b.sky, 1.0, above);
    }
    if (u_LightmapFlags.z > 0.5) b.sun = texture(u_ShadowMask, uv).r;
    return b;
}
)";

// Reflection probes: the cube map of the probe nearest the object, when one is bound; rough
// surfaces read a blurred level. Without a probe reflections see the sky.
constexpr const char* kProbes = R"(
uniform samplerCube u_ReflectionProbe;
uniform vec4 u_ProbeParams;  // x 1 with a probe, y its intensity, z its highest mip level

vec3 ProbeEnvironment(vec3 r, float roughness, vec3 sky) {
    if (u_ProbeParams.x < 0.5) return sky;
    float lod = clamp(roughness * 1.15, 0.0, 1.0) * u_ProbeParams.z;
    return textureLod(u_ReflectionProbe, r, lod).rgb * u_ProbeParams.y;
}
)";

// Lighting for lit bodies, built on SampleBaked and ProbeEnvironment. Shade takes the smaller of
// live and baked sun visibility, so an object present in both does not darken the ground twice.
// Lamps past the fourth are ignored; lamp light reaches zero at its range and is about 0.078 of
// full at half of it. With a shadow distance of 100 m and a fade of 20 m, shadows weaken from 80 m
// and are half gone at 90 m. ShadowAt expects u_ShadowMatrix to give 0..1 coordinates directly.
// Diffuse is not divided by PI, so specular is multiplied by it.
constexpr const char* kLighting = R"(
uniform int u_LightCount;
uniform vec4 u_LightPosRange[4];  // xyz position, w range (m)
uniform vec4 u_LightColor[4];     // linear rgb times intensity, w 1 for a spot light
uniform vec4 u_LightSpot[4];      // xyz direction the spot shines, w cos of its half angle
uniform float u_ReceiveShadows;
uniform sampler2DShadow u_ShadowMap;

const float PI = 3.14159265;

struct Surface {
    vec3 albedo;
    float metallic;
    float roughness;
    vec3 normal;
};

float ShadowAt(vec3 p, vec3 n) {
    if (u_ShadowParams.x < 0.5 || u_ReceiveShadows < 0.5) return 1.0;
    float viewDist = length(p - u_CameraPos.xyz);
    float fade = clamp((viewDist - u_ShadowFade.x + u_ShadowFade.y) / max(u_ShadowFade.y, 1e-3), 0.0, 1.0);
    if (fade >= 1.0) return 1.0;
    vec4 s = u_ShadowMatrix * vec4(p + n * u_ShadowParams.y, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // Each tap is itself a 2 x 2 filtered comparison; soft shadows take nine spread a texel apart,
    // hard ones four at half a texel, which only takes the stair steps off the edges.
    float lit = 0.0;
    float t = u_ShadowParams.z;
    if (u_ShadowParams.w > 0.5) {
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) lit += texture(u_ShadowMap, c + vec3(float(x) * t, float(y) * t, 0.0));
        lit /= 9.0;
    } else {
        float h = 0.5 * t;
        lit = 0.25 * (texture(u_ShadowMap, c + vec3(-h, -h, 0.0)) + texture(u_ShadowMap, c + vec3(h, -h, 0.0)) +
                      texture(u_ShadowMap, c + vec3(-h, h, 0.0)) + texture(u_ShadowMap, c + vec3(h, h, 0.0)));
    }
    return mix(lit, 1.0, fade);
}

float DistributionGgx(float nh, float a) {
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d + 1e-6);
}

float VisibilitySmith(float nv, float nl, float a) {
    float k = a * 0.5;
    return 0.25 / max((nv * (1.0 - k) + k) * (nl * (1.0 - k) + k), 1e-4);
}

vec3 FresnelSchlick(vec3 f0, float vh) { return f0 + (1.0 - f0) * pow(1.0 - vh, 5.0); }

// The sky as a reflection sees it; rough surfaces see a blurred, averaged sky.
vec3 Environment(vec3 r, float roughness) {
    float up = r.y;
    vec3 sky = mix(u_SkyHorizon.rgb, u_SkyTop.rgb, smoothstep(0.0, 0.6, up));
    vec3 below = mix(u_SkyHorizon.rgb, u_Ground.rgb, smoothstep(0.0, 0.12, -up));
    vec3 env = up >= 0.0 ? sky : below;
    vec3 average = (u_SkyTop.rgb + u_SkyHorizon.rgb * 2.0 + u_Ground.rgb) * 0.25;
    return ProbeEnvironment(r, roughness, mix(env, average, clamp(roughness * 1.3, 0.0, 1.0)));
}

vec3 Hemisphere(vec3 n) { return u_Ambient.rgb * mix(0.55, 1.0, n.y * 0.5 + 0.5); }

vec3 DirectLight(Surface s, vec3 v, vec3 l, vec3 radiance) {
    float nl = dot(s.normal, l);
    if (nl <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float nv = max(dot(s.normal, v), 1e-4);
    float nh = max(dot(s.normal, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    float a = max(s.roughness * s.roughness, 0.002);
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 f = FresnelSchlick(f0, vh);
    vec3 specular = DistributionGgx(nh, a) * VisibilitySmith(nv, nl, a) * f * PI;
    vec3 diffuse = s.albedo * (1.0 - s.metallic) * (1.0 - f);
    return (diffuse + specular) * radiance * nl;
}

vec3 PunctualLights(Surface s, vec3 v, vec3 p) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_LightCount) break;
        vec3 d = u_LightPosRange[i].xyz - p;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float x = clamp(dist / max(u_LightPosRange[i].w, 1e-3), 0.0, 1.0);
        float window = 1.0 - x * x;
        float atten = window * window / (1.0 + 25.0 * x * x);
        if (u_LightColor[i].w > 0.5) {
            float cosOuter = u_LightSpot[i].w;
            float cosInner = mix(cosOuter, 1.0, 0.3);
            atten *= smoothstep(cosOuter, cosInner, dot(-l, u_LightSpot[i].xyz));
        }
        sum += DirectLight(s, v, l, u_LightColor[i].rgb * atten);
    }
    return sum;
}

// Direct sun, lamps, sky-tinted ambient and sky reflections.
vec3 Shade(Surface s, vec3 p, vec3 v) {
    vec3 color = vec3(0.0);
    Baked baked = SampleBaked(p, s.normal);
    if (u_SunDir.w > 0.5)
        color += DirectLight(s, v, u_SunDir.xyz, u_SunColor.rgb * min(ShadowAt(p, s.normal), baked.sun));
    color += PunctualLights(s, v, p);
    float nv = max(dot(s.normal, v), 0.0);
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 fr = f0 + (max(vec3(1.0 - s.roughness), f0) - f0) * pow(1.0 - nv, 5.0);
    vec3 r = reflect(-v, s.normal);
    color += (Hemisphere(s.normal) * baked.sky + baked.light) * s.albedo * (1.0 - s.metallic) * (1.0 - fr);
    color += Environment(r, s.roughness) * fr;
    return color;
}

vec3 FaceNormal() {
    vec3 n = normalize(v_Normal);
    return gl_FrontFacing ? n : -n;
}
)";

// Puddles (_PUDDLES): where the world-space puddle mask is wet, flat ground darkens and mirrors
// what stands above it: the planar reflection's picture when one was drawn for this view and the
// surface lies on its plane, else the sky or the nearest probe.
constexpr const char* kPuddles = R"(
#ifdef _PUDDLES
uniform sampler2D _PuddleMask;
uniform float _PuddleScale;
uniform float _Wetness;
uniform sampler2D u_PlanarReflection;
uniform vec4 u_PlanarParams;  // x 1 when drawn, y the plane's height (m), zw 1 / the view's pixels

float WetSurface(inout Surface s, vec3 p) {
    float mask = texture(_PuddleMask, p.xz / max(_PuddleScale, 0.01)).r;
    float w = clamp(_Wetness, 0.0, 1.0);
    float wet = smoothstep(1.0 - w - 0.06, 1.0 - w + 0.06, mask) * step(0.001, w) * step(0.7, s.normal.y);
    s.albedo *= mix(1.0, 0.5, wet);
    return wet;
}

vec3 PuddleReflection(vec3 color, vec3 n, vec3 v, vec3 p, float wet) {
    if (wet <= 0.0) return color;
    float nv = max(dot(n, v), 0.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - nv, 5.0);
    vec3 mirror;
    if (u_PlanarParams.x > 0.5 && abs(p.y - u_PlanarParams.y) < 0.25) {
        // A faint ripple, so the mirror reads as water.
        vec2 ripple = vec2(sin(p.x * 3.1 + u_Time.x * 1.7), cos(p.z * 2.7 + u_Time.x * 1.3)) * 0.0015;
        mirror = texture(u_PlanarReflection, gl_FragCoord.xy * u_PlanarParams.zw + ripple).rgb;
    } else {
        mirror = Environment(reflect(-v, n), 0.05);
    }
    return mix(color, mirror, wet * (0.3 + 0.7 * fresnel));
}
#endif
)";

// The order of steps matters. WetSurface runs before Shade because it darkens the albedo that
// Shade lights; PuddleReflection runs after emission, so the mirror also covers glowing ground;
// fog comes last, so reflections fade with distance too. _Color and _EmissionColor are used
// without conversion and must arrive linear. A _Glossiness of 0.5 gives roughness 0.5, which
// DirectLight squares to 0.25; the 0.04 floor keeps a fully glossy highlight from shrinking to a
// point. Without _ALPHABLEND_ON the texture's alpha is dropped.
constexpr const char* kStandardFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform float _Metallic;
uniform float _Glossiness;
uniform vec4 _EmissionColor;

void main() {
    vec4 base = texture(_MainTex, v_UV * _MainTex_ST.xy + _MainTex_ST.zw) * _Color * v_Color;
    Surface s;
    s.albedo = base.rgb;
    s.metallic = clamp(_Metallic, 0.0, 1.0);
    s.roughness = clamp(1.0 - _Glossiness, 0.04, 1.0);
    s.normal = FaceNormal();
#ifdef _PUDDLES
    float wet = WetSurface(s, v_WorldPos);
#endif
    vec3 v = normalize(u_CameraPos.xyz - v_WorldPos);
    vec3 color = Shade(s, v_WorldPos, v);
#ifdef _EMISSION
    color += _EmissionColor.rgb;
#endif
#ifdef _PUDDLES
    color = PuddleReflection(color, s.normal, v, v_WorldPos, wet);
#endif
    color = ApplyFog(color, v_WorldPos);
#ifdef _ALPHABLEND_ON
    o_Color = vec4(color, base.a);
#else
    o_Color = vec4(color, 1.0);
#endif
}
)";

// Paint under a clear coat. The decal mask's alpha lays _DecalColor over the paint; the carbon
// amount swaps in a woven fibre look; the levels curve shapes the coat's sky reflection: input
// levels _Levels_Min.._Levels_Max of the sky's brightness map to output _Levels_Min_Black..White.
constexpr const char* kCarBodyFragment = R"(
uniform vec4 _Color;
uniform vec4 _DecalColor;
uniform sampler2D _Decal_with_Alpha_Mask;
uniform sampler2D _TexMain;
uniform float _Levels_Min_Black;
uniform float _Levels_Min_White;
uniform float _Metalic;
uniform float _Smooth;
uniform float _Carbon_Fibre_Amount;
uniform float _Levels_Min;
uniform float _Levels_Max;

float Weave(vec2 uv) {
    vec2 g = uv * 48.0;
    vec2 cell = floor(g);
    vec2 f = fract(g);
    bool alongU = mod(cell.x + cell.y, 2.0) < 1.0;
    float across = alongU ? f.y : f.x;
    float along = alongU ? f.x : f.y;
    float thread = sin(across * PI);
    return thread * (0.75 + 0.25 * sin(along * PI));
}

// Metal flakes, faded out where a flake would be smaller than a pixel (it would only flicker).
float Sparkle(vec2 uv) {
    vec2 g = uv * 400.0;
    vec2 cell = floor(g);
    float h = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    vec2 footprint = fwidth(g);
    float visible = 1.0 - smoothstep(0.35, 0.9, max(footprint.x, footprint.y));
    return step(0.93, h) * visible;
}

void main() {
    vec3 paint = _Color.rgb * texture(_TexMain, v_UV).rgb * v_Color.rgb;
    float mask = texture(_Decal_with_Alpha_Mask, v_UV).a;
    vec3 albedo = mix(paint, _DecalColor.rgb, mask);

    float carbon = clamp(_Carbon_Fibre_Amount, 0.0, 1.0);
    float weave = Weave(v_UV);
    vec3 fibre = mix(vec3(0.012), vec3(0.075), weave) + albedo * 0.04;
    albedo = mix(albedo, fibre, carbon);

    Surface s;
    s.albedo = albedo;
    s.metallic = clamp(_Metalic, 0.0, 1.0) * (1.0 - carbon);
    s.roughness = clamp(1.0 - _Smooth * 0.85, 0.12, 1.0);
    s.normal = FaceNormal();
    vec3 v = normalize(u_CameraPos.xyz - v_WorldPos);
    vec3 color = Shade(s, v_WorldPos, v);

    // Metal flakes glint in the sun.
    if (u_SunDir.w > 0.5) {
        vec3 h = normalize(u_SunDir.xyz + v);
        float glint = Sparkle(v_UV) * pow(max(dot(s.normal, h), 0.0), 24.0);
        color += u_SunColor.rgb * s.metallic * glint * 0.6;
    }

    // Clear coat: a sharp reflection of the sky through the levels curve.
    vec3 r = reflect(-v, s.normal);
    vec3 sky = Environment(r, 0.0);
    float lum = dot(sky, vec3(0.2126, 0.7152, 0.0722));
    float t = clamp((lum - _Levels_Min) / max(_Levels_Max - _Levels_Min, 1e-3), 0.0, 1.0);
    float coat = mix(_Levels_Min_Black, _Levels_Min_White, t);
    float nv = max(dot(s.normal, v), 0.0);
    float fresnel = 0.05 + 0.95 * pow(1.0 - nv, 5.0);
    vec3 tint = mix(vec3(1.0), albedo / max(max(albedo.r, max(albedo.g, albedo.b)), 1e-3), s.metallic * 0.6);
    color += sky * tint * coat * mix(fresnel, 1.0, 0.25 + 0.35 * s.metallic) * _Smooth * (1.0 - 0.5 * carbon) +
             vec3(0.02) * weave * carbon;

    o_Color = vec4(ApplyFog(color, v_WorldPos), 1.0);
}
)";

// Alpha grows with the viewing angle. For a base alpha of 0.5 seen head on, fresnel is 0.04 and
// the result 0.5 + 0.5 * 0.04 = 0.52; edge on, fresnel is 1 and so is the alpha. The step on
// base.a holds glass below 0.001 at its own alpha, otherwise it would appear at its edges. The
// colour is not multiplied by alpha, so that is left to blending. FaceNormal turns the normal on
// back faces, which this shader needs because its catalogue entry draws both sides.
constexpr const char* kGlassFragment = R"(
uniform vec4 _Color;
uniform vec4 _MaskTint;
uniform sampler2D _MainTex;

void main() {
    vec4 base = _Color * _MaskTint * texture(_MainTex, v_UV) * v_Color;
    Surface s;
    s.albedo = base.rgb;
    s.metallic = 0.0;
    s.roughness = 0.06;
    s.normal = FaceNormal();
    vec3 v = normalize(u_CameraPos.xyz - v_WorldPos);
    vec3 color = Shade(s, v_WorldPos, v);
    float nv = max(dot(s.normal, v), 0.0);
    float fresnel = 0.04 + 0.96 * pow(1.0 - nv, 5.0);
    // Reflections make glass more opaque at grazing angles; fully clear glass stays invisible.
    float alpha = clamp(base.a + (1.0 - base.a) * fresnel * step(0.001, base.a), 0.0, 1.0);
    o_Color = vec4(ApplyFog(color, v_WorldPos), alpha);
}
)";

// _ADDITIVE is tested first and wins over _ALPHABLEND_ON. It skips fog, because mixing toward the
// fog colour would add that colour to the scene even where the glow is black. With colour 0.8,
// alpha 0.5 and _Day_Night 0.5, the fade lowers alpha to 0.25 and the glow adds 0.2.
// _DAY_NIGHT_FADE changes only alpha, so it shows only together with one of the blending keywords:
// the opaque branch writes alpha 1.
constexpr const char* kUnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform float _Day_Night;

void main() {
    vec4 base = texture(_MainTex, v_UV * _MainTex_ST.xy + _MainTex_ST.zw) * _Color * v_Color;
#ifdef _DAY_NIGHT_FADE
    base.a *= clamp(_Day_Night, 0.0, 1.0);
#endif
#ifdef _ADDITIVE
    // Light added to what lies behind it (a glow on the ground): black adds nothing.
    o_Color = vec4(base.rgb * base.a, base.a);
#else
    vec3 color = ApplyFog(base.rgb, v_WorldPos);
#ifdef _ALPHABLEND_ON
    o_Color = vec4(color, base.a);
#else
    o_Color = vec4(color, 1.0);
#endif
#endif
}
)";

// Without _ADDITIVE the light on a particle ignores its normal, so it does not change as a
// particle turns. With ambient 0.4, sun colour 1 and a sun height (u_SunDir.y) of 0.5, the light
// is 0.9; times 1.5 it passes the cap and the authored colour is kept. With ambient 0.05 and no
// sun the factor is 0.075. The w of u_SunDir removes the sun term when there is no sun, and max
// drops a sun below the horizon. Additive particles take neither this light nor fog.
constexpr const char* kParticlesFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;

void main() {
    vec4 base = texture(_MainTex, v_UV) * _Color * v_Color;
#ifdef _ADDITIVE
    o_Color = vec4(base.rgb * base.a, base.a);
#else
    // Smoke and dust are lit by the sky and the sun: as authored in daylight (the light is capped
    // there), dim under a night sky, where they would otherwise glow white around the car.
    vec3 light = u_Ambient.rgb + u_SunColor.rgb * (u_SunDir.w * max(u_SunDir.y, 0.0));
    base.rgb *= min(light * 1.5, vec3(1.0));
    o_Color = vec4(ApplyFog(base.rgb, v_WorldPos), base.a);
#endif
}
)";

// Makes its corners from gl_VertexID, so it reads no attributes and needs a draw of three vertices
// starting at 0. They land at (-1, -1), (3, -1) and (-1, 3), and clipping leaves exactly the
// screen, without the diagonal seam of two triangles. Setting z equal to w puts every pixel at the
// far depth of 1.0: a sky drawn after opaque objects stays behind them, but needs a less-or-equal
// depth test to pass where the buffer was cleared to 1.
constexpr const char* kFullScreenVertex = R"(
out vec2 v_Ndc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_Ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs from the camera to the pixel's point on the far plane, so u_InvViewProj must
// be the inverse of the matrices in the current Frame block. _SunSize is the disc's angular radius
// in radians: at 0.045 the edge softens between 0.045 and 0.0315. Cosine falls as the angle grows,
// which is why cos(_SunSize) is the lower edge of the smoothstep. Stars light about one direction
// cell in 400 and fade in from the horizon up to a height of 0.25. The disc goes well above 1,
// which the final sRGB step clamps.
constexpr const char* kSkyFragment = R"(
in vec2 v_Ndc;
layout(location = 0) out vec4 o_Color;

uniform mat4 u_InvViewProj;
uniform float _Day_Night;
uniform vec4 _DayTopColor;
uniform vec4 _DayHorizonColor;
uniform vec4 _NightTopColor;
uniform vec4 _NightHorizonColor;
uniform vec4 _GroundColor;
uniform float _SunSize;

float Hash(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }

void main() {
    vec4 far = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_CameraPos.xyz);
    float night = clamp(_Day_Night, 0.0, 1.0);
    vec3 top = mix(_DayTopColor.rgb, _NightTopColor.rgb, night);
    vec3 horizon = mix(_DayHorizonColor.rgb, _NightHorizonColor.rgb, night);
    vec3 ground = _GroundColor.rgb * mix(1.0, 0.12, night);
    float up = dir.y;
    vec3 color = up >= 0.0 ? mix(horizon, top, pow(smoothstep(0.0, 1.0, up), 0.55))
                           : mix(horizon, ground, smoothstep(0.0, 0.08, -up));
    if (u_SunDir.w > 0.5) {
        float c = max(dot(dir, u_SunDir.xyz), 0.0);
        float disc = smoothstep(cos(_SunSize), cos(_SunSize * 0.7), c);
        float halo = pow(c, 48.0) * 0.35 + pow(c, 6.0) * 0.08;
        color += u_SunColor.rgb * (disc * 6.0 + halo) * (1.0 - night) * step(-0.02, up);
    }
    if (night > 0.0 && up > 0.0) {
        vec3 cell = floor(dir * 220.0);
        float star = step(0.9975, Hash(cell)) * Hash(cell + 7.0);
        color += vec3(star) * night * smoothstep(0.0, 0.25, up);
    }
    o_Color = vec4(color, 1.0);
}
)";

constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_LightViewProj;
void main() { gl_Position = u_LightViewProj * (u_Model * vec4(a_Position, 1.0)); }
)";

// Depth is written by the pipeline itself, so there is nothing to output, but GLSL ES programs
// still need a fragment stage. No texture is read, so a surface with transparent texels casts the
// shadow of its whole triangles.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Positions are in pixels with the origin at the top left and y going down, so y is flipped for
// GL. On a 1920 x 1080 screen, (0, 0) becomes (-1, 1), (960, 540) becomes (0, 0) and (1920, 1080)
// becomes (1, -1). u_ScreenSize must not be zero in either part. Unlike the mesh stage, the vertex
// colour stays in sRGB, because the interface is not encoded afterwards.
constexpr const char* kInterfaceVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// A texture holding linear light is encoded before it is tinted, so the tint acts on sRGB values
// for either kind of texture. The encoding clamps, so light above 1 shows as full white. With y of
// u_TextureMode at 1, a v of 0.25 reads 0.75, which turns bottom-first rows upright. Alpha is
// never converted.
constexpr const char* kInterfaceFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Texture;
uniform vec2 u_TextureMode;  // x: the texture holds linear light, y: its rows start at the bottom
void main() {
    vec2 uv = vec2(v_UV.x, mix(v_UV.y, 1.0 - v_UV.y, u_TextureMode.y));
    vec4 t = texture(u_Texture, uv);
    if (u_TextureMode.x > 0.5) t.rgb = LinearToSrgb(t.rgb);
    o_Color = t * v_Color;
}
)";

// Maps -1..1 to 0..1 to read the scene, then encodes it: a linear 0.5 is written as about 0.735.
// There is no tone mapping, so values above 1 are cut off. The target has to store the result as
// it is; a framebuffer that does its own sRGB encoding would apply the curve twice and wash the
// picture out.
constexpr const char* kComposeFragment = R"(
in vec2 v_Ndc;
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Scene;
void main() {
    vec3 linear = texture(u_Scene, v_Ndc * 0.5 + 0.5).rgb;
    o_Color = vec4(LinearToSrgb(linear), 1.0);
}
)";

// The order is fixed because GLSL needs a function declared before its use: Environment calls
// ProbeEnvironment, Shade calls SampleBaked, the puddle code uses Surface and Environment, and the
// body may use them all. A body must not declare these names again, PI included.
std::string Lit(const char* body) {
    // The first piece is turned into a std::string because two character pointers cannot be added.
    // The joined text declares 2D, cube and shadow samplers; those a program really uses need
    // different texture units per type, as GL refuses to draw when two sampler types share one.
    return std::string(kFragmentInputs) + kLightmap + kProbes + kLighting + kPuddles + body;
}

}  // namespace

// Names match exactly, case included. A new shader in the catalogue needs a branch here as well,
// since nothing links the two lists. The "Hidden/" programs are absent from the catalogue, so
// Shader::Find returns null for them and materials cannot pick them that way.
ShaderSources::Pair ShaderSources::Get(std::string_view name) {
    // The puddle code goes into every lit program, but this is the only body that calls it and the
    // only catalogue entry that declares _PUDDLES; elsewhere the preprocessor removes it.
    if (name == "Standard") return {kMeshVertex, Lit(kStandardFragment)};
    // With the default levels of 0.327 and 0.473, a sky brightness of 0.4 gives (0.4 - 0.327) /
    // 0.146 = 0.5, so the coat reflects at half strength. Full carbon sets metallic to 0, which
    // also removes the sun glints because they are scaled by it. A _Smooth of 0 removes the sky
    // term of the coat.
    if (name == "Car/Body") return {kMeshVertex, Lit(kCarBodyFragment)};
    if (name == "Glass") return {kMeshVertex, Lit(kGlassFragment)};
    // Only inputs and fog are added, so this body cannot call Shade, FaceNormal or Environment,
    // and the program needs no shadow map, lightmap or probe bound.
    if (name == "Unlit") return {kMeshVertex, std::string(kFragmentInputs) + kUnlitFragment};
    // The sun and ambient values come from the Frame block in the header, so particles are lit
    // without the lighting piece and its uniforms.
    if (name == "Particles") return {kMeshVertex, std::string(kFragmentInputs) + kParticlesFragment};
    // kFragmentInputs is left out on purpose: it would declare o_Color a second time and expect
    // inputs such as v_WorldPos, which the full-screen vertex stage does not write.
    if (name == "Sky") return {kFullScreenVertex, kSkyFragment};
    if (name == "Hidden/Shadow") return {kShadowVertex, kShadowFragment};
    if (name == "Hidden/Interface") return {kInterfaceVertex, kInterfaceFragment};
    if (name == "Hidden/Compose") return {kFullScreenVertex, kComposeFragment};
    // An unknown name gives a pair of empty strings, not an error, so the caller has to check
    // before compiling.
    return {};
}

// Builds the text that opens both stages of a program. Use the same arguments for the two, so that
// the version and the keywords agree when they are linked. Keywords are tested with #ifdef, so
// defining one as 0 still turns it on; to turn it off, leave it out.
std::string ShaderSources::Header(bool gles, std::string_view defines) {
    // The version directive must come before everything except blanks and comments, so nothing may
    // be placed ahead of this text.
    std::string h = gles ? "#version 300 es\n" : "#version 330 core\n";
    // Expects complete directives, such as "#define _EMISSION", one to a line. They precede all
    // other code so that each #ifdef in the bodies sees them. The last needs no line end, because
    // kCommon begins with one.
    h += defines;
    // GLSL ES has no default float precision in fragment shaders, so these precision lines must
    // precede the first float, which is in the Frame block. Its std140 layout is four matrices and
    // twelve vectors, 4 * 64 + 12 * 16 = 448 bytes; the buffer filled on the CPU side must keep
    // the same order and size.
    h += kCommon;
    return h;
}

}  // namespace platform
