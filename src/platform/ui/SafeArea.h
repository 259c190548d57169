#pragma once
// Fits interface content inside the screen's safe area (clear of notches and rounded corners).
#include <utility>

#include "platform/core/MathTypes.h"

namespace platform::ui {

class RectTransform;

struct SafeArea {
    /// The safe area as anchors of a full-screen parent: fractions of the screen, y up.
    static std::pair<Vec2, Vec2> Anchors();
    /// Sets the content's anchors to the safe area; its offsets are kept (a banner margin stays).
    /// The content's parent is expected to cover the screen (a canvas or a full-screen panel).
    static void Fit(RectTransform& content);
};

}  // namespace platform::ui
