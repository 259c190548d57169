/*
 * Keeps a number inside a range and shows it through the anchors of two rectangles. Presses and
 * drags reach FollowPointer, which turns a screen point into a fraction of the track;
 * SetNormalizedValue turns that into a value, so pointer input ends in the same Set, and raises
 * the same event, as a call from code. Tick places the rectangles again, so changes to the public
 * fields show without a setter call.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform::ui {
namespace {
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
}  // namespace

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds, so a minimum above the maximum is accepted here.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    // Read through value(), so the comparison is with the old number as clamped to today's range,
    // not as stored.
    const float old = value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A backwards range works too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = AxisOf(direction);
    const bool rev = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = Vec2(0.0f);
        fill->anchorMax = Vec2(1.0f);
        // At n = 0.25 a reversed fill spans 0.75 to 1 and the handle sits at 0.75.
        fill->anchorMin[axis] = rev ? 1.0f - n : 0.0f;
        fill->anchorMax[axis] = rev ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = Vec2(0.0f);
        handle->anchorMax = Vec2(1.0f);
        handle->anchorMin[axis] = handle->anchorMax[axis] = rev ? 1.0f - n : n;
    }
}

void Slider::FollowPointer(Vec2 screen) {
    // The rectangle the handle (or fill) moves in measures the value.
    const RectTransform* area = nullptr;
    for (const Ref<RectTransform>* part : {&handleRect, &fillRect})
        if (RectTransform* rt = part->Get(); rt && rt->transform().parent())
            if ((area = rt->transform().parent()->sceneObject().GetComponent<RectTransform>())) break;
    // Neither part has a parent with a rectangle, so the slider's own is the track.
    if (!area) area = rectTransform();
    if (!area) return;
    const auto local = area->ScreenToLocal(screen);
    if (!local) return;
    const Rect r = area->rect();
    const int axis = AxisOf(direction);
    const float start = axis == 0 ? r.x : r.y, length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // With start -100 and length 200, a local 50 gives 0.75, or 0.25 when reversed. Points beyond
    // the ends are clamped by SetNormalizedValue.
    float n = ((*local)[axis] - start) / length;
    if (Reversed(direction)) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (isLive() && IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (isLive() && IsInteractable() && HoldsPointer(e.pointerId)) FollowPointer(e.position);
}

void Slider::Tick(float dt) {
    Selectable::Tick(dt);
    UpdateVisuals();
}

}  // namespace platform::ui
