#pragma once
// Crash damage of the player car: impacts dent the body mesh, the body collider and the loose
// parts (lights, bumpers) near the hit; a hard first hit breaks the windows.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"

namespace platform {
class Mesh;
class MeshCollider;
class MeshRenderer;
class Transform;
struct Collision;
}  // namespace platform

namespace torvalo::vehicle {

class VehicleDamage : public platform::Behaviour {
public:
    /// Squared impact strength above which the first hit since a repair breaks the windows.
    static constexpr float kWindowBreakStrengthSq = 0.003f;
    /// Deepest dent any point may take (m).
    float maxDeformation = 0.35f;
    /// Reach of one impact around its contact point (m).
    float deformRadius = 1.2f;
    /// Dent depth per unit of impact strength (m).
    float deformPerStrength = 0.6f;
    /// Impacts below this strength leave no mark (kerbs, landing on the wheels).
    float minStrength = 0.02f;

    /// Impacts deform only while enabled.
    void ToggleEnabled(bool enabled) { damageEnabled_ = enabled; }
    bool damageEnabled() const { return damageEnabled_; }

    /// Mesh + collider + node damage (0 undamaged; each part 0..100).
    float damage() const { return meshDamage_ + colliderDamage_ + nodeDamage_; }
    /// The most damage() can reach.
    static constexpr float kMaxDamage = 300.0f;
    /// damage() as a share of the most a car can take (0..1): what the HUD's warning reads.
    float damageFraction() const { return damage() / kMaxDamage; }
    float meshDamage() const { return meshDamage_; }
    float colliderDamage() const { return colliderDamage_; }
    float nodeDamage() const { return nodeDamage_; }
    bool windowsBroken() const { return windowsBroken_; }

    /// The new total after every impact and repair (the HUD shows it).
    platform::Event<float> onDamageChanged;
    /// The windows broke (the world shatters them).
    platform::Event<> onWindowsBroken;
    /// After a repair: the window colour should be applied again.
    platform::Event<> onRepaired;

    /// What may be dented: the body meshes (each renderer's own mesh), the body collider, loose
    /// parts, and the window renderers that break.
    void Setup(std::vector<platform::MeshRenderer*> bodyRenderers, platform::MeshCollider* bodyCollider,
               std::vector<platform::Transform*> nodes, std::vector<platform::MeshRenderer*> windows);

    /// One impact: world contact point, the direction the dent goes (world, unit) and its
    /// strength (the change of speed over 100 m/s).
    void Impact(const platform::Vec3& point, const platform::Vec3& direction, float strength);
    /// Restores meshes, nodes and collider, mends the windows and zeroes the damage.
    void RepairImmediate();

    /// Impact strength of a collision on a car of that mass: the change of speed over 100 m/s.
    static float StrengthOf(const platform::Collision& collision, float mass);

    void OnCollisionEnter(const platform::Collision& collision) override;

private:
    struct MeshPart {
        platform::MeshRenderer* renderer = nullptr;
        std::shared_ptr<platform::Mesh> mesh;
        std::vector<platform::Vec3> original;
    };
    struct NodePart {
        platform::Transform* node = nullptr;
        platform::Vec3 originalLocal{0.0f};
    };
    /// Dents points (object space of `t`) near the impact; returns the depth added (m).
    float Dent(std::vector<platform::Vec3>& points, const std::vector<platform::Vec3>& original,
               const platform::Transform& t, const platform::Vec3& point, const platform::Vec3& direction, float depth) const;
    static float Share(const std::vector<platform::Vec3>& points, const std::vector<platform::Vec3>& original, float maxDepth);
    void BreakWindows();

    std::vector<MeshPart> meshes_;
    platform::MeshCollider* collider_ = nullptr;
    std::vector<platform::Vec3> colliderOriginal_;
    std::vector<platform::Vec3> colliderPoints_;
    std::vector<NodePart> nodes_;
    std::vector<platform::MeshRenderer*> windows_;
    bool damageEnabled_ = true;
    bool impactSinceRepair_ = false;
    bool windowsBroken_ = false;
    float meshDamage_ = 0.0f;
    float colliderDamage_ = 0.0f;
    float nodeDamage_ = 0.0f;
};

}  // namespace torvalo::vehicle
