#pragma once
// How a coin or gem goes when it is picked up: a burst of sparks and the "Collect" animation, in
// which it leaps a little and shrinks away before it settles into its collected look.
#include "platform/core/MathTypes.h"

namespace platform {
class ParticleSystem;
class SceneObject;
namespace ui {
class Animator;
}
}  // namespace platform

namespace torvalo {

struct PickupEffects {
    /// The animator trigger of the pick-up.
    static constexpr const char* kCollect = "Collect";
    /// Sparks in one burst.
    static constexpr int kBurstParticles = 28;

    /// Gives a pickup object its burst (a child "coinBust") and its animator.
    static void Build(platform::SceneObject& pickup, const platform::Vec4& sparks, platform::ParticleSystem*& burst,
                      platform::ui::Animator*& anims);
    /// The pick-up: sparks fly and the animation plays (either may be missing).
    static void PlayCollect(platform::ParticleSystem* burst, platform::ui::Animator* anims);
};

}  // namespace torvalo
