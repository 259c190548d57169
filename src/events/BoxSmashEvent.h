#pragma once
// A box smash: the field of boxes goes up and the player drives through it; each box hit adds its
// score until the target is reached, and the time that took is the result (the best is kept).
#include <vector>

#include "content/MapData.h"
#include "events/UserEvents.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

namespace torvalo {

class BoxSmashObject;

class BoxSmashEvent : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "BoxSmashDone_";

    /// Where the map places this event's parts.
    MapBoxSmash placement;
    /// The event's own trigger volume: off while the event runs.
    platform::Collider* thisCollider = nullptr;
    /// Elapsed playing time (s).
    float currentTime = 0.0f;
    /// The target score and the score so far.
    int desiredScore = 0;
    int currentScore = 0;
    /// Parent of the boxes; shown only while the event runs.
    platform::Ref<platform::SceneObject> boxSmashHolder;
    /// The marker where the event starts.
    platform::Ref<platform::SceneObject> hightlightArea;
    /// Scenery hidden while the event runs.
    std::vector<platform::Ref<platform::SceneObject>> objectsToHide;
    std::vector<platform::Ref<BoxSmashObject>> boxes;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::BoxSmash; }
    /// Takes its own trigger and hides the boxes (a completed box smash stays in the world).
    void OnStart() override;
    /// Counts the time and feeds the overlay.
    void OnUpdate() override;
    /// Offers the event: its start menu with the kind, the reward and this event.
    void OnEventEnter() override { OfferStartMenu(); }
    /// The event car, the boxes up and reset, the marker and the scenery in the way hidden.
    void LoadEventIn() override;
    /// The event car comes where the old car stood: it too goes to the start.
    void OnEventCarArrived() override { PlaceAtStart(); }
    /// Everything back; the marker only after a failure (after a success it stays hidden until
    /// the map loads again); the best time on a success.
    void OnEventEnd(bool isComplete, bool isForceEnd) override;
    bool EventEndCriteria() override { return currentScore >= desiredScore; }
    bool SuccessCriteria() override { return currentScore >= desiredScore; }

    /// A box was hit: its score counts and the overlay flashes.
    void AddScore(int score, bool isGood);

    std::optional<std::string> GetField(std::string_view name) override;
    platform::ValueError SetField(std::string_view name, std::string_view text, std::string& reason) override;
    /// "box" INDEX: the box of that place in the field.
    platform::Transform* Part(std::string_view part, std::size_t index) override;

private:
    void ShowScenery(bool show);
};

}  // namespace torvalo
