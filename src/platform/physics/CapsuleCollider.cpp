/*
 * Stores a capsule's dimensions and reports each real change through ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeDesc.h"

namespace platform {

void CapsuleCollider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    // The sign goes before the comparison, so setting -0.5 over 0.5 causes no refresh.
    radius = std::fabs(radius);
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height = std::fabs(height);
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::Describe(detail::ShapeDesc& d) const {
    d.kind = detail::ShapeKind::Capsule;
    d.center = center_;
    d.radius = radius_;
    // The length must cover both round ends: height 0.6 with radius 0.5 gives 1.0. Applying the
    // limit here lets the setters run in either order.
    d.height = std::max(height_, 2 * radius_);
    d.axis = int(direction_);
}

}  // namespace platform
