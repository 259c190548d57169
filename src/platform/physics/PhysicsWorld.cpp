/*
 * Keeps one Bullet world in line with the live colliders, rigid bodies and wheels, steps it and
 * answers ray, sweep and overlap queries. Components get records marked pending or dirty; Flush
 * places and builds them, and Sync adds moved transforms, layers and scales. Step runs Sync, drag,
 * kinematic moves and wheels, then the Bullet step, writes the poses back and queues events, which
 * wait for Dispatch. Records, Bullet objects and components point at each other with plain
 * pointers, so the order in which they are taken apart matters.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelContact.h"

namespace platform::detail {

namespace {

std::unique_ptr<PhysicsWorld> g_world;
// Number of Acquire calls not yet matched by a Release; the world lives while this is above zero.
std::size_t g_users = 0;

std::array<std::uint32_t, 32>& Matrix() { return PhysicsWorld::LayerMatrix(); }

constexpr std::uint32_t Bit(int layer) { return 1u << std::uint32_t(layer & 31); }
/// Largest distance a query reaches (m): far enough for any map, near enough for float rays.
constexpr float kMaxQueryDistance = 100000.0f;
/// A contact this close counts as touching when deciding that a collision began (m).
constexpr btScalar kTouchDistance = 0.005f;
constexpr btScalar kSleepLinear = 0.1f;   // m/s
constexpr btScalar kSleepAngular = 0.1f;  // rad/s
/// A car on its springs moves slowly as it settles: it sleeps only once truly still.
constexpr btScalar kSleepOnWheels = 0.01f;

void SetSleepThresholds(BodyRecord& b) {
    // Both limits shrink by the same factor. With wheels it is 0.01 / 0.1 = 0.1, so such a body
    // must fall below 0.01 m/s and 0.01 rad/s before it may sleep.
    const btScalar k = b.wheels.empty() ? 1.0f : kSleepOnWheels / kSleepLinear;
    b.body->setSleepingThresholds(kSleepLinear * k, kSleepAngular * k);
}

bool LayersCollide(int a, int b) { return (Matrix()[std::size_t(a & 31)] & Bit(b)) != 0; }

// Takes two layer masks and looks for one colliding pair among them. With a = layers 0 and 2 it
// tests b against rows 0 and 2, and stops once the shifted mask is empty. An empty mask on either
// side, as a body without parts has, collides with nothing.
bool AnyLayersCollide(std::uint32_t a, std::uint32_t b) {
    for (int i = 0; i < 32 && a; ++i, a >>= 1)
        if ((a & 1u) && (Matrix()[std::size_t(i)] & b)) return true;
    return false;
}

// The user pointer of a collision object holds the ObjectInfo set in AddObject or AddBody. Shapes
// use their own user pointer for a ColliderRecord, so the two must not be mixed up.
const ObjectInfo* InfoOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

ColliderRecord* RecordOfShape(const btCollisionShape* s) {
    return s ? static_cast<ColliderRecord*>(s->getUserPointer()) : nullptr;
}

/// The collider a narrow-phase wrapper stands for: its own shape, or the mesh a triangle came from.
ColliderRecord* RecordOf(const btCollisionObjectWrapper* w) {
    // A triangle under test is a temporary shape without a record, so the walk goes up through the
    // parents to the mesh that owns it. If no shape on the way has a record, the object's own
    // collider answers.
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (ColliderRecord* r = RecordOfShape(p->getCollisionShape())) return r;
    const ObjectInfo* info = w ? InfoOf(w->getCollisionObject()) : nullptr;
    return info ? info->collider : nullptr;
}

// Reads the state the Bullet body was last built with, not the component's current setting, which
// takes effect only at the next Rebuild.
bool IsDynamicBody(const ObjectInfo& i) { return i.type == ObjectInfo::Type::Body && !i.body->kinematicBuilt; }

/// Which pairs of objects the world looks at: as engines do, static and kinematic things only
/// collide with dynamic bodies, and triggers only notice things where one side has a body.
bool ObjectsInteract(const ObjectInfo& a, const ObjectInfo& b) {
    // Parts and triggers of one body never meet each other. The null test matters: two static
    // colliders share a null body without belonging together.
    if (a.body && a.body == b.body) return false;
    const bool trigger = a.type == ObjectInfo::Type::Trigger || b.type == ObjectInfo::Type::Trigger;
    if (trigger) {
        // A trigger against plain static geometry stays silent, but a kinematic body on either
        // side is enough for it to notice.
        if (!a.body && !b.body) return false;
    } else if (!IsDynamicBody(a) && !IsDynamicBody(b)) {
        return false;
    }
    // For a body the mask is the union of its parts' layers, so this is a coarse yes;
    // ChildPairFilter then judges the parts one by one.
    return AnyLayersCollide(a.layers, b.layers);
}

struct PairFilter : btOverlapFilterCallback {
    // Bullet asks this when two boxes start to overlap and keeps the pair afterwards. A later
    // change of layer or matrix therefore has no effect on a kept pair until the object is removed
    // and added again, as Sync and ReAddAll do.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectInfo* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectInfo* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && ObjectsInteract(*a, *b);
    }
};

/// Parts of one body may sit on different layers: judge each pair of parts on its own.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRecord* a = RecordOfShape(s0);
    const ColliderRecord* b = RecordOfShape(s1);
    // A shape without a record has no layer to judge by, so it is let through.
    return !a || !b || LayersCollide(a->layer, b->layer);
}

/// Friction and bounce of a contact: the mean of the two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRecord* a = RecordOf(w0);
    const ColliderRecord* b = RecordOf(w1);
    // A side without a record counts with the defaults of PhysicMaterial. Friction 0.6 against 1.0
    // gives 0.8, and a bounce of 0.5 against 0 gives 0.25.
    const float fa = a ? a->friction : 0.6f, fb = b ? b->friction : 0.6f;
    const float ra = a ? a->restitution : 0.0f, rb = b ? b->restitution : 0.0f;
    cp.m_combinedFriction = btScalar(0.5f * (fa + fb));
    cp.m_combinedRestitution = btScalar(0.5f * (ra + rb));
    return true;
}

Transform& TransformOf(const ColliderRecord& r) { return r.collider->transform(); }

/// The part of a body a query or contact reports, from Bullet's child index.
ColliderRecord* PartOf(const BodyRecord& body, int index) {
    if (body.parts.empty()) return nullptr;
    // Rebuild adds the compound's children in the order of body.parts, so a child index is also an
    // index into parts. Anything that reorders parts must rebuild the compound. An index that
    // names no child falls back to the first part.
    if (index >= 0 && std::size_t(index) < body.parts.size()) return body.parts[std::size_t(index)];
    return body.parts.front();
}

ColliderRecord* ColliderOfHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* shapeInfo) {
    const ObjectInfo* info = InfoOf(o);
    if (!info) return nullptr;
    if (info->type != ObjectInfo::Type::Body) return info->collider;
    const BodyRecord& body = *info->body;
    // For a compound child Bullet reports shape part -1 and puts the child's index into the
    // triangle field.
    if (shapeInfo && shapeInfo->m_shapePart == -1) return PartOf(body, shapeInfo->m_triangleIndex);
    if (shapeInfo) {
        // A triangle of a mesh part: the child index was replaced by the triangle's.
        for (ColliderRecord* p : body.parts)
            if (p->kind == ShapeKind::TriangleMesh) return p;
    }
    return PartOf(body, -1);
}

// First, coarse test on a whole object. Ignoring works by body, so the body's own triggers are
// skipped along with its parts. For a body the layers are a union, hence RecordPasses must still
// judge the single collider that was hit.
bool PassesFilter(const ObjectInfo& info, const PhysicsWorld::Filter& f) {
    if (info.type == ObjectInfo::Type::Trigger && !f.triggers) return false;
    if (f.ignore && info.body == f.ignore) return false;
    return (info.layers & f.mask) != 0;
}

// Exact test on one collider. A body with parts on layers 1 and 4 passes the object test for a
// mask of layer 4, yet a hit on its layer 1 part is turned down here.
bool RecordPasses(const ColliderRecord& r, const PhysicsWorld::Filter& f) {
    return (Bit(r.layer) & f.mask) && (!r.trigger || f.triggers);
}

/// One shape's nearest hit along a ray, as a fraction of the ray.
struct ShapeHit {
    // Real hits lie in 0..1, so 2 stands for no hit yet.
    btScalar fraction = 2;
    btVector3 normal{0, 1, 0};
};

/// Whether the segment from `from` to `to` passes through (or starts in) an axis-aligned box.
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& lo, const btVector3& hi) {
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment running parallel to this pair of faces never crosses them, and dividing by its
        // tiny step would overflow. It only has to lie between them.
        if (std::fabs(d[i]) < btScalar(1e-12f)) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        // Each axis gives the stretch of the segment between its two faces, and the box is met
        // where the stretches overlap. Going from 0 to 10 past faces at 4 and 6 gives 0.4 to 0.6;
        // if another axis allows only 0.7 to 0.9, enter passes leave and the segment misses.
        btScalar t0 = (lo[i] - from[i]) * inv, t1 = (hi[i] - from[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

/// Widening of a shape's box before a ray is culled by it (m): far above the rounding of the tests.
constexpr btScalar kBoxSlack = 1e-3f;

/// Exact ray against a box in its own frame (Bullet's general cast loses precision on long boxes).
bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half, ShapeHit& out) {
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12f)) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        // Same clipping as in SegmentMeetsBox, but it remembers which face was entered last, since
        // that one is hit. From x = -5 to 5 with half size 1, t0 is 0.4 and t1 is 0.6, so the
        // fraction is 0.4 and the normal points to -x. After a swap the ray enters by the positive
        // face.
        btScalar t0 = (-half[i] - from[i]) * inv, t1 = (half[i] - from[i]) * inv;
        btScalar s0 = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s0 = 1;
        }
        // Strictly greater: with enter starting at 0, a ray that begins inside the box, or exactly
        // on a face, never sets an axis and ends as a miss.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s0;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside: rays leaving a shape do not hit it
    out.fraction = enter;
    out.normal = btVector3(0, 0, 0);
    out.normal[axis] = sign;
    return true;
}

/// Ray against a hull in its own frame, where it meets the flat of a face: the segment clipped by
/// each face's plane pushed out by the hull's margin. The hull with its margin is rounded along its
/// edges and corners, so a hit that lands off the face it crossed is left to the library's convex
/// cast (`answered` false); a miss is exact either way.
bool RayHullFace(const btVector3& from, const btVector3& to, const btConvexHullShape& hull, ShapeHit& out,
                 bool& answered) {
    answered = true;
    // The caller must have checked that the hull has its polyhedron; without it there are no faces
    // to clip against.
    const btConvexPolyhedron& poly = *hull.getConvexPolyhedron();
    const btVector3 d = to - from;
    const btScalar margin = hull.getMargin();
    btScalar enter = 0, leave = 1;
    int entered = -1;
    for (int i = 0; i < poly.m_faces.size(); ++i) {
        const btScalar* plane = poly.m_faces[i].m_plane;
        const btVector3 n(plane[0], plane[1], plane[2]);
        // Signed distance of the start from the face's plane after that plane is moved out by the
        // margin.
        const btScalar above = n.dot(from) + plane[3] - margin;  // > 0: outside this face
        const btScalar rate = n.dot(d);
        if (std::fabs(rate) < btScalar(1e-12f)) {
            if (above > 0) return false;
            continue;
        }
        // Where the ray crosses the moved plane. Starting 2 m above it and closing 8 m over the
        // whole ray gives t = 0.25. A negative rate means the ray goes in through this face and a
        // positive one that it leaves, so the last entry and the first exit bound the part inside
        // the hull.
        const btScalar t = -above / rate;
        if (rate < 0) {
            if (t > enter) {
                enter = t;
                entered = i;
            }
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return false;
    }
    if (entered < 0) return false;  // starts inside: rays leaving a shape do not hit it
    // The point under the hit on the face's own plane must lie within the face.
    const btFace& face = poly.m_faces[entered];
    const btVector3 n(face.m_plane[0], face.m_plane[1], face.m_plane[2]);
    // The hit lies on the plane pushed out by the margin; going back by the margin along the
    // normal puts it on the face itself, where it can be compared with the corners.
    const btVector3 q = from + d * enter - n * margin;
    const int count = face.m_indices.size();
    int side = 0;  // which way round the face's corners run, from the first edge that tells
    for (int k = 0; k < count; ++k) {
        const btVector3& a = poly.m_vertices[face.m_indices[k]];
        const btVector3& b = poly.m_vertices[face.m_indices[(k + 1) % count]];
        // The sign tells on which side of the edge from a to b the point lies. Inside a convex
        // face it is the same for each edge, whichever way the corners run; one edge that
        // disagrees puts the point outside the face. Points nearly on an edge's line do not vote.
        const btScalar turn = (b - a).cross(q - a).dot(n);
        const int here = turn > btScalar(1e-6f) ? 1 : turn < btScalar(-1e-6f) ? -1 : 0;
        if (here == 0) continue;
        if (side != 0 && here != side) {
            answered = false;
            return false;
        }
        side = here;
    }
    out.fraction = enter;
    out.normal = n;
    return true;
}

bool RaySphere(const btVector3& from, const btVector3& to, btScalar radius, ShapeHit& out) {
    const btVector3 d = to - from;
    // Solves |from + d t| = radius as a t² + 2 b t + c = 0, which is why no factors of 2 and 4
    // appear below. From x = -5 to 5 with radius 1: a = 100, b = -50, c = 24, disc = 100 and t =
    // (50 - 10) / 100 = 0.4, the near side at x = -1.
    const btScalar a = d.length2();
    const btScalar b = from.dot(d);
    const btScalar c = from.length2() - radius * radius;
    if (c <= 0 || a <= 0) return false;  // starts inside
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    // The smaller root is where the ray enters. The exit is of no interest, because rays starting
    // inside were turned away above.
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    out.fraction = t;
    out.normal = (from + d * t) / radius;
    return true;
}

/// Bullet's own test for shapes without an exact one here (hulls, capsules, meshes, terrain).
struct SingleShapeCallback : btCollisionWorld::RayResultCallback {
    // Triangles seen from behind do not count, in keeping with the exact tests, where a ray
    // leaving a shape does not hit it.
    SingleShapeCallback() { m_flags = btTriangleRaycastCallback::kF_FilterBackfaces; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet may report several hits in any order. Returning the fraction tells it how far it
        // still has to look.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    btVector3 normal{0, 1, 0};
};

/// Nearest hit of a ray (world) on one shape placed at `pose`.
bool RayShape(const btVector3& from, const btVector3& to, const btCollisionObject* obj, const btCollisionShape* shape,
              const btTransform& pose, ShapeHit& out) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet keeps a box's half extents less its margin; with the margin added back they
            // are the size the box was built with.
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // The ray is moved into the box's frame. The pose only turns and shifts, so the
            // fraction along the ray stays the same in world space and just the normal has to be
            // turned back.
            if (!RayBox(pose.invXform(from), pose.invXform(to), half, out)) return false;
            out.normal = pose.getBasis() * out.normal;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            // A ball looks the same from each side, so shifting by its centre is enough and the
            // normal is already in world space.
            if (!RaySphere(from - pose.getOrigin(), to - pose.getOrigin(), r, out)) return false;
            return true;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            const auto* hull = static_cast<const btConvexHullShape*>(shape);
            // A hull without its polyhedral features goes to the general test below.
            if (!hull->getConvexPolyhedron()) break;
            bool answered = false;
            const bool hit = RayHullFace(pose.invXform(from), pose.invXform(to), *hull, out, answered);
            if (!answered) break;  // near an edge: the convex cast below
            if (hit) out.normal = pose.getBasis() * out.normal;
            return hit;
        }
        case EMPTY_SHAPE_PROXYTYPE: return false;
        default: break;
    }
    // Bullet's general test is costly (a convex cast on a hull); a ray that misses the shape's box,
    // which holds the shape with its margin, cannot hit it.
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
    if (!SegmentMeetsBox(from, to, lo - slack, hi + slack)) return false;
    SingleShapeCallback cb;
    // The wrapper gives Bullet this one shape at its own pose, so a child of a compound can be
    // tested without the rest of the body.
    btCollisionObjectWrapper wrap(nullptr, shape, obj, pose, -1, -1);
    btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &wrap, cb);
    if (!cb.hasHit()) return false;
    out.fraction = cb.m_closestHitFraction;
    out.normal = cb.normal;
    return true;
}

/// Below this length (m) a ray looks up its candidates by its bounding box.
constexpr float kShortRay = 8.0f;
/// A group's area is this much wider than its rays (m), so rounding never leaves a ray outside.
constexpr float kAreaSlack = 0.01f;

/// Gathers the objects whose boxes a ray crosses (or whose boxes meet the ray's box).
struct RayCandidates : btBroadphaseRayCallback {
    RayCandidates(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out)
        : objects(out) {
        // The list belongs to the caller and keeps its capacity, so a scratch vector does not
        // allocate on each ray.
        objects.clear();
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // Bullet's tree walk works with inverse directions; a huge number stands for the
            // infinite inverse along an axis the ray does not move on.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& objects;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(const PhysicsWorld::Filter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = InfoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return info && PassesFilter(*info, filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderRecord* rec = ColliderOfHit(r.m_hitCollisionObject, r.m_localShapeInfo);
        // Returning the old limit leaves the sweep as it was, so a part that fails the filter does
        // not hide what lies behind it.
        if (!rec || !RecordPasses(*rec, filter)) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // Bullet reports it in world space
        record = rec;
        return r.m_hitFraction;
    }
    const PhysicsWorld::Filter& filter;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    ColliderRecord* record = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& q, const PhysicsWorld::Filter& f) : query(q), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = InfoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return info && PassesFilter(*info, filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are merely close. A positive distance is a gap, so only
        // touching or overlapping surfaces count.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the query object on either side.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &query ? w1 : w0;
        ColliderRecord* rec = RecordOf(other);
        // One collider can give many contact points, so it is entered once only.
        if (rec && RecordPasses(*rec, filter) && std::find(found.begin(), found.end(), rec) == found.end())
            found.push_back(rec);
        return 0;
    }
    const btCollisionObject& query;
    const PhysicsWorld::Filter& filter;
    std::vector<ColliderRecord*> found;
};

btTransform PoseOf(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

void PoseFrom(const btTransform& t, Vec3& p, Quat& q) {
    p = ToVec(t.getOrigin());
    q = glm::normalize(ToQuat(t.getRotation()));
}

float ShapeVolume(const ShapeDesc& d, const Vec3& s) {
    constexpr float kPi = 3.14159265f;
    switch (d.kind) {
        case ShapeKind::Box: return std::fabs(d.size.x * d.size.y * d.size.z * s.x * s.y * s.z);
        case ShapeKind::Sphere: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case ShapeKind::Capsule: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            const float h = std::max(0.0f, d.height * s[d.axis] - 2 * r);
            return kPi * r * r * h + 4.0f / 3.0f * kPi * r * r * r;
        }
        default: return 0.0f;  // measured from the built shape's box
    }
}

}  // namespace

// ---- the world's life ---------------------------------------------------------------------

std::array<std::uint32_t, 32>& PhysicsWorld::LayerMatrix() {
    // Row a: bit b set when layers a and b collide.
    static std::array<std::uint32_t, 32> m = [] {
        std::array<std::uint32_t, 32> all{};
        // Each layer collides with each other one at the start. A function static is made at first
        // use, so the matrix can be edited before any world exists and keeps its values when a
        // world goes.
        all.fill(~0u);
        return all;
    }();
    return m;
}

Vec3& PhysicsWorld::GravitySetting() {
    static Vec3 g{0.0f, -9.81f, 0.0f};
    return g;
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) { return Matrix()[std::size_t(layer & 31)]; }

void PhysicsWorld::NotifyLayersChanged() {
    if (g_world) g_world->LayersChanged();
}

PhysicsWorld* PhysicsWorld::Get() { return g_world.get(); }

PhysicsWorld& PhysicsWorld::Acquire() {
    // The first user makes the world and each later one shares it. Each call needs exactly one
    // Release.
    if (!g_world) g_world = std::make_unique<PhysicsWorld>();
    ++g_users;
    return *g_world;
}

void PhysicsWorld::Release() {
    // A surplus Release is ignored; going below zero would wrap the unsigned count and keep a
    // later world alive for good.
    if (g_users == 0) return;
    if (--g_users == 0) g_world.reset();
}

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get())),
      filter_(std::make_unique<PairFilter>()) {
    world_->setGravity(ToBt(GravitySetting()));
    // Bullet now refreshes the boxes of active objects only. Code that moves a sleeping or static
    // object must call updateSingleAabb itself, or pairs and queries keep using the old place.
    world_->setForceUpdateAllAabbs(false);  // static things are refreshed when they move
    // Must be in place before the first object is added, because pairs are judged as they form.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // These three hooks are process-wide variables of Bullet, which fits the rule of one world at
    // a time. The destructor clears them again.
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;

    Runtime& runtime = Runtime::Instance();
    // Kept so that the destructor can tell whether the runtime that gave out the tokens is still
    // the current one.
    runtimeId_ = runtime.id();
    // The lambdas look the world up through Get and hold no pointer to it, so a call that comes
    // after the world has gone does nothing.
    stepToken_ = runtime.AddSystem(SystemPhase::PhysicsStep, [] {
        PhysicsWorld* w = Get();
        if (!w) return;
        if (Physics::autoSimulation) {
            w->Step(Time::fixedDeltaTime());
            w->lastStepAuto_ = true;
        } else {
            // Tells Interpolate that the clock says nothing about the last step; it then shows the
            // newest pose unblended.
            w->lastStepAuto_ = false;
        }
    });
    afterToken_ = runtime.AddSystem(SystemPhase::AfterPhysics, [] {
        if (PhysicsWorld* w = Get()) w->Dispatch();
    });
    beforeUpdateToken_ = runtime.AddSystem(SystemPhase::BeforeUpdate, [] {
        if (PhysicsWorld* w = Get()) w->Interpolate();
    });
}

PhysicsWorld::~PhysicsWorld() {
    // The tokens mean something only to the runtime that issued them. If that one is gone, or
    // another has taken its place, there is nothing to remove.
    if (Runtime::Exists() && Runtime::Instance().id() == runtimeId_) {
        Runtime& runtime = Runtime::Instance();
        runtime.RemoveSystem(SystemPhase::PhysicsStep, stepToken_);
        runtime.RemoveSystem(SystemPhase::AfterPhysics, afterToken_);
        runtime.RemoveSystem(SystemPhase::BeforeUpdate, beforeUpdateToken_);
    }
    // Components leave before the world goes; anything still here is let go quietly.
    for (auto& rec : colliders_) {
        // The Bullet objects are owned by the records, so the world has to let go of them before
        // the members are destroyed. Clearing record_ keeps components that outlive the world from
        // reaching into it.
        if (rec->object) world_->removeCollisionObject(rec->object.get());
        rec->collider->record_ = nullptr;
    }
    for (auto& body : bodies_) {
        if (body->added) world_->removeRigidBody(body->body.get());
        body->rb->record_ = nullptr;
    }
    for (WheelCollider* w : wheels_) {
        w->body_ = nullptr;
        w->inWorld_ = false;
    }
    gContactAddedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
}

Vec3 PhysicsWorld::gravity() const { return GravitySetting(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    world_->setGravity(ToBt(g));
    for (auto& body : bodies_) {
        // Bodies without gravity keep the zero that Rebuild gave them, and kinematic ones do not
        // fall.
        if (!body->rb->useGravity() || body->kinematicBuilt) continue;
        body->body->setGravity(ToBt(g));
        // A sleeping body would stay where it is under the new gravity, so it is woken.
        body->body->activate(true);
    }
}

Physics::Stats PhysicsWorld::Stats() const {
    Physics::Stats s;
    s.worldExists = true;
    s.bodies = bodies_.size();
    s.colliders = colliders_.size();
    s.wheels = wheels_.size();
    s.triggerPairs = triggerPairs_.size();
    s.contactPairs = contactPairs_.size();
    return s;
}

// ---- colliders ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    // A fresh number for each stay in the world. StillValid compares it, so an event queued for an
    // earlier stay is not delivered after the collider left and came back.
    rec->serial = nextSerial_++;
    rec->id = c.InstanceId();
    rec->layer = c.sceneObject().layer();
    rec->trigger = c.isTrigger();
    rec->friction = c.material().friction;
    rec->restitution = c.material().bounciness;
    rec->info.collider = rec.get();
    c.record_ = rec.get();
    colliders_.push_back(std::move(rec));
    // Only the record is made here. The next Flush builds the shape and looks for the body, so it
    // does not matter whether a collider or its body is registered first.
    structuralDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRecord* rec = c.record_;
    if (!rec) return;
    std::vector<PendingEvent> exits;
    // The order counts: the pairs and the Bullet object go while the record still exists, then
    // resting wheels forget the collider, then the record is freed. The exits are delivered last,
    // because their handlers may add or remove colliders themselves.
    Unplace(*rec, exits);
    WakeWheelsOn(*rec);
    c.record_ = nullptr;
    std::erase_if(colliders_, [rec](const auto& p) { return p.get() == rec; });
    // Whoever was inside the collider, or held it, hears it leave.
    Deliver(exits);
}

void PhysicsWorld::RefreshCollider(Collider& c) {
    ColliderRecord* rec = c.record_;
    if (!rec) return;
    rec->friction = c.material().friction;
    rec->restitution = c.material().bounciness;
    // A trigger is a Bullet object of its own while a solid part sits in its body's compound, so
    // switching means leaving and coming back as a new record. Open pairs end with their exit
    // events.
    if (rec->trigger != c.isTrigger()) {
        RemoveCollider(c);
        if (c.isLive() && c.enabled()) AddCollider(c);
        return;
    }
    if (rec->pending) return;  // built when placed
    if (rec->object) {
        // The object must be out of the world while its shape is replaced.
        RemoveObject(*rec);
        BuildShape(*rec);
        AddObject(*rec);
    } else if (rec->body) {
        // BuildShape frees the shape that the body's compound still refers to, so the body is
        // rebuilt at once and does not wait for the next Flush.
        BuildShape(*rec);
        rec->localToBody = btTransform(PoseOf(rec->body->rb->transform().position(), rec->body->rb->transform().rotation()))
                               .inverse() *
                           ShapeWorldPose(*rec);
        Rebuild(*rec->body);
    }
}

BodyRecord* PhysicsWorld::FindBody(ColliderRecord& rec) {
    const std::uint64_t hierarchy = Transform::hierarchyVersion();
    // The answer can change only when the hierarchy changes or a body comes or goes. Each of these
    // has a version number, and while both match, the walk with its casts is skipped. A null
    // answer is remembered too.
    if (rec.foundHierarchy == hierarchy && rec.foundBodies == bodiesVersion_) return rec.foundBody;
    BodyRecord* found = nullptr;
    // Climbs from the collider's own object upward, so the nearest body in the world wins. One
    // without a record is passed over, and null means the collider is static.
    for (const Transform* t = &rec.collider->transform(); t && !found; t = t->parent())
        for (const auto& comp : t->sceneObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->record_) {
                found = rb->record_;
                break;
            }
    rec.foundBody = found;
    rec.foundHierarchy = hierarchy;
    rec.foundBodies = bodiesVersion_;
    return found;
}

btTransform PhysicsWorld::ShapeWorldPose(const ColliderRecord& rec) const {
    const Transform& t = TransformOf(rec);
    // The shape's offset is stored without scale; TransformPoint brings the scale in together with
    // the turn and shift.
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(ToVec(rec.shapeOffset.getOrigin()))));
}

// Pose from the last physics state. The object's Transform may show an interpolated one in
// between.
btTransform PhysicsWorld::BodyObjectTransform(const BodyRecord& body) const { return PoseOf(body.curPos, body.curRot); }

void PhysicsWorld::BuildShape(ColliderRecord& rec) {
    ShapeDesc d;
    rec.collider->Describe(d);
    // Mirrored scales count by their size, and a zero scale is raised a little so that no shape
    // collapses. The value is kept in builtScale, against which Sync later looks for a change.
    const Vec3 s = glm::max(glm::abs(TransformOf(rec).lossyScale()), Vec3(1e-6f));
    rec.builtScale = s;
    rec.kind = d.kind;
    rec.mesh.reset();
    rec.vertexData.clear();
    rec.indexData.clear();
    rec.heightData.clear();
    Vec3 offset = d.center;
    std::unique_ptr<btCollisionShape> shape;
    // A dynamic body cannot carry exact triangles: it uses their hull.
    const bool dynamicPart = rec.body && !rec.body->rb->isKinematic() && !rec.trigger;
    // Depends on rec.body, so the caller has to set it before building, as Place does. Triggers
    // and parts of kinematic bodies keep their exact triangles.
    ShapeKind kind = d.kind;
    if (kind == ShapeKind::TriangleMesh && dynamicPart) kind = ShapeKind::ConvexHull;
    switch (kind) {
        case ShapeKind::Box:
            shape = std::make_unique<btBoxShape>(ToBt(glm::max(glm::abs(d.size) * s * 0.5f, Vec3(1e-4f))));
            break;
        case ShapeKind::Sphere:
            // A ball cannot be squashed, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            shape = std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), 1e-4f));
            break;
        case ShapeKind::Capsule: {
            const int axis = std::clamp(d.axis, 0, 2);
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, s[i]);
            const float r = std::max(d.radius * across, 1e-4f);
            // Bullet counts a capsule's height between the centres of its two ends. Total height 2
            // with radius 0.5 gives 1. When the ends alone take up the height it is 0, and the
            // capsule is a ball.
            const float h = std::max(d.height * s[axis] - 2 * r, 0.0f);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ShapeKind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            if (d.points)
                for (const Vec3& p : *d.points) hull->addPoint(ToBt(p * s), false);
            // Without points there is nothing to build. An empty shape keeps the record usable and
            // collides with nothing.
            if (hull->getNumPoints() == 0) {
                shape = std::make_unique<btEmptyShape>();
                break;
            }
            // The points were added without updating the bounds each time, so the box is computed
            // once here. The faces are derived last, from the reduced set of points.
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            // Its faces, for exact ray tests (see RayHull).
            hull->initializePolyhedralFeatures();
            shape = std::move(hull);
            break;
        }
        case ShapeKind::TriangleMesh: {
            if (!d.points || !d.indices || d.indices->size() < 3) {
                shape = std::make_unique<btEmptyShape>();
                break;
            }
            // Bullet's vertex array only points at this data and copies nothing. The record keeps
            // scaled copies that must neither move nor shrink while the shape lives.
            rec.vertexData.reserve(d.points->size() * 3);
            for (const Vec3& p : *d.points)
                for (int i = 0; i < 3; ++i) rec.vertexData.push_back(btScalar(p[i] * s[i]));
            rec.indexData.assign(d.indices->begin(), d.indices->end());
            auto mesh = std::make_unique<btTriangleIndexVertexArray>(
                int(rec.indexData.size() / 3), rec.indexData.data(), int(3 * sizeof(int)), int(d.points->size()),
                rec.vertexData.data(), int(3 * sizeof(btScalar)));
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            rec.mesh = std::move(mesh);
            break;
        }
        case ShapeKind::Heightfield: {
            if (!d.heights || d.columns < 2 || d.rows < 2) {
                shape = std::make_unique<btEmptyShape>();
                break;
            }
            // The height shape reads these values in place as well, so the copy must live as long
            // as the shape.
            rec.heightData = *d.heights;
            const auto [lo, hi] = std::minmax_element(rec.heightData.begin(), rec.heightData.end());
            // Flat ground has equal lowest and highest points; 0.1 mm is added so that its box has
            // some thickness.
            const float minH = *lo, maxH = std::max(*hi, *lo + 1e-4f);
            auto field = std::make_unique<btHeightfieldTerrainShape>(d.columns, d.rows, rec.heightData.data(), minH,
                                                                     maxH, 1, false);
            // Bullet's grid has a step of 1, and the scaling gives it the real cell size. The
            // centring below works in unscaled units: 5 columns 2 m apart shift the shape by 4 m
            // in x.
            field->setLocalScaling(btVector3(d.cellSize.x * s.x, s.y, d.cellSize.y * s.z));
            // Bullet centres the grid on its box; ours starts at the object's origin.
            offset += Vec3((d.columns - 1) * d.cellSize.x * 0.5f, (minH + maxH) * 0.5f, (d.rows - 1) * d.cellSize.y * 0.5f);
            shape = std::move(field);
            break;
        }
    }
    rec.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(offset));
    // Lets contact and query code get from a shape back to its collider. The record is held by a
    // unique_ptr, so its address stays the same.
    shape->setUserPointer(&rec);
    rec.volume = ShapeVolume(d, s);
    // Hulls, meshes and terrain are weighed by the volume of their box.
    if (rec.volume <= 0) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        rec.volume = float(e.x() * e.y() * e.z());
    }
    rec.shape = std::move(shape);
}

void PhysicsWorld::AddObject(ColliderRecord& rec) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(rec.shape.get());
    int flags = 0;
    // A trigger reports contacts without pushing. Solid objects ask for the contact callback,
    // which is how CombineMaterials gets to set friction and bounce.
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= rec.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // A trigger on a body is placed from the body's physics pose, a static one straight from its
    // Transform.
    const btTransform pose = rec.body ? BodyObjectTransform(*rec.body) * rec.localToBody : ShapeWorldPose(rec);
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    // Static things sleep so the world never refreshes them unasked; riders follow their body.
    obj->forceActivationState(rec.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    rec.stillSteps = 0;
    rec.info.type = rec.trigger ? ObjectInfo::Type::Trigger : ObjectInfo::Type::Static;
    rec.info.collider = &rec;
    rec.info.body = rec.body;
    rec.info.layers = Bit(rec.layer);
    obj->setUserPointer(&rec.info);
    // Bullet's own groups are left wide open, since PairFilter decides. Adding can already form
    // pairs, so the info behind the user pointer has to be complete before this call.
    world_->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rec.object = std::move(obj);
}

void PhysicsWorld::RemoveObject(ColliderRecord& rec) {
    if (!rec.object) return;
    world_->removeCollisionObject(rec.object.get());
    rec.object.reset();
}

void PhysicsWorld::Place(ColliderRecord& rec) {
    rec.pending = false;
    BodyRecord* body = FindBody(rec);
    rec.body = body;
    const Transform& t = TransformOf(rec);
    // The versions seen now are the baseline from which Sync recognises a later move.
    rec.seenVersion = t.version();
    rec.bodySeenVersion = body ? body->rb->transform().version() : 0;
    rec.layer = rec.collider->sceneObject().layer();
    // Runs after rec.body is set, because the choice between triangles and hull depends on it.
    BuildShape(rec);
    if (body) {
        const Transform& bt = body->rb->transform();
        rec.localToBody = PoseOf(bt.position(), bt.rotation()).inverse() * ShapeWorldPose(rec);
    }
    // Triggers do not go into the compound, where they would push and weigh; they stay separate
    // objects that ride along with the body.
    if (rec.trigger) {
        if (body) body->triggers.push_back(&rec);
        AddObject(rec);
    } else if (body) {
        body->parts.push_back(&rec);
        // The body is only marked. Flush rebuilds it once after placing, however many parts arrive
        // together.
        body->dirty = true;
        structuralDirty_ = true;
    } else {
        AddObject(rec);
    }
}

void PhysicsWorld::Unplace(ColliderRecord& rec, std::vector<PendingEvent>& exits) {
    // Runs first, and for a pending record too, so that no pair can keep a pointer to it.
    PurgePairs(rec, exits);
    if (rec.pending) return;
    BodyRecord* body = rec.body;
    if (rec.object) {
        RemoveObject(rec);
        if (body) std::erase(body->triggers, &rec);
    } else if (body) {
        std::erase(body->parts, &rec);
        rec.body = nullptr;
        Rebuild(*body);  // the compound must let go of the shape now
    }
    rec.body = nullptr;
    // If the record lives on, the next Flush places it afresh, perhaps under another body.
    rec.pending = true;
    structuralDirty_ = true;
}

// ---- bodies -------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.rb = &rb;
    b.serial = nextSerial_++;
    const Transform& t = rb.transform();
    b.curPos = b.prevPos = t.position();
    b.curRot = b.prevRot = t.rotation();
    b.writtenVersion = t.version();
    b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo ci(btScalar(rb.mass()), nullptr, b.empty.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.info.type = ObjectInfo::Type::Body;
    b.info.body = &b;
    b.body->setUserPointer(&b.info);
    rb.record_ = &b;
    // Makes each cached FindBody answer stale, so the loop below sees the new body.
    ++bodiesVersion_;
    bodies_.push_back(std::move(rec));
    structuralDirty_ = true;
    wheelsDirty_ = true;

    // Colliders below that were static (or part of an outer body) now belong to this one.
    std::vector<PendingEvent> exits;
    for (Collider* c : rb.sceneObject().GetComponentsInChildren<Collider>(true)) {
        ColliderRecord* cr = c->record_;
        // A collider whose nearest body is now another one is taken out of its old place.
        // Colliders under a closer inner body keep theirs.
        if (cr && !cr->pending && FindBody(*cr) != cr->body) Unplace(*cr, exits);
    }
    Deliver(exits);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    std::vector<PendingEvent> exits;
    // With the body out of the Bullet world, its parts can be let go without rebuilding the
    // compound for each of them.
    RemoveBodyFromWorld(*b);
    for (ColliderRecord* part : b->parts) {
        PurgePairs(*part, exits);
        part->body = nullptr;
        part->pending = true;
    }
    b->parts.clear();
    // Works on a copy, because Unplace erases the trigger from the list being walked.
    for (ColliderRecord* trig : std::vector<ColliderRecord*>(b->triggers)) Unplace(*trig, exits);
    for (WheelCollider* w : b->wheels) {
        w->body_ = nullptr;
        w->ClearContact();
    }
    // A body that comes back starts at rest.
    rb.velocity_ = Vec3(0.0f);
    rb.angularVelocity_ = Vec3(0.0f);
    rb.record_ = nullptr;
    ++bodiesVersion_;
    // Frees the record, so b must not be used after this line. The exits hold references to
    // colliders, not to the body.
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
    structuralDirty_ = true;
    wheelsDirty_ = true;
    Deliver(exits);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    if (!rb.record_) return;
    // Only marks the body: several property changes in a row lead to a single rebuild.
    rb.record_->dirty = true;
    structuralDirty_ = true;
}

void PhysicsWorld::AddBodyToWorld(BodyRecord& b) {
    if (b.added) return;
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.added = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRecord& b) {
    if (!b.added) return;
    world_->removeRigidBody(b.body.get());
    b.added = false;
}

void PhysicsWorld::Rebuild(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // On the first build there is no earlier centre of mass to compare with. Later the old one is
    // needed to correct the velocity: turning at 1 rad/s about y with the centre moving 1 m along
    // x adds (0, 0, -1) m/s, so the points of the body go on as before.
    const bool wasBuilt = b.compound || !b.dirty;
    const btVector3 oldCom = body.getCenterOfMassPosition();
    btVector3 v = body.getLinearVelocity();
    const btVector3 w = body.getAngularVelocity();
    // Bullet sorts a body by its flags and mass when it is added, so it has to be out while these
    // change and is added again at the end.
    RemoveBodyFromWorld(b);

    const bool kinematic = rb.isKinematic();
    const float mass = rb.mass();
    auto compound = std::make_unique<btCompoundShape>(false);
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0, 0, 0);
    if (!b.parts.empty()) {
        // The children go in the order of b.parts, which PartOf relies on.
        for (ColliderRecord* p : b.parts) compound->addChildShape(p->localToBody, p->shape.get());
        if (!kinematic) {
            // The mass is split by volume: at 1000 kg, parts of 3 and 1 m³ get 750 and 250 kg. If
            // no part has a volume, they share equally.
            float total = 0;
            for (ColliderRecord* p : b.parts) total += p->volume;
            std::vector<btScalar> masses;
            for (ColliderRecord* p : b.parts)
                masses.push_back(btScalar(total > 0 ? mass * p->volume / total : mass / float(b.parts.size())));
            // Yields the centre of mass and the axes about which the inertia is a plain diagonal,
            // the form Bullet needs.
            compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        }
    } else {
        // No colliders: a ball of half a metre stands in for the inertia.
        inertia = btVector3(1, 1, 1) * btScalar(0.4f * mass * 0.25f);
    }
    // A custom centre replaces the position only; the axes and the inertia stay as computed.
    if (rb.customCenterOfMass_) principal.setOrigin(ToBt(rb.centerOfMass_));
    // Bullet reads an inertia of zero as an axis that cannot turn, so a small floor keeps it
    // turnable. Freezing is done by the angular factor below.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], btScalar(1e-6f * mass));
    if (!b.parts.empty()) {
        // Bullet puts a body's origin at its centre of mass, so the children shift the other way.
        // With the centre 0.5 m up, a part at height 0 becomes a child at -0.5.
        const btTransform inv = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, inv * b.parts[std::size_t(i)]->localToBody, false);
        compound->recalculateLocalAabb();
    }
    // The body gets the new shape before the assignment below frees the old compound it was using.
    body.setCollisionShape(b.parts.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : compound.get());
    b.compound = std::move(compound);
    b.com = principal;

    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) {
        // Bullet takes a mass of 0 as immovable, which a kinematic body must be to contacts.
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body.setMassProps(btScalar(mass), inertia);
    }
    body.setCollisionFlags(flags);
    const btTransform pose = BodyObjectTransform(b) * principal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    // Bullet's damping is off because Step applies drag itself.
    body.setDamping(0, 0);
    SetSleepThresholds(b);
    const RigidbodyConstraints c = rb.constraints();
    // A factor of 0 cancels motion along a frozen axis and 1 leaves it free; the tyre solver reads
    // the same factors.
    body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Keep the motion of the material points when the centre of mass moves.
        if (wasBuilt) v += w.cross(body.getCenterOfMassPosition() - oldCom);
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    b.kinematicBuilt = kinematic;
    b.info.layers = 0;
    // Union of the parts' layers, refreshed before the body is added, since adding may already ask
    // the pair filter.
    for (ColliderRecord* p : b.parts) b.info.layers |= Bit(p->layer);
    b.builtScale = rb.transform().lossyScale();
    b.dirty = false;
    AddBodyToWorld(b);
    // Comes after adding, because addRigidBody gives a dynamic body the world's gravity and would
    // overwrite a zero set earlier.
    if (kinematic || !rb.useGravity()) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    } else {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(GravitySetting()));
    }
}

void PhysicsWorld::ObjectPose(const BodyRecord& b, Vec3& pos, Quat& rot) {
    // Bullet's transform is that of the centre of mass; undoing b.com gives the pose of the
    // object.
    PoseFrom(b.body->getWorldTransform() * b.com.inverse(), pos, rot);
}

void PhysicsWorld::TeleportBody(BodyRecord& b, const Vec3& pos, const Quat& rot) {
    // Past and current pose become the same, so Interpolate does not draw the body sliding through
    // the jump.
    b.curPos = b.prevPos = pos;
    b.curRot = b.prevRot = glm::normalize(rot);
    const btTransform pose = BodyObjectTransform(b) * b.com;
    b.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms.
    // Setting both makes the jump carry none.
    b.body->setInterpolationWorldTransform(pose);
    if (b.added) {
        world_->updateSingleAabb(b.body.get());
        if (!b.kinematicBuilt) b.body->activate(true);
    }
    for (ColliderRecord* t : b.triggers) {
        // Taking the centre of mass back out gives the object's pose, and the trigger's local pose
        // then goes on top.
        const btTransform tp = pose * b.com.inverse() * t->localToBody;
        t->stillSteps = 0;  // looked at again where it lands
        t->object->forceActivationState(DISABLE_DEACTIVATION);
        t->object->setWorldTransform(tp);
        t->object->setInterpolationWorldTransform(tp);
        world_->updateSingleAabb(t->object.get());
    }
}

void PhysicsWorld::WriteTransform(BodyRecord& b, const Vec3& pos, const Quat& rot) {
    Transform& t = b.rb->transform();
    t.SetPositionAndRotation(pos, rot);
    // Noting the version of its own write keeps the next Sync from taking it for a move by the
    // game and teleporting the body.
    b.writtenVersion = t.version();
}

// ---- wheels -------------------------------------------------------------------------------

void PhysicsWorld::AddWheel(WheelCollider& w) {
    if (w.inWorld_) return;
    w.inWorld_ = true;
    wheels_.push_back(&w);
    // The wheel's body is looked up later by ResolveWheels, when bodies above it have had the
    // chance to register.
    wheelsDirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    if (!w.inWorld_) return;
    w.inWorld_ = false;
    // Taken off the body's list at once, so that no later step reaches a wheel that has gone.
    if (w.body_) std::erase(w.body_->wheels, &w);
    w.body_ = nullptr;
    w.ClearContact();
    std::erase(wheels_, &w);
}

void PhysicsWorld::ResolveWheels() {
    wheelsDirty_ = false;
    // The lists are rebuilt from nothing, so wheels that moved to another body leave no stale
    // entry behind.
    for (auto& b : bodies_) b->wheels.clear();
    for (WheelCollider* w : wheels_) {
        BodyRecord* found = nullptr;
        for (const Transform* t = &w->transform(); t && !found; t = t->parent())
            for (const auto& comp : t->sceneObject().components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->record_) {
                    found = rb->record_;
                    break;
                }
        // A contact is kept only while the wheel stays on the same body.
        if (found != w->body_) w->ClearContact();
        w->body_ = found;
        if (found) found->wheels.push_back(w);
    }
    // Having wheels changes a body's sleep limits, so these follow the new lists.
    for (auto& b : bodies_) SetSleepThresholds(*b);
}

// A car asleep on a collider would hang in the air when it goes. Its wheels drop the contact and
// the body wakes up to fall.
void PhysicsWorld::WakeWheelsOn(const ColliderRecord& rec) {
    for (WheelCollider* w : wheels_) {
        if (w->hit_.collider != rec.collider) continue;
        w->ClearContact();
        if (w->body_ && w->body_->added) w->body_->body->activate(true);
    }
}

void PhysicsWorld::ComputeSprungMasses(BodyRecord& b) {
    // The weight each wheel carries: the least-squares split whose moments balance about the
    // centre of mass (exact for any wheel layout that can balance it).
    const std::size_t n = b.wheels.size();
    const float mass = b.rb->mass();
    const Mat4 toBody = b.rb->transform().worldToLocalMatrix();
    const Vec3 com = ToVec(b.com.getOrigin());
    // Starts from equal shares, which remain if no better split can be found.
    std::vector<float> x(n), z(n), m(n, mass / float(n));
    // Sums of 1, x, z and their products over the wheels, with positions taken from the centre of
    // mass. They are the equations for shares of the form mass * (c0 + c1 x + c2 z) that add up to
    // the mass and have no moment about either axis.
    double S[3][3] = {{double(n), 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (std::size_t i = 0; i < n; ++i) {
        const WheelCollider& w = *b.wheels[i];
        const Vec3 p = Vec3(toBody * Vec4(w.transform().TransformPoint(w.center()), 1.0f)) - com;
        x[i] = p.x;
        z[i] = p.z;
        S[0][1] += p.x;
        S[0][2] += p.z;
        S[1][1] += double(p.x) * p.x;
        S[1][2] += double(p.x) * p.z;
        S[2][2] += double(p.z) * p.z;
    }
    S[1][0] = S[0][1];
    S[2][0] = S[0][2];
    S[2][1] = S[1][2];
    const double det = S[0][0] * (S[1][1] * S[2][2] - S[1][2] * S[2][1]) -
                       S[0][1] * (S[1][0] * S[2][2] - S[1][2] * S[2][0]) +
                       S[0][2] * (S[1][0] * S[2][1] - S[1][1] * S[2][0]);
    // Fewer than three wheels, or wheels in one line, cannot fix a plane: the determinant is near
    // zero and the equal split stays.
    if (n >= 3 && std::fabs(det) > 1e-9) {
        // y = S^-1 (mass, 0, 0): only the first column of the inverse is needed.
        const double c0 = (S[1][1] * S[2][2] - S[1][2] * S[2][1]) / det;
        const double c1 = -(S[1][0] * S[2][2] - S[1][2] * S[2][0]) / det;
        const double c2 = (S[1][0] * S[2][1] - S[1][1] * S[2][0]) / det;
        float sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Four wheels at x = ±0.8, the front pair at z = 1.5 and the rear at z = -1, under
            // 1000 kg: c0 = 0.26, c1 = 0, c2 = -0.04, so front wheels carry 200 kg and rear ones
            // 300 kg each. The moments agree, 400 * 1.5 = 600 * 1. A negative share becomes zero,
            // as the ground cannot pull.
            m[i] = std::max(0.0f, float(mass * (c0 + c1 * x[i] + c2 * z[i])));
            sum += m[i];
        }
        // After the clamping the shares may add up to more than the mass, so they are scaled back
        // to it.
        if (sum > 0)
            for (float& v : m) v *= mass / sum;
        else
            std::fill(m.begin(), m.end(), mass / float(n));
    }
    for (std::size_t i = 0; i < n; ++i) b.wheels[i]->sprungMass_ = m[i];
}

void PhysicsWorld::StepWheels(float dt) {
    if (wheelsDirty_) ResolveWheels();
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        // Kinematic bodies are not driven by forces, and a body outside the Bullet world has
        // nothing to step.
        if (b.wheels.empty() || b.kinematicBuilt || !b.added) continue;
        // In the loop below the exchange stands first in the test, so each wheel's request is
        // cleared even when an earlier wheel has already settled the answer.
        bool wake = false;
        // A driven wheel the brake cannot hold keeps the car awake (pushing a wall at full throttle).
        for (WheelCollider* w : b.wheels)
            wake = std::exchange(w->wakeRequest_, false) || std::fabs(w->motorTorque_) > w->brakeTorque_ || wake;
        if (wake) b.body->activate(true);
        if (!b.body->isActive()) {
            for (WheelCollider* w : b.wheels) {
                // On a sleeping car the wheels stand still. Copying the current spin and
                // compression into the previous ones leaves nothing to blend between.
                w->omega_ = 0;
                w->prevSpin_ = w->spin_;
                w->prevCompression_ = w->compression_;
            }
            continue;
        }
        ComputeSprungMasses(b);
        // Wheels are posed from the body's physics pose, not from its (interpolated) transform.
        const Transform& bt = b.rb->transform();
        const Mat4 physics = glm::translate(Mat4(1.0f), b.curPos) * glm::mat4_cast(b.curRot) *
                             glm::scale(Mat4(1.0f), bt.lossyScale());
        // Turns world positions as the Transform shows them into positions for the physics pose,
        // so a wheel mounted anywhere below the body follows by the same matrix.
        const Mat4 toPhysics = physics * bt.worldToLocalMatrix();
        std::vector<WheelContact>& contacts = contactScratch_;
        contacts.assign(b.wheels.size(), WheelContact{});
        // One look-up of what stands round the car serves all its wheel rays.
        wheelPoses_.resize(b.wheels.size());
        // The box starts inside out, so the first ray sets both corners.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (std::size_t i = 0; i < b.wheels.size(); ++i) {
            wheelPoses_[i] = toPhysics * b.wheels[i]->transform().localToWorldMatrix();
            Vec3 from, to;
            b.wheels[i]->GroundRay(wheelPoses_[i], from, to);
            lo = glm::min(lo, glm::min(from, to));
            hi = glm::max(hi, glm::max(from, to));
        }
        GatherRayArea(lo - Vec3(kAreaSlack), hi + Vec3(kAreaSlack), wheelArea_);
        for (std::size_t i = 0; i < b.wheels.size(); ++i)
            b.wheels[i]->Sense(*this, b, wheelPoses_[i], dt, contacts[i], &wheelArea_);
        // The gathered list holds plain pointers that are good only for this moment, so it is
        // marked stale right after use.
        wheelArea_.ready = false;
        // Three passes in this order: each wheel senses the ground, the tyres are solved together,
        // and only then are the forces applied, so no wheel sees the push of another half way.
        SolveTyres(b, contacts, dt);
        for (std::size_t i = 0; i < b.wheels.size(); ++i) b.wheels[i]->Apply(*this, b, contacts[i], dt);
    }
}

void PhysicsWorld::SolveTyres(BodyRecord& b, std::vector<WheelContact>& contacts, float dt) {
    // The tyres of one car push one body: solve them together (projected Gauss-Seidel) so no
    // wheel's share overshoots through the body's roll and pitch. Each tyre is a soft constraint
    // against slip (stiffness from its curve, rigid while standing) within its grip, and the
    // brake holds the spin within its torque.
    constexpr int kIterations = 8;
    constexpr btScalar kSettledImpulse = 1e-3f;  // N s: a pass that changes less has converged
    const btRigidBody& body = *b.body;
    const btScalar invM = body.getInvMass();
    const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
    const btVector3 lf = body.getLinearFactor(), af = body.getAngularFactor();
    const btVector3 com = body.getCenterOfMassPosition();
    // Works on copies of the velocity that already include this step's gravity. The tyres then
    // answer the motion the body would have at the end of the step, and the body itself is not
    // touched here.
    btVector3 v = body.getLinearVelocity() + body.getGravity() * btScalar(dt);
    btVector3 w = body.getAngularVelocity();
    auto push = [&](const btVector3& impulse, const btVector3& at) {
        v += lf * impulse * invM;
        w += af * (invI * (at - com).cross(impulse));
    };
    // The suspension's push goes in before the tyres, because it also turns the body and so
    // changes the slip at each contact.
    for (const WheelContact& c : contacts)
        if (c.grounded) push(ToBt(c.normal) * btScalar(c.load * dt), ToBt(c.app));

    const std::size_t n = contacts.size();
    std::vector<TyreRow>& along = alongScratch_;
    std::vector<TyreRow>& across = acrossScratch_;
    along.assign(n, TyreRow{});
    across.assign(n, TyreRow{});
    std::vector<float>& spinIn = spinScratch_;  // spin with the motor's torque in, before brake and road
    spinIn.assign(n, 0.0f);
    auto makeRow = [&](TyreRow& row, const Vec3& d, const WheelContact& c, float stiffness, float bound) {
        row.d = ToBt(d);
        row.r = ToBt(c.app) - com;
        // Change of spin for one unit of impulse in this row, worked out once because each pass
        // uses it again.
        row.angular = af * (invI * row.r.cross(row.d));
        // Speed gained at the contact, along the row, for one unit of impulse: a part from the
        // mass and a part from the turning. Its inverse is the mass the tyre feels there.
        row.k = invM * (row.d * lf).dot(row.d) + row.r.cross(row.d).dot(row.angular);
        // Softness of the row. With a stiffness of 50000, a step of 0.02 s and still = 0 it is 1 /
        // 1000 = 0.001; still = 1 makes it 0, which holds rigidly. Without stiffness the huge
        // value lets practically no impulse through.
        row.gamma = stiffness > 0 ? btScalar((1.0f - c.still) / (stiffness * dt)) : btScalar(1e30f);
        row.bound = btScalar(bound * dt);
        row.groundVelocity = ToBt(c.groundVelocity);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const WheelContact& c = contacts[i];
        // Filled in for a wheel in the air as well; such a wheel then takes no part in the
        // solving.
        spinIn[i] = c.omega;
        if (!c.grounded) continue;
        makeRow(along[i], c.fwd, c, c.cx, c.boundX);
        makeRow(across[i], c.side, c, c.cy, c.boundY);
    }
    btScalar largest = 0;  // biggest change of an impulse in this pass
    auto apply = [&](TyreRow& row, btScalar next) {
        // lambda is the row's total impulse so far, and only the change from the last pass is
        // applied. That way a later pass can take back what an earlier one gave too much.
        const btScalar delta = next - row.lambda;
        largest = std::max(largest, std::fabs(delta));
        row.lambda = next;
        v += lf * row.d * (delta * invM);
        w += row.angular * delta;
    };
    // Speed of the contact point along the row relative to the ground, which may itself be moving.
    auto speedAlong = [&](const TyreRow& row) { return row.d.dot(v + w.cross(row.r) - row.groundVelocity); };
    // Spin left after a rolling impulse and the brake (which never turns the wheel past standstill).
    auto spinAfter = [](float w1, float r, float inertia, float cap, btScalar lambda) {
        // With a brake worth 3 rad/s in this step, a free spin of 10 becomes 7 and one of -10
        // becomes -7, while 2 stops at 0 and does not reverse.
        const float free = w1 - float(lambda) * r / inertia, hold = cap / inertia;
        return std::fabs(free) <= hold ? 0.0f : free > 0 ? free - hold : free + hold;
    };
    for (int it = 0; it < kIterations; ++it) {
        largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            WheelContact& c = contacts[i];
            if (!c.grounded) continue;
            // Rolling, with the wheel's spin and brake solved exactly inside: the tyre impulse L
            // must cancel the slip it leaves, (k + gamma) L + rest - r spin(L) = 0, where the
            // spin is piecewise linear in L (held by the brake, or slipping either way).
            TyreRow& a = along[i];
            const float r = c.radius, I = c.inertia, cap = c.brakeImpulse, w1 = spinIn[i];
            const btScalar coeff = a.k + a.gamma;
            // Slip speed with this row's own impulse taken out, so L can be solved as a total and
            // not as a correction.
            const btScalar rest = speedAlong(a) - a.k * a.lambda;
            btScalar L = -rest / coeff;  // brake holds the wheel still
            // Checks the guess of a held wheel. With coeff 0.002, rest 10, r 0.3, I 1, cap 500 and
            // w1 33, L is -5000 and the free spin 1533, more than the brake's 500. The forward
            // case gives L = (0.3 * (33 - 500) - 10) / 0.092, about -1631.5, leaving a spin of
            // 22.5; then 0.002 L + 10 - 0.3 * 22.5 comes to about zero.
            const float freeHeld = w1 - float(L) * r / I;
            if (freeHeld > cap / I)
                L = (btScalar(r * (w1 - cap / I)) - rest) / (coeff + btScalar(r * r / I));
            else if (freeHeld < -cap / I)
                L = (btScalar(r * (w1 + cap / I)) - rest) / (coeff + btScalar(r * r / I));
            apply(a, std::clamp(L, -a.bound, a.bound));
            // Uses the impulse after the grip limit, not L, so a tyre at its limit lets the wheel
            // spin up or lock.
            c.omega = spinAfter(w1, r, I, cap, a.lambda);
            // Sideways, within what the rolling force leaves of the friction ellipse.
            TyreRow& s = across[i];
            // Share of the forward grip in use. At 0.6 the square root below leaves 0.8 of the
            // sideways grip, and at full use nothing is left.
            const btScalar used = a.bound > 0 ? a.lambda / a.bound : 0;
            const btScalar bound = s.bound * std::sqrt(std::max(btScalar(0), 1 - used * used));
            apply(s, std::clamp(s.lambda - (speedAlong(s) + s.gamma * s.lambda) / (s.k + s.gamma), -bound, bound));
        }
        // Standing or steady cars settle in a few passes, so the remaining ones are skipped.
        if (largest < kSettledImpulse) break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        WheelContact& c = contacts[i];
        if (!c.grounded) continue;
        // An impulse divided by the step is the steady force that has the same effect over it. The
        // speeds are those left after the solving.
        c.fx = float(along[i].lambda / dt);
        c.fy = float(across[i].lambda / dt);
        c.vx = float(speedAlong(along[i]));
        c.vy = float(speedAlong(across[i]));
    }
}

Vec3 PhysicsWorld::PointVelocity(const BodyRecord& b, const Vec3& point) const {
    // Includes the part that comes from spinning. Bullet wants the point relative to the centre of
    // mass.
    return ToVec(b.body->getVelocityInLocalPoint(ToBt(point) - b.body->getCenterOfMassPosition()));
}

Vec3 PhysicsWorld::GroundVelocity(const ColliderRecord* ground, const Vec3& point) const {
    // Static ground and a missing collider both count as standing still.
    return ground && ground->body ? PointVelocity(*ground->body, point) : Vec3(0.0f);
}

void PhysicsWorld::ApplyForce(BodyRecord& b, const Vec3& force, const Vec3& point) {
    b.body->applyForce(ToBt(force), ToBt(point) - b.body->getCenterOfMassPosition());
}

void PhysicsWorld::ApplyGroundReaction(ColliderRecord* ground, const Vec3& force, const Vec3& point) {
    // The push back on the ground goes only to a dynamic body that is awake; static, kinematic and
    // sleeping ground takes none.
    if (!ground || !ground->body || ground->body->kinematicBuilt || !ground->body->body->isActive()) return;
    ApplyForce(*ground->body, force, point);
}

}  // namespace platform::detail

namespace platform::detail {

// ---- keeping up with the scene ------------------------------------------------------------

void PhysicsWorld::ReAddAll() {
    // Pairs are only judged when they first meet: make every object meet the others again.
    for (auto& rec : colliders_) {
        if (!rec->object) continue;
        // Removing an object drops its kept pairs, and adding it has PairFilter judge them anew.
        world_->removeCollisionObject(rec->object.get());
        world_->addCollisionObject(rec->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    for (auto& b : bodies_) {
        if (!b->added) continue;
        RemoveBodyFromWorld(*b);
        AddBodyToWorld(*b);
    }
}

void PhysicsWorld::Flush() {
    if (filterDirty_) {
        filterDirty_ = false;
        ReAddAll();
    }
    if (!structuralDirty_) return;
    // Cleared before the work, so a change marked while placing or rebuilding is not lost.
    structuralDirty_ = false;
    // Placing comes before rebuilding, because each solid part placed under a body marks that body
    // dirty.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]->pending) Place(*colliders_[i]);
    for (auto& b : bodies_)
        if (b->dirty) Rebuild(*b);
    if (wheelsDirty_) ResolveWheels();
}

void PhysicsWorld::SyncTransforms() { Sync(); }

void PhysicsWorld::Sync() {
    Flush();
    // Bodies whose transform the game moved are teleported there.
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        const Transform& t = b.rb->transform();
        // An equal version means the last write was the world's own, so the game has not moved the
        // body.
        if (t.version() == b.writtenVersion) continue;
        b.writtenVersion = t.version();
        const Vec3 scale = t.lossyScale();
        // A new scale changes the shapes themselves and where they sit on the body, so both are
        // redone and the body is marked for the Flush at the end.
        if (glm::any(glm::greaterThan(glm::abs(scale - b.builtScale), Vec3(1e-5f)))) {
            for (ColliderRecord* p : b.parts) {
                BuildShape(*p);
                p->localToBody = PoseOf(t.position(), t.rotation()).inverse() * ShapeWorldPose(*p);
            }
            b.dirty = true;
            structuralDirty_ = true;
        }
        TeleportBody(b, t.position(), t.rotation());
    }
    // Exits are only gathered during this walk: handlers run in the middle could change the list
    // of colliders.
    std::vector<PendingEvent> exits;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        ColliderRecord& rec = *colliders_[i];
        if (rec.pending) continue;
        const SceneObject& o = rec.collider->sceneObject();
        const Transform& t = o.transform();
        if (o.layer() != rec.layer) {
            rec.layer = o.layer();
            rec.info.layers = Bit(rec.layer);
            if (rec.object) {
                // The pair filter looks at layers only when a pair forms, so the object is added
                // again to have its pairs judged by the new layer.
                world_->removeCollisionObject(rec.object.get());
                world_->addCollisionObject(rec.object.get(), btBroadphaseProxy::DefaultFilter,
                                           btBroadphaseProxy::AllFilter);
            } else if (rec.body) {
                rec.body->dirty = true;
                structuralDirty_ = true;
            }
        }
        if (!rec.body) {
            // Static colliders that have not moved cost one comparison here.
            if (t.version() == rec.seenVersion) continue;
            rec.seenVersion = t.version();
            // A static collider that now has a body above it goes back to pending, and the Flush
            // below makes it part of that body.
            if (FindBody(rec)) {  // moved under a body
                Unplace(rec, exits);
                continue;
            }
            const Vec3 scale = glm::abs(t.lossyScale());
            if (glm::any(glm::greaterThan(glm::abs(scale - rec.builtScale), Vec3(1e-5f)))) {
                RemoveObject(rec);
                BuildShape(rec);
                AddObject(rec);
                continue;
            }
            const btTransform pose = ShapeWorldPose(rec);
            rec.object->setWorldTransform(pose);
            rec.object->setInterpolationWorldTransform(pose);
            // Static objects do not get their boxes refreshed by the step, so it is done by hand
            // after a move.
            world_->updateSingleAabb(rec.object.get());
            continue;
        }
        // A part moved against its body only when its version grew by more than the body's.
        const Transform& bt = rec.body->rb->transform();
        // Moving a body also raises the versions of the objects below it. If the body's version
        // grew by 3 and the part's by 3, the part merely rode along; growth by 4 means that it was
        // moved itself.
        const bool moved = t.version() - rec.seenVersion != bt.version() - rec.bodySeenVersion;
        rec.seenVersion = t.version();
        rec.bodySeenVersion = bt.version();
        if (!moved) continue;
        if (FindBody(rec) != rec.body) {
            Unplace(rec, exits);
            continue;
        }
        const Vec3 scale = glm::abs(t.lossyScale());
        const bool rescaled = glm::any(glm::greaterThan(glm::abs(scale - rec.builtScale), Vec3(1e-5f)));
        if (rescaled) {
            if (rec.object) RemoveObject(rec);
            BuildShape(rec);
        }
        const btTransform local = PoseOf(bt.position(), bt.rotation()).inverse() * ShapeWorldPose(rec);
        // A trigger just takes its new local pose, and Step moves its object there. A solid part
        // sits in the compound, so its body has to be rebuilt.
        if (rec.object || rescaled) {
            rec.localToBody = local;
            if (rescaled && rec.trigger) AddObject(rec);
            if (!rec.trigger) {
                rec.body->dirty = true;
                structuralDirty_ = true;
            }
        } else if ((local.getOrigin() - rec.localToBody.getOrigin()).length2() > btScalar(1e-12f) ||
                   std::fabs(std::fabs(float(local.getRotation().dot(rec.localToBody.getRotation()))) - 1.0f) > 1e-7f) {
            // Reached only for a shift over a micrometre or a real turn, so rounding in the
            // transforms does not cause rebuilds. The test uses the size of the quaternion
            // product, because q and -q are the same rotation.
            rec.localToBody = local;
            rec.body->dirty = true;
            structuralDirty_ = true;
        }
    }
    // Places what was set back to pending above and rebuilds the bodies marked on the way, so the
    // caller finds a finished world.
    Flush();
    // Exits found here wait for the step's own callbacks.
    events_.insert(events_.begin(), exits.begin(), exits.end());
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // Zero, negative, NaN and infinite steps are dropped before anything changes.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Sync();
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        btRigidBody& body = *b.body;
        // Becomes the older end of the blend that Interpolate shows until the next step.
        b.prevPos = b.curPos;
        b.prevRot = b.curRot;
        b.moved = false;
        // Kept from before the solver, because by the time contacts are collected the impact has
        // already changed the velocities.
        b.preVelocity = ToVec(body.getLinearVelocity());
        if (b.kinematicBuilt) {
            if (b.movePending) {
                // Bullet derives the glide's velocity from the old and new pose.
                b.movePending = false;
                b.moved = true;
                b.curPos = b.movePos;
                b.curRot = glm::normalize(b.moveRot);
                // Only the world transform is set here, unlike in TeleportBody: the gap to the old
                // interpolation transform is what gives the glide its velocity.
                body.setWorldTransform(BodyObjectTransform(b) * b.com);
            }
            continue;
        }
        if (body.isActive()) {
            const Rigidbody& rb = *b.rb;
            // Dividing cannot turn the velocity round, however large the drag. At 0.02 s a drag of
            // 0.5 divides by 1.01 and one of 100 by 3.
            body.setLinearVelocity(body.getLinearVelocity() / btScalar(1.0f + rb.drag() * dt));
            body.setAngularVelocity(body.getAngularVelocity() / btScalar(1.0f + rb.angularDrag() * dt));
        }
    }
    // Triggers ride along with their body. One on a kinematic body that has stood still since its
    // last look is put to sleep: the world then skips its pairs with static things (nothing of them
    // can change, and what they last found is kept), while anything moving still meets it. It wakes
    // as soon as its body moves.
    for (auto& bp : bodies_) {
        for (ColliderRecord* t : bp->triggers) {
            const btTransform pose = BodyObjectTransform(*bp) * t->localToBody;
            btCollisionObject& o = *t->object;
            const bool still = bp->kinematicBuilt && !bp->moved && o.getWorldTransform() == pose;
            // Counts still steps up to 2. The first one lets the world look at the trigger once
            // more where it stands, and from the second on it may sleep.
            t->stillSteps = still ? std::min(t->stillSteps + 1, 2) : 0;
            o.setWorldTransform(pose);
            const bool sleep = t->stillSteps >= 2;
            if (sleep != (o.getActivationState() == ISLAND_SLEEPING))
                o.forceActivationState(sleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        }
    }
    // Runs before the Bullet step, so that the wheels' forces act within it.
    StepWheels(dt);
    // With zero substeps Bullet takes exactly one step of dt and neither splits the time nor saves
    // a rest for later.
    world_->stepSimulation(btScalar(dt), 0, btScalar(dt));
    WriteBack();
    Collect();
    alpha_ = 1.0f;
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.added) continue;
        if (b.kinematicBuilt) {
            // A kinematic body that was not moved keeps its Transform untouched, unless that still
            // shows a blend.
            if (b.moved || b.showsBlend) WriteTransform(b, b.curPos, b.curRot);
            b.showsBlend = false;
            continue;
        }
        btRigidBody& body = *b.body;
        const float maxSpin = b.rb->maxAngularVelocity();
        const btVector3 w = body.getAngularVelocity();
        // Scales the spin down to the limit while keeping its axis: 20 rad/s under a limit of 5 is
        // multiplied by 0.25.
        if (w.length2() > btScalar(maxSpin * maxSpin)) body.setAngularVelocity(w * btScalar(maxSpin / w.length()));
        Vec3 pos;
        Quat rot;
        ObjectPose(b, pos, rot);
        // A resting body is not written, so its version stays the same and the next Sync has
        // nothing to look at.
        const bool changed = pos != b.curPos || rot != b.curRot;
        b.curPos = pos;
        b.curRot = rot;
        // Also rewrite when the transform shows a blend of older steps.
        if (changed || b.showsBlend) WriteTransform(b, pos, rot);
        b.showsBlend = false;
    }
}

void PhysicsWorld::Interpolate() {
    const float step = Time::fixedDeltaTime();
    float a = 1.0f;
    // Share of the step that has passed since the last one. With steps of 0.02 s, a fixed time of
    // 1.000 and a time of 1.013 it is 0.65. After a manual step it stays 1, the newest pose.
    if (lastStepAuto_ && step > 0) a = std::clamp(float((Time::time() - Time::fixedTime()) / double(step)), 0.0f, 1.0f);
    alpha_ = a;
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.added || b.rb->interpolation() != RigidbodyInterpolation::Interpolate) continue;
        if (b.rb->transform().version() != b.writtenVersion) continue;  // the game moved it: leave it be
        // Nothing to blend on a resting body. The final pose is written once if the Transform
        // still shows an older mix.
        if (b.prevPos == b.curPos && b.prevRot == b.curRot) {
            if (b.showsBlend) WriteTransform(b, b.curPos, b.curRot);
            b.showsBlend = false;
            continue;
        }
        WriteTransform(b, glm::mix(b.prevPos, b.curPos, a), glm::slerp(b.prevRot, b.curRot, a));
        b.showsBlend = a < 1.0f;
    }
}

// ---- triggers and contacts ----------------------------------------------------------------

void PhysicsWorld::PurgePairs(ColliderRecord& rec, std::vector<PendingEvent>& exits) {
    std::erase_if(triggerPairs_, [&](const TriggerPair& p) {
        if (p.trigger != &rec && p.other != &rec) return false;
        // Only a pair whose enter was delivered gets an exit, so listeners see the two in balance.
        if (p.announced) {
            PendingEvent e;
            e.kind = PendingEvent::Kind::TriggerExit;
            e.key = p.key;
            // The event refers to the colliders and not to the records, which may be freed before
            // it is delivered.
            e.a = Ref<Collider>(p.trigger->collider);
            e.b = Ref<Collider>(p.other->collider);
            exits.push_back(std::move(e));
        }
        return true;
    });
    // Contacts end without an event, since only the start of a collision is reported.
    std::erase_if(contactPairs_, [&](const ContactPair& p) { return p.a == &rec || p.b == &rec; });
}

void PhysicsWorld::Collect() {
    struct TriggerSeen {
        PairKey key;
        ColliderRecord* trigger;
        ColliderRecord* other;
        bool overlapping;
    };
    struct ContactSeen {
        PairKey key;
        ColliderRecord* a;
        ColliderRecord* b;
        bool touching;
        std::vector<ContactPoint> points;  // as a sees them
        Vec3 impulse{0.0f};                // on a
    };
    std::vector<TriggerSeen> triggers;
    std::vector<ContactSeen> contacts;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Without points, just the boxes of the two overlap.
        if (n == 0) continue;
        const ObjectInfo* i0 = InfoOf(m->getBody0());
        const ObjectInfo* i1 = InfoOf(m->getBody1());
        if (!i0 || !i1) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        // On a body the contact's index names the child of the compound, which leads to the part;
        // other objects stand for a single collider.
        ColliderRecord* r0 = i0->type == ObjectInfo::Type::Body ? PartOf(*i0->body, first.m_index0) : i0->collider;
        ColliderRecord* r1 = i1->type == ObjectInfo::Type::Body ? PartOf(*i1->body, first.m_index1) : i1->collider;
        if (!r0 || !r1 || r0 == r1) continue;
        if (r0->trigger || r1->trigger) {
            bool overlapping = false;
            // Bullet keeps points across a small gap too, so a new trigger pair needs one point
            // that really overlaps.
            for (int k = 0; k < n; ++k) overlapping = overlapping || m->getContactPoint(k).getDistance() < 0;
            // The trigger names the pair; two triggers go in creation order.
            const bool firstIsTrigger = r0->trigger && (!r1->trigger || r0->id < r1->id);
            ColliderRecord* t = firstIsTrigger ? r0 : r1;
            ColliderRecord* o = firstIsTrigger ? r1 : r0;
            triggers.push_back({{t->id, o->id}, t, o, overlapping});
            continue;
        }
        // The smaller id goes first, so a pair has the same key whichever way round Bullet reports
        // it.
        const bool swap = r1->id < r0->id;
        ContactSeen seen{{swap ? r1->id : r0->id, swap ? r0->id : r1->id}, swap ? r1 : r0, swap ? r0 : r1, false, {}, {}};
        const float sign = swap ? -1.0f : 1.0f;  // Bullet's normal points from body 1 to body 0
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // A contact counts from a gap of 5 mm, so a body held just off the surface by the
            // solver still starts its collision.
            seen.touching = seen.touching || p.getDistance() < kTouchDistance;
            const Vec3 normal = ToVec(p.m_normalWorldOnB) * sign;
            seen.points.push_back({ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5f)), normal,
                                   float(p.getDistance())});
            // Adds up the impulses along the normals; friction is not in the sum.
            seen.impulse += normal * float(p.m_appliedImpulse);
        }
        contacts.push_back(std::move(seen));
    }

    // Merge what the step saw with what was known, in key order.
    std::sort(triggers.begin(), triggers.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    // Known pairs are kept in key order as well, so one walk through both lists finds what is new,
    // kept and gone.
    std::sort(contacts.begin(), contacts.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    std::vector<PendingEvent> exits, enters, stays, hits;
    auto makeEvent = [](PendingEvent::Kind kind, const PairKey& key, ColliderRecord* a, ColliderRecord* b) {
        PendingEvent e;
        e.kind = kind;
        e.key = key;
        e.a = Ref<Collider>(a->collider);
        e.b = Ref<Collider>(b->collider);
        e.serialA = a->serial;
        e.serialB = b->serial;
        return e;
    };
    {
        std::vector<TriggerPair> next;
        std::size_t oi = 0;
        for (std::size_t si = 0; si < triggers.size();) {
            // Several manifolds may report one pair.
            TriggerSeen s = triggers[si];
            for (++si; si < triggers.size() && triggers[si].key == s.key; ++si)
                s.overlapping = s.overlapping || triggers[si].overlapping;
            // Known pairs with a smaller key were not seen in this step, so they have ended.
            for (; oi < triggerPairs_.size() && triggerPairs_[oi].key < s.key; ++oi)
                if (triggerPairs_[oi].announced)
                    exits.push_back(makeEvent(PendingEvent::Kind::TriggerExit, triggerPairs_[oi].key,
                                              triggerPairs_[oi].trigger, triggerPairs_[oi].other));
            // A known pair lasts as long as Bullet reports any point for it, even across a small
            // gap, while a new one needs an overlap. This keeps a trigger from flickering at its
            // edge. A pair whose enter has not been delivered yet is offered as an enter again.
            if (oi < triggerPairs_.size() && triggerPairs_[oi].key == s.key) {
                TriggerPair p = triggerPairs_[oi++];
                if (p.announced)
                    stays.push_back(makeEvent(PendingEvent::Kind::TriggerStay, p.key, p.trigger, p.other));
                else
                    enters.push_back(makeEvent(PendingEvent::Kind::TriggerEnter, p.key, p.trigger, p.other));
                next.push_back(p);
            } else if (s.overlapping) {
                // Entered as not announced; DeliverOne sets the flag when the listeners are really
                // called.
                next.push_back({s.key, s.trigger, s.other, false});
                enters.push_back(makeEvent(PendingEvent::Kind::TriggerEnter, s.key, s.trigger, s.other));
            }
        }
        for (; oi < triggerPairs_.size(); ++oi)
            if (triggerPairs_[oi].announced)
                exits.push_back(makeEvent(PendingEvent::Kind::TriggerExit, triggerPairs_[oi].key,
                                          triggerPairs_[oi].trigger, triggerPairs_[oi].other));
        triggerPairs_ = std::move(next);
    }
    {
        std::vector<ContactPair> next;
        std::size_t oi = 0;
        for (std::size_t si = 0; si < contacts.size();) {
            ContactSeen s = std::move(contacts[si]);
            for (++si; si < contacts.size() && contacts[si].key == s.key; ++si) {
                s.touching = s.touching || contacts[si].touching;
                s.points.insert(s.points.end(), contacts[si].points.begin(), contacts[si].points.end());
                s.impulse += contacts[si].impulse;
            }
            while (oi < contactPairs_.size() && contactPairs_[oi].key < s.key) ++oi;
            const bool known = oi < contactPairs_.size() && contactPairs_[oi].key == s.key;
            // A contact already known produces nothing more until it has been gone for a step.
            if (known) {
                next.push_back(contactPairs_[oi++]);
            } else if (s.touching) {
                next.push_back({s.key, s.a, s.b});
                PendingEvent e = makeEvent(PendingEvent::Kind::CollisionEnter, s.key, s.a, s.b);
                const Vec3 va = s.a->body ? s.a->body->preVelocity : Vec3(0.0f);
                const Vec3 vb = s.b->body ? s.b->body->preVelocity : Vec3(0.0f);
                // Seen from a, using linear velocities only: a car at 10 m/s meeting a wall gets
                // -10 along its direction.
                e.collision.relativeVelocity = vb - va;
                e.collision.impulse = s.impulse;
                e.collision.contacts = std::move(s.points);
                hits.push_back(std::move(e));
            }
        }
        contactPairs_ = std::move(next);
    }
    for (auto* list : {&exits, &enters, &stays, &hits})
        for (auto& e : *list) events_.push_back(std::move(e));
}

bool PhysicsWorld::StillValid(const Ref<Collider>& ref, std::uint64_t serial) const {
    const Collider* c = ref.Get();
    // False when the collider has left the world, has come back with a new serial, or waits to be
    // placed again.
    return c && c->record_ && c->record_->serial == serial && !c->record_->pending;
}

void PhysicsWorld::Dispatch() {
    if (events_.empty()) return;
    // The queue is emptied before any handler runs, so events that a handler causes go into a
    // fresh list and not into the one being walked.
    std::vector<PendingEvent> events = std::move(events_);
    events_.clear();
    Deliver(events);
}

void PhysicsWorld::Deliver(const std::vector<PendingEvent>& events) {
    ++dispatchDepth_;
    for (const PendingEvent& e : events) DeliverOne(e);
    --dispatchDepth_;
}

namespace {

/// The behaviours that hear about a collider: on its object and, for a part of a body, on each
/// parent up to the body's object.
std::vector<Ref<Behaviour>> Listeners(const Collider& c, bool partOfBody) {
    std::vector<Ref<Behaviour>> out;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        bool ownsBody = false;
        for (const auto& comp : t->sceneObject().components()) {
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.emplace_back(b);
            if (dynamic_cast<Rigidbody*>(comp.get())) ownsBody = true;
        }
        // A static collider is heard only on its own object. A part goes on up to the object that
        // holds a Rigidbody, whose behaviours are included.
        if (ownsBody || !partOfBody) break;
    }
    return out;
}

}  // namespace

void PhysicsWorld::DeliverOne(const PendingEvent& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    // One of the two colliders is gone, so there is no partner to report.
    if (!a || !b) return;
    using Kind = PendingEvent::Kind;
    // An exit skips these checks, because its pair has already been taken off the list. The other
    // events must still be true now: a handler earlier in the same batch may have removed a
    // collider or ended the pair.
    if (e.kind != Kind::TriggerExit) {
        if (!StillValid(e.a, e.serialA) || !StillValid(e.b, e.serialB)) return;
        if (e.kind == Kind::CollisionEnter) {
            // The pairs are sorted by key, so a binary search finds this one.
            auto it = std::lower_bound(contactPairs_.begin(), contactPairs_.end(), e.key,
                                       [](const ContactPair& p, const PairKey& k) { return p.key < k; });
            if (it == contactPairs_.end() || it->key != e.key) return;
        } else {
            auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), e.key,
                                       [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
            if (it == triggerPairs_.end() || it->key != e.key) return;
            if (e.kind == Kind::TriggerEnter) {
                // An enter can be queued twice if two steps run before a dispatch; the flag lets
                // only the first through. It is set before the handlers are called, so a removal
                // inside one of them produces the matching exit.
                if (it->announced) return;
                it->announced = true;
            } else if (!it->announced) {
                return;
            }
        }
    }
    const BodyRecord* bodyA = a->record_ ? a->record_->body : nullptr;
    const BodyRecord* bodyB = b->record_ ? b->record_->body : nullptr;
    // Both lists are gathered before the first handler runs, since a handler may change the
    // hierarchy. They hold references, so a behaviour destroyed on the way is skipped.
    const auto listenersA = Listeners(*a, bodyA != nullptr);
    const auto listenersB = Listeners(*b, bodyB != nullptr);
    auto call = [&](const std::vector<Ref<Behaviour>>& listeners, Collider& other, const Collision* hit) {
        for (const Ref<Behaviour>& ref : listeners) {
            Behaviour* beh = ref.Get();
            // A behaviour on an object that is going out hears nothing more.
            if (!beh || !beh->isLive() || !beh->sceneObject().activeInHierarchy()) continue;
            switch (e.kind) {
                case Kind::TriggerEnter: beh->OnTriggerEnter(other); break;
                case Kind::TriggerStay: beh->OnTriggerStay(other); break;
                case Kind::TriggerExit: beh->OnTriggerExit(other); break;
                case Kind::CollisionEnter: beh->OnCollisionEnter(*hit); break;
            }
        }
    };
    if (e.kind != Kind::CollisionEnter) {
        call(listenersA, *b, nullptr);
        // The first side's handlers may have destroyed a collider, so both are checked again
        // before the second side hears of it.
        if (e.a.Get() && e.b.Get()) call(listenersB, *a, nullptr);
        return;
    }
    Collision forA = e.collision;
    forA.collider = b;
    forA.rigidbody = bodyB ? bodyB->rb : nullptr;
    forA.thisCollider = a;
    // The event is stored from a's point of view. For b the relative velocity, the impulse and
    // each normal are turned round, so each side reads the same rules.
    Collision forB = e.collision;
    forB.collider = a;
    forB.rigidbody = bodyA ? bodyA->rb : nullptr;
    forB.thisCollider = b;
    forB.relativeVelocity = -forB.relativeVelocity;
    forB.impulse = -forB.impulse;
    for (ContactPoint& p : forB.contacts) p.normal = -p.normal;
    call(listenersA, *b, &forA);
    if (e.a.Get() && e.b.Get()) call(listenersB, *a, &forB);
}

// ---- queries ------------------------------------------------------------------------------

namespace {

void FillHit(RaycastHit& hit, const btVector3& point, const btVector3& normal, float distance, ColliderRecord* rec) {
    hit.point = ToVec(point);
    hit.normal = glm::normalize(ToVec(normal));
    hit.distance = distance;
    hit.collider = rec->collider;
    hit.rigidbody = rec->body ? rec->body->rb : nullptr;
}

bool PrepareRay(const Vec3& dir, float& distance, Vec3& unit) {
    const float len = glm::length(dir);
    // Refuses a direction too short to have a meaning, NaN or infinity in it, and a negative or
    // NaN distance.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(distance >= 0)) return false;
    unit = dir / len;
    // An infinite distance is allowed and becomes the largest reach here; otherwise the end point
    // of the ray would not be finite.
    distance = std::min(distance, kMaxQueryDistance);
    return true;
}

}  // namespace

void PhysicsWorld::GatherRayArea(const Vec3& lo, const Vec3& hi, RayArea& area) {
    // Comes before the look-up, because placing and rebuilding replace the very objects whose
    // pointers are gathered.
    Flush();
    area.lo = ToBt(glm::min(lo, hi));
    area.hi = ToBt(glm::max(lo, hi));
    RayCandidates candidates(area.lo, area.hi, area.objects);
    broadphase_->aabbTest(area.lo, area.hi, candidates);
    area.ready = true;
}

void PhysicsWorld::CastRay(const Vec3& origin, const Vec3& unit, float distance, const Filter& filter,
                           std::vector<RayHitRecord>& hits, bool nearestOnly, const RayArea* area) {
    // Fractions of hits below refer to this segment, so a hit's distance is its fraction times the
    // length.
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * distance);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const std::vector<const btCollisionObject*>* objects = &candidateScratch_;
    // A short ray inside an area gathered for its group takes, of the area's objects, those its own
    // look-up would have found (in the same order): the tree's boxes that meet the ray's box.
    const bool fromArea = area && area->ready && distance < kShortRay && area->lo.x() <= lo.x() &&
                          area->lo.y() <= lo.y() && area->lo.z() <= lo.z() && hi.x() <= area->hi.x() &&
                          hi.y() <= area->hi.y() && hi.z() <= area->hi.z();
    const btDbvtVolume rayBox = btDbvtVolume::FromMM(lo, hi);
    if (fromArea) {
        objects = &area->objects;
    } else {
        RayCandidates candidates(from, to, candidateScratch_);
        // Short rays (wheels, probes) ask for the boxes around them, which is cheaper than walking
        // the tree along the ray; long ones walk it.
        if (distance < kShortRay)
            broadphase_->aabbTest(lo, hi, candidates);
        else
            broadphase_->rayTest(from, to, candidates);
    }
    for (const btCollisionObject* obj : *objects) {
        if (fromArea) {
            const auto* proxy = static_cast<const btDbvtProxy*>(obj->getBroadphaseHandle());
            if (!proxy || !proxy->leaf || !Intersect(proxy->leaf->volume, rayBox)) continue;
        }
        const ObjectInfo* info = InfoOf(obj);
        if (!info || !PassesFilter(*info, filter)) continue;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& pose = obj->getWorldTransform();
        auto consider = [&](ColliderRecord* rec, const ShapeHit& h) {
            if (!rec || !RecordPasses(*rec, filter)) return;
            // With nearestOnly the list holds at most one hit, which a nearer one replaces. At
            // equal distance the smaller id wins, so the answer does not depend on the order in
            // which the tree lists the objects.
            if (nearestOnly && !hits.empty()) {
                RayHitRecord& best = hits.front();
                if (h.fraction > best.fraction || (h.fraction == best.fraction && rec->id >= best.record->id)) return;
                best = {h.fraction, h.normal, rec};
                return;
            }
            hits.push_back({h.fraction, h.normal, rec});
        };
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            // Each part is tested alone. A single test of the compound would give just its nearest
            // hit, and a part that the filter rejects could hide a valid one behind it.
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                ShapeHit h;
                if (!RayShape(from, to, obj, compound->getChildShape(i), pose * compound->getChildTransform(i), h))
                    continue;
                consider(info->type == ObjectInfo::Type::Body ? PartOf(*info->body, i) : info->collider, h);
            }
            continue;
        }
        ShapeHit h;
        if (RayShape(from, to, obj, shape, pose, h)) consider(info->collider, h);
    }
}

// Null while the body is out of the world.
const BodyRecord* PhysicsWorld::RecordOf(const Rigidbody& body) { return body.record_; }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dir, float distance, const Filter& filter, RaycastHit& hit,
                           ColliderRecord** record, const RayArea* area) {
    Vec3 unit;
    if (!PrepareRay(dir, distance, unit)) return false;
    Flush();
    std::vector<RayHitRecord>& hits = rayScratch_;
    hits.clear();
    CastRay(origin, unit, distance, filter, hits, true, area);
    if (hits.empty()) return false;
    const RayHitRecord& best = hits.front();
    // The fraction becomes metres here: 0.25 of an 8 m ray is a hit at 2 m.
    FillHit(hit, ToBt(origin + unit * (float(best.fraction) * distance)), best.normal, float(best.fraction) * distance,
            best.record);
    if (record) *record = best.record;
    return true;
}

int PhysicsWorld::RaycastFirst(std::initializer_list<Physics::Ray> rays, const Filter& filter, RaycastHit& hit) {
    // The short rays share one look-up of the box round them all; a long one looks up its own.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const Physics::Ray& r : rays) {
        float distance = r.length;
        Vec3 unit;
        // Invalid rays and long ones add nothing to the shared box. They still count in the index
        // below.
        if (!PrepareRay(r.direction, distance, unit) || !(distance < kShortRay)) continue;
        const Vec3 end = r.origin + unit * distance;
        lo = glm::min(lo, glm::min(r.origin, end));
        hi = glm::max(hi, glm::max(r.origin, end));
        any = true;
    }
    if (any) GatherRayArea(lo - Vec3(kAreaSlack), hi + Vec3(kAreaSlack), probeArea_);
    int index = 0, found = -1;
    for (const Physics::Ray& r : rays) {
        // Stops at the first ray that hits, even if a later one would hit something nearer; the
        // order of the rays is their priority.
        if (Raycast(r.origin, r.direction, r.length, filter, hit, nullptr, any ? &probeArea_ : nullptr)) {
            found = index;
            break;
        }
        ++index;
    }
    // The pointers in the area are good for this call only.
    probeArea_.ready = false;
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& dir, float distance,
                                                 const Filter& filter) {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (!PrepareRay(dir, distance, unit)) return out;
    Flush();
    std::vector<RayHitRecord> hits;
    CastRay(origin, unit, distance, filter, hits, false);
    // One hit per collider, its nearest.
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        // Ties go by id, so equal distances come out in the same order each time.
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.record->id < y.record->id;
    });
    std::vector<const ColliderRecord*> seen;
    for (const auto& h : hits) {
        if (std::find(seen.begin(), seen.end(), h.record) != seen.end()) continue;
        seen.push_back(h.record);
        RaycastHit hit;
        FillHit(hit, ToBt(origin + unit * (float(h.fraction) * distance)), h.normal, float(h.fraction) * distance,
                h.record);
        out.push_back(hit);
    }
    return out;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& dir, float distance, const Filter& filter,
                              RaycastHit& hit) {
    Vec3 unit;
    // Unlike the overlap tests, a sweep with radius zero is refused and not widened.
    if (!PrepareRay(dir, distance, unit) || !(radius > 0)) return false;
    Flush();
    btSphereShape ball(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * distance));
    SweepCallback cb(filter);
    world_->convexSweepTest(&ball, from, to, cb);
    if (!cb.record) return false;
    // The distance is how far the ball's centre travels before it touches, not how far away the
    // contact point is: a ball of radius 1 moving at a wall 5 m off reports 4.
    FillHit(hit, cb.point, cb.normal, float(cb.m_closestHitFraction) * distance, cb.record);
    return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(btConvexShape& shape, const btTransform& pose, const Filter& filter,
                                             bool firstOnly) {
    Flush();
    // The query object is never added to the world. It carries no ObjectInfo and exists only for
    // this test.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCallback cb(query, filter);
    world_->contactTest(&query, cb);
    // Bullet finds colliders in the order of its tree, which changes as things move; sorting by id
    // makes the result repeatable.
    std::sort(cb.found.begin(), cb.found.end(), [](const auto* x, const auto* y) { return x->id < y->id; });
    std::vector<Collider*> out;
    for (ColliderRecord* r : cb.found) {
        out.push_back(r->collider);
        // The full test has run by now, so firstOnly shortens just the list that is returned.
        if (firstOnly) break;
    }
    return out;
}

}  // namespace platform::detail
