/*
 * Keeps the ids of the pointers holding the button, so onDown fires when the list stops being
 * empty and onUp when it becomes empty again, not for each finger.
 */
#include "platform/ui/ExtendedButton.h"

#include <algorithm>

namespace platform::ui {

void ExtendedButton::OnPointerDown(const PointerEventData& e) {
    const bool first = down_.empty();
    if (std::find(down_.begin(), down_.end(), e.pointerId) == down_.end()) down_.push_back(e.pointerId);
    Button::OnPointerDown(e);
    if (first) onDown.Invoke();
}

void ExtendedButton::OnPointerUp(const PointerEventData& e) {
    const bool held = std::find(down_.begin(), down_.end(), e.pointerId) != down_.end();
    std::erase(down_, e.pointerId);
    Button::OnPointerUp(e);
    if (held && down_.empty()) onUp.Invoke();
}

void ExtendedButton::OnDisable() {
    // A held control never stays held when its screen goes away.
    if (!down_.empty()) {
        // Emptied before onUp, so a listener that asks IsPointerDown gets false.
        down_.clear();
        onUp.Invoke();
    }
    Button::OnDisable();
}

}  // namespace platform::ui
