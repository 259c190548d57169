/*
 * Combines a graphic's colours into vertex tints and passes them to the subclass's Emit, shadow
 * first so the graphic covers it.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace platform::ui {

Vec4 Graphic::DrawColor(float groupAlpha) const {
    Vec4 c = color * rendererColor_;
    c.a *= groupAlpha;
    return c;
}

void Graphic::Populate(MeshBuilder& mesh, const Placement& placement, float groupAlpha) {
    const Vec4 base = DrawColor(groupAlpha);
    if (shadowColor.a > 0.0f) {
        Vec4 shadow = shadowColor;
        // The shadow fades with its graphic: 0.5 under a base alpha of 0.4 gives 0.2.
        shadow.a *= base.a;
        Emit(mesh, placement, shadowOffset, shadow, true);
    }
    Emit(mesh, placement, Vec2(0.0f), base, false);
}

bool Graphic::Contains(Vec2 p, const Rect& r) const {
    // Min and max keep the test valid for negative widths or heights.
    return p.x >= std::min(r.x, r.x + r.width) && p.x <= std::max(r.x, r.x + r.width) &&
           p.y >= std::min(r.y, r.y + r.height) && p.y <= std::max(r.y, r.y + r.height);
}

}  // namespace platform::ui
