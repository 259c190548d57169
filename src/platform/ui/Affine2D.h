#pragma once
// A 2D affine map (rotation, scale, shear and translation) for interface placement.
#include <cmath>

#include "platform/core/MathTypes.h"

namespace platform::ui {

/// Maps p to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies the linear part only (directions, offsets).
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    friend Affine2D operator*(const Affine2D& m, const Affine2D& n) {
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }

    Affine2D Inverse() const {
        const float det = a * d - b * c;
        if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float i = 1.0f / det;
        return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
    }

    /// Translation, then rotation (degrees, counter-clockwise with y up), then scale.
    static Affine2D TRS(Vec2 t, float degrees, Vec2 s) {
        if (degrees == 0.0f) return {s.x, 0, 0, s.y, t.x, t.y};
        const float r = glm::radians(degrees), cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    /// Screen pixels per local unit along x (its length).
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    /// True when there is no rotation or shear (rectangles stay axis-aligned).
    bool AxisAligned() const { return b == 0.0f && c == 0.0f; }
};

}  // namespace platform::ui
