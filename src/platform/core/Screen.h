#pragma once
// The screen (window or device) size, safe area and orientation as the game sees them.
#include "platform/core/MathTypes.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct Screen {
    /// Pixels.
    static int width();
    static int height();
    /// The part of the screen clear of notches and rounded corners (pixels, origin bottom left).
    static Rect safeArea();
    static float dpi();
    static bool fullScreen();
    static void SetFullScreen(bool fullScreen);
    /// Written by the backend when the window or device changes.
    static void SetSize(int width, int height, float dpi = 96.0f);
    static void SetSafeArea(Rect area);
    /// Asks the backend to switch; the backend reads and clears it.
    static bool TakeFullScreenRequest(bool& fullScreen);
};

}  // namespace platform
