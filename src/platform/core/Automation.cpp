/*
 * Holds each hook in a function-local static returned by reference, so callers install a
 * replacement by assigning to the result.
 */
#include "platform/core/Automation.h"

#include "platform/core/Screen.h"

namespace platform {

std::function<std::optional<Vec2>(std::string_view)>& Automation::FindInterfaceObject() {
    // Starts empty, so test it before calling: invoking an empty std::function throws.
    static std::function<std::optional<Vec2>(std::string_view)> hook;
    return hook;
}

std::function<Vec2(Vec2)>& Automation::ReferenceToScreen() {
    // Reads the screen size on every call, so it follows resizes; at 1280x720, (960, 540) becomes
    // (640, 360).
    static std::function<Vec2(Vec2)> hook = [](Vec2 p) {
        return Vec2(p.x * float(Screen::width()) / 1920.0f, p.y * float(Screen::height()) / 1080.0f);
    };
    return hook;
}

}  // namespace platform
