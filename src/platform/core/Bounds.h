#pragma once
// An axis-aligned box in world or local space: colliders' extents, culling, light selection.
#include "platform/core/MathTypes.h"

namespace platform {

struct Bounds {
    Vec3 center{0.0f};   ///< m
    Vec3 extents{0.0f};  ///< half the size on each axis (m)

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    /// Full size along each axis (m).
    Vec3 size() const { return extents * 2.0f; }
    /// Radius of the sphere through the corners (m).
    float radius() const { return glm::length(extents); }

    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi);
    /// A box from its centre and full size (m).
    static Bounds FromCenterSize(const Vec3& center, const Vec3& size);
    /// Grows to include the point.
    void Encapsulate(const Vec3& point);
    /// Grows to include the box.
    void Encapsulate(const Bounds& other);
    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    /// The point of the box nearest to a point (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const { return glm::clamp(point, min(), max()); }
    /// The axis-aligned box around this box after a transform (e.g. local to world).
    Bounds Transformed(const Mat4& matrix) const;
};

}  // namespace platform
