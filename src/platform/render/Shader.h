#pragma once
// The shaders materials can name, with their properties (and defaults), keywords and blending.
// The GPU programs behind them live in the renderer; this catalogue needs no GL.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

enum class ShaderPropertyType { Float, Color, Vector, Texture };
enum class BlendMode { Opaque, AlphaBlend, Additive };
enum class CullMode { Back, Off };
/// What a texture property samples when no texture is set.
enum class DefaultTexture { White, Black, Clear, Grey };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vec4 value{0.0f};  ///< default: x for floats, rgba for colours (sRGB), xyzw for vectors
    DefaultTexture texture = DefaultTexture::White;
};

/// Render queues: lower draws first; from kTransparentQueue on, back to front with blending.
inline constexpr int kBackgroundQueue = 1000;
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

class Shader {
public:
    /// The shader with this name, or null.
    static const Shader* Find(std::string_view name);
    /// Every shader name ("Standard", "Car/Body", "Glass", "Unlit", "Sky", "Particles").
    static std::vector<std::string> Names();

    std::string name;
    std::vector<ShaderProperty> properties;
    /// Keywords that change the program ("_EMISSION", "_ALPHABLEND_ON", "_ADDITIVE").
    std::vector<std::string> keywords;
    int renderQueue = kOpaqueQueue;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool castsShadows = true;

    const ShaderProperty* FindProperty(std::string_view property) const;
    bool DeclaresKeyword(std::string_view keyword) const;
};

}  // namespace platform
