/*
 * Drives time and window events by hand: each BeginFrame advances a counter by a fixed step, and
 * the installed clock source adds it to the launch time. Queued focus and pause changes wait for
 * PollEvents.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"

namespace platform {

HeadlessBackend::HeadlessBackend(double frameSeconds) : frameSeconds_(frameSeconds) {
    Clock::ResetOffset();
    const DateTime launch = Clock::SystemUtcNow();
    Clock::SetSource([launch, this] { return launch.AddSeconds(now_); });
}

// The source captures this, so it must go before now_ does.
HeadlessBackend::~HeadlessBackend() { Clock::ResetSource(); }

double HeadlessBackend::BeginFrame() {
    // Real time, unscaled time and (at scale 1) game time all read N/60 s after frame N began.
    now_ += frameSeconds_;
    return frameSeconds_;
}

void HeadlessBackend::PollEvents(Runtime& runtime) {
    // -1 means nothing queued; a later request replaces an undelivered one.
    if (pendingFocus_ >= 0) {
        runtime.NotifyFocus(pendingFocus_ == 1);
        pendingFocus_ = -1;
    }
    if (pendingPause_ >= 0) {
        runtime.NotifyPause(pendingPause_ == 1);
        pendingPause_ = -1;
    }
}

void HeadlessBackend::QueueFocus(bool hasFocus) { pendingFocus_ = hasFocus ? 1 : 0; }
void HeadlessBackend::QueuePause(bool paused) { pendingPause_ = paused ? 1 : 0; }

}  // namespace platform
