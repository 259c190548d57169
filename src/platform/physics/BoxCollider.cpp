/*
 * Stores a box's local centre and size, reports changes through ShapeChanged, and hands both
 * values over in Describe.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ShapeDesc.h"

namespace platform {

void BoxCollider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    if (size == size_) return;
    // A negative size is stored as its absolute value.
    size_ = glm::abs(size);
    ShapeChanged();
}

void BoxCollider::Describe(detail::ShapeDesc& d) const {
    d.kind = detail::ShapeKind::Box;
    d.center = center_;
    d.size = size_;
}

}  // namespace platform
