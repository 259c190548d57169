#pragma once
// The look of the game's interface: a deep navy base, vivid rounded buttons with a soft drop
// shadow, white bold text, and big touch targets (a finger is about 110 reference pixels).
#include <cstdint>

#include "platform/core/MathTypes.h"

namespace platform::ui {

enum class ButtonStyle { Primary, Secondary, Success, Danger, Dark, Ghost };

struct Style {
    /// A colour from 0xRRGGBBAA.
    static Vec4 Hex(std::uint32_t rgba) {
        return Vec4(float((rgba >> 24) & 0xFF), float((rgba >> 16) & 0xFF), float((rgba >> 8) & 0xFF),
                    float(rgba & 0xFF)) /
               255.0f;
    }

    static inline const Vec4 dim = Hex(0x070B16B8);  ///< behind pop-ups
    static inline const Vec4 panel = Hex(0x182038F2);
    static inline const Vec4 panelLight = Hex(0x2A3556FF);
    static inline const Vec4 primary = Hex(0xFFB21EFF);    ///< amber: the main action (Drive, Buy)
    static inline const Vec4 secondary = Hex(0x3D7BFFFF);  ///< blue
    static inline const Vec4 success = Hex(0x2FD27AFF);    ///< green
    static inline const Vec4 danger = Hex(0xFF4D5EFF);     ///< red
    static inline const Vec4 dark = Hex(0x10162AD9);       ///< translucent, for driving controls
    static inline const Vec4 text = Hex(0xFFFFFFFF);
    static inline const Vec4 textMuted = Hex(0xAEB8D6FF);
    static inline const Vec4 textDark = Hex(0x141A2BFF);
    static inline const Vec4 shadow = Hex(0x00000059);

    static constexpr float buttonRadius = 28.0f;  ///< units
    static constexpr float panelRadius = 40.0f;
    static constexpr float buttonHeight = 120.0f;
    static constexpr float shadowDrop = 8.0f;  ///< units below the graphic
    static constexpr float titleSize = 72.0f;
    static constexpr float headingSize = 54.0f;
    static constexpr float buttonTextSize = 50.0f;
    static constexpr float bodySize = 40.0f;
    static constexpr float smallSize = 30.0f;

    static Vec4 ButtonColor(ButtonStyle style);
    static Vec4 ButtonTextColor(ButtonStyle style);
};

}  // namespace platform::ui
