/*
 * Builds the two music loops as stereo buffers by placing notes and drum hits at computed beat
 * times. Menu and Drive walk a table of four chords bar by bar, writing pad, bass and drums into
 * one buffer and the arpeggio into another, so that the echoes apply to the arpeggio alone. The
 * drum helpers share the member noise_, while the tonal parts use no randomness. Neither piece is
 * levelled here; ClipSynth does that when it wraps the buffer.
 */
#include "platform/audio/MusicComposer.h"

namespace platform {

using synth::AddNoise;
using synth::AddSweep;
using synth::AddTone;
using synth::Biquad;
using synth::Buffer;
using synth::Envelope;
using synth::NoteHz;
using synth::Partial;

namespace {

// The pads leave out the third value that the bass and arpeggio timbres give each partial. There
// it is smaller for higher partials, so a plucked note loses its brightness first while a pad
// holds its colour.
constexpr Partial kSoftPad[] = {{1, 1.0f}, {2, 0.35f}, {3, 0.12f}, {4, 0.05f}};
constexpr Partial kBrightPad[] = {{1, 1.0f}, {2, 0.5f}, {3, 0.3f}, {4, 0.2f}, {5, 0.1f}};
constexpr Partial kRoundBass[] = {{1, 1.0f, 0.8f}, {2, 0.45f, 0.4f}, {3, 0.15f, 0.2f}};
constexpr Partial kPluckBass[] = {{1, 1.0f, 0.3f},  {2, 0.5f, 0.2f},   {3, 0.33f, 0.12f},
                                  {4, 0.25f, 0.08f}, {5, 0.2f, 0.06f}, {6, 0.16f, 0.05f}};
constexpr Partial kBellArp[] = {{1, 1.0f, 0.5f}, {2, 0.2f, 0.25f}, {3, 0.08f, 0.1f}};
constexpr Partial kPluckArp[] = {{1, 1.0f, 0.15f}, {2, 0.5f, 0.08f}, {3, 0.25f, 0.05f}};

}  // namespace

void MusicComposer::Pad(Buffer& b, double t, const Chord& chord, std::span<const Partial> timbre, const Envelope& env,
                        float amp) {
    // Two slightly detuned voices per note, one each side, for width.
    for (int note : chord.notes)
        for (float side : {-1.0f, 1.0f}) AddTone(b, t, NoteHz(note + side * 0.04), timbre, env, amp, side * 0.5f);
}

// The drop from 150 to 48 Hz is the body; the few milliseconds of high noise give the beater's
// click, scaled with amp so that soft kicks keep the same balance.
void MusicComposer::Kick(Buffer& b, double t, float amp) {
    AddSweep(b, t, 150, 48, 0.03f, {0.001f, 0, 0.4f}, amp, 0.15f);
    AddNoise(b, noise_, t, Biquad::HighPass(1500, 0.707, rate_), {0.0002f, 0, 0.006f}, 0.15f * amp);
}

void MusicComposer::Snare(Buffer& b, double t, float amp) {
    constexpr Partial kBody[] = {{1, 1.0f, 0.05f}, {1.6, 0.4f, 0.03f}};
    AddTone(b, t, 185, kBody, {0.001f, 0, 0.2f}, 0.6f * amp);
    AddNoise(b, noise_, t, Biquad::BandPass(2500, 0.7, rate_), {0.0005f, 0, 0.22f}, amp, 0.06f);
}

// Three 10 ms bursts, 10 ms apart, imitate hands that do not quite meet together; the longer tail
// starts with the last of them.
void MusicComposer::Clap(Buffer& b, double t, float amp) {
    for (int i = 0; i < 3; ++i)
        AddNoise(b, noise_, t + 0.01 * i, Biquad::BandPass(1500, 1.2, rate_), {0.0003f, 0, 0.01f}, 0.6f * amp);
    AddNoise(b, noise_, t + 0.02, Biquad::BandPass(1500, 1.2, rate_), {0.001f, 0, 0.2f}, amp, 0.05f);
}

void MusicComposer::Hat(Buffer& b, double t, float amp, bool open, float pan) {
    AddNoise(b, noise_, t, Biquad::HighPass(7000, 0.707, rate_), {0.0005f, 0, open ? 0.3f : 0.05f}, amp,
             open ? 0.08f : 0.015f, pan);
}

// The 15 ms attack, far slower than that of the other drums, makes this a swish rather than a hit.
void MusicComposer::Shaker(Buffer& b, double t, float amp, float pan) {
    AddNoise(b, noise_, t, Biquad::BandPass(5000, 1.5, rate_), {0.015f, 0, 0.06f}, amp, 0, pan);
}

void MusicComposer::Rim(Buffer& b, double t, float amp) {
    constexpr Partial kRim[] = {{1, 1.0f, 0.01f}};
    AddTone(b, t, 1700, kRim, {0.0005f, 0, 0.05f}, amp);
    AddNoise(b, noise_, t, Biquad::BandPass(3000, 1.0, rate_), {0.0003f, 0, 0.015f}, 0.5f * amp);
}

Buffer MusicComposer::Menu() {
    constexpr double kBeat = 60.0 / 80.0;
    constexpr Chord kChords[] = {
        {36, {60, 64, 67, 71}},  // Cmaj7
        {45, {57, 60, 64, 67}},  // Am7
        {41, {53, 57, 60, 64}},  // Fmaj7
        {43, {55, 59, 62, 67}},  // G
    };
    constexpr int kArpOrder[] = {0, 1, 2, 3, 2, 1, 2, 3};
    constexpr float kArpAccent[] = {1.0f, 0.6f, 0.8f, 0.6f, 0.9f, 0.6f, 0.8f, 0.5f};

    // At 80 beats a minute 16 beats last 12 s, or 3 s a bar. A pad sounds for 0.6 + 3 + 1.2 = 4.8
    // s, so it overlaps the next chord, and the last one runs past the end; hence the looping
    // buffers.
    Buffer mix(rate_, 16 * kBeat, 2, true);
    Buffer arp(rate_, 16 * kBeat, 2, true);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = kChords[bar];
        const double t0 = bar * 4 * kBeat;
        Pad(mix, t0, c, kSoftPad, {0.6f, float(4 * kBeat), 1.2f}, 0.07f);
        AddTone(mix, t0, NoteHz(c.bass), kRoundBass, {0.01f, float(1.2 * kBeat), 0.3f}, 0.35f);
        AddTone(mix, t0 + 2 * kBeat, NoteHz(c.bass), kRoundBass, {0.01f, float(kBeat), 0.3f}, 0.3f);
        // A short fifth above the root, half a beat before the bar line, leads into the next
        // chord.
        AddTone(mix, t0 + 3.5 * kBeat, NoteHz(c.bass + 7), kRoundBass, {0.01f, float(0.4 * kBeat), 0.2f}, 0.2f);
        for (int i = 0; i < 8; ++i) {
            const double t = t0 + i * kBeat / 2;
            AddTone(arp, t, NoteHz(c.notes[kArpOrder[i]] + 12), kBellArp, {0.003f, 0, 0.8f}, 0.1f * kArpAccent[i],
                    i % 2 ? 0.3f : -0.3f);
            Shaker(mix, t, i % 2 ? 0.08f : 0.05f, 0.3f);
        }
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0) Kick(mix, t0 + beat * kBeat, 0.5f);
            else Rim(mix, t0 + beat * kBeat, 0.12f);
        }
    }
    // The dry arpeggio goes in first, then its echoes, spaced three quarters of a beat (0.5625 s)
    // so that they fall between the eighth notes. The low-pass comes last so that it softens the
    // echoes too.
    mix.Mix(arp, 0, 1.0f);
    mix.AddEchoes(arp, 0.75 * kBeat, 0.35f, 4);
    mix.Filter(Biquad::LowPass(8000, 0.707, rate_));
    mix.RemoveMean();
    return mix;
}

Buffer MusicComposer::Drive() {
    constexpr double kBeat = 60.0 / 120.0;
    constexpr Chord kChords[] = {
        {45, {57, 60, 64, 69}},  // Am
        {41, {53, 57, 60, 65}},  // F
        {48, {55, 60, 64, 67}},  // C
        {43, {55, 59, 62, 67}},  // G
    };
    constexpr int kArpOrder[] = {0, 2, 1, 3, 0, 2, 1, 3};

    // 32 beats at 120 a minute make 16 s: eight bars of 2 s, so the four chords go round twice.
    Buffer mix(rate_, 32 * kBeat, 2, true);
    Buffer lead(rate_, 32 * kBeat, 2, true);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = kChords[bar % 4];
        const double t0 = bar * 4 * kBeat;
        Pad(mix, t0, c, kBrightPad, {0.08f, float(3.8 * kBeat), 0.4f}, 0.05f);
        // The second half lifts the arpeggio an octave.
        const int lift = bar < 4 ? 12 : 24;
        for (int i = 0; i < 8; ++i) {
            const double t = t0 + i * kBeat / 2;
            // The last eighth of the bar jumps up an octave to push into the next one.
            const int bassNote = c.bass + (i == 7 ? 12 : 0);
            AddTone(mix, t, NoteHz(bassNote), kPluckBass, {0.004f, float(0.32 * kBeat), 0.06f}, 0.25f);
            AddTone(lead, t, NoteHz(c.notes[kArpOrder[i]] + lift), kPluckArp, {0.003f, 0, 0.35f},
                    i % 2 ? 0.07f : 0.09f, i % 2 ? 0.25f : -0.25f);
            // Hats fall on the off-beat eighths, and only the last one of every second bar is
            // open.
            if (i % 2) Hat(mix, t, 0.12f, i == 7 && bar % 2 == 1, 0.2f);
        }
        // Odd sixteenths fall between the eighths, so these faint hats on the left never coincide
        // with the louder ones on the right.
        for (int s = 0; s < 16; ++s)
            if (s % 2) Hat(mix, t0 + s * kBeat / 4, 0.04f, false, -0.3f);
        for (int beat = 0; beat < 4; ++beat) {
            const double t = t0 + beat * kBeat;
            Kick(mix, t, 0.6f);
            // Beats count from 0, so snare and clap land together on the second and fourth beats,
            // over a kick on all four.
            if (beat % 2) {
                Snare(mix, t, 0.25f);
                Clap(mix, t, 0.25f);
            }
        }
    }
    mix.Mix(lead, 0, 1.0f);
    mix.AddEchoes(lead, 0.75 * kBeat, 0.3f, 3);
    mix.RemoveMean();
    return mix;
}

}  // namespace platform
