/*
 * Draws a texture, or the plain tint when the id is 0, as one quad stretched over the element's
 * rectangle.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/InterfaceTextures.h"
#include "platform/render/Texture.h"

namespace platform::ui {

void RawImage::SetTexture(std::shared_ptr<platform::Texture> shown) {
    shown_ = std::move(shown);
    texture = InterfaceTextures::IdOf(shown_);
}

void RawImage::Emit(MeshBuilder& mesh, const Placement& pl, Vec2 offset, const Vec4& tint, bool) {
    const Rect& r = pl.rect;
    if (r.width <= 0 || r.height <= 0) return;
    const float x0 = r.x + offset.x, y0 = r.y + offset.y, x1 = x0 + r.width, y1 = y0 + r.height;
    const Affine2D& m = pl.toScreen;
    const Vec2 p[4] = {m.Apply({x0, y0}), m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0})};
    const float u0 = uvRect.x, v0 = uvRect.y, u1 = uvRect.x + uvRect.z, v1 = uvRect.y + uvRect.w;
    // Corners run lower-left, upper-left, upper-right, lower-right with y up, while v grows down,
    // so the lower corners take v1.
    const Vec2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
    mesh.Quad(texture, p, uv, tint);
}

}  // namespace platform::ui
