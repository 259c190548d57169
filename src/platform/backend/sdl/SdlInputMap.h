#pragma once
// How SDL's keys, controller buttons and controller axes map onto the engine's Input.
#include <optional>
#include <string_view>

#include "platform/core/Input.h"

namespace platform {

struct SdlInputMap {
    /// The key for an SDL scancode (the device back button reads as Escape); none if unmapped.
    static std::optional<Key> KeyForScancode(int scancode);
    /// The key a game-controller button presses; none if unmapped.
    static std::optional<Key> KeyForControllerButton(int button);

    /// A controller axis as the game reads it.
    struct Axis {
        std::string_view name;  ///< "Horizontal", "Vertical", "Accelerate", "Brake"
        float sign;             ///< -1 flips (SDL's stick y grows downward)
        bool trigger;           ///< 0..1 rather than -1..1
    };
    static std::optional<Axis> AxisForControllerAxis(int axis);
    /// SDL's raw axis value (-32768..32767) to -1..1 (0..1 for triggers) with a dead zone.
    static float AxisValue(int raw, bool trigger);
};

}  // namespace platform
