/*
 * Stores property values and keywords under their names, on top of a shader looked up by name.
 * Float and vector reads take the stored value first, then a shader default of a fitting type,
 * then zero. Changes to the shader, values or keywords raise the version, while the blend mode and
 * queue are worked out on each request. An unknown shader leaves a null pointer, which the readers
 * here check for.
 */
#include "platform/render/Material.h"

#include <atomic>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace platform {
namespace {
// The atomic counter keeps ids distinct even when materials are made on several threads; the first
// id is 1.
std::uint64_t NextMaterialId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Materials keep the returned pointer without owning it, so the shader must outlive them.
const Shader* Resolve(const std::string& shaderName) {
    const Shader* s = Shader::Find(shaderName);
    if (!s) {
        // One line per unknown name, not one per material.
        static std::mutex mutex;
        static std::set<std::string, std::less<>> reported;
        std::lock_guard lock(mutex);
        // insert() reports true only for a name not yet in the set; the lock guards the set, which
        // all callers share.
        if (reported.insert(shaderName).second)
            Log::Error("Material: no shader named '" + shaderName + "'; it draws in magenta");
    }
    return s;
}
}  // namespace

// Members initialise in declaration order, so name copies the argument before it is moved from,
// and Resolve reads a finished shaderName_.
Material::Material(std::string shaderName)
    : name(shaderName), shaderName_(std::move(shaderName)), shader_(Resolve(shaderName_)), id_(NextMaterialId()) {}

// The copy gets a fresh id and its version starts at 1 again. Textures are shared with the source,
// not duplicated.
Material::Material(const Material& o)
    : name(o.name), shaderName_(o.shaderName_), shader_(o.shader_), floats_(o.floats_), vectors_(o.vectors_),
      textures_(o.textures_), keywords_(o.keywords_), renderQueue_(o.renderQueue_), id_(NextMaterialId()) {}

std::shared_ptr<Material> Material::Create(std::string shaderName) {
    return std::make_shared<Material>(std::move(shaderName));
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy constructor is private, so std::make_shared could not call it.
    auto copy = std::shared_ptr<Material>(new Material(*this));
    copy->name = name + " (Instance)";
    return copy;
}

void Material::SetShader(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    shader_ = Resolve(shaderName_);
    Changed();
}

// Setting an equal value returns before Changed(), so it causes no new upload. The map compares
// with std::less<>, so a std::string is built only for a new property.
void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), value);
    else if (it->second == value)
        return;
    else
        it->second = value;
    Changed();
}

void Material::SetColor(std::string_view property, const Vec4& color) { SetVector(property, color); }

void Material::SetVector(std::string_view property, const Vec4& value) {
    auto it = vectors_.find(property);
    if (it == vectors_.end())
        vectors_.emplace(std::string(property), value);
    else if (it->second == value)
        return;
    else
        it->second = value;
    Changed();
}

// Unlike the float and vector setters, this raises the version even for the same texture. A null
// texture is stored as an entry, so HasProperty then finds it.
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    auto it = textures_.find(property);
    if (it == textures_.end())
        textures_.emplace(std::string(property), std::move(texture));
    else
        it->second = std::move(texture);
    Changed();
}

// A shader default of another type is ignored and reads as 0.
float Material::GetFloat(std::string_view property) const {
    if (auto it = floats_.find(property); it != floats_.end()) return it->second;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(property); p && p->type == ShaderPropertyType::Float)
            return p->value.x;
    return 0.0f;
}

Vec4 Material::GetColor(std::string_view property) const { return GetVector(property); }

Vec4 Material::GetVector(std::string_view property) const {
    if (auto it = vectors_.find(property); it != vectors_.end()) return it->second;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(property);
            p && (p->type == ShaderPropertyType::Color || p->type == ShaderPropertyType::Vector))
            return p->value;
    return Vec4(0.0f);
}

// Null can mean never set or set to null.
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    if (shader_ && shader_->FindProperty(property)) return true;
    return floats_.count(property) || vectors_.count(property) || textures_.count(property);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (keywords_.emplace(keyword).second) Changed();
}

void Material::DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) {
        keywords_.erase(it);
        Changed();
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(keyword) != 0; }

// A keyword counts only if the shader declares it. Additive is tested first, so it wins when both
// are enabled.
BlendMode Material::blendMode() const {
    if (!shader_) return BlendMode::Opaque;
    if (shader_->DeclaresKeyword("_ADDITIVE") && IsKeywordEnabled("_ADDITIVE")) return BlendMode::Additive;
    if (shader_->DeclaresKeyword("_ALPHABLEND_ON") && IsKeywordEnabled("_ALPHABLEND_ON")) return BlendMode::AlphaBlend;
    return shader_->blend;
}

// Any override from 0 up wins. Otherwise a blended material whose shader queue lies below
// kTransparentQueue is raised to it, and a shader queue already at or above it is kept.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    if (!shader_) return kOpaqueQueue;
    if (shader_->renderQueue < kTransparentQueue && blendMode() != BlendMode::Opaque) return kTransparentQueue;
    return shader_->renderQueue;
}

}  // namespace platform
