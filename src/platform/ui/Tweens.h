#pragma once
// Ready-made clips for the usual interface motions (add them to an Animator as states).
#include <string>

#include "platform/ui/AnimationClip.h"

namespace platform::ui {

struct Tweens {
    /// Grows from 85% with a small overshoot while fading in (alpha needs a CanvasGroup or a graphic).
    static AnimationClip Pop(std::string name, float seconds = 0.25f);
    /// Alpha from its current value to `to`.
    static AnimationClip Fade(std::string name, float to, float seconds = 0.2f);
    /// Anchored position from `from` to `to` (units), easing out.
    static AnimationClip Slide(std::string name, Vec2 from, Vec2 to, float seconds = 0.3f);
    /// Scale 1 to `peak` and back, looping (a call to action).
    static AnimationClip Pulse(std::string name, float peak = 1.08f, float seconds = 0.8f);
    /// A full turn about z, looping.
    static AnimationClip Spin(std::string name, float seconds = 1.0f);
    /// Holds the current look (an idle state).
    static AnimationClip Still(std::string name);
};

}  // namespace platform::ui
