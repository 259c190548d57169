/*
 * Box arithmetic on a centre and half extents, with min and max corners derived when boxes are
 * merged. Tests count touching faces as inside or overlapping.
 */
#include "platform/core/Bounds.h"

#include <cmath>

namespace platform {

Bounds Bounds::FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

// The absolute value keeps extents non-negative, which Contains and Intersects rely on.
Bounds Bounds::FromCenterSize(const Vec3& center, const Vec3& size) { return {center, glm::abs(size) * 0.5f}; }

// A default box is a point at the origin, not an empty box, so growing one also takes in the
// origin; start from the first point instead.
void Bounds::Encapsulate(const Vec3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vec3 d = glm::abs(other.center - center);
    const Vec3 r = extents + other.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    // The new half extents are the absolute matrix applied to the old ones (Arvo's method).
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    // GLM indexes by column first, so m[col][row] is how far local axis col reaches along output
    // axis row. Turning a unit-extent cube 45 degrees about z gives x and y extents of about 1.41;
    // the result encloses the turned box and may be looser than its contents.
    Vec3 e{0.0f};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * extents[col];
    return {c, e};
}

}  // namespace platform
