#pragma once
// What the main thread tells the device callback each frame: every voice to be heard now.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

/// One clip playing on one source (a source's main clip or one of its one-shots).
struct VoiceState {
    std::uint64_t id = 0;  ///< unique for the run; a new id is a new start
    AudioClipPtr clip;     ///< kept alive by the snapshot while the callback reads it
    double startTime = 0;  ///< where a voice not heard before starts (s into the clip)
    float pitch = 1;       ///< playback speed
    float gainLeft = 0;    ///< linear, every volume, group, distance and pan applied
    float gainRight = 0;
    bool loop = false;
    bool paused = false;
};

/// The voices of one frame, in ascending id order.
struct AudioSnapshot {
    std::vector<VoiceState> voices;
};

}  // namespace platform
