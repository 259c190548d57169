#pragma once
// What the player sees over the driving view while an event counts down and runs: the 3-2-1-Go
// countdown, then one panel per kind of event with its live read-outs (box smash: score, target,
// percentage and time; ramp jump: the jump length from red to green as it nears the target;
// sprint: gates passed and time; chase: distance to the chased car and time left). Shown beside
// the menu stack, never on it: the manager sets the kind of event before each show.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "data/EventStunt.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class CanvasGroup;
class ClipPlayer;
class Slider;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class EventOverlay : public IMenu {
public:
    static constexpr const char* kCountdownClip = "EventCountdown";
    /// When each countdown step shows, from the overlay's show (s): "3", "2", "1", "GO".
    static constexpr std::array<float, 4> kStepTimes{0.2f, 1.2f, 2.2f, 3.2f};
    /// Play begins 4.2 s after activation; the "GO" fades out just after.
    static constexpr float kCountdownLength = 4.6f;
    /// The ramp read-out's colours: red, orange, green.
    static constexpr platform::Vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr platform::Vec4 kOrange{1.0f, 0.46f, 0.0f, 1.0f};
    static constexpr platform::Vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

    platform::SceneObject* boxSmashPanel = nullptr;
    platform::SceneObject* rampJumpPanel = nullptr;
    platform::SceneObject* driftPanel = nullptr;  ///< the sprint's panel
    platform::SceneObject* chasePanel = nullptr;

    platform::SceneObject* countdownText = nullptr;
    platform::SceneObject* fadeImage = nullptr;
    /// Plays the clip "EventCountdown".
    platform::ui::ClipPlayer* animator = nullptr;

    platform::ui::Slider* boxSmashScore = nullptr;
    platform::ui::Text* txtCurrentScore = nullptr;
    platform::ui::Text* txtDesiredScore = nullptr;
    platform::ui::Text* txtPercentage = nullptr;
    platform::ui::Text* txtMinuetsRemaining = nullptr;
    platform::ui::Text* txtSecondsRemaining = nullptr;
    platform::ui::Text* txtMilaSecondsRemaining = nullptr;
    platform::ui::CanvasGroup* boxHitCollectedFade = nullptr;
    float cachedGoal = 0.0f;

    platform::ui::Text* txtCurrentDistance = nullptr;

    platform::ui::Text* txtCheckpoints = nullptr;
    platform::ui::Text* txtMinuetsRemainingSprint = nullptr;
    platform::ui::Text* txtSecondsRemainingSprint = nullptr;
    platform::ui::Text* txtMilaSecondsRemainingSprint = nullptr;
    int checkpoints = 0;

    platform::ui::Slider* chaseDistance = nullptr;  ///< 0..100: closeness to the chased car
    platform::ui::Text* txtChaseDistance = nullptr;
    platform::ui::Text* txtSecondsRemainingChase = nullptr;

    /// The kind whose panel shows; set by the menu manager before each show.
    EventStunt eventType = EventStunt::BoxSmash;

    /// With animate the countdown plays first; without, only the kind's panel shows.
    void Show(bool animate) override;
    std::string ClassName() const override { return "EventOverlay"; }

    void SetUpBoxSmash(float time, int desiredScore);
    void UpdateBoxSmash(float time, int score);
    /// Flashes the box-hit glow: in over 0.5 s, held 2 s, out over 0.5 s (restarts on each hit).
    void CollectedBox();
    void SetUpRampJump();
    /// distance and desired in metres.
    void UpdateRampJump(float distance, float desired);
    void SetUpSprint(float time, int maxCheckpoints);
    void SprintUpdateUI(float time, int checkpoint);
    /// distance: the closeness, 100 minus the metres between the cars.
    void SetUpChase(float time, float distance);
    void ChaseUpdate(float time, float distance);

    /// Minutes, seconds and hundredths of a time (s), each "{0:D2}".
    static std::array<std::string, 3> TimeReadout(double seconds);
    /// The ramp colour at t (0..1 of the target): red to orange to green, blended quadratically.
    static platform::Vec4 RampColour(float t);
    /// Six upper-case hex digits RRGGBB.
    static std::string HexRGB(const platform::Vec4& colour);
    /// The ramp read-out: empty at exactly 0 m.
    static std::string RampText(float distance, float desired);
    /// Room for the ramp read-out of any distance a float holds.
    static constexpr std::size_t kRampTextChars = 96;
    /// RampText written into out, a view of it; rewritten each flight frame, so it touches the
    /// heap only for a distance no jump reaches (1e15 m and more, or not a number).
    static std::string_view WriteRampText(float distance, float desired, std::span<char, kRampTextChars> out);
    static std::string CheckpointText(int checkpoint, int total);
    static std::string PercentageText(int score, float goal);
    static std::string ChaseDistanceText(float closeness);
    static std::string ChaseTimeText(float seconds);

    void Awake() override;

private:
    void ShowOnlyPanelOf(EventStunt type);
    static void SetTime(platform::ui::Text* minutes, platform::ui::Text* seconds, platform::ui::Text* hundredths,
                        double time);
    platform::Routine IPanel();
    platform::Routine IBoxCollected();

    platform::RoutineHandle panelRoutine_{}, cachedBoxCollected_{};
};

namespace menus {
/// Makes the "eventOverlay" field of the menu canvas a built EventOverlay (call before the canvas
/// is built).
void InstallEventOverlay();
IMenu* BuildEventOverlay(platform::SceneObject& container, const platform::ui::Canvas& canvas);
}  // namespace menus

}  // namespace torvalo
