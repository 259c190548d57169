/*
 * Turns the screen's safe area into anchor fractions and puts them on a content rectangle.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

std::pair<Vec2, Vec2> SafeArea::Anchors() {
    const Rect safe = Screen::safeArea();  // pixels, origin bottom left
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Vec2 lo = glm::clamp(Vec2(safe.x, safe.y) / screen, Vec2(0.0f), Vec2(1.0f));
    // The lower limit lo keeps the maximum from dropping below the minimum; 120 to 2280 on 2400
    // pixels gives 0.05 and 0.95.
    const Vec2 hi = glm::clamp(Vec2(safe.x + safe.width, safe.y + safe.height) / screen, lo, Vec2(1.0f));
    return {lo, hi};
}

void SafeArea::Fit(RectTransform& content) {
    const auto [lo, hi] = Anchors();
    content.SetAnchors(lo, hi);
}

}  // namespace platform::ui
