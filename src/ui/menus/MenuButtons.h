#pragma once
// Wiring a menu's buttons to its handlers: each click reaches the menu only while it lives.
#include <functional>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace torvalo::menus {

/// Clicks of button call (menu->*handler)() while the menu exists; nothing for a missing button.
template <class M>
void WireButton(platform::ui::Button* button, M* menu, void (M::*handler)()) {
    if (!button) return;
    platform::Ref<M> self(menu);
    button->onClick.Subscribe([self, handler] {
        if (M* m = self.Get()) (m->*handler)();
    });
}

/// Clicks of button call action(menu) while the menu exists.
template <class M>
void WireButton(platform::ui::Button* button, M* menu, std::function<void(M&)> action) {
    if (!button) return;
    platform::Ref<M> self(menu);
    button->onClick.Subscribe([self, action = std::move(action)] {
        if (M* m = self.Get()) action(*m);
    });
}

}  // namespace torvalo::menus
