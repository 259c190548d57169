#pragma once
// Pictures the toolkit draws itself (no image files): antialiased rounded rectangles, discs and
// rings, made once per shape and kept for the run.
#include "platform/ui/Sprite.h"

namespace platform::ui {

struct Sprites {
    /// A rounded rectangle to draw sliced: its corners have this radius (canvas units) at any size.
    static Sprite RoundedRect(float radius);
    /// A filled disc (for round buttons, handles and radial fills).
    static Sprite Circle();
    /// A ring whose band is this fraction (0..1) of the radius (for circular progress).
    static Sprite Ring(float thickness);
};

}  // namespace platform::ui
