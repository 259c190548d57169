/*
 * Builds and plays the pick-up show shared by coins and gems. Build hands the particle system and
 * the animator back through its reference parameters, and the pickup keeps both pointers to pass
 * to PlayCollect later. The child object carries the sparks, while the animator sits on the pickup
 * itself, whose scale it drives.
 */
#include "pickups/PickupEffects.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Animator.h"

namespace torvalo {

namespace ui = platform::ui;

void PickupEffects::Build(platform::SceneObject& pickup, const platform::Vec4& sparks, platform::ParticleSystem*& burst,
                          ui::Animator*& anims) {
    platform::SceneObject* o = platform::SceneObject::Create("coinBust", &pickup.transform());
    auto* ps = o->AddComponent<platform::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.6f;
    // With no steady emission, sparks appear only when PlayCollect emits them.
    ps->emissionRate = 0.0f;
    ps->startColor = sparks;
    ps->startSize = 0.22f;
    ps->startSpeed = 4.5f;
    ps->startLifetime = 0.7f;
    ps->coneAngle = 70.0f;
    ps->gravityModifier = 0.5f;
    ps->drag = 1.2f;
    ps->endSizeMultiplier = 0.2f;
    // Leaves room for two full bursts, 2 x 28 = 56 sparks.
    ps->maxParticles = 64;
    burst = ps;

    // Idle applies nothing, so the pickup's own scale rules outside the pick-up; Collect shrinks it
    // from wherever it stands to nothing.
    anims = pickup.AddComponent<ui::Animator>();
    anims->updateMode = ui::AnimatorUpdateMode::Normal;
    using ui::AnimProperty;
    using ui::Ease;
    // The trigger name has to be the one PlayCollect sets, so both use kCollect.
    anims->AddState(ui::AnimationClip{"Idle"})
        .AddState(ui::AnimationClip{"Collect"}.Track(
            AnimProperty::Scale, {{0.0f, platform::Vec4(1.0f)}, {0.6f, platform::Vec4(0.0f), Ease::InQuad}}, {}, true))
        .AddTrigger(kCollect)
        .AddTransition({"", "Collect", {{kCollect}}})
        .AddTransition({"Collect", "Idle", {}, 1.0f});
}

void PickupEffects::PlayCollect(platform::ParticleSystem* burst, ui::Animator* anims) {
    if (burst) burst->Emit(kBurstParticles);
    if (anims) anims->SetTrigger(kCollect);
}

}  // namespace torvalo
