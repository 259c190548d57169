/*
 * Raises onClick for pointer clicks and Press, while live and interactable.
 */
#include "platform/ui/Button.h"

namespace platform::ui {

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Press() {
    if (isLive() && IsInteractable()) onClick.Invoke();
}

}  // namespace platform::ui
