/*
 * Extracts six inward-facing planes from a view-projection matrix and tests boxes and points by
 * their signed distance to them.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace platform {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm is column-major), combined as in Gribb and Hartmann.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Each pair comes from -w <= x, y or z <= w in clip space.
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) p /= len;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        const Vec3 n(p);
        // The box's half-size along the normal: with n = (1, 0, 0) and extents.x = 2, a centre 1.5
        // outside still passes.
        const float reach = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
        if (glm::dot(n, box.center) + p.w + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::Contains(const Vec3& point) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), point) + p.w < 0.0f) return false;
    return true;
}

}  // namespace platform
