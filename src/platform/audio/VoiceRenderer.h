#pragma once
// The device callback's side of the mixer: its own playback cursors and gain ramps, mixed into
// an interleaved stereo buffer. Never allocates and never locks.
#include <array>
#include <cstdint>

#include "platform/audio/AudioSnapshot.h"

namespace platform {

class VoiceRenderer {
public:
    /// Voices heard at once; the main thread keeps the loudest when there are more.
    static constexpr int kMaxVoices = 128;
    /// Gain changes (volume, pan, stop, pause) glide over this long, so they never click (s).
    static constexpr double kRampSeconds = 0.008;

    /// Takes on a new snapshot (null: keep the current one), then overwrites out with frames of
    /// interleaved stereo at sampleRate (Hz).
    void Render(const AudioSnapshot* fresh, float* out, int frames, int sampleRate);
    /// Voices the callback is playing or holding (for tests).
    int ActiveVoices() const { return count_; }

private:
    struct Playing {
        std::uint64_t id = 0;
        const AudioClip* clip = nullptr;  // alive while the snapshot the callback holds names it
        double cursor = 0;                // frames into the clip
        float pitch = 1;
        float gain[2] = {0, 0};
        float target[2] = {0, 0};         // what the snapshot asks for (0 while paused)
        float step[2] = {0, 0};
        int rampLeft = 0;                 // samples until gain reaches target
        bool loop = false;
        bool paused = false;
        bool done = false;
    };

    void Adopt(const AudioSnapshot& snapshot, int sampleRate);
    static void Retarget(Playing& p, float left, float right, int rampSamples);
    static void Mix(Playing& p, float* out, int frames, int sampleRate);

    std::array<Playing, kMaxVoices> table_[2];
    int current_ = 0;
    int count_ = 0;
};

}  // namespace platform
