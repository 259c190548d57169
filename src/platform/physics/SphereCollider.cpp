/*
 * Stores a ball's centre and radius, reports real changes through ShapeChanged() and fills a
 * ShapeDesc on request.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/physics/ShapeDesc.h"

namespace platform {

void SphereCollider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    // Dropped before the comparison: -0.5 equals a stored 0.5 and changes nothing.
    radius = std::fabs(radius);
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::Describe(detail::ShapeDesc& d) const {
    d.kind = detail::ShapeKind::Sphere;
    d.center = center_;
    d.radius = radius_;
}

}  // namespace platform
