#pragma once
// The game's icons, drawn from vector shapes at the pixel size they are shown at (no image
// files): a gold coin, a blue gem, and white glyphs for buttons that an Image's colour tints.
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/DrawList2D.h"
#include "platform/ui/Sprite.h"

namespace platform::ui {

struct Icons {
    /// The icon drawn at pixelSize x pixelSize pixels (1..1024), made once per name and size and
    /// kept for the run; an empty sprite and one log line for an unknown name.
    static Sprite Get(std::string_view name, int pixelSize);
    /// Draws the icon into a new image without keeping it; null for an unknown name.
    static std::shared_ptr<Image2D> Draw(std::string_view name, int pixelSize);
    /// Every icon name, in the order of their text sprite indexes ("coin" is 0, "gem" 1).
    static std::span<const std::string_view> Names();
    /// Registers every icon with TextSprites under its name and index, drawn at pixelSize, so
    /// texts can show <sprite name="coin"> and <sprite=0>.
    static void RegisterTextSprites(int pixelSize = 64);
};

}  // namespace platform::ui
