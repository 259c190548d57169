#pragma once
// The owner and scheduler of the challenge events of one world map: makes an offered event the
// current one, counts it down (4 s of unpaused time after the car swap), runs its per-frame step
// until it ends, and on the end saves completion and best time, reports "pass" or "fail" and
// brings the player's own car, the traffic and the collectables back.
#include <functional>
#include <string>
#include <vector>

#include "data/EventStunt.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Transform;
}

namespace torvalo {

class UserEvents;

class UserEventController : public platform::Behaviour {
public:
    /// The controller of the loaded world map; null when none.
    static inline UserEventController* Instance = nullptr;
    /// What EndEvent is handed when an event ends by its own criteria; the kinds set it as they
    /// load.
    static inline bool hideUIOverlayOnEnd = true;
    /// Unpaused seconds between the car swap and the start of play.
    static constexpr double kCountdownSeconds = 4.0;
    /// The wait before the car swap, and the short start's wait (s of game time).
    static constexpr double kSwapDelay = 0.2;
    static constexpr double kShortStartDelay = 1.0;
    static constexpr const char* kShowing = "Showing Events";
    static constexpr const char* kBusy = "Event is currently active. Cannot set event {0} as active";

    /// Every event of the map, in the order GetNextUnplayedEvent searches them.
    std::vector<platform::Ref<UserEvents>> allUserEvents;
    /// The crowd of spectators shown at the active event (optional).
    platform::Transform* peopleHolder = nullptr;
    /// The event most recently made active; kept after it ends (for Replay).
    platform::Ref<UserEvents> previousEvent;

    UserEventController();
    ~UserEventController() override;

    /// The event being counted down or played, or null.
    UserEvents* CurrentEvent() const { return currentEvent_.Get(); }
    void SetCurrentEvent(UserEvents* event);
    /// True once the countdown is over and the event is being played.
    bool IsPlaying() const { return isPlaying_; }
    void SetIsPlaying(bool value) { isPlaying_ = value; }
    /// From activation until the end.
    bool IsInEvent() const { return CurrentEvent() != nullptr; }

    /// Makes an offered event current and starts it, with the countdown or the short start.
    void MarkEventAsActive(UserEvents* event, bool doCountDown);
    /// Ends the current event; hideUI also hides the overlay and marks the end as forced.
    void EndEvent(bool hideUI);
    /// Makes the previous event active again with the countdown; nothing without one.
    void Replay();
    /// The first event of the kind not completed; else the first of the kind that is not the
    /// previous event; else null.
    UserEvents* GetNextUnplayedEvent(EventStunt type) const;
    void HideAllEvents();
    void ShowAllIncompleteEvents();
    /// Counts the completed events into SaveData.EventsCompleted.
    void UpdateEventsCompleted();
    /// The per-frame step: the current event's OnUpdate while it plays, then its end test.
    void Step();

    /// The player's car becomes the event car; arrived runs once it exists, unless the event has
    /// ended by then (the player's own car then comes straight back).
    void SwapToEventCar(std::function<void()> arrived);
    /// The event car of the current activation has arrived (it is the world's current car).
    bool EventCarArrived() const { return eventCar_ == EventCar::Arrived; }
    /// The player's own car comes back: at once when the event car has arrived, when it arrives
    /// if it is still on its way, and no swap at all when the event ended before asking for it.
    void RestoreOwnCar();
    /// Seconds of unpaused countdown counted so far.
    double CountdownElapsed() const { return elapsed_; }

    void Awake() override;
    /// Start-up: every event started, the crowd hidden, the visibility rule, the recount.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Events.*, the events' fields and the UserEventController.* actions.
    static void RegisterScriptValues();

private:
    /// Every event shown, except a completed speed trap.
    void ApplyVisibility();
    void HideOtherEvents(UserEvents* keep);
    void ShowCrowd(bool show);
    void StopStartRoutines();
    platform::Routine IWaitForHidden();
    platform::Routine INoAnimateShow();

    platform::Ref<UserEvents> currentEvent_;
    platform::RoutineHandle startRoutine_{};
    double elapsed_ = 0.0;
    bool isPlaying_ = false;
    /// The car swap of the current activation: asked for, and arrived.
    enum class EventCar { None, OnItsWay, Arrived } eventCar_ = EventCar::None;
    /// Bumped by every activation and end, so a late car knows it is late.
    unsigned activation_ = 0;
    bool restoreOnArrival_ = false;
};

}  // namespace torvalo
