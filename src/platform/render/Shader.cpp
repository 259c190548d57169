#include "platform/render/Shader.h"

#include <algorithm>

namespace platform {
namespace {
using T = ShaderPropertyType;

ShaderProperty F(std::string n, float v) { return {std::move(n), T::Float, Vec4(v, 0, 0, 0)}; }
// Stores the same data as V; only the type tag tells an sRGB colour from plain numbers such as
// _MainTex_ST.
ShaderProperty C(std::string n, Vec4 v) { return {std::move(n), T::Color, v}; }
ShaderProperty V(std::string n, Vec4 v) { return {std::move(n), T::Vector, v}; }
ShaderProperty Tex(std::string n, DefaultTexture d = DefaultTexture::White) { return {std::move(n), T::Texture, Vec4(0.0f), d}; }

std::vector<Shader> MakeCatalogue() {
    std::vector<Shader> s;
    {
        Shader sh;
        sh.name = "Standard";
        sh.properties = {C("_Color", Vec4(1)), Tex("_MainTex"), V("_MainTex_ST", {1, 1, 0, 0}),
                         F("_Metallic", 0.0f), F("_Glossiness", 0.5f), C("_EmissionColor", {0, 0, 0, 1}),
                         Tex("_PuddleMask"), F("_PuddleScale", 14.0f), F("_Wetness", 0.5f)};
        // _PUDDLES: wet spots by _PuddleMask (one repeat every _PuddleScale m of ground), more of
        // the mask wet as _Wetness rises, mirroring the planar reflection.
        sh.keywords = {"_EMISSION", "_ALPHABLEND_ON", "_PUDDLES"};
        s.push_back(sh);
    }
    {
        // Car paint: a base coat with an optional decal and carbon weave under a clear coat whose
        // reflection is shaped by an input (min, max) and output (black, white) levels curve.
        Shader sh;
        sh.name = "Car/Body";
        sh.properties = {C("_Color", {0.8f, 0.08f, 0.06f, 1}), C("_DecalColor", Vec4(1)),
                         Tex("_Decal_with_Alpha_Mask", DefaultTexture::Clear), Tex("_TexMain"),
                         F("_Levels_Min_Black", 0.0f), F("_Levels_Min_White", 1.0f), F("_Metalic", 0.2f),
                         F("_Smooth", 1.0f), F("_Carbon_Fibre_Amount", 0.0f), F("_Levels_Min", 0.327f),
                         F("_Levels_Max", 0.473f)};
        s.push_back(sh);
    }
    {
        Shader sh;
        sh.name = "Glass";
        sh.properties = {C("_Color", {1, 1, 1, 0.5f}), C("_MaskTint", Vec4(1)), Tex("_MainTex")};
        sh.renderQueue = kTransparentQueue;
        sh.blend = BlendMode::AlphaBlend;
        sh.cull = CullMode::Off;
        sh.castsShadows = false;
        s.push_back(sh);
    }
    {
        Shader sh;
        sh.name = "Unlit";
        // _DAY_NIGHT_FADE: the alpha is scaled by _Day_Night (0 day, 1 night), for what only
        // shows by night (lit windows).
        sh.properties = {C("_Color", Vec4(1)), Tex("_MainTex"), V("_MainTex_ST", {1, 1, 0, 0}), F("_Day_Night", 1.0f)};
        // _ADDITIVE: adds its colour times alpha to what lies behind (glows on the ground).
        sh.keywords = {"_ALPHABLEND_ON", "_DAY_NIGHT_FADE", "_ADDITIVE"};
        s.push_back(sh);
    }
    {
        // _Day_Night: 0 is full day, 1 full night.
        Shader sh;
        sh.name = "Sky";
        sh.properties = {F("_Day_Night", 0.0f),
                         C("_DayTopColor", {0.29f, 0.53f, 0.90f, 1}),
                         C("_DayHorizonColor", {0.74f, 0.84f, 0.95f, 1}),
                         C("_NightTopColor", {0.01f, 0.02f, 0.06f, 1}),
                         C("_NightHorizonColor", {0.07f, 0.09f, 0.17f, 1}),
                         C("_GroundColor", {0.40f, 0.38f, 0.35f, 1}),
                         F("_SunSize", 0.045f)};
        sh.renderQueue = kBackgroundQueue;
        sh.castsShadows = false;
        s.push_back(sh);
    }
    {
        Shader sh;
        sh.name = "Particles";
        sh.properties = {C("_Color", Vec4(1)), Tex("_MainTex")};
        sh.keywords = {"_ADDITIVE"};
        sh.renderQueue = kTransparentQueue;
        sh.blend = BlendMode::AlphaBlend;
        sh.cull = CullMode::Off;
        sh.castsShadows = false;
        s.push_back(sh);
    }
    return s;
}

const std::vector<Shader>& Catalogue() {
    static const std::vector<Shader> shaders = MakeCatalogue();
    return shaders;
}
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : Catalogue())
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> Shader::Names() {
    std::vector<std::string> names;
    for (const Shader& s : Catalogue()) names.push_back(s.name);
    return names;
}

// The result points into this object's own vector, so changing properties can leave it dangling.
const ShaderProperty* Shader::FindProperty(std::string_view property) const {
    for (const ShaderProperty& p : properties)
        if (p.name == property) return &p;
    return nullptr;
}

bool Shader::DeclaresKeyword(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

}  // namespace platform
