#pragma once
// The runtime's clocks, read by game code.
#include <cstdint>

namespace platform {

struct Time {
    /// Game time of this frame (s); inside FixedUpdate it is the fixed step.
    static float deltaTime();
    /// Real time of this frame (s), unaffected by the time scale.
    static float unscaledDeltaTime();
    /// Game time since start (s) at the beginning of this frame (or of this fixed step).
    static double time();
    /// Real time since start (s) at the beginning of this frame, unaffected by the time scale.
    static double unscaledTime();
    /// Real time since start (s), read now.
    static double realtimeSinceStartup();
    /// Game time since the last scene finished loading (s).
    static double timeSinceLevelLoad();
    /// The physics step (s), 0.02.
    static float fixedDeltaTime();
    /// Game time of the current fixed step (s).
    static double fixedTime();
    /// Frames started since the program began; the first frame is 1.
    static std::int64_t frameCount();
    static float timeScale();
    /// 1 is normal speed, 0 stands game time still (pause).
    static void SetTimeScale(float scale);
    /// True while fixed steps are running.
    static bool inFixedTimeStep();
};

}  // namespace platform
