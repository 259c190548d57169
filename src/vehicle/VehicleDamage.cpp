/*
 * Turns collisions into lasting dents and a damage score, and undoes both on repair. A collision
 * is boiled down to one point, one direction and one strength, which Impact applies in turn to the
 * body meshes, the collider points and the loose parts. Each of them keeps its shape or place from
 * Setup, which caps how far it can move, serves as the zero for the score and is what a repair
 * puts back. Setup therefore has to run while the car is whole.
 */
#include "vehicle/VehicleDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace torvalo::vehicle {

using platform::Vec3;

namespace {
/// A collider point dents by this share of the mesh's dent: the body stays a sound hull.
constexpr float kColliderShare = 0.5f;
/// Loose parts within this distance of a hit are knocked in (m).
constexpr float kNodeReach = 1.2f;
}  // namespace

void VehicleDamage::Setup(std::vector<platform::MeshRenderer*> bodyRenderers, platform::MeshCollider* bodyCollider,
                          std::vector<platform::Transform*> nodes, std::vector<platform::MeshRenderer*> windows) {
    meshes_.clear();
    for (platform::MeshRenderer* r : bodyRenderers) {
        if (!r || !r->mesh()) continue;
        // Each car dents its own copy of the mesh.
        auto own = std::make_shared<platform::Mesh>(*r->mesh());
        own->Apply();
        r->SetMesh(own);
        meshes_.push_back({r, own, own->positions});
    }
    collider_ = bodyCollider;
    colliderOriginal_ = collider_ ? collider_->vertices() : std::vector<Vec3>{};
    colliderPoints_ = colliderOriginal_;
    nodes_.clear();
    for (platform::Transform* n : nodes)
        if (n) nodes_.push_back({n, n->localPosition()});
    windows_ = std::move(windows);
}

// Impulse over mass is the change of speed: 7500 N s on a 1500 kg car gives 5 m/s, so a strength
// of 0.05. The floor of 1 kg keeps a zero mass from dividing by zero.
float VehicleDamage::StrengthOf(const platform::Collision& collision, float mass) {
    return glm::length(collision.impulse) / std::max(mass, 1.0f) / 100.0f;
}

void VehicleDamage::OnCollisionEnter(const platform::Collision& collision) {
    platform::Rigidbody* body = sceneObject().GetComponent<platform::Rigidbody>();
    const float strength = StrengthOf(collision, body ? body->mass() : 1500.0f);
    if (collision.contacts.empty()) return;
    Vec3 point(0.0f), normal(0.0f);
    for (const platform::ContactPoint& c : collision.contacts) {
        point += c.point;
        normal += c.normal;
    }
    // All contacts count as one impact at their mean point; the empty check above keeps this
    // division valid.
    point /= float(collision.contacts.size());
    // The normal points toward this car: the dent goes along it.
    normal = glm::length(normal) > 1e-4f ? glm::normalize(normal) : -transform().forward();
    // Opposing normals can cancel to almost nothing and cannot be normalised then, so the dent
    // falls back to the car's backward direction.
    Impact(point, normal, strength);
}

float VehicleDamage::Dent(std::vector<Vec3>& points, const std::vector<Vec3>& original, const platform::Transform& t,
                          const Vec3& point, const Vec3& direction, float depth) const {
    // Points are compared in object space, so the world hit is brought there once instead of
    // moving every vertex out.
    const Vec3 localPoint = t.InverseTransformPoint(point);
    Vec3 localDir = t.InverseTransformDirection(direction);
    localDir = glm::length(localDir) > 1e-5f ? glm::normalize(localDir) : Vec3(0, 0, -1);
    float added = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float d = glm::length(points[i] - localPoint);
        if (d >= deformRadius) continue;
        const float falloff = 1.0f - d / deformRadius;
        // The squared falloff keeps the dent sharp at its centre: with a radius of 1.2, a point
        // 0.6 away has a falloff of 0.5 and moves a quarter of the depth.
        Vec3 moved = points[i] + localDir * (depth * falloff * falloff);
        // No point goes deeper than the limit from where it started.
        const Vec3 offset = moved - original[i];
        const float len = glm::length(offset);
        if (len > maxDeformation) moved = original[i] + offset * (maxDeformation / len);
        // Counts the movement left after the limit, so points already pressed to the limit in this
        // direction add nothing and the caller can skip its update.
        added += glm::length(moved - points[i]);
        points[i] = moved;
    }
    return added;
}

float VehicleDamage::Share(const std::vector<Vec3>& points, const std::vector<Vec3>& original, float maxDepth) {
    if (points.empty() || maxDepth <= 0) return 0.0f;
    // The mean dent over the points dented at all, against the deepest possible: one hard hit
    // scores high without needing the whole car crushed.
    float total = 0.0f;
    int touched = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float d = glm::length(points[i] - original[i]);
        if (d > 1e-4f) {
            total += d;
            ++touched;
        }
    }
    if (touched == 0) return 0.0f;
    // A dent over a quarter of the points or more gets full weight. With 10 of 100 points dented
    // by 0.07 on average and a maxDepth of 0.35, the result is 20 * 0.4 = 8.
    const float spread = std::min(1.0f, float(touched) / float(points.size()) * 4.0f);
    return std::min(100.0f, 100.0f * total / float(touched) / maxDepth * spread);
}

void VehicleDamage::Impact(const Vec3& point, const Vec3& direction, float strength) {
    if (!damageEnabled_ || !std::isfinite(strength) || strength < minStrength) return;
    // Must run before the flag is set below. The threshold is a strength of about 0.055, or 5.5
    // m/s; a softer first hit that still dents uses up the chance until the next repair.
    if (!impactSinceRepair_ && strength * strength > kWindowBreakStrengthSq) BreakWindows();
    impactSinceRepair_ = true;
    const float depth = std::min(maxDeformation, strength * deformPerStrength);
    for (MeshPart& m : meshes_) {
        if (Dent(m.mesh->positions, m.original, m.renderer->transform(), point, direction, depth) > 0.0f) {
            // These normals belong to the shape before the dent, so they are dropped before the
            // mesh is applied again.
            m.mesh->normals.clear();
            m.mesh->Apply();
        }
    }
    float meshShare = 0.0f;
    // The worst mesh counts, not the sum, which keeps this part of the total within 100 however
    // many meshes the body has.
    for (const MeshPart& m : meshes_) meshShare = std::max(meshShare, Share(m.mesh->positions, m.original, maxDeformation));
    meshDamage_ = meshShare;
    if (collider_ && !colliderPoints_.empty()) {
        if (Dent(colliderPoints_, colliderOriginal_, collider_->transform(), point, direction, depth * kColliderShare) > 0.0f)
            collider_->SetConvexPoints(colliderPoints_);
        colliderDamage_ = Share(colliderPoints_, colliderOriginal_, maxDeformation * kColliderShare);
    }
    float nodeTotal = 0.0f;
    for (NodePart& n : nodes_) {
        platform::Transform* parent = n.node->parent();
        const Vec3 world = n.node->position();
        const float d = glm::length(world - point);
        if (d < kNodeReach) {
            // A node's local position is measured in its parent's space, so the direction has to
            // be turned into that space too.
            const Vec3 dir = parent ? parent->InverseTransformDirection(direction) : direction;
            Vec3 local = n.node->localPosition() + dir * (depth * (1.0f - d / kNodeReach));
            const Vec3 off = local - n.originalLocal;
            if (glm::length(off) > maxDeformation) local = n.originalLocal + off * (maxDeformation / glm::length(off));
            n.node->SetLocalPosition(local);
        }
        // Nodes out of reach are added as well, so that dents from earlier hits stay in the score.
        nodeTotal += glm::length(n.node->localPosition() - n.originalLocal);
    }
    // The mean shift against the deepest one: one of four nodes pushed to the limit gives 25.
    nodeDamage_ = nodes_.empty() ? 0.0f : std::min(100.0f, 100.0f * nodeTotal / (maxDeformation * float(nodes_.size())));
    onDamageChanged.Invoke(damage());
}

void VehicleDamage::BreakWindows() {
    windowsBroken_ = true;
    for (platform::MeshRenderer* w : windows_)
        if (w) w->SetEnabled(false);
    onWindowsBroken.Invoke();
}

void VehicleDamage::RepairImmediate() {
    for (MeshPart& m : meshes_) {
        m.mesh->positions = m.original;
        m.mesh->normals.clear();
        m.mesh->Apply();
    }
    // The hull is handed over again only if a hit has changed it.
    if (collider_ && colliderPoints_ != colliderOriginal_) {
        colliderPoints_ = colliderOriginal_;
        collider_->SetConvexPoints(colliderPoints_);
    }
    for (NodePart& n : nodes_) n.node->SetLocalPosition(n.originalLocal);
    for (platform::MeshRenderer* w : windows_)
        if (w) w->SetEnabled(true);
    windowsBroken_ = false;
    impactSinceRepair_ = false;
    // Flags and scores are reset before the events go out, so listeners that read damage() already
    // see a whole car.
    meshDamage_ = colliderDamage_ = nodeDamage_ = 0.0f;
    onRepaired.Invoke();
    onDamageChanged.Invoke(0.0f);
}

}  // namespace torvalo::vehicle
