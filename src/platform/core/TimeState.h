#pragma once
// The clocks' storage, written only by the runtime loop (and tests that drive it).
#include <cstdint>

namespace platform::detail {

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double levelLoadTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    double (*realtimeNow)() = nullptr;
};

TimeState& Clocks();

}  // namespace platform::detail
