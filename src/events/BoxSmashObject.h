#pragma once
// One box of a box smash: a trigger that scores once per attempt when the player's car runs into
// it, then bursts into splinters and shrinks away in about a third of a second.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class ParticleSystem;
class Transform;
}  // namespace platform

namespace torvalo {

class BoxSmashObject : public platform::Behaviour {
public:
    /// How fast the hit box shrinks (scale per second).
    static constexpr float kShrinkRate = 3.0f;

    /// Colours the box's marker only.
    bool isGood = true;
    /// Hit in this attempt.
    bool isHit = false;
    /// What the box adds.
    int score = 1;
    /// Played when the box is hit (it stands beside the box, so it outlives it).
    platform::ParticleSystem* hitExplostion = nullptr;
    /// The visible box, scaled down when hit.
    platform::Transform* box = nullptr;

    /// Back up for a new attempt: shown, full size, not hit.
    void OnReset();
    void OnTriggerEnter(platform::Collider& other) override;

private:
    platform::Routine PlayHitAnimation();
};

}  // namespace torvalo
