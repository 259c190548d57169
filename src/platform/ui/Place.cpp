/*
 * Turns corner, edge and margin descriptions into the five layout values of a RectTransform. The
 * corner and edge forms go through At, the stretched ones fill in the values directly, and ApplyTo
 * writes them.
 */
#include "platform/ui/Place.h"

#include "platform/ui/RectTransform.h"

namespace platform::ui {

// One point serves as both anchors and pivot, so a zero offset puts the element's corner on the
// parent's corner.
Place Place::At(Vec2 anchor, Vec2 offset, Vec2 size) {
    return Place{anchor, anchor, anchor, offset, size};
}
Place Place::Centre(Vec2 size, Vec2 offset) {
    return At({0.5f, 0.5f}, offset, size);
}
// Inward from the top is downward, hence the minus: inset (20, 10) gives position (20, -10).
Place Place::TopLeft(Vec2 inset, Vec2 size) {
    return At({0, 1}, {inset.x, -inset.y}, size);
}
Place Place::TopRight(Vec2 inset, Vec2 size) {
    return At({1, 1}, {-inset.x, -inset.y}, size);
}
Place Place::BottomLeft(Vec2 inset, Vec2 size) {
    return At({0, 0}, inset, size);
}
Place Place::BottomRight(Vec2 inset, Vec2 size) {
    return At({1, 0}, {-inset.x, inset.y}, size);
}
Place Place::Top(Vec2 inset, Vec2 size) {
    return At({0.5f, 1}, {inset.x, -inset.y}, size);
}
Place Place::Bottom(Vec2 inset, Vec2 size) {
    return At({0.5f, 0}, inset, size);
}
Place Place::Left(Vec2 inset, Vec2 size) {
    return At({0, 0.5f}, inset, size);
}
Place Place::Right(Vec2 inset, Vec2 size) {
    return At({1, 0.5f}, {-inset.x, inset.y}, size);
}

Place Place::Fill(Vec4 m) {
    // Offsets: lower-left (left, bottom), upper-right (-right, -top).
    const Vec2 lo(m.x, m.w), hi(-m.z, -m.y);
    // Margins 10, 20, 30, 40 give lo (10, 40) and hi (-30, -20), so position (-10, 10) and size
    // (-40, -60).
    return Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, (lo + hi) * 0.5f, hi - lo};
}

Place Place::TopBand(float height, Vec4 m) {
    // Only x is stretched, so height is the real height. The bottom margin has no effect here.
    return Place{{0, 1}, {1, 1}, {0.5f, 1}, {(m.x - m.z) * 0.5f, -m.y}, {-(m.x + m.z), height}};
}

Place Place::BottomBand(float height, Vec4 m) {
    return Place{{0, 0}, {1, 0}, {0.5f, 0}, {(m.x - m.z) * 0.5f, m.w}, {-(m.x + m.z), height}};
}

void Place::ApplyTo(RectTransform& rt) const {
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
}

}  // namespace platform::ui
