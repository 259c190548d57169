#pragma once
// Base of every collision volume. Without a rigid body on its object or a parent it is static;
// with one it is a part of that body. A trigger reports overlaps instead of colliding.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Bounds.h"
#include "platform/physics/PhysicMaterial.h"

namespace platform {

class Rigidbody;

namespace detail {
struct ColliderRecord;
struct ShapeDesc;
class PhysicsWorld;
}  // namespace detail

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);
    /// A disabled collider leaves the world while its object stays active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// The rigid body this collider belongs to, or null when static or out of the world.
    Rigidbody* attachedRigidbody() const;
    /// True while the collider takes part in the physics world.
    bool inWorld() const { return record_ != nullptr; }
    /// World-space box around the collider as the world holds it (empty box at the object when out).
    Bounds bounds() const;
    /// The point on or in the collider nearest to a world point (exact for boxes, spheres and
    /// capsules; other shapes use their bounds).
    Vec3 ClosestPoint(const Vec3& point) const;

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;
    /// Shapes call this when one of their parameters changes.
    void ShapeChanged();
    /// Fills in the shape in the object's local space, unscaled.
    virtual void Describe(detail::ShapeDesc& desc) const = 0;

private:
    friend class detail::PhysicsWorld;
    void Refresh();

    detail::ColliderRecord* record_ = nullptr;
    PhysicMaterial material_;
    bool trigger_ = false;
    bool enabled_ = true;
    bool acquired_ = false;
};

}  // namespace platform
