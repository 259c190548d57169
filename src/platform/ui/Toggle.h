#pragma once
// An on/off control; its graphic (a checkmark) shows while it is on. In a ToggleGroup at most
// one toggle is on.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class ToggleGroup;

class Toggle : public Selectable {
public:
    ~Toggle() override;

    /// Shown while on (its renderer alpha is 0 while off).
    Ref<Graphic> graphic;
    /// Raised with the new state whenever it changes.
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Switches it; in a group that does not allow switching every toggle off, the last one on
    /// stays on, and switching one on switches the others off.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData& e) override;
    void Tick(float dt) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace platform::ui
