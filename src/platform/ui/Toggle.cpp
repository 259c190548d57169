/*
 * Holds an on/off state and settles each change with the group before telling its own listeners;
 * the graphic's alpha follows in Tick.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.Get()) g->Remove(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->Remove(*this);
    group_ = group;
    if (group) {
        group->Add(*this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isLive() && isLive()) {
        // isOn_ already holds the new value, so AnyTogglesOn counts this toggle as off. If it was
        // the last one on, it goes back on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    // A refused switch-off leaves isOn_ true while on is false, so no notice goes out.
    if (isOn_ == on && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isLive() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Tick(float dt) {
    Selectable::Tick(dt);
    if (Graphic* g = graphic.Get()) {
        Vec4 c = g->rendererColor();
        c.a = isOn_ ? 1.0f : 0.0f;
        g->SetRendererColor(c);
    }
}

}  // namespace platform::ui
