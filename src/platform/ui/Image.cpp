/*
 * Turns an image component's settings into textured geometry in a MeshBuilder. Emit shifts the
 * rectangle, picks the active sprite and branches on the type: simple pictures become one quad,
 * sliced ones up to nine, and filled ones a cropped quad or a triangle fan around the centre.
 * Positions are worked out in local units with y up and go through the placement's transform as
 * vertices are made, while v grows downward in the picture, so the helpers pair low y with high v.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/DrawList2D.h"

namespace platform::ui {
namespace {

constexpr float kTau = 6.28318530718f;

/// A quad over a local rectangle (y up) showing a picture region (v0 is the region's top edge).
void QuadLocal(MeshBuilder& mesh, const Affine2D& m, std::uint32_t image, float x0, float y0, float x1,
               float y1, float u0, float v0, float u1, float v1, const Vec4& c) {
    // Corners go bottom left, top left, top right, bottom right. The uv list must keep the same
    // order, with y0 paired with v1.
    const Vec2 p[4] = {m.Apply({x0, y0}), m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0})};
    const Vec2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
    mesh.Quad(image, p, uv, c);
}

// Size of the shown region in pixels: the sprite's own size if set, otherwise the image's size
// times the uv span. For example, an image 256 wide with u from 0.25 to 0.75 gives 128. With
// neither available it falls back to 1 x 1, which gives callers a usable divisor.
Vec2 RegionSize(const Sprite& s) {
    if (s.size.x > 0 && s.size.y > 0) return s.size;
    if (auto img = Images2D::Get(s.image))
        return Vec2(float(img->width) * (s.uv.z - s.uv.x), float(img->height) * (s.uv.w - s.uv.y));
    return Vec2(1.0f);
}

/// Where a ray from the centre of the square [-1,1]^2 at this angle meets its edge.
Vec2 SquareEdge(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // The larger of the two magnitudes is at least about 0.707, so this never divides by zero. At
    // 30 degrees it is the cosine, 0.866, and the result is (1, 0.577) on the right edge.
    const float k = 1.0f / std::max(std::abs(c), std::abs(s));
    return {c * k, s * k};
}

}  // namespace

void Image::SetNativeSize() {
    const Sprite& s = activeSprite();
    if (!s.valid()) return;
    if (RectTransform* rt = rectTransform()) rt->SetSize(RegionSize(s) / std::max(s.pixelsPerUnit, 1e-6f));
}

Rect Image::AspectRect(const Rect& r) const {
    const Sprite& s = activeSprite();
    if (!preserveAspect || !s.valid()) return r;
    const Vec2 size = RegionSize(s);
    const float aspect = size.x / size.y;
    Rect out = r;
    // A rectangle wider than the picture keeps its height and loses width on both sides: a square
    // picture in 200 x 100 becomes 100 wide and moves right by 50. The other branch does the same
    // with height.
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x = r.x + (r.width - out.width) * 0.5f;
    } else {
        out.height = r.width / aspect;
        out.y = r.y + (r.height - out.height) * 0.5f;
    }
    return out;
}

void Image::Emit(MeshBuilder& mesh, const Placement& pl, Vec2 offset, const Vec4& tint, bool) {
    Rect r = pl.rect;
    // The offset is applied before the transform, so it is in local units and turns and scales
    // with the element.
    r.x += offset.x;
    r.y += offset.y;
    // Besides skipping invisible output, this protects the divisions by height and aspect in
    // AspectRect.
    if (r.width <= 0 || r.height <= 0) return;
    const Sprite& s = activeSprite();
    switch (type) {
        case ImageType::Simple: {
            const Rect a = AspectRect(r);
            QuadLocal(mesh, pl.toScreen, s.image, a.x, a.y, a.x + a.width, a.y + a.height, s.uv.x, s.uv.y,
                      s.uv.z, s.uv.w, tint);
            break;
        }
        case ImageType::Sliced:
            EmitSliced(mesh, pl.toScreen, r, tint);
            break;
        case ImageType::Filled:
            EmitFilled(mesh, pl.toScreen, AspectRect(r), tint);
            break;
    }
}

void Image::EmitSliced(MeshBuilder& mesh, const Affine2D& m, const Rect& r, const Vec4& tint) const {
    const Sprite& s = activeSprite();
    const float ppu = s.pixelsPerUnit * pixelsPerUnitMultiplier;
    // Without a picture, a positive scale or any border there is nothing to slice, so one
    // stretched quad is drawn. The scale test also guards the division below.
    if (!s.valid() || ppu <= 0 || s.border == Vec4(0.0f)) {
        QuadLocal(mesh, m, s.image, r.x, r.y, r.x + r.width, r.y + r.height, s.uv.x, s.uv.y, s.uv.z, s.uv.w,
                  tint);
        return;
    }
    Vec4 b = s.border / ppu;  // left, bottom, right, top in units
    // Borders larger than the rectangle shrink together so the corners never overlap.
    if (b.x + b.z > r.width) {
        // With borders 30 and 10 in a width of 20, k is 0.5 and they become 15 and 5, which leaves
        // a middle column of zero width.
        const float k = r.width / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > r.height) {
        const float k = r.height / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const Vec2 px = RegionSize(s);
    const float du = s.uv.z - s.uv.x, dv = s.uv.w - s.uv.y;
    const std::array<float, 4> xs = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    const std::array<float, 4> ys = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // The texture cuts use the sprite's original border, not the shrunken b, so corners that had
    // to shrink still show their whole picture. A border of 16 in a region 64 wide with u from 0
    // to 1 cuts at 0.25 and 0.75.
    const std::array<float, 4> us = {s.uv.x, s.uv.x + s.border.x / px.x * du, s.uv.z - s.border.z / px.x * du,
                                     s.uv.z};
    // From the bottom edge up (v grows downward in the image).
    const std::array<float, 4> vs = {s.uv.w, s.uv.w - s.border.y / px.y * dv, s.uv.y + s.border.w / px.y * dv,
                                     s.uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Sides without a border and middles squeezed to nothing give empty patches, which are
            // skipped.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            QuadLocal(mesh, m, s.image, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1],
                      vs[j], tint);
        }
}

void Image::EmitFilled(MeshBuilder& mesh, const Affine2D& m, const Rect& r, const Vec4& tint) const {
    const Sprite& s = activeSprite();
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    float u0 = s.uv.x, u1 = s.uv.z, v0 = s.uv.y, v1 = s.uv.w;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Rectangle and uv are cropped by the same fraction, so the picture is revealed rather
            // than squeezed. At f = 0.25 from the right, only the last quarter of both is kept.
            // Any origin other than Right fills from the left.
            if (fillOrigin == int(OriginHorizontal::Right)) {
                x0 = x1 - r.width * f;
                u0 = u1 - (u1 - u0) * f;
            } else {
                x1 = x0 + r.width * f;
                u1 = u0 + (u1 - u0) * f;
            }
            break;
        case FillMethod::Vertical:
            if (fillOrigin == int(OriginVertical::Top)) {
                // Keeping the top strip raises the lower edge y0 and, since v runs downward,
                // reduces v1.
                y0 = y1 - r.height * f;
                v1 = v0 + (v1 - v0) * f;
            } else {
                y1 = y0 + r.height * f;
                v0 = v1 - (v1 - v0) * f;
            }
            break;
        case FillMethod::Radial360:
            // A full circle is the whole rectangle, so it falls through to the plain quad below.
            if (f < 1.0f) {
                EmitRadial(mesh, m, r, tint);
                return;
            }
            break;
    }
    QuadLocal(mesh, m, s.image, x0, y0, x1, y1, u0, v0, u1, v1, tint);
}

void Image::EmitRadial(MeshBuilder& mesh, const Affine2D& m, const Rect& r, const Vec4& tint) const {
    const Sprite& s = activeSprite();
    static constexpr float kStart[4] = {-kTau / 4, 0.0f, kTau / 4, kTau / 2};  // bottom, right, top, left
    // The table is indexed by the Origin360 values; the clamp keeps other integers in fillOrigin
    // inside it.
    const float a0 = kStart[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;  // clockwise on screen is decreasing angle with y up
    const float sweep = std::clamp(fillAmount, 0.0f, 1.0f) * kTau;

    // The filled part is the sector's intersection with the square: its edge points in sweep order.
    std::vector<std::pair<float, Vec2>> edge;
    edge.emplace_back(0.0f, SquareEdge(a0));
    for (int k = 0; k < 4; ++k) {
        const float corner = kTau / 8 + float(k) * kTau / 4;
        // This is how far the sweep must travel to reach the corner. fmod keeps the sign of its
        // input, hence the added turn below. Clockwise from the top (90 degrees), the corner at 45
        // gives 45, while the one at 135 gives -45 and becomes 315.
        float delta = std::fmod(dir * (corner - a0), kTau);
        if (delta < 0) delta += kTau;
        if (delta > 0 && delta < sweep)
            edge.emplace_back(delta, Vec2(k == 0 || k == 3 ? 1 : -1, k < 2 ? 1 : -1));
    }
    edge.emplace_back(sweep, SquareEdge(a0 + dir * sweep));
    // The corners were collected in a fixed counter-clockwise order. The fan joins neighbours, so
    // they must follow the sweep instead.
    std::sort(edge.begin(), edge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const Vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // Angles are measured in the square and stretched to the rectangle only here, so a corner is
    // reached at the same fill amount whatever the rectangle's shape.
    auto vertex = [&](Vec2 n) {
        const Vec2 local = centre + n * Vec2(r.width, r.height) * 0.5f;
        const Vec2 uv(s.uv.x + (n.x + 1) * 0.5f * (s.uv.z - s.uv.x),
                      s.uv.w - (n.y + 1) * 0.5f * (s.uv.w - s.uv.y));
        return mesh.Vertex(m.Apply(local), uv, tint);
    };
    mesh.Begin(s.image);
    const std::uint32_t c = vertex(Vec2(0.0f));
    std::uint32_t prev = vertex(edge.front().second);
    // A quarter fill clockwise from the top has the edge points (0, 1), (1, 1) and (1, 0), which
    // makes two triangles with the centre.
    for (std::size_t i = 1; i < edge.size(); ++i) {
        const std::uint32_t next = vertex(edge[i].second);
        mesh.Triangle(c, prev, next);
        prev = next;
    }
}

}  // namespace platform::ui
