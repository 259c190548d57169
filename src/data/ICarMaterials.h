#pragma once
// A car on screen that shows customisation (the world car, the garage car): the material manager
// forwards every preview and every applied choice to each one.
#include <string>

#include "data/ColorIds.h"

namespace torvalo {

class ICarMaterials {
public:
    virtual ~ICarMaterials() = default;
    virtual void ChangeBodyColor(ColorIds::PaintID bodyColor, ColorIds::MaterialPreset preset) = 0;
    virtual void ChangeWindowColor(ColorIds::WindowID windowColor, ColorIds::WindowTransparency transparency) = 0;
    virtual void ChangeSmokeColor(ColorIds::SmokeID smokeColor) = 0;
    virtual void ChangeWheelColor(ColorIds::PaintID wheelColor) = 0;
    virtual void ChangeGlowColor(ColorIds::UnderCarLightID glowColor) = 0;
    /// A skin: the address of the body texture.
    virtual void ChangeTexture(const std::string& texture) = 0;
};

}  // namespace torvalo
