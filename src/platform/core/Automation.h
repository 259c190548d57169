#pragma once
// Hooks through which scenario scripts reach parts of the engine that register later
// (the interface toolkit finds objects to tap by name).
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/MathTypes.h"

namespace platform {

struct Automation {
    /// The screen point (pixels, origin top left) at the centre of the first active, visible
    /// interface object with this name, searched from the top of the stacking order; nullopt when
    /// none. Set by the interface toolkit.
    static std::function<std::optional<Vec2>(std::string_view name)>& FindInterfaceObject();
    /// Converts reference-canvas pixels (1920x1080, origin top left) to screen pixels. Set by the
    /// interface toolkit; until then the screen is scaled linearly.
    static std::function<Vec2(Vec2 reference)>& ReferenceToScreen();
};

}  // namespace platform
