#pragma once
// A chase: a getaway car drives off along a fixed route and the player must stay within 100 m
// of it until the time runs out. Driving into the start parks the getaway car and rings the
// proposal; leaving the chase area drops the offer. The getaway car eases off when the player
// falls far behind or faces away, and after failures in a row.
#include <vector>

#include "content/MapData.h"
#include "events/UserEvents.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "traffic/RoadPoint.h"

namespace platform {
class BoxCollider;
}

namespace Zebrik::Traffic {
class NavigationCar;
}

namespace torvalo {

class ChaseEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "ChaseDone_";
    /// The gap at which the chase is lost (m).
    static constexpr float MaxDistance = 100.0f;
    /// Beyond this gap the getaway car slows down (m).
    static constexpr float kEasyDistance = 45.0f;
    /// The getaway car waits this high over its drop point and falls onto the road (m).
    static constexpr float kDropHeight = 2.0f;
    static constexpr const char* kNoCar = "Chase {0}: the getaway car cannot be made, so the chase is not offered";

    /// Where the map places this event's parts.
    MapChase placement;
    /// Straight-line gap between the getaway car and the player's car (m), each frame.
    float distance = 0.0f;
    /// How long the player must keep up (s).
    float eventDuration = 60.0f;
    /// The getaway car's route.
    std::vector<Zebrik::Traffic::RoadPoint> roadPoints;
    /// The getaway car while the chase is offered or running.
    platform::Ref<Zebrik::Traffic::NavigationCar> navCar;
    /// Where the getaway car waits while the chase is offered.
    platform::Transform* carDropPos = nullptr;
    /// The chase area: the player counts as inside while the car's position lies in any of them.
    std::vector<platform::Ref<platform::BoxCollider>> colliders;
    /// Set each frame: the getaway car slows down.
    bool EasyModeSlowDown = false;
    /// The marker riding over the getaway car, so it stands out in the traffic (optional).
    platform::SceneObject* chasedMarker = nullptr;
    /// How high the marker rides over the getaway car (m).
    static constexpr float kMarkerHeight = 4.0f;

    /// Seconds left.
    float CurrentTime() const { return currentTime_; }
    void SetCurrentTime(float seconds) { currentTime_ = seconds; }

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::Chase; }
    /// The clock, the getaway car's step, the arrow, the gap, the easing and the overlay.
    void OnUpdate() override;
    /// Parks the getaway car at its drop point, clears the traffic and rings the proposal; not
    /// after an end that left the player's car inside the start until it has driven out.
    void OnEventEnter() override;
    /// Drops the offer once the player has left the chase area (nothing while an event runs).
    void OnEventExit() override;
    /// The event car, then the getaway car sets off once the player's car is there.
    void LoadEventIn() override;
    /// The getaway car goes back and the arrow goes; the chase hides its own overlay.
    void OnEventEnd(bool isComplete, bool isForceEnd) override;
    /// The time is up or the gap is over 100 m (or there is no getaway car).
    bool EventEndCriteria() override;
    /// The time is up: also when the gap went over 100 m in the same frame.
    bool SuccessCriteria() override;

    /// Drives the getaway car one step.
    void UpdateAICarPos();
    /// Whether the player's car lies inside the chase area.
    bool PlayerInArea() const;
    /// Whether the player's car lies inside the start's own trigger.
    bool PlayerInStart() const;
    /// Whether an entry is ignored because the player has not left the start since the last end.
    bool WaitingForTheCarToLeave() const { return waitingToLeave_; }
    /// Whether the getaway car eases off: the cars face apart, or the gap is over 45 m.
    static bool ShouldSlowDown(const platform::Vec3& playerForward, const platform::Vec3& chasedForward, float gap);
    /// Compass heading (degrees, 0 to 360 about the vertical, 0 along +z) from one point to another.
    static float HeadingTo(const platform::Vec3& from, const platform::Vec3& to);

    std::optional<std::string> GetField(std::string_view name) override;
    platform::ValueError SetField(std::string_view name, std::string_view text, std::string& reason) override;

    void OnDisable() override;

private:
    platform::Routine ILoad();
    /// Waits, after an end, for the player's car (the own car coming back) to be out of the start.
    platform::Routine IWaitForLeaving();
    /// The gap between the two cars, or MaxDistance and more without both.
    float MeasureDistance() const;
    void ReleaseNavCar();
    /// Puts the marker over the getaway car, or hides it when there is none.
    void FollowChasedCar();

    float currentTime_ = 60.0f;
    platform::RoutineHandle loadRoutine_{}, leaveRoutine_{};
    bool waitingToLeave_ = false;
    bool reportedNoCar_ = false;
};

/// A box of the chase area: leaving it drops the chase's offer once the car is outside every box.
class ChaseAreaTrigger : public platform::Behaviour {
public:
    platform::Ref<ChaseEvent> chase;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace torvalo
