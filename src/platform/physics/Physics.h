#pragma once
// The physics world of the run: stepping, queries and the layer collision matrix. The world is
// made when the first body or collider appears and goes away with the last one (so with the
// runtime); it steps once per fixed step (0.02 s) while autoSimulation is on.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <initializer_list>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class Rigidbody;

class Physics {
public:
    /// Every layer.
    static constexpr std::uint32_t kAllLayers = ~0u;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Steps the world each fixed step while on; pausing the game switches it off (process-wide).
    static inline bool autoSimulation = true;

    /// Gravity (m/s², world); (0, -9.81, 0) unless changed (process-wide).
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    /// Steps the world by dt seconds now and delivers its trigger and collision callbacks.
    static void Simulate(float dt);
    /// Brings the world up to date with transforms moved since the last step (queries otherwise
    /// see the world as the last step left it, plus colliders added since).
    static void SyncTransforms();

    /// Nearest hit of a ray (direction need not be unit length; maxDistance in m).
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    /// Nearest hit of a ray that passes through one body's own colliders (a probe cast from inside
    /// the body it belongs to).
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask, const Rigidbody& ignored);
    /// A ray for RaycastFirst: origin, direction (need not be unit length), length (m).
    struct Ray {
        Vec3 origin{0.0f};
        Vec3 direction{0.0f, 0.0f, 1.0f};
        float length = 0.0f;
    };
    /// Index of the first of the rays, in order, that hits (its nearest hit in `hit`), or -1: what
    /// Raycast on each in turn would answer, with one look-up of what stands round them all (the
    /// probes a car casts each step). `ignored`, when given and in the world, is passed through.
    static int RaycastFirst(std::initializer_list<Ray> rays, RaycastHit& hit, std::uint32_t layerMask,
                            const Rigidbody* ignored = nullptr);
    /// Every hit of a ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    /// Nearest hit on the segment from one point to another.
    static bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, std::uint32_t layerMask = kAllLayers,
                         bool includeTriggers = false);
    /// Nearest hit of a ball swept along a ray; colliders it already overlaps at the start are not hit.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    /// Colliders touching or inside a ball, in a stable order.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                                bool includeTriggers = false);
    /// Colliders touching or inside a box (half extents in m, rotated by orientation).
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation = Quat(1, 0, 0, 0),
                                             std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    static bool CheckSphere(const Vec3& center, float radius, std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    static bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation = Quat(1, 0, 0, 0),
                         std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);

    /// Makes colliders on layers a and b pass through each other (or collide again); 0..31 (process-wide).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Every layer collides with every other again.
    static void ResetLayerCollisions();

    /// What the world holds now (for tools and leak checks).
    struct Stats {
        bool worldExists = false;
        std::size_t bodies = 0;
        std::size_t colliders = 0;
        std::size_t wheels = 0;
        std::size_t triggerPairs = 0;
        std::size_t contactPairs = 0;
    };
    static Stats GetStats();
    /// Physics.bodies and Physics.colliders for scripts (0 without a world).
    static void RegisterValues();
};

}  // namespace platform
