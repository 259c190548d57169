/*
 * Converts positions between two objects' local spaces by going through a space both share: the
 * world for transforms, the screen for interface rectangles. RectRelativeTo builds on the
 * interface version.
 */
#include "world/ExtensionMethods.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace torvalo {

// The right-hand factor applies first: out of from's space into the world, then into to's space.
platform::Mat4 ExtensionMethods::TransformTo(const platform::Transform& from, const platform::Transform& to) {
    return to.worldToLocalMatrix() * from.localToWorldMatrix();
}

platform::ui::Affine2D ExtensionMethods::TransformTo(const platform::ui::RectTransform& from,
                                                     const platform::ui::RectTransform& to) {
    // Both placements map element units to screen pixels; go out through the screen and back.
    return to.Resolve().toScreen.Inverse() * from.Resolve().toScreen;
}

platform::Rect ExtensionMethods::RectRelativeTo(const platform::ui::RectTransform& transform,
                                                const platform::ui::RectTransform& to) {
    const platform::Rect r = transform.rect();
    const platform::ui::Affine2D m = TransformTo(transform, to);
    const platform::Vec2 a = m.Apply({r.x, r.y});
    const platform::Vec2 b = m.Apply({r.x + r.width, r.y + r.height});
    // A mirrored mapping swaps the corners: x from 0 to 10 scaled by -1 gives 0 and -10, so
    // sorting keeps the width at +10.
    const platform::Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace torvalo
