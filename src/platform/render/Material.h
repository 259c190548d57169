#pragma once
// A shader by name plus named property values, set by the game exactly as its logic names them
// ("_Color", "_Metalic", "_Day_Night"). Colours are sRGB with straight alpha.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/render/Shader.h"

namespace platform {

class Texture;

class Material {
public:
    /// An unknown shader name is logged once and drawn in magenta.
    explicit Material(std::string shaderName);
    static std::shared_ptr<Material> Create(std::string shaderName);
    /// A copy with its own identity (per-object instances).
    std::shared_ptr<Material> Clone() const;

    std::string name;

    const std::string& shaderName() const { return shaderName_; }
    /// Null when the name is unknown.
    const Shader* shader() const { return shader_; }
    void SetShader(std::string shaderName);

    void SetFloat(std::string_view property, float value);
    void SetColor(std::string_view property, const Vec4& color);
    void SetVector(std::string_view property, const Vec4& value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    /// The value set, else the shader's default, else 0 (or clear, or null).
    float GetFloat(std::string_view property) const;
    Vec4 GetColor(std::string_view property) const;
    Vec4 GetVector(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    /// True when the shader declares the property or a value has been set on it.
    bool HasProperty(std::string_view property) const;

    /// The main colour and texture ("_Color", "_MainTex").
    Vec4 color() const { return GetColor("_Color"); }
    void SetColor(const Vec4& color) { SetColor("_Color", color); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

    /// The shader's queue (raised to transparent by "_ALPHABLEND_ON"), unless overridden.
    int renderQueue() const;
    /// -1 returns to the shader's queue.
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    BlendMode blendMode() const;

    /// Unique for the run.
    std::uint64_t id() const { return id_; }
    /// Grows with every change (the renderer re-uploads the values).
    std::uint64_t version() const { return version_; }

    /// Raw stored values, for the renderer: floats, vectors (colours and vectors share one store,
    /// as a colour can be read as a vector), textures.
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

private:
    Material(const Material& other);
    void Changed() { ++version_; }

    std::string shaderName_;
    const Shader* shader_ = nullptr;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vec4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace platform
