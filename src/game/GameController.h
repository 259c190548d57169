#pragma once
// Owns the run as a whole: wires the advert, consent and device notifications at start, marks the
// starter cars owned, starts and ends a drive (garage to driving world and back), pauses and
// resumes play, runs the once-a-second advert offer and performance poll, forces landscape after
// the game comes back to the front, flushes progress when it loses focus, and points the player
// at the next map during onboarding. Lives in the core scene for the whole run.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/SceneIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/services/NativeUtils.h"

namespace platform {
class SceneObject;
}

namespace torvalo {

class ZBMsgBox;
namespace vehicle {
class VehicleController;
}

struct GameConstants {
    /// Total distance (km) before the game-mode menu offers driving without traffic.
    static constexpr float NoTrafficUnlockDistance = 35.0f;
};

class GameController : public platform::Behaviour {
public:
    /// A marker at a map exit, shown while it is the onward target.
    struct LocationIndicator {
        platform::Ref<platform::SceneObject> indicator;
        SceneIds::Maps fromMap = SceneIds::Maps::NotSet;
        SceneIds::Maps toMap = SceneIds::Maps::NotSet;
    };

    static inline GameController* Instance = nullptr;

    GameController();
    ~GameController() override;

    /// The message box; this controller drives its creation, start and per-frame steps.
    std::unique_ptr<ZBMsgBox> messageBox;
    /// The physics component of the player's world car, or null (FetchVehicle refreshes it).
    vehicle::VehicleController* Vehicle = nullptr;
    platform::ThermalState currentState = platform::ThermalState::Normal;
    /// From a drive request until the driving world has loaded.
    bool IsCreating = false;
    std::vector<LocationIndicator> indicators;
    /// Navigation arrow pictures (icon names): city, industrial, offroad, anything else.
    std::array<std::string, 4> indicatorSprites{"nav_city", "nav_industrial", "nav_offroad", "nav_garage"};

    // What the later screens provide; unset ones are skipped.
    /// The HUD's navigation arrow: a world position (none clears it) and its picture.
    static inline std::function<void(std::optional<platform::Vec3>, const std::string&)> hudNavigateTo;
    /// Starts the HUD's advert countdown.
    static inline std::function<void()> hudStartAdCountdown;
    /// A challenge event is running.
    static inline std::function<bool()> isEventRunning;
    /// Where the HUD would point (the last ShowIndicatorTo), for scripts and the HUD.
    std::optional<platform::Vec3> navigationTarget;

    void StartGame(bool withTraffic);
    void EndGame();
    void PauseGame(bool andShowPauseMenu);
    void ResumeGame();
    /// How many times PauseGame has run; a map switch resumes play only when nobody paused it
    /// again while it was switching.
    unsigned PauseCount() const { return pauseCount_; }
    /// The player paused: play is paused and the pause menu is on top. The steps that end a
    /// loading drive leave such a pause alone.
    static bool PauseMenuShowing();
    void FetchVehicle();
    void ShowIndicatorTo(SceneIds::Maps toMap);
    const std::string& GetSpriteForNavigation(SceneIds::Maps toMap) const;
    void PollDevicesPerformanceState();
    struct Performance {
        bool poor = false;
        int frameDifference = 0;
    };
    /// The poll's verdict for a thermal state and a frame's duration (s).
    static Performance PerformanceFor(platform::ThermalState state, double frameSeconds);
    /// The slow update's distance flush, advert offer and performance poll (one tick).
    void SlowUpdateTick();
    /// Seconds of slow updates between flushes of the distance driven to the store.
    static constexpr int kDistanceFlushSeconds = 10;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    /// Registers GameController.IsCreating and the StartGame/EndGame/PauseGame/ResumeGame actions.
    static void RegisterScriptValues();

private:
    unsigned pauseCount_ = 0;
    platform::Routine IStartGame(bool withTraffic);
    platform::Routine IEndGame();
    platform::Routine ISlowUpdate();
    platform::Routine IForceOrientation();
    platform::Routine IWaitForConsentForm();
    void OnAgeChosen();
    void WireMapHooks();
    /// Shows a queued save notice (damaged save, saving failed) over the first menu up.
    void ShowSaveNotice();

    int secondsSinceDistanceFlush_ = 0;
    std::vector<std::pair<platform::Event<>*, platform::EventToken>> plainTokens_;
    platform::EventToken blockerToken_{}, impressionToken_{}, thermalToken_{}, ageToken_{};
    bool wired_ = false, ageSubscribed_ = false, thermalSubscribed_ = false;
};

}  // namespace torvalo
