/*
 * Evaluates a colour ramp from two independent key lists. SetKeys sorts both by time, which the
 * binary search in Sample relies on; Evaluate makes t finite and within 0..1, then samples each
 * list with its own fallback.
 */
#include "platform/render/Gradient.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

/// The value of a key list at t: held beyond the ends, blended or held between keys.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // The early returns leave t strictly between the first and last times, so both next and next -
    // 1 are valid keys. With keys at 0, 0.5 and 1, t = 0.6 blends the last two with f = 0.2.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    if (mode == Gradient::Mode::Fixed) return get(b);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
}

}  // namespace

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode m) : mode(m) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // Stable, so keys sharing a time keep the order they were given in.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

Vec4 Gradient::Evaluate(float t) const {
    // A NaN would fail both end tests in Sample and make it read past the last key.
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    const Vec3 rgb = Sample(colorKeys_, t, mode, Vec3(1.0f), [](const ColorKey& k) { return k.color; });
    const float a = Sample(alphaKeys_, t, mode, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return Vec4(rgb, a);
}

}  // namespace platform
