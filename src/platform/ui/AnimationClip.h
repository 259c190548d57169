#pragma once
// A small named tween: tracks of keyed values for properties of an object or its children, and
// timed calls. Panels slide (anchored position), fade (alpha), pop (scale) and switch (active).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform::ui {

/// What a track drives. Values are Vec4s; the components used are listed.
enum class AnimProperty {
    AnchoredPosition,  ///< x, y (units); a RectTransform's, or the local position of other objects
    SizeDelta,         ///< x, y (units)
    Scale,             ///< x, y, z local scale
    Rotation,          ///< x: degrees about z
    Alpha,             ///< x: a CanvasGroup's alpha, or else the graphic's colour alpha
    Color,             ///< r, g, b, a of the graphic
    Active,            ///< x > 0.5: the object is active (never blended)
    LocalPosition,     ///< x, y, z of the Transform
};

/// How a segment moves from the previous key to this one.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack, Step };

struct AnimKey {
    float time = 0.0f;  ///< seconds from the start of the clip
    Vec4 value{0.0f};
    Ease ease = Ease::Linear;
};

struct AnimTrack {
    std::string path;  ///< the child it drives ("Panel/Title"); empty: the animator's own object
    AnimProperty property = AnimProperty::AnchoredPosition;
    std::vector<AnimKey> keys;  ///< in time order
    /// The first key's value is replaced by the property's value when the state starts, so the
    /// tween runs from wherever the object is.
    bool fromCurrent = false;
};

struct AnimEvent {
    float time = 0.0f;  ///< seconds from the start of the clip
    std::function<void()> call;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;

    /// The time of the last key or event (s).
    float length() const;
    AnimationClip& Track(AnimProperty property, std::vector<AnimKey> keys, std::string path = {},
                         bool fromCurrent = false);
    AnimationClip& Event(float time, std::function<void()> call);

    /// A track's value at a time (s): held before the first and after the last key.
    static Vec4 Evaluate(const std::vector<AnimKey>& keys, float time);
    static float Shape(Ease ease, float t);
};

}  // namespace platform::ui
