/*
 * Builds animation clips from a name and a length in seconds. The key times are fractions of that
 * length, so another length stretches a motion without changing its shape.
 */
#include "platform/ui/Tweens.h"

namespace platform::ui {

AnimationClip Tweens::Pop(std::string name, float s) {
    AnimationClip c{std::move(name)};
    // At the default 0.25 s the scale peaks at 1.05 after 0.175 s and settles at 1 after 0.25 s,
    // while alpha is already full at 0.15 s.
    c.Track(AnimProperty::Scale, {{0, Vec4(0.85f, 0.85f, 1, 1)},
                                  {s * 0.7f, Vec4(1.05f, 1.05f, 1, 1), Ease::OutQuad},
                                  {s, Vec4(1.0f), Ease::InOutQuad}});
    c.Track(AnimProperty::Alpha, {{0, Vec4(0.0f)}, {s * 0.6f, Vec4(1.0f), Ease::OutQuad}});
    return c;
}

AnimationClip Tweens::Fade(std::string name, float to, float s) {
    AnimationClip c{std::move(name)};
    c.Track(AnimProperty::Alpha, {{0, Vec4(0.0f)}, {s, Vec4(to), Ease::InOutQuad}}, {}, true);
    return c;
}

AnimationClip Tweens::Slide(std::string name, Vec2 from, Vec2 to, float s) {
    AnimationClip c{std::move(name)};
    c.Track(AnimProperty::AnchoredPosition, {{0, Vec4(from, 0, 0)}, {s, Vec4(to, 0, 0), Ease::OutCubic}});
    return c;
}

AnimationClip Tweens::Pulse(std::string name, float peak, float s) {
    AnimationClip c{std::move(name)};
    c.loop = true;
    // The first and last keys are equal, so the loop restarts without a jump.
    c.Track(AnimProperty::Scale, {{0, Vec4(1.0f)},
                                  {s * 0.5f, Vec4(peak, peak, 1, 1), Ease::InOutQuad},
                                  {s, Vec4(1.0f), Ease::InOutQuad}});
    return c;
}

AnimationClip Tweens::Spin(std::string name, float s) {
    AnimationClip c{std::move(name)};
    c.loop = true;
    // A full turn ends in the pose it began with, which hides the restart of the loop.
    c.Track(AnimProperty::Rotation, {{0, Vec4(0.0f)}, {s, Vec4(-360.0f, 0, 0, 0)}});
    return c;
}

AnimationClip Tweens::Still(std::string name) {
    return AnimationClip{std::move(name)};
}

}  // namespace platform::ui
