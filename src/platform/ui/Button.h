#pragma once
// A control that raises onClick when a pointer that pressed it is released over it.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Button : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    /// Clicks it from code, as a release over it would (only while active and interactable).
    void Press();
};

}  // namespace platform::ui
