#pragma once
// A ramp jump: the ramp goes up, the player drives off it, and the length of the jump from the
// take-off point to the landing point is measured against the target. A ray straight down from
// the car finds the ground: the last point closer than 3.5 m is the take-off point; in the air the
// point under the car is followed until it is closer than 0.5 m or has stood still for a second.
#include <cstdint>

#include "content/MapData.h"
#include "events/UserEvents.h"
#include "platform/core/Routine.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class SceneObject;
namespace ui {
class WorldLabel;
}
}  // namespace platform

namespace torvalo {

class JumpRampEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "JumpRampeDone_";
    /// The sign's text: the target length.
    static constexpr const char* kTargetFormat = "Target : {0}<size=50%>m";
    /// The ray starts this far above the car's position (m) and reaches this far down (m).
    static constexpr float kRayLift = 0.25f;
    static constexpr float kRayLength = 100.0f;
    /// Ground closer than this (m) is still under the car: the take-off point follows it.
    static constexpr float kTakeOffHeight = 3.5f;
    /// Ground closer than this (m) in flight is a landing.
    static constexpr float kLandingHeight = 0.5f;
    /// The point under the car has moved when it shifts by more than this (m) ...
    static constexpr float kMovedDistance = 0.1f;
    /// ... and the car has landed when it has not moved for longer than this (s of game time).
    static constexpr double kStillSeconds = 1.0;
    /// From the landing to the result screen (s of game time).
    static constexpr double kResultDelay = 1.0;

    /// Where the map places this event's parts.
    MapRampJump placement;
    /// The target length (m): a jump must be longer.
    float desiredDistance = 0.0f;
    /// The length of the last finished jump of this attempt (m); -1 while none.
    float currentDistance = -1.0f;
    /// The last game time the point under the car in flight moved (s); -1 before any flight.
    double brokeTime = -1.0;
    /// The last ground under the car before take-off: the take-off point.
    platform::RaycastHit lastGroundHit;
    /// The ground under the car in flight, last frame.
    platform::RaycastHit currentHit;
    /// The layers the ground ray meets.
    std::uint32_t goundHitMask = 0;
    /// Shown only while the event runs.
    platform::Ref<platform::SceneObject> ramp;
    /// The two labels of the target sign.
    platform::ui::WorldLabel* txtTargetFront = nullptr;
    platform::ui::WorldLabel* txtTargetBack = nullptr;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::RampJump; }
    /// Hides the ramp and writes the target on the sign.
    void OnStart() override;
    /// Follows the car: the take-off point, the flight, the landing.
    void OnUpdate() override;
    /// Offers the event: its start menu with the kind, the reward and this event.
    void OnEventEnter() override { OfferStartMenu(); }
    /// The event car, the ramp up, the read-out cleared, the car at the start.
    void LoadEventIn() override;
    /// The event car comes where the old car stood: it too goes to the start.
    void OnEventCarArrived() override { PlaceAtStart(); }
    /// Hides the ramp; a second later the overlay goes, the result shows and the car is reset.
    void OnEventEnd(bool isComplete, bool isForceEnd) override;
    /// Landed after a measured jump.
    bool EventEndCriteria() override { return !isInAir_ && currentDistance > 0.0f; }
    /// Longer than the target (exactly the target fails).
    bool SuccessCriteria() override { return currentDistance > desiredDistance; }

    bool IsInAir() const { return isInAir_; }
    void SetIsInAir(bool value) { isInAir_ = value; }
    /// One frame's ground ray result (hit or not) at a game time: the jump's rules.
    void Track(const platform::RaycastHit* hit, double now);
    /// The length of the jump so far: take-off point to the point under the car (m).
    float JumpLength() const;
    /// True while the result of an ended attempt is still to come.
    bool IsResultPending() const { return resultPending_; }

    std::optional<std::string> GetField(std::string_view name) override;
    platform::ValueError SetField(std::string_view name, std::string_view text, std::string& reason) override;

    void OnDisable() override;

private:
    platform::Routine IShowResult(bool isComplete, bool isForceEnd);
    /// The deferred end: overlay away, the framework's end, the car reset, the recount.
    void FinishEnd(bool isComplete, bool isForceEnd);

    bool isInAir_ = false;
    bool resultPending_ = false;
    bool pendingComplete_ = false, pendingForced_ = false;
};

}  // namespace torvalo
