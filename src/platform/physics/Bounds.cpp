/*
 * Does the arithmetic of axis-aligned boxes held as a lowest and a highest corner, one axis at a
 * time.
 */
#include "platform/physics/Bounds.h"

namespace platform {

Bounds Bounds::FromCenterSize(const Vec3& center, const Vec3& size) {
    // A negative size is mirrored so that min stays below max: size (2,-4,6) gives half (1,2,3).
    const Vec3 half = glm::abs(size) * 0.5f;
    return {center - half, center + half};
}

bool Bounds::Contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// The comparisons include equality, so boxes that merely share a face intersect.
bool Bounds::Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const { return glm::clamp(p, min, max); }

void Bounds::Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& o) {
    min = glm::min(min, o.min);
    max = glm::max(max, o.max);
}

}  // namespace platform
