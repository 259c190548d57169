#pragma once
// An axis-aligned box in world space (m).
#include "platform/core/MathTypes.h"

namespace platform {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    /// A box from its centre and full size (m).
    static Bounds FromCenterSize(const Vec3& center, const Vec3& size);

    Vec3 center() const { return (min + max) * 0.5f; }
    /// Full size along each axis (m).
    Vec3 size() const { return max - min; }
    /// Half the size (m).
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    /// The point of the box nearest to a point (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    /// Grows the box to hold the point.
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
};

}  // namespace platform
