/*
 * Runs an endless routine, started on enable and stopped on disable, that slides an element
 * between its rest position and a far point.
 */
#include "ui/front/AnchoredMove.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace torvalo {

void AnchoredMove::OnEnable() {
    if (!rect) rect = sceneObject().GetComponent<platform::ui::RectTransform>();
    waitForDelay = platform::Wait(delayBetweenMovement);
    if (rect) routine_ = StartRoutine(IMove());
}

void AnchoredMove::OnDisable() {
    // Stopped before the position is reset, so the routine cannot move the element again.
    StopRoutine(routine_);
    routine_ = {};
    if (rect) rect->anchoredPosition = platform::Vec2(0.0f);
}

// With movementTime 2 and 0.5 s frames, progress grows by 0.25 a frame; clamping makes the last
// step land exactly on the target.
platform::Routine AnchoredMove::ILeg(platform::Vec2 from, platform::Vec2 to) {
    float t = 0.0f;
    while (t < 1.0f) {
        // A zero or negative time makes the leg a jump rather than a division by zero.
        t = movementTime > 0.0f ? t + platform::Time::deltaTime() / movementTime : 1.0f;
        rect->anchoredPosition = from + (to - from) * std::clamp(t, 0.0f, 1.0f);
        co_await platform::NextFrame();
    }
}

platform::Routine AnchoredMove::IMove() {
    const platform::Vec2 start(0.0f);
    for (;;) {
        co_await ILeg(start, endAnchorPos);
        if (delayBetweenMovement > 0.0f) co_await waitForDelay;
        // The next outward leg writes a position near the start at once, which makes the jump.
        if (snapBackToStart) continue;
        co_await ILeg(endAnchorPos, start);
        if (delayBetweenMovement > 0.0f) co_await waitForDelay;
    }
}

}  // namespace torvalo
