/*
 * Hands the static calls of Physics on to the single PhysicsWorld. Queries and stepping ask
 * PhysicsWorld::Get first; without a world the queries answer as if nothing was hit, and stepping
 * and syncing do nothing. Layer mask and trigger switch travel together in a Filter. Gravity and
 * the layer matrix live outside the world, so they can be set before one exists and they outlast
 * it; a living world is told when they change.
 */
#include "platform/physics/Physics.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Values.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using detail::PhysicsWorld;

namespace {

PhysicsWorld::Filter MakeFilter(std::uint32_t mask, bool triggers) {
    PhysicsWorld::Filter f;
    f.mask = mask;
    f.triggers = triggers;
    return f;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

Vec3 Physics::gravity() { return PhysicsWorld::GravitySetting(); }

void Physics::SetGravity(const Vec3& g) {
    // One NaN or infinite component would spread through the velocity of each falling body, so the
    // whole vector is refused and the old gravity stays.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return;
    // The setting is stored even without a world: the next world and each later body rebuild read
    // it from here.
    PhysicsWorld::GravitySetting() = g;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

void Physics::Simulate(float dt) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return;
    w->Step(dt);
    w->MarkManualStep();
    // The step only queues its events. Delivering them here means the callbacks have run when
    // Simulate returns, not at the next AfterPhysics phase.
    w->Dispatch();
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SyncTransforms();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w && w->Raycast(origin, direction, maxDistance, MakeFilter(layerMask, includeTriggers), hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask, const Rigidbody& ignored) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return false;
    PhysicsWorld::Filter filter = MakeFilter(layerMask, false);
    // The record is null when the body is out of the world; the filter then skips nothing.
    filter.ignore = PhysicsWorld::RecordOf(ignored);
    return w->Raycast(origin, direction, maxDistance, filter, hit);
}

int Physics::RaycastFirst(std::initializer_list<Ray> rays, RaycastHit& hit, std::uint32_t layerMask,
                          const Rigidbody* ignored) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return -1;
    PhysicsWorld::Filter filter = MakeFilter(layerMask, false);
    if (ignored) filter.ignore = PhysicsWorld::RecordOf(*ignored);
    return w->RaycastFirst(rays, filter, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                      bool includeTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask, includeTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return {};
    return w->RaycastAll(origin, direction, maxDistance, MakeFilter(layerMask, includeTriggers));
}

bool Physics::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, std::uint32_t layerMask,
                       bool includeTriggers) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    // Written this way round so that a NaN length is refused along with a zero one. The direction
    // goes on unnormalised: from (0,0,0) to (3,0,4) the length is 5, and the ray scales its
    // direction to unit length before using that 5.
    if (!(length > 0)) return false;
    return Raycast(from, d, length, hit, layerMask, includeTriggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                         std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w && w->SphereCast(origin, radius, direction, maxDistance, MakeFilter(layerMask, includeTriggers), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    // A negative or NaN radius finds nothing, while zero is raised to 0.1 mm below and so acts as
    // a point test.
    if (!w || !(radius >= 0)) return {};
    btSphereShape ball(std::max(radius, 1e-4f));
    return w->Overlap(ball, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)),
                      MakeFilter(layerMask, includeTriggers), false);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                           std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return {};
    // Negative half extents count by their size, and a flat side gets 0.1 mm so that the box keeps
    // some volume.
    btBoxShape box(detail::ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
    return w->Overlap(box, btTransform(detail::ToBt(glm::normalize(orientation)), detail::ToBt(center)),
                      MakeFilter(layerMask, includeTriggers), false);
}

bool Physics::CheckSphere(const Vec3& center, float radius, std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w || !(radius >= 0)) return false;
    btSphereShape ball(std::max(radius, 1e-4f));
    return !w->Overlap(ball, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)),
                       MakeFilter(layerMask, includeTriggers), true)
                .empty();
}

bool Physics::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, std::uint32_t layerMask,
                       bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return false;
    btBoxShape box(detail::ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
    return !w->Overlap(box, btTransform(detail::ToBt(glm::normalize(orientation)), detail::ToBt(center)),
                       MakeFilter(layerMask, includeTriggers), true)
                .empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + " and " +
                     std::to_string(b) + ")");
        return;
    }
    auto& m = PhysicsWorld::LayerMatrix();
    const std::uint32_t before = m[std::size_t(a)];
    if (ignore) {
        // Both rows are kept in step, because the pair tests may read either one. For layers 3 and
        // 5, bit 5 of row 3 and bit 3 of row 5 are cleared.
        m[std::size_t(a)] &= ~(1u << b);
        m[std::size_t(b)] &= ~(1u << a);
    } else {
        m[std::size_t(a)] |= 1u << b;
        m[std::size_t(b)] |= 1u << a;
    }
    // The rows change together, so comparing row a is enough to tell whether anything changed and
    // the world needs to hear of it.
    if (m[std::size_t(a)] != before) PhysicsWorld::NotifyLayersChanged();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    // A clear bit means the pair is ignored. Layers out of range answer false, as if they
    // collided.
    return (PhysicsWorld::LayerMatrix()[std::size_t(a)] & (1u << b)) == 0;
}

void Physics::ResetLayerCollisions() {
    PhysicsWorld::LayerMatrix().fill(~0u);
    PhysicsWorld::NotifyLayersChanged();
}

Physics::Stats Physics::GetStats() {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->Stats() : Stats{};
}

void Physics::RegisterValues() {
    // The lambdas count afresh at each read, so the values follow worlds that come and go.
    Values::Register("Physics.bodies", [] { return Values::Text((long long)GetStats().bodies); });
    Values::Register("Physics.colliders", [] { return Values::Text((long long)GetStats().colliders); });
}

}  // namespace platform
