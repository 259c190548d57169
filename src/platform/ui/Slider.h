#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along it; shown by a fill
// rectangle and a handle.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value (its anchors are set along the slider's axis).
    Ref<RectTransform> fillRect;
    /// Moved to the value (its anchors are set along the slider's axis).
    Ref<RectTransform> handleRect;
    /// Raised with the new value whenever it changes.
    Event<float> onValueChanged;

    /// The value, kept inside the range (and whole when wholeNumbers).
    float value() const { return Clamp(value_); }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// The value as a fraction 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    unsigned PointerEvents() const override { return kPointerPress | kPointerDrag; }
    bool DragsImmediately() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Tick(float dt) override;
    /// Places the fill and the handle for the current value.
    void UpdateVisuals();

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void FollowPointer(Vec2 screen);
    float value_ = 0.0f;
};

}  // namespace platform::ui
