#pragma once
// How the SDL backend starts: a real window, or SDL's offscreen driver for headless rendering.
#include <optional>
#include <string>

namespace platform {

struct SdlOptions {
    /// Render without a display (SDL's "offscreen" driver); the clock is then virtual.
    bool offscreen = false;
    /// Window size (screen points; the drawable may have more pixels on high-DPI screens).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Torvalo";
    /// Ask for OpenGL ES 3.0 first (what phones and browsers offer), desktop 3.3 core second.
    bool preferGles = false;
    /// Virtual length of one frame offscreen (s).
    double offscreenFrameSeconds = 1.0 / 60.0;
    /// Whether keyboard, mouse, touch and controllers feed Input; unset: yes with a window, no
    /// offscreen (where scripts drive the input).
    std::optional<bool> deviceInput;
};

}  // namespace platform
