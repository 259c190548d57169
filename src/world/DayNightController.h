#pragma once
// The time of day while the player drives: once a second the sun swings across the sky, its colour
// and strength, the ambient light and the maps' day-night materials follow the current map's
// ramps, and at each turn between day and night every listener (the world controller's headlights,
// the city's lamps, the traffic cars' lights) is told. The time stands still in the garage. Lives
// in the core scene, across map switches.
#include <functional>
#include <vector>

#include "game/SceneIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Gradient.h"

namespace platform {
class Light;
}

namespace torvalo {

class DayNightController : public platform::Behaviour {
public:
    /// The ramps of one map, over dayTime (0..1).
    struct CycleSceneValues {
        SceneIds::Maps name = SceneIds::Maps::NotSet;
        platform::Gradient ambientColor;
        platform::Gradient lightColor;
        /// Its alpha is the sun's intensity.
        platform::Gradient lightIntensity;
        /// Its alpha is the "_Day_Night" value of the maps' materials.
        platform::Gradient materialValue;
        /// The fog colour; left alone when the ramp has no keys.
        platform::Gradient fogColor;
    };

    static inline DayNightController* Instance = nullptr;

    /// Position in the cycle (0..1, wraps): 0.5 up to 1 is day, 0 up to 0.5 is night.
    float dayTime = 0.72f;
    /// Seconds per full cycle (replaced at start from the remote "DayNightDuration").
    float duration = 8.0f;
    /// Cycle seconds added per tick.
    float updateTime = 1.0f;
    /// Sweep of the lights about their x axis (degrees).
    float startAngle = 10.0f;
    float endAngle = 170.0f;
    /// updateTime / duration: what a tick adds to dayTime.
    float incrementAmount = 0.0f;
    /// The lights the cycle turns; only the first takes colour and intensity.
    std::vector<platform::Ref<platform::Light>> lightSource;
    /// The ramps per map; the first entry serves any map without its own.
    std::vector<CycleSceneValues> sceneValues;
    /// The listeners, called with the new IsDay at each turn.
    platform::Event<bool> onNightToggle;

    DayNightController();
    ~DayNightController() override;

    bool IsDay() const { return isDay_; }
    /// Adds a listener and calls it at once with the current IsDay; the token removes it.
    platform::EventToken AssignNightToggle(std::function<void(bool isDay)> toAssign);
    void DeAssignNightToggle(platform::EventToken toAssign);
    /// Calls every listener with the current IsDay (the garage does this as it starts).
    void DistributeTime();
    float Duration() const { return duration; }
    /// Sets duration and recomputes incrementAmount.
    void SetDuration(float value);

    /// The ramps the tick uses for the current map.
    const CycleSceneValues* CurrentSceneValues() const;
    /// One step of the tick routine (what runs each second).
    void Tick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Registers DayNight.dayTime (settable), DayNight.IsDay and DayNight.listeners.
    static void RegisterScriptValues();

private:
    platform::Routine ICycle();
    bool isDay_ = true;
};

}  // namespace torvalo
