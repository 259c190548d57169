#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A ball; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    /// Centre in the object's local space (m).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    /// Radius (m, before the object's scale).
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace platform
