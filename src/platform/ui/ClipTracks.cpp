/*
 * Carries animated values between clip tracks and scene objects, with every property packed into a
 * Vec4. Target finds a track's object from its path, Read and Write convert between the object and
 * the vector, and Apply evaluates each track at a time and writes the result. CaptureStarts has to
 * run before the first Apply, which changes the values it reads, and its result matches the clip's
 * tracks by index.
 */
#include "platform/ui/ClipTracks.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

Vec4 ClipTracks::Read(SceneObject& o, AnimProperty p) {
    Transform& t = o.transform();
    auto* rt = RectTransform::Of(o);
    switch (p) {
        case AnimProperty::AnchoredPosition:
            // Objects without a RectTransform fall back to the local x and y, and Write mirrors
            // this.
            return rt ? Vec4(rt->anchoredPosition, 0, 0)
                      : Vec4(t.localPosition().x, t.localPosition().y, 0, 0);
        case AnimProperty::SizeDelta:
            return rt ? Vec4(rt->sizeDelta, 0, 0) : Vec4(0.0f);
        case AnimProperty::Scale:
            return Vec4(t.localScale(), 1.0f);
        case AnimProperty::Rotation:
            return Vec4(t.localEulerAngles().z, 0, 0, 0);
        case AnimProperty::Alpha:
            // A CanvasGroup takes precedence over a Graphic. Write has to keep the same order, or
            // a captured alpha would go back to a different component.
            if (auto* g = o.GetComponent<CanvasGroup>()) return Vec4(g->alpha, 0, 0, 0);
            if (auto* g = o.GetComponent<Graphic>()) return Vec4(g->color.a, 0, 0, 0);
            return Vec4(1.0f);
        case AnimProperty::Color:
            if (auto* g = o.GetComponent<Graphic>()) return g->color;
            return Vec4(1.0f);
        case AnimProperty::Active:
            return Vec4(o.activeSelf() ? 1.0f : 0.0f);
        case AnimProperty::LocalPosition:
            return Vec4(t.localPosition(), 0.0f);
    }
    return Vec4(0.0f);
}

void ClipTracks::Write(SceneObject& o, AnimProperty p, const Vec4& v) {
    Transform& t = o.transform();
    switch (p) {
        case AnimProperty::AnchoredPosition:
            if (auto* rt = RectTransform::Of(o))
                rt->anchoredPosition = Vec2(v);
            else
                t.SetLocalPosition(Vec3(v.x, v.y, t.localPosition().z));
            break;
        case AnimProperty::SizeDelta:
            // Without the needed component the write is dropped silently, so a track may name an
            // object that lacks it.
            if (auto* rt = RectTransform::Of(o)) rt->sizeDelta = Vec2(v);
            break;
        case AnimProperty::Scale:
            t.SetLocalScale(Vec3(v));
            break;
        case AnimProperty::Rotation:
            // Only the z angle is animated; x and y are set to 0, so a tilt set elsewhere is lost.
            t.SetLocalEulerAngles(Vec3(0, 0, v.x));
            break;
        case AnimProperty::Alpha:
            if (auto* g = o.GetComponent<CanvasGroup>())
                g->alpha = v.x;
            else if (auto* gr = o.GetComponent<Graphic>())
                gr->color.a = v.x;
            break;
        case AnimProperty::Color:
            if (auto* g = o.GetComponent<Graphic>()) g->color = v;
            break;
        case AnimProperty::Active:
            // Interpolated values switch at the middle: 0.5 is still inactive, anything above is
            // active.
            o.SetActive(v.x > 0.5f);
            break;
        case AnimProperty::LocalPosition:
            t.SetLocalPosition(Vec3(v));
            break;
    }
}

SceneObject* ClipTracks::Target(SceneObject& root, const AnimTrack& track) {
    if (track.path.empty()) return &root;
    Transform* t = root.transform().Find(track.path);
    return t ? &t->sceneObject() : nullptr;
}

std::vector<ClipTracks::Start> ClipTracks::CaptureStarts(SceneObject& root, const AnimationClip& clip) {
    // One entry per track, including those that capture nothing, so that Apply can use the same
    // index for both lists.
    std::vector<Start> starts(clip.tracks.size());
    for (std::size_t i = 0; i < clip.tracks.size(); ++i)
        if (clip.tracks[i].fromCurrent)
            if (SceneObject* o = Target(root, clip.tracks[i])) starts[i] = {true, Read(*o, clip.tracks[i].property)};
    return starts;
}

void ClipTracks::Apply(SceneObject& root, const AnimationClip& clip, float time, const std::vector<Start>& starts) {
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimTrack& track = clip.tracks[i];
        // An empty track has no front key to replace below, so it has to be skipped first.
        if (track.keys.empty()) continue;
        SceneObject* o = Target(root, track);
        if (!o) continue;
        Vec4 v;
        // The size check lets callers pass an empty or shorter list; tracks beyond it use their
        // own keys.
        if (starts.size() > i && starts[i].used) {
            // The captured value replaces the first key in a copy, leaving the clip itself
            // unchanged for the next run. With linear keys from 0 to 100 and a captured 40, the
            // halfway value is 70 instead of 50.
            std::vector<AnimKey> keys = track.keys;
            keys.front().value = starts[i].value;
            v = AnimationClip::Evaluate(keys, time);
        } else {
            v = AnimationClip::Evaluate(track.keys, time);
        }
        Write(*o, track.property, v);
    }
}

}  // namespace platform::ui
