#pragma once
// The interface toolkit's hub: joins the runtime's frame (pointers before Update; tweens,
// controls, layout and the 2D draw list at the end of the frame), answers the scenario names
// "ui.NAME.active", "ui.NAME.text", "ui.NAME.interactable" and "ui.NAME.value", and fills the automation
// hooks that let scripts tap objects by name.
#include <optional>
#include <string_view>

#include "platform/core/MathTypes.h"

namespace platform {
class SceneObject;
}

namespace platform::ui {

class Graphic;

struct Interface {
    /// Joins the current runtime's frame (once per runtime) and registers the names and hooks.
    /// Interface components call it when made; a program calls it at start so the names exist
    /// before any interface does.
    static void Install();
    /// Routes this frame's pointers (run before Update, so game code sees presses at once).
    static void Pointers();
    /// Advances tweens and controls and fills the 2D draw list (run at the end of each frame).
    static void Frame();

    /// The graphic a pointer at this screen point (pixels, origin top left) stops on, or null.
    static Graphic* Raycast(Vec2 screen);
    /// True when a pointer here would land on the interface rather than on the world.
    static bool IsPointerOverInterface(Vec2 screen) { return Raycast(screen) != nullptr; }
    /// The first active, visible object of this name a tap can reach, searched from the top of
    /// the stacking order; with its centre (screen pixels) when asked.
    static SceneObject* FindTapTarget(std::string_view name, Vec2* centre = nullptr);
    /// The object ui.NAME values read: the tap target, else the top-most object of that name
    /// under any canvas, active or not; null when none.
    static SceneObject* FindNamed(std::string_view name);
    /// Reference-canvas pixels (origin top left) to screen pixels, at the main canvas's scale.
    static Vec2 ReferenceToScreen(Vec2 reference);
};

}  // namespace platform::ui
