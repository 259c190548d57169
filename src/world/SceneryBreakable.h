#pragma once
// A roadside object (a lamp post, a bin, a sign) that flies off when the player's car hits it:
// kinematic until the hit, then pushed away from the car, harder the faster the car goes. One that
// cannot restart becomes knocked-down scenery; one that can comes to rest where it landed and can
// be hit again.
#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"

namespace torvalo {

class SceneryBreakable : public platform::Behaviour {
public:
    /// The physics layer of knocked-down scenery.
    static constexpr int kKnockedDownLayer = 6;

    platform::AudioClipPtr playSoundOnHit;
    float forceMultiplier = 0.22f;
    bool playHitEffect = false;
    bool canRestart = false;
    /// Told of the hit first (the map takes the object out of its merged scenery); may be empty.
    std::function<void()> onKnockedLoose;

    /// A hit by a car at carPosition going carSpeed (m/s, either sign).
    void Hit(const platform::Vec3& carPosition, float carSpeed);

    void OnTriggerEnter(platform::Collider& other) override;

private:
    platform::Routine IAfterHit();
};

}  // namespace torvalo
