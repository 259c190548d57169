#pragma once
// What draws the player's window: the OpenGL renderer's own name, for rules that depend on the
// graphics hardware (a software renderer cannot draw the city at full quality in real time).
#include <string>
#include <string_view>

namespace platform {

struct GraphicsDevice {
    /// The GL_RENDERER text of the window the player sees; empty when the game runs headless or
    /// draws offscreen on its virtual clock, where drawing speed does not matter.
    static const std::string& windowRenderer();
    static void SetWindowRenderer(std::string name);
    /// True for the renderers that draw on the processor (Mesa's llvmpipe, softpipe and swrast).
    static bool IsSoftwareRenderer(std::string_view name);
};

}  // namespace platform
