/*
 * Turns voice snapshots into stereo sound, one block per Render call. A fresh snapshot goes
 * through Adopt, which rebuilds the voice list in the spare one of two tables and flips to it, so
 * cursors and unfinished ramps carry over by id and voices no longer named vanish. Retarget sets
 * up the gain ramps that Mix then follows sample by sample. Nothing here is locked, so one thread
 * must own the object.
 */
#include "platform/audio/VoiceRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

void VoiceRenderer::Retarget(Playing& p, float left, float right, int rampSamples) {
    if (p.paused) left = right = 0;
    p.target[0] = left;
    p.target[1] = right;
    if (p.gain[0] == left && p.gain[1] == right) {
        p.rampLeft = 0;
        return;
    }
    // The ramp starts from the gain reached so far, even in the middle of an earlier ramp, so the
    // level does not jump. rampSamples must be at least 1.
    p.rampLeft = rampSamples;
    p.step[0] = (left - p.gain[0]) / float(rampSamples);
    p.step[1] = (right - p.gain[1]) / float(rampSamples);
}

void VoiceRenderer::Adopt(const AudioSnapshot& snapshot, int sampleRate) {
    // Both lists are in ascending id order: walk them together, carrying cursors and gains over.
    const auto& old = table_[current_];
    // A separate table is needed because a new voice can push later ones along, overwriting
    // entries not yet read.
    auto& next = table_[1 - current_];
    const int ramp = std::max(1, int(kRampSeconds * sampleRate));
    int j = 0;
    int n = 0;
    for (const VoiceState& v : snapshot.voices) {
        if (n == kMaxVoices) break;
        // An empty clip has no frame to read and would make the loop wrap divide by zero.
        if (!v.clip || v.clip->frames() == 0) continue;
        while (j < count_ && old[j].id < v.id) ++j;
        Playing& p = next[n++];
        if (j < count_ && old[j].id == v.id) {
            // This carries done as well, so a finished one-shot stays silent while snapshots still
            // name it.
            p = old[j];
        } else {
            p = Playing{};
            p.id = v.id;
            p.clip = v.clip.get();
            p.cursor = std::max(0.0, v.startTime) * v.clip->sampleRate();
            p.done = p.cursor >= double(v.clip->frames()) && !v.loop;
            p.paused = v.paused;
            // From the top a clip starts at full gain (its own attack shapes it); a voice joined
            // part-way through fades in so it cannot click.
            if (v.startTime <= 0 && !v.paused) {
                p.gain[0] = v.gainLeft;
                p.gain[1] = v.gainRight;
            }
        }
        // Refreshed for carried voices too, since the new snapshot is what keeps the clip alive.
        p.clip = v.clip.get();
        p.pitch = std::max(0.0f, v.pitch);
        p.loop = v.loop;
        p.paused = v.paused;
        Retarget(p, v.gainLeft, v.gainRight, ramp);
    }
    count_ = n;
    current_ = 1 - current_;
}

void VoiceRenderer::Mix(Playing& p, float* out, int frames, int sampleRate) {
    const AudioClip& clip = *p.clip;
    const std::size_t length = clip.frames();
    const double end = double(length);
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device moves 0.91875.
    const double step = double(p.pitch) * clip.sampleRate() / sampleRate;
    const bool stereo = clip.channels() == 2;
    const float* s = clip.samples().data();

    // The ramp test matters: a voice about to fade in also has zero gain.
    if (p.rampLeft == 0 && p.gain[0] == 0 && p.gain[1] == 0) {
        // Inaudible: keep time without touching samples (a paused voice holds its place).
        if (p.paused) return;
        p.cursor += step * frames;
        if (p.cursor >= end) {
            if (p.loop) p.cursor = std::fmod(p.cursor, end);
            else p.done = true;
        }
        return;
    }

    for (int i = 0; i < frames; ++i) {
        if (p.paused && p.rampLeft == 0) return;  // faded out: hold the cursor here
        const std::size_t i0 = std::size_t(p.cursor);
        const float frac = float(p.cursor - double(i0));
        // The last frame of a loop blends into frame 0; that of a one-shot blends into silence,
        // for which length serves as the marker.
        const std::size_t i1 = i0 + 1 < length ? i0 + 1 : (p.loop ? 0 : length);
        float left;
        float right;
        if (stereo) {
            const float l1 = i1 < length ? s[2 * i1] : 0.0f;
            const float r1 = i1 < length ? s[2 * i1 + 1] : 0.0f;
            left = s[2 * i0] + (l1 - s[2 * i0]) * frac;
            right = s[2 * i0 + 1] + (r1 - s[2 * i0 + 1]) * frac;
        } else {
            const float m1 = i1 < length ? s[i1] : 0.0f;
            left = right = s[i0] + (m1 - s[i0]) * frac;
        }
        out[2 * i] += left * p.gain[0];
        out[2 * i + 1] += right * p.gain[1];

        if (p.rampLeft > 0) {
            if (--p.rampLeft == 0) {
                // Set outright, since summed steps leave rounding errors that would defeat the
                // exact comparisons with zero and with the target.
                p.gain[0] = p.target[0];
                p.gain[1] = p.target[1];
            } else {
                p.gain[0] += p.step[0];
                p.gain[1] += p.step[1];
            }
        }
        p.cursor += step;
        if (p.cursor >= end) {
            if (!p.loop) {
                p.done = true;
                return;
            }
            // A remainder rather than one subtraction, as a high pitch can step past a short clip
            // several times.
            p.cursor = std::fmod(p.cursor, end);
        }
    }
}

void VoiceRenderer::Render(const AudioSnapshot* fresh, float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    // Cleared before the rate check, so an unusable rate yields silence.
    std::memset(out, 0, sizeof(float) * 2 * std::size_t(frames));
    if (sampleRate <= 0) return;
    if (fresh) Adopt(*fresh, sampleRate);
    auto& voices = table_[current_];
    for (int v = 0; v < count_; ++v)
        if (!voices[v].done) Mix(voices[v], out, frames, sampleRate);
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
