#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A box aligned with its object's axes.
class BoxCollider : public Collider {
public:
    /// Centre in the object's local space (m).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    /// Full size along each local axis (m, before the object's scale).
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

protected:
    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

}  // namespace platform
