#pragma once
// Internal: the one Bullet world behind Physics, its records of bodies and colliders, the step,
// the trigger and contact bookkeeping and the queries. Only this folder's sources include it.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/ShapeDesc.h"
#include "platform/physics/WheelContact.h"

namespace platform {
class Behaviour;
class Collider;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace platform

namespace platform::detail {

struct BodyRecord;
struct ColliderRecord;

/// What every Bullet object carries as its user pointer.
struct ObjectInfo {
    enum class Type : std::uint8_t { Static, Trigger, Body };
    Type type = Type::Static;
    ColliderRecord* collider = nullptr;  ///< Static and Trigger objects
    BodyRecord* body = nullptr;          ///< Body objects, and triggers riding on a body
    std::uint32_t layers = 0;            ///< bit per layer the object holds
};

struct ColliderRecord {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  ///< unique per record, never reused
    std::uint64_t id = 0;      ///< the collider's instance id (event order)
    int layer = 0;
    bool trigger = false;
    bool pending = true;  ///< waiting to be placed as static or as part of a body
    ShapeKind kind = ShapeKind::Box;
    float friction = 0.6f;
    float restitution = 0.0f;
    float volume = 1.0f;  ///< m³, shares the body's mass between its parts

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    Vec3 builtScale{1.0f};
    btTransform shapeOffset = btTransform::getIdentity();  ///< shape frame in the object's unscaled frame

    std::unique_ptr<btCollisionObject> object;  ///< own Bullet object: static colliders and triggers
    ObjectInfo info;
    BodyRecord* body = nullptr;                       ///< the body it is part of or rides on
    btTransform localToBody = btTransform::getIdentity();  ///< shape frame in the body object's frame
    std::uint64_t seenVersion = 0;
    std::uint64_t bodySeenVersion = 0;
    /// Steps a trigger riding a kinematic body has stood still (counted to 2: then it sleeps).
    int stillSteps = 0;
    /// The body found up the parent chain, good while neither the chains nor the bodies change.
    BodyRecord* foundBody = nullptr;
    std::uint64_t foundHierarchy = 0, foundBodies = 0;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::uint64_t serial = 0;
    ObjectInfo info;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderRecord*> parts;     ///< compound children, in compound order
    std::vector<ColliderRecord*> triggers;  ///< triggers riding on the body
    std::vector<WheelCollider*> wheels;
    btTransform com = btTransform::getIdentity();  ///< centre-of-mass frame in the object's frame
    Vec3 builtScale{1.0f};
    Vec3 prevPos{0.0f}, curPos{0.0f};
    Quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
    std::uint64_t writtenVersion = 0;
    Vec3 preVelocity{0.0f};
    bool dirty = true;
    bool added = false;
    bool kinematicBuilt = false;
    bool movePending = false;
    Vec3 movePos{0.0f};
    Quat moveRot{1, 0, 0, 0};
    bool moved = false;       ///< a kinematic body that glided this step
    bool showsBlend = false;  ///< the transform shows a blend of the last two steps
};

/// What the broadphase holds round a group of short rays (a car's wheel rays, its probes), looked
/// up once for them all; a ray of the group cast with it finds what it would alone.
struct RayArea {
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::vector<const btCollisionObject*> objects;
    bool ready = false;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world, or null when nothing physical exists.
    static PhysicsWorld* Get();
    /// Counts one more physics component, making the world if needed.
    static PhysicsWorld& Acquire();
    /// Counts one less; the last one takes the world down.
    static void Release();

    // Membership, driven by the components' live state.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// The shape, trigger flag or material changed.
    void RefreshCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    /// Mass, kinematic flag, gravity, constraints or centre of mass changed.
    void RebuildBody(Rigidbody& rb);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    /// The layer matrix changed: every pair is judged again.
    void LayersChanged() { filterDirty_ = true; structuralDirty_ = true; }

    void Step(float dt);
    void Dispatch();
    void Interpolate();
    void SyncTransforms();
    /// Places waiting colliders and rebuilds changed bodies.
    void Flush();

    // Queries.
    struct Filter {
        std::uint32_t mask = ~0u;
        bool triggers = false;
        const BodyRecord* ignore = nullptr;
    };
    /// The body's record (null while it is out of the world).
    static const BodyRecord* RecordOf(const Rigidbody& body);
    /// Looks up the objects whose boxes meet the box from lo to hi (the world as it stands now).
    void GatherRayArea(const Vec3& lo, const Vec3& hi, RayArea& area);
    bool Raycast(const Vec3& origin, const Vec3& dir, float distance, const Filter& filter, RaycastHit& hit,
                 ColliderRecord** record = nullptr, const RayArea* area = nullptr);
    /// The first of the rays, in order, that hits (see Physics::RaycastFirst).
    int RaycastFirst(std::initializer_list<Physics::Ray> rays, const Filter& filter, RaycastHit& hit);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float distance, const Filter& filter);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float distance, const Filter& filter,
                    RaycastHit& hit);
    std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, const Filter& filter, bool firstOnly);

    // Services for wheels and bodies.
    Vec3 PointVelocity(const BodyRecord& body, const Vec3& point) const;
    /// Velocity of whatever a wheel stands on (zero for static ground).
    Vec3 GroundVelocity(const ColliderRecord* ground, const Vec3& point) const;
    void ApplyForce(BodyRecord& body, const Vec3& force, const Vec3& point);
    void ApplyGroundReaction(ColliderRecord* ground, const Vec3& force, const Vec3& point);
    /// The blend of the last two steps the transforms show now (1: the last step).
    float alpha() const { return alpha_; }
    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    /// The pose a body's object has in the physics world (unscaled).
    static void ObjectPose(const BodyRecord& body, Vec3& pos, Quat& rot);
    void TeleportBody(BodyRecord& body, const Vec3& pos, const Quat& rot);
    void WriteTransform(BodyRecord& body, const Vec3& pos, const Quat& rot);
    Physics::Stats Stats() const;
    bool inDispatch() const { return dispatchDepth_ > 0; }
    /// The last step was a hand-made one (or physics is paused): transforms show that step as is.
    void MarkManualStep() { lastStepAuto_ = false; }
    /// Bits of the layers that collide with this one.
    static std::uint32_t CollisionMask(int layer);
    /// Marks the layer matrix changed in the world if there is one.
    static void NotifyLayersChanged();
    static std::array<std::uint32_t, 32>& LayerMatrix();
    /// Gravity for worlds to come and the one there is (m/s²).
    static Vec3& GravitySetting();

private:
    struct PairKey {
        std::uint64_t a = 0, b = 0;
        friend bool operator==(const PairKey&, const PairKey&) = default;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };
    struct TriggerPair {
        PairKey key;
        ColliderRecord* trigger = nullptr;
        ColliderRecord* other = nullptr;
        bool announced = false;
    };
    struct ContactPair {
        PairKey key;
        ColliderRecord* a = nullptr;
        ColliderRecord* b = nullptr;
    };
    struct PendingEvent {
        enum class Kind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };
        Kind kind = Kind::TriggerEnter;
        PairKey key;
        Ref<Collider> a, b;  ///< trigger and other, or the two colliders of a contact
        std::uint64_t serialA = 0, serialB = 0;
        Collision collision;  ///< as side a sees it
    };

    void Place(ColliderRecord& rec);
    void Unplace(ColliderRecord& rec, std::vector<PendingEvent>& exits);
    /// The nearest body up the collider's parent chain (null: none, the collider is static).
    BodyRecord* FindBody(ColliderRecord& rec);
    void BuildShape(ColliderRecord& rec);
    btTransform ShapeWorldPose(const ColliderRecord& rec) const;
    btTransform BodyObjectTransform(const BodyRecord& body) const;
    void AddObject(ColliderRecord& rec);
    void RemoveObject(ColliderRecord& rec);
    void Rebuild(BodyRecord& body);
    void AddBodyToWorld(BodyRecord& body);
    void RemoveBodyFromWorld(BodyRecord& body);
    void Sync();
    void StepWheels(float dt);
    void ComputeSprungMasses(BodyRecord& body);
    void SolveTyres(BodyRecord& body, std::vector<WheelContact>& contacts, float dt);
    void WriteBack();
    void Collect();
    void PurgePairs(ColliderRecord& rec, std::vector<PendingEvent>& exits);
    void Deliver(const std::vector<PendingEvent>& events);
    void DeliverOne(const PendingEvent& e);
    bool StillValid(const Ref<Collider>& ref, std::uint64_t serial) const;
    void ReAddAll();
    struct RayHitRecord {
        btScalar fraction;
        btVector3 normal;
        ColliderRecord* record;
    };
    void CastRay(const Vec3& origin, const Vec3& unit, float distance, const Filter& filter,
                 std::vector<RayHitRecord>& hits, bool nearestOnly, const RayArea* area = nullptr);
    void WakeWheelsOn(const ColliderRecord& rec);

public:
    void ResolveWheels();
    bool wheelsDirty() const { return wheelsDirty_; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  ///< in the order they joined
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<TriggerPair> triggerPairs_;  ///< sorted by key
    std::vector<ContactPair> contactPairs_;  ///< sorted by key
    std::vector<PendingEvent> events_;
    std::vector<RayHitRecord> rayScratch_;
    /// One tyre direction in the car's tyre solve.
    struct TyreRow {
        btVector3 d, r, angular;  ///< direction, lever, change of spin per unit impulse
        btScalar k = 0, gamma = 0, lambda = 0, bound = 0;
        btVector3 groundVelocity;
    };
    std::vector<WheelContact> contactScratch_;
    std::vector<TyreRow> alongScratch_, acrossScratch_;
    std::vector<float> spinScratch_;
    std::vector<const btCollisionObject*> candidateScratch_;
    RayArea wheelArea_, probeArea_;
    std::vector<Mat4> wheelPoses_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t bodiesVersion_ = 1;  ///< grows when a body joins or leaves
    bool structuralDirty_ = false;
    bool filterDirty_ = false;
    bool wheelsDirty_ = false;
    bool lastStepAuto_ = false;
    float alpha_ = 1.0f;
    int dispatchDepth_ = 0;
    std::uint64_t runtimeId_ = 0;
    EventToken stepToken_, afterToken_, beforeUpdateToken_;
};

/// Bullet and engine vectors.
inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

}  // namespace platform::detail
