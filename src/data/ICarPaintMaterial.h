#pragma once
// The car body material as the paint finishes see it: named shader properties. The renderer's
// material is adapted to it by the vehicle code.
#include <string>
#include <string_view>

namespace torvalo {

class ICarPaintMaterial {
public:
    virtual ~ICarPaintMaterial() = default;
    /// Sets a texture property; an empty address clears it.
    virtual void SetTexture(std::string_view property, const std::string& textureAddress) = 0;
    virtual void SetFloat(std::string_view property, float value) = 0;
};

}  // namespace torvalo
