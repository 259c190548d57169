#pragma once
// One challenge event placed in the world: a trigger volume the player drives into, a completion
// flag and a best time saved under the event's guid, and the steps each kind of event fills in.
// The event controller of the map runs the common life of every event (offer, countdown, play,
// end); the kinds (box smash, ramp jump, sprint, speed trap, chase) override what differs.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/EventStunt.h"
#include "data/SaveData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/TimeSpan.h"
#include "platform/core/Values.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo {

class UserEventController;

class UserEvents : public platform::Behaviour {
public:
    /// The log lines of entering and leaving an event's volume.
    static constexpr const char* kEntered = "Entered Event";
    static constexpr const char* kExited = "Exited Event";
    /// The prefix of the best-time key (no separator before the guid).
    static constexpr const char* kBestTimePrefix = "UserEventTime";

    /// The identity of this placed event; suffixes every saved key of the event.
    std::string guid;
    /// The last completion value read or written, for inspection only.
    bool debugCompleted = false;
    /// Where the car is put when the event loads and ends; the crowd stands here too.
    platform::Transform* spawnPosition = nullptr;
    /// An alternative place for the whole event (optional).
    platform::Ref<platform::SceneObject> altSpawnPoint;

    ~UserEvents() override;

    // The steps a kind of event overrides, in their fixed order.
    virtual bool Completed() = 0;
    virtual void SetCompleted(bool value) = 0;
    virtual EventStunt Event() const = 0;
    /// The controller starts every event first: a completed one hides (the visibility rule
    /// shows it again unless it is a speed trap).
    virtual void OnStart();
    /// Each frame while the event is being played.
    virtual void OnUpdate() {}
    /// The player's car drove in while no event is current: the event is offered.
    virtual void OnEventEnter();
    /// The player's car left the volume: the offer goes.
    virtual void OnEventExit();
    /// After the countdown's first wait: the player's car becomes the event car.
    virtual void LoadEventIn();
    /// The event car exists (it takes the place of the car it replaces).
    virtual void OnEventCarArrived() {}
    /// The event begins: the countdown sound, and "started" to analytics for the kinds that report.
    virtual void OnEventStart();
    /// The event has ended: "pass" or "fail" to analytics, the reward or failed screen, the
    /// player's own car back.
    virtual void OnEventEnd(bool isComplete, bool isForceEnd);
    /// The event is over (checked each frame while it plays).
    virtual bool EventEndCriteria() { return false; }
    /// The event was won.
    virtual bool SuccessCriteria() { return false; }
    /// A reset tap while this event is current: true when the event has dealt with it (the car
    /// is then not reset as usual).
    virtual bool HandlesReset() { return false; }

    /// True while the event is offered (its start menu or proposal is up).
    bool IsLoadedIn() const { return isLoadedIn_; }
    void SetIsLoadedIn(bool value) { isLoadedIn_ = value; }
    /// Coins a completed event pays: three times the remote money multiplier.
    static int RewardAmount();
    /// The saved best time; zero or less means none.
    platform::TimeSpan PersonalBestTime();
    /// Saves a new best; the reward screen then says the run beat the best.
    void SetPersonalBestTime(platform::TimeSpan time);
    /// The best time this run set (s), or -1 when it set none (cleared as the event starts).
    double NewBestSeconds() const { return newBest_; }
    /// Whether an elapsed time of a won event becomes the new best (shorter, or no best yet).
    static bool IsNewBest(platform::TimeSpan best, platform::TimeSpan elapsed);

    /// A field of the event by name, as scripts read it (durations in seconds), or nothing.
    virtual std::optional<std::string> GetField(std::string_view name);
    /// Writes a field by name (the settable ones); Unknown when there is no such field.
    virtual platform::ValueError SetField(std::string_view name, std::string_view text, std::string& reason);
    /// One of the event's parts by kind and index ("gate", "respawn", ...), where scripts'
    /// teleports take the car; null when the event has no such part.
    virtual platform::Transform* Part(std::string_view /*kind*/, std::size_t /*index*/) { return nullptr; }

    /// Moves the whole event to its alternative place when the remote switch asks for it.
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

protected:
    /// The completion flag under prefix + guid (created on first use).
    SaveData::ZBSaveBool& CompletedValue(const char* prefix);
    /// Reads or writes the flag and keeps debugCompleted in step.
    bool ReadCompleted(const char* prefix);
    void WriteCompleted(const char* prefix, bool value);
    /// The event controller of the map, or null.
    static UserEventController* Controller();
    /// Shows the event start menu with this event's kind, reward and itself, and marks it offered.
    void OfferStartMenu();
    /// Stops the player's car and puts it at spawnPosition (nothing without one).
    void PlaceAtStart();
    /// Sends the kind's analytics event ("StuntBoxSmash", ...) with "action" = action.
    void LogStunt(const char* action) const;

private:
    std::unique_ptr<SaveData::ZBSaveBool> completed_;
    std::unique_ptr<SaveData::ZBSaveFloat> bestTime_;
    SaveData::ZBSaveFloat& BestTimeValue();
    bool isLoadedIn_ = false;
    double newBest_ = -1.0;
};

}  // namespace torvalo
