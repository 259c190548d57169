/*
 * Answers clock queries from one shared state record, with deltaTime and time switching to the
 * fixed clock while a fixed step runs.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TimeState.h"

namespace platform {

namespace detail {
TimeState& Clocks() {
    static TimeState state;
    return state;
}
}  // namespace detail

using detail::Clocks;

float Time::deltaTime() { return Clocks().inFixedStep ? Clocks().fixedDeltaTime : Clocks().deltaTime; }
float Time::unscaledDeltaTime() { return Clocks().unscaledDeltaTime; }
double Time::time() { return Clocks().inFixedStep ? Clocks().fixedTime : Clocks().time; }
double Time::unscaledTime() { return Clocks().unscaledTime; }
double Time::realtimeSinceStartup() {
    // Without an installed clock function this falls back to the frame's start time.
    return Clocks().realtimeNow ? Clocks().realtimeNow() : Clocks().unscaledTime;
}
double Time::timeSinceLevelLoad() { return Clocks().time - Clocks().levelLoadTime; }
float Time::fixedDeltaTime() { return Clocks().fixedDeltaTime; }
double Time::fixedTime() { return Clocks().fixedTime; }
std::int64_t Time::frameCount() { return Clocks().frameCount; }
float Time::timeScale() { return Clocks().timeScale; }
void Time::SetTimeScale(float scale) {
    // The finite test comes first: without it infinity would pass through and NaN would come out
    // as 0, a pause. A scale of -2 becomes 0.
    Clocks().timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}
bool Time::inFixedTimeStep() { return Clocks().inFixedStep; }

}  // namespace platform
