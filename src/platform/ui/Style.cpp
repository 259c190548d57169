/*
 * Picks a button's fill and label colours from the shared palette.
 */
#include "platform/ui/Style.h"

namespace platform::ui {

Vec4 Style::ButtonColor(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Primary:
            return primary;
        case ButtonStyle::Secondary:
            return secondary;
        case ButtonStyle::Success:
            return success;
        case ButtonStyle::Danger:
            return danger;
        case ButtonStyle::Dark:
            return dark;
        case ButtonStyle::Ghost:
            // White at alpha 0x26, 38 of 255, so about 15% opaque.
            return Hex(0xFFFFFF26);
    }
    // Reached only by a value that matches no enumerator.
    return primary;
}

Vec4 Style::ButtonTextColor(ButtonStyle s) {
    return s == ButtonStyle::Primary ? textDark : text;
}

}  // namespace platform::ui
