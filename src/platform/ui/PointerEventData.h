#pragma once
// What a pointer handler is told about one pointer (the mouse or one finger).
#include "platform/core/MathTypes.h"

namespace platform::ui {

struct PointerEventData {
    int pointerId = 0;         ///< the Input pointer id (mouse 0, each finger its own)
    Vec2 position{0.0f};       ///< screen pixels, origin top left
    Vec2 pressPosition{0.0f};  ///< where it went down (screen pixels)
    Vec2 delta{0.0f};          ///< movement since the last event (screen pixels)
    bool dragging = false;
};

}  // namespace platform::ui
