#pragma once
// Applies an AnimationClip's tracks to an object and its children: the property reads and writes
// that the Animator's tweens and the ClipPlayer share.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/AnimationClip.h"

namespace platform {
class SceneObject;
}

namespace platform::ui {

struct ClipTracks {
    /// The value a track starts from when it is keyed to start from the current value.
    struct Start {
        bool used = false;
        Vec4 value{0.0f};
    };

    /// The property's value on an object (the components AnimProperty lists).
    static Vec4 Read(SceneObject& object, AnimProperty property);
    static void Write(SceneObject& object, AnimProperty property, const Vec4& value);
    /// The object a track drives: root itself, or the child at the track's path (null if none).
    static SceneObject* Target(SceneObject& root, const AnimTrack& track);
    /// Reads the current values of the tracks that start from them.
    static std::vector<Start> CaptureStarts(SceneObject& root, const AnimationClip& clip);
    /// Writes every track's value at time (s into the clip, already wrapped).
    static void Apply(SceneObject& root, const AnimationClip& clip, float time, const std::vector<Start>& starts);
};

}  // namespace platform::ui
