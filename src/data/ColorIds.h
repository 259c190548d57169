#pragma once
// Customisation choices as small enumerations, and the colours they stand for.
#include "data/EnumNames.h"
#include "platform/core/MathTypes.h"

namespace torvalo {

/// Colours are red, green, blue, alpha with channels 0..1.
struct ColorIds {
    TORVALO_NESTED_ENUM(ColorIds, PaintID, Red, Blue, Yellow, Green, LightBlue, Maroon, Orange, Silver, Purple, DarkGreen,
                        BlueSilver, Bronze, DarkOrange, Pink, Grey)
    TORVALO_NESTED_ENUM(ColorIds, WindowID, Clear, Yellow, White, Purple, Pink, Orange, Green, Red, Blue, Black)
    TORVALO_NESTED_ENUM(ColorIds, WindowTransparency, Light, Medium, Heavy, Empty)
    TORVALO_NESTED_ENUM(ColorIds, SmokeID, None, Orange, Purple, Yellow, Red, Pink, Green, Blue)
    TORVALO_NESTED_ENUM(ColorIds, UnderCarLightID, None, Red, LightGreen, LightBlue, Yellow, White, Purple, Pink, Orange,
                        Green, Blue)
    /// The paint finishes; index into the material manager's presets.
    TORVALO_NESTED_ENUM(ColorIds, MaterialPreset, Solid, Gradient, Matalic, Decal, CarbonFiber)

    static constexpr platform::Vec4 redValue{1.f, 0.f, 0.016f, 1.f};
    static constexpr platform::Vec4 blueValue{0.f, 0.287f, 1.f, 1.f};
    static constexpr platform::Vec4 yellowValue{1.f, 1.f, 0.f, 1.f};
    static constexpr platform::Vec4 greenValue{0.f, 1.f, 0.f, 1.f};
    static constexpr platform::Vec4 lightBlueValue{0.f, 1.f, 0.95f, 1.f};
    static constexpr platform::Vec4 maroonValue{0.82f, 0.f, 0.17f, 1.f};
    static constexpr platform::Vec4 orangeValue{1.f, 0.47f, 0.f, 1.f};
    static constexpr platform::Vec4 blackValue{0.5f, 0.5f, 0.5f, 1.f};
    static constexpr platform::Vec4 silverValue{0.9f, 0.9f, 0.9f, 1.f};
    static constexpr platform::Vec4 purpleValue{0.81f, 0.3f, 1.f, 1.f};
    static constexpr platform::Vec4 darkGreenValue{0.04f, 0.79f, 0.f, 1.f};
    static constexpr platform::Vec4 blueSilverValue{0.66f, 0.87f, 0.87f, 1.f};
    static constexpr platform::Vec4 bronzeValue{0.792f, 0.68f, 1.f, 1.f};
    static constexpr platform::Vec4 darkOrange{1.f, 0.63f, 0.47f, 1.f};
    static constexpr platform::Vec4 pinkValue{1.f, 0.56f, 0.81f, 1.f};
    static constexpr platform::Vec4 whiteValue{1.f, 1.f, 1.f, 1.f};
    static constexpr platform::Vec4 clearValue{0.397f, 0.481f, 0.467f, 0.1f};

    /// Body paint colour; Grey gives blackValue, anything undeclared redValue.
    static platform::Vec4 GetColorFromPaint(PaintID paint);
    /// Rim colour (alpha 1); Grey and anything undeclared give redValue.
    static platform::Vec4 GetColorForRims(PaintID paint);
    /// Window tint with the transparency's alpha; Clear (and anything undeclared) is white at 0.15.
    static platform::Vec4 GetColorFromWindow(WindowID color, WindowTransparency transparency);
    /// Tyre smoke: alpha 1 for the menu swatch (isPreview), 0.175 for the smoke itself.
    static platform::Vec4 GetColorFromSmoke(SmokeID color, bool isPreview);
    /// Underglow colour (alpha 1); None and anything undeclared give black.
    static platform::Vec4 GetColorFromGlow(UnderCarLightID color);
};

}  // namespace torvalo
