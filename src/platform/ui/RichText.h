#pragma once
// Text with inline markup, read into characters that each carry a style. Tags: <color=#rrggbb>,
// <color=#rrggbbaa> (also #rgb, #rgba and a few names), </color>, <size=50%>, <size=NN>,
// <size=+N>/<size=-N>, <size=1.5em>, </size>, <mspace=30> (every character advances 30 units,
// centred in its cell; <mspace=0.6em> or <mspace="0.6em"> in ems), </mspace>, <b>, </b>,
// <sprite name="coin">, <sprite name=coin>, <sprite=0>. Anything else between < and >, and a
// known tag with a value it cannot use, is kept as plain text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform::ui {

enum class SizeMode { Scale, Absolute, Offset };

struct TextStyle {
    std::optional<Vec4> color;  ///< from <color>; none: the text's own colour
    SizeMode sizeMode = SizeMode::Scale;
    float size = 1.0f;  ///< a factor (Scale), units (Absolute) or units added (Offset)
    bool bold = false;
    float mspace = 0.0f;    ///< the fixed advance; 0: proportional
    bool mspaceEm = false;  ///< mspace is in ems rather than units

    /// The em size (units) this style gives on a base size.
    float Resolve(float base) const;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

/// One character (or inline picture) of the text.
struct TextItem {
    char32_t c = 0;
    std::uint16_t style = 0;   ///< index into styles
    std::int16_t sprite = -1;  ///< index into sprites for an inline picture
};

struct InlineSprite {
    std::uint32_t image = 0;
    Vec4 uv{0, 0, 1, 1};
    float aspect = 1.0f;  ///< width / height
};

struct RichText {
    std::vector<TextItem> items;
    std::vector<TextStyle> styles;  ///< styles[0] is the plain style
    std::vector<InlineSprite> sprites;

    /// Reads UTF-8 text; with markup false every character is plain.
    static RichText Parse(std::string_view text, bool markup = true);
    /// The characters without markup (an inline picture reads as U+FFFC).
    std::u32string Plain() const;
};

/// Reads a colour: #rgb, #rgba, #rrggbb, #rrggbbaa or a name (red, green, blue, white, black,
/// yellow, orange, purple, grey).
std::optional<Vec4> ParseColor(std::string_view text);

}  // namespace platform::ui
