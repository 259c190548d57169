#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    /// Local position (m), rotation and scale, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    /// Local Euler angles (degrees; roll Z, then pitch X, then yaw Y).
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    /// World position (m) and rotation.
    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    /// World scale, ignoring shear.
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    /// Moves by a world-space offset (m).
    void Translate(const Vec3& offset) { SetPosition(position() + offset); }
    /// Rotates by Euler angles (degrees) about the local axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * EulerToQuat(degrees)); }
    /// Turns forward toward a world point.
    void LookAt(const Vec3& target, const Vec3& worldUp = kUp);

    Transform* parent() const { return parent_; }
    /// Re-parents (null: to the scene root); keeps the world pose when worldPositionStays.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    /// Finds a descendant by a path of names separated by '/' ("Body/Wheel FL").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;

    /// Grows whenever this transform or an ancestor moves (lets systems skip unchanged ones).
    std::uint64_t version() const { return version_; }
    /// Grows whenever any transform changes its parent (lets systems keep what they found up a
    /// parent chain until the chains change).
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }

private:
    friend class SceneObject;
    friend class Runtime;
    void MarkDirty();
    void DetachFromParent();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    // World pose worked out on first use after a move of this transform or an ancestor, each part
    // apart (a caller after the rotation alone pays for no matrix, and the reverse).
    mutable Mat4 world_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;
    std::uint64_t version_ = 1;
    static inline std::uint64_t hierarchyVersion_ = 1;
};

}  // namespace platform
