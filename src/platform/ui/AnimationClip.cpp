/*
 * Builds tweens and samples them. Track and Event append to the clip and return it, so calls can
 * be chained. Evaluate finds the two keys around a time and blends them along the curve that Shape
 * gives for the later key. It relies on keys in time order, which Track sets up; keys put straight
 * into a track must already be sorted.
 */
#include "platform/ui/AnimationClip.h"

#include <algorithm>

namespace platform::ui {

float AnimationClip::length() const {
    float t = 0.0f;
    for (const AnimTrack& track : tracks)
        if (!track.keys.empty()) t = std::max(t, track.keys.back().time);
    for (const AnimEvent& e : events) t = std::max(t, e.time);
    return t;
}

AnimationClip& AnimationClip::Track(AnimProperty property, std::vector<AnimKey> keys, std::string path,
                                    bool fromCurrent) {
    // Stable, so keys sharing a time keep their given order: the first ends the blend before it
    // and the last starts the blend after it, which makes a jump.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    tracks.push_back(AnimTrack{std::move(path), property, std::move(keys), fromCurrent});
    return *this;
}

AnimationClip& AnimationClip::Event(float time, std::function<void()> call) {
    events.push_back(AnimEvent{time, std::move(call)});
    return *this;
}

float AnimationClip::Shape(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic:
            return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        // Overshoots before settling at 1: for t = 0.5, u is -0.5 and the result is about 1.09.
        case Ease::OutBack: {
            const float c = 1.70158f, u = t - 1.0f;
            return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
        }
        case Ease::Step:
            return t < 1.0f ? 0.0f : 1.0f;
    }
    return t;
}

Vec4 AnimationClip::Evaluate(const std::vector<AnimKey>& keys, float time) {
    if (keys.empty()) return Vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The early returns leave a key on both sides. With 0 at 0 s and 10 at 2 s, the second key
    // InQuad, time 1 gives u = 0.5, shaped to 0.25, so the value is 2.5.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimKey& k) { return t < k.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    return glm::mix(a.value, b.value, Shape(b.ease, u));
}

}  // namespace platform::ui
