#pragma once
// Lays rich text out in a box: line breaking at spaces (or inside a word too long for a line),
// nine alignments, overflow handling and best-fit sizing. Positions are in canvas units measured
// from the box's top-left corner with y growing downward.
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

namespace platform::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
/// What happens to lines that do not fit the box's height.
enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextLayoutSettings {
    float fontSize = 36.0f;  ///< em size (units)
    Vec2 box{0.0f};          ///< width and height (units); a width of 0 never wraps
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    float lineSpacing = 1.0f;  ///< multiplies the line height
    bool bold = false;         ///< the whole text in the bold face
};

struct PlacedGlyph {
    char32_t c = 0;
    FontFace face = FontFace::Regular;
    float size = 0;             ///< em size (units)
    Vec2 pen{0.0f};             ///< the pen on the baseline (units from the box's top left, y down)
    std::optional<Vec4> color;  ///< from markup; none: the text's colour
    int sprite = -1;            ///< an inline picture (index into the text's sprites)
    Vec2 spriteSize{0.0f};      ///< its width and height (units), bottom a little below the baseline
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  ///< spaces included (they draw nothing)
    Vec2 extent{0.0f};                ///< the widest line and the height of all lines shown (units)
    int lines = 0;
    bool fits = true;  ///< everything shown, inside the box, no word broken
    float fontSize = 0;
};

struct TextLayout {
    static TextLayoutResult Lay(const RichText& text, const TextLayoutSettings& settings);
    /// The largest size in [minSize, maxSize] at which the text fits (minSize when none does).
    static TextLayoutResult Fit(const RichText& text, TextLayoutSettings settings, float minSize,
                                float maxSize);
};

}  // namespace platform::ui
