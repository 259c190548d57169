/*
 * Keeps the local pose as the source and derives the world pose on demand. Setters write local
 * values and mark the whole subtree dirty; readers climb the parent chain and refill only the
 * caches they need. World-space setters first convert into the parent's space. Re-parenting goes
 * through the owning object, then marks the subtree and refreshes the active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace platform {

// Descends even when the flags are already set, since version_ has to grow for each descendant on
// each move.
void Transform::MarkDirty() {
    worldDirty_ = inverseDirty_ = rotationDirty_ = true;
    ++version_;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        // Translation x rotation x scale, written out: the rotation's columns scaled, the position last.
        Mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPosition_, 1.0f);
        // The parent stands on the left so the local part applies first: under an unrotated parent
        // at x = 10 with scale 2, local x = 3 lands at 10 + 2 * 3 = 16.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

// The inverse exists only while no scale up the chain is zero.
const Mat4& Transform::worldToLocalMatrix() const {
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(localToWorldMatrix());
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Multiplies quaternions instead of reading the matrix, so scale never enters.
Quat Transform::rotation() const {
    if (rotationDirty_) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

// Column lengths carry no sign: a scale of -2 reads as 2.
Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // One move: both local parts from the parent's pose, then the subtree marked once.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
    MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    SetRotation(LookRotation(target - position(), worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    ++hierarchyVersion_;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    if (worldPositionStays) {
        // Read before the link changes, because both climb through the current parent_.
        const Vec3 worldPos = position();
        const Quat worldRot = rotation();
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
        // World scale 6 under a parent of scale 2 becomes 3; the floor avoids dividing by zero.
        // The fields are written directly, which leaves the caches unmarked until the link has
        // changed.
        localScale_ = lossyScale() / glm::max(parentScale, Vec3(1e-6f));
        localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * worldRot) : worldRot;
        localPosition_ = parent ? Vec3(parent->worldToLocalMatrix() * Vec4(worldPos, 1.0f)) : worldPos;
    }
    owner_->ChangeParent(parent ? &parent->sceneObject() : nullptr);
    ++hierarchyVersion_;
    // Follows the link change so the caches refill from the new parent, and precedes RefreshActive
    // so lifecycle calls see the new pose.
    MarkDirty();
    owner_->RefreshActive();
}

// Takes the first child matching each name and does not go back to try a later namesake. An empty
// path gives this transform, and "Body/" gives the same as "Body".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->sceneObject().name == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_->RootSiblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : int(it - siblings.begin());
}

// The index counts after removal: in A, B, C, moving A to 1 gives B, A, C. Clamping turns a huge
// index into the last place.
void Transform::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : owner_->RootSiblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// The walk starts at this transform, so it counts as its own child.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace platform
