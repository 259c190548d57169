#pragma once
// No window and no sound device: a virtual clock that advances a fixed 1/60 s per frame, as fast
// as the processor allows, with input written by scripts or tests.
#include "platform/core/Backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    /// frameSeconds: the virtual length of one frame (s).
    /// The calendar (Clock::UtcNow) moves with the virtual clock from the moment this is made.
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0);
    ~HeadlessBackend() override;

    double BeginFrame() override;
    double RealTimeNow() const override { return now_; }
    void PollEvents(Runtime& runtime) override;

    /// Queues application notices for the next frame's poll (focus lost, paused ...).
    void QueueFocus(bool hasFocus);
    void QueuePause(bool paused);

private:
    double frameSeconds_;
    double now_ = 0;
    int pendingFocus_ = -1;
    int pendingPause_ = -1;
};

}  // namespace platform
