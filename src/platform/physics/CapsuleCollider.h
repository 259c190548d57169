#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A cylinder with round ends along one local axis.
class CapsuleCollider : public Collider {
public:
    /// Local axis the capsule lies along.
    enum class Axis { X = 0, Y = 1, Z = 2 };

    /// Centre in the object's local space (m).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    /// Radius of the ends (m, before scale).
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Total length including both ends (m, before scale); never less than twice the radius.
    float height() const { return height_; }
    void SetHeight(float height);
    Axis direction() const { return direction_; }
    void SetDirection(Axis axis);

protected:
    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace platform
