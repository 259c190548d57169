#pragma once
// A speed camera standing by a road: it measures the player's car once each time it drives
// through. At or above the camera's target the camera pays its reward at once, is completed and
// is gone for good; below it the HUD says how fast the car was and how fast it had to be. It never
// becomes the current event: no start card, no countdown, no overlay, no end.
#include <functional>
#include <vector>

#include "content/MapData.h"
#include "events/UserEvents.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class BoxCollider;
namespace ui {
class WorldLabel;
}
}  // namespace platform

namespace torvalo {

class SpeedTrap : public UserEvents {
public:
    /// The completion flag's key prefix (the save format spells it so).
    static constexpr const char* kCompletedPrefix = "SpeepTrapDone_";
    /// How long the camera's lamp stays lit for a measurement (s).
    static constexpr double kFlashSeconds = 0.15;

    // What the camera asks of the game; unset ones are skipped (the speed reads 0).
    /// The player car's RealisticSpeed (mph, half the speedometer's figure).
    static inline std::function<float()> realisticSpeed;
    /// The result screen with the measured speed and the coins the camera paid.
    static inline std::function<void(float measured, int reward)> displaySpeedTrapMenu;
    /// The HUD's notice of a pass below the target.
    static inline std::function<void(float measured, float target)> displaySpeedTrapFailed;
    /// The shutter's click.
    static inline std::function<void()> playShutter;

    /// Where the map places this event's parts.
    MapSpeedTrap placement;
    /// The camera's trigger volume, taken from its own object at start-up.
    platform::BoxCollider* thisCollider = nullptr;
    /// The camera's number, sent with the analytics.
    int cameraIndex = 0;
    /// The speed to reach, in the speedometer's units (mph).
    int targetSpeed = 30;
    /// The two faces of the camera's sign.
    platform::Ref<platform::ui::WorldLabel> targetSpeedText;
    platform::Ref<platform::ui::WorldLabel> targetSpeedTextBackwards;
    /// The camera's lamp, lit for a moment by each measurement (optional).
    platform::Ref<platform::SceneObject> flashLamp;

    bool Completed() override;
    void SetCompleted(bool value) override;
    EventStunt Event() const override { return EventStunt::SpeedTrap; }
    /// The collider, the sign's labels, and hidden when already completed.
    void OnStart() override;
    /// Measures the car at once.
    void OnEventEnter() override;

    /// Coins a pass pays: the remote money multiplier (its own amount, not the events' one).
    static int RewardAmount();
    /// The sign's text for a target: "{0} mph".
    static std::string SignText(int target);
    /// The measured speed as "count" reports it: rounded down (59.9 is 59).
    static int CountOf(float measured);
    /// The last speed measured (mph), for scripts; -1 before any.
    float lastMeasured = -1.0f;

    std::optional<std::string> GetField(std::string_view name) override;
    platform::ValueError SetField(std::string_view name, std::string_view text, std::string& reason) override;

    static void ResetHooks();

private:
    platform::Routine IFlash();
    platform::RoutineHandle flash_{};
};

/// Lists the speed cameras of a map and starts each when first enabled.
class SpeedTrapController : public platform::Behaviour {
public:
    std::vector<platform::Ref<SpeedTrap>> speedTrapsList;
    void Start() override;
};

}  // namespace torvalo
