#pragma once
// Keyboard, pointers (mouse and every touch) and game-controller state of the current frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

/// Keys by name ("W", "Up", "Space", "Escape", "Return", "LeftShift", "F1", "1" ...).
enum class Key {
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Escape, Return, Tab, Backspace, LeftShift, RightShift,
    LeftControl, RightControl, LeftAlt, RightAlt, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

std::string_view KeyName(Key key);
/// The key with this name (case-insensitive), if any.
std::optional<Key> KeyFromName(std::string_view name);

enum class PointerPhase { Began, Moved, Stationary, Ended };

/// A mouse button or one finger; each finger is its own pointer.
struct Pointer {
    int id = 0;
    Vec2 position{0.0f};  ///< screen pixels, origin top left
    PointerPhase phase = PointerPhase::Began;
};

struct Input {
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);  ///< went down this frame
    static bool GetKeyUp(Key key);    ///< went up this frame
    static bool anyKeyDown();

    /// Pointers touching or pressed this frame (ended ones are listed in the frame they end).
    static const std::vector<Pointer>& pointers();

    /// Game-controller axes in -1..1 ("Horizontal", "Vertical", "Accelerate", "Brake").
    static float GetAxis(std::string_view name);

    // Written by backends and scripts.
    static void SetKey(Key key, bool down);
    static void PointerDown(int id, Vec2 position);
    static void PointerMove(int id, Vec2 position);
    static void PointerUp(int id, Vec2 position);
    static void SetAxis(std::string_view name, float value);
    /// Called by the runtime at the start of each frame: clears this frame's edges.
    static void BeginFrame();
    /// Called by the runtime at the end of each frame: every pointer has now been listed once, so
    /// ended ones go and the rest turn Stationary before the next change or frame.
    static void EndFrame();
    static void Reset();
};

}  // namespace platform
