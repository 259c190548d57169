#pragma once
// The two music loops, written note by note: a chord progression with bass, pad, a bell or pluck
// arpeggio with echoes, and a drum pattern. Everything rings on across the loop's end into its
// start, so each loop repeats without a seam.
#include <cstdint>
#include <span>

#include "platform/audio/SynthKit.h"

namespace platform {

class MusicComposer {
public:
    MusicComposer(int sampleRate, std::uint64_t seed) : rate_(sampleRate), noise_(seed) {}

    /// Calm, for the menus: 80 bpm, four bars of C, Am, F, G (12 s, stereo).
    synth::Buffer Menu();
    /// Upbeat, for driving: 120 bpm, eight bars of Am, F, C, G twice (16 s, stereo).
    synth::Buffer Drive();

private:
    struct Chord {
        int bass;      // MIDI note
        int notes[4];  // MIDI notes of the pad, low to high
    };

    void Pad(synth::Buffer& b, double t, const Chord& chord, std::span<const synth::Partial> timbre,
             const synth::Envelope& env, float amp);
    void Kick(synth::Buffer& b, double t, float amp);
    void Snare(synth::Buffer& b, double t, float amp);
    void Clap(synth::Buffer& b, double t, float amp);
    void Hat(synth::Buffer& b, double t, float amp, bool open, float pan);
    void Shaker(synth::Buffer& b, double t, float amp, float pan);
    void Rim(synth::Buffer& b, double t, float amp);

    int rate_;
    synth::Noise noise_;
};

}  // namespace platform
