/*
 * Turns pointer events into deltas: a press sets the reference point, and each drag measures from
 * it and moves it on.
 */
#include "vehicle/SwipeInput.h"

#include "platform/ui/PointerEventData.h"

namespace torvalo::vehicle {

void SwipeInput::OnPointerDown(const platform::ui::PointerEventData& e) {
    IsDown = true;
    lastPosition = e.position;
    if (onSwipeStart) onSwipeStart();
}

void SwipeInput::OnDrag(const platform::ui::PointerEventData& e) {
    const platform::Vec2 delta = lastPosition - e.position;
    cachedVector = delta;
    lastPosition = e.position;
    if (onSwipe) onSwipe(delta);
}

void SwipeInput::OnPointerUp(const platform::ui::PointerEventData&) {
    IsDown = false;
    if (onSwipeEnd) onSwipeEnd();
}

// IsDown and lastPosition stay as they are, so a drag in progress carries on from its last point.
void SwipeInput::OnReset() {
    cachedVector = platform::Vec2(0.0f);
    if (onSwipe) onSwipe(platform::Vec2(0.0f));
}

}  // namespace torvalo::vehicle
