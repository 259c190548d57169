#pragma once
// Moves an interface element back and forth from its resting place to draw the eye: out to
// endAnchorPos, an optional rest, then back (or a jump back to the start), for as long as it is
// enabled. Disabling puts the element back at rest.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"

namespace platform::ui {
class RectTransform;
}

namespace torvalo {

class AnchoredMove : public platform::Behaviour {
public:
    platform::Vec2 endAnchorPos{0.0f};  ///< the far end (units); the near end is (0, 0)
    float movementTime = 1.0f;          ///< s of game time per leg
    float delayBetweenMovement = 0.0f;  ///< s of rest at each end; 0 for none
    platform::ui::RectTransform* rect = nullptr;  ///< the element moved; its own when not given
    platform::Wait waitForDelay{0.0};             ///< the rest, built when enabled
    bool snapBackToStart = false;  ///< after the far end, jump back instead of moving back

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine IMove();
    /// One leg from a to b (clamped progress each frame).
    platform::Routine ILeg(platform::Vec2 from, platform::Vec2 to);
    platform::RoutineHandle routine_{};
};

}  // namespace torvalo
