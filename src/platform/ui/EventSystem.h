#pragma once
// Routes every pointer of the frame (the mouse and each finger, all at once and independently)
// to the interface: presses, releases, clicks, enter/exit of held pointers and drags.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace platform::ui {

struct EventSystem {
    /// Handles this frame's pointers (the toolkit's frame calls it).
    static void Process();
    /// How far a held pointer moves (screen pixels) before a drag starts.
    static float dragThreshold();
    /// 0 or less: the default (10 pixels, more on dense screens).
    static void SetDragThreshold(float pixels);
    /// The component holding this pointer's press, or null.
    static Component* PressTarget(int pointerId);
    /// Forgets every pointer without telling anyone (a new runtime).
    static void Reset();
};

}  // namespace platform::ui
