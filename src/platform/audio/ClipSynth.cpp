/*
 * Computes the game's clips from tones, sweeps and filtered noise. A table maps each name to a
 * member function; Make runs one entry, BuildLibrary runs them all. A typical recipe layers sounds
 * in a Buffer, may filter the mix, and hands it to Finish, which sets the peak and moves the
 * samples into an AudioClip. Layer amplitudes therefore matter only relative to each other within
 * a clip. Random draws come from a generator seeded per clip name, so no recipe depends on another
 * having run.
 */
#include "platform/audio/ClipSynth.h"

#include <cmath>

#include "platform/audio/MusicComposer.h"
#include "platform/audio/SynthKit.h"
#include "platform/core/Log.h"

namespace platform {

using synth::AddNoise;
using synth::AddSweep;
using synth::AddTone;
using synth::Biquad;
using synth::Buffer;
using synth::Envelope;
using synth::kTau;
using synth::NoteHz;
using synth::Partial;

namespace {

// Timbres shared by several sounds.
constexpr Partial kBell[] = {{1.0, 1.0f, 0.25f}, {2.0, 0.3f, 0.1f}, {2.76, 0.18f, 0.05f}, {5.4, 0.06f, 0.02f}};
constexpr Partial kPureBeep[] = {{1.0, 1.0f}, {3.0, 0.12f}};
// Eight whole-number harmonics with falling strength. Their sum can go well above 1 before Finish
// scales the clip.
constexpr Partial kBrass[] = {{1, 1.0f},  {2, 0.55f}, {3, 0.38f}, {4, 0.26f},
                              {5, 0.18f}, {6, 0.12f}, {7, 0.08f}, {8, 0.05f}};
// Odd harmonics at about 1/n squared, as in a triangle wave: 1/9 is 0.11 and 1/25 is 0.04.
constexpr Partial kHollow[] = {{1, 1.0f}, {3, 0.11f}, {5, 0.04f}};  // a soft triangle-like wave

// Mixing the name into the seed gives each clip its own noise stream, so adding or reordering
// recipes leaves the other clips unchanged. Renaming a clip that uses noise changes its sound.
synth::Noise NoiseFor(std::uint64_t seed, std::string_view name) { return synth::Noise(seed ^ synth::HashName(name)); }

// The fade comes before the scaling, so the peak is measured on what will be heard. Loops leave
// fade at 0, because a fade would put a dip at each repeat. The samples are moved out of b, so a
// caller must not use the buffer afterwards.
AudioClipPtr Finish(std::string_view name, Buffer& b, float peak, double fade = 0) {
    if (fade > 0) b.FadeOut(fade);
    b.Normalize(peak);
    return AudioClip::Create(std::string(name), b.channels(), b.rate(), std::move(b.data()));
}

}  // namespace

// Names must be unique: Make returns the first match, while in BuildLibrary a later clip would
// replace an earlier one of the same name. The flag is true for the car loops and the two music
// tracks, whose recipes also call Finish without a fade.
const ClipSynth::Recipe ClipSynth::kRecipes[] = {
    {"engine", true, &ClipSynth::Engine},
    {"tyres", true, &ClipSynth::Tyres},
    {"wind", true, &ClipSynth::Wind},
    {"road", true, &ClipSynth::Road},
    {"coin", false, &ClipSynth::Coin},
    {"gem", false, &ClipSynth::Gem},
    {"click", false, &ClipSynth::Click},
    {"click_negative", false, &ClipSynth::ClickNegative},
    {"whoosh", false, &ClipSynth::Whoosh},
    {"beep", false, &ClipSynth::Beep},
    {"horn", false, &ClipSynth::Horn},
    {"go", false, &ClipSynth::Go},
    {"countdown", false, &ClipSynth::Countdown},
    {"fanfare", false, &ClipSynth::Fanfare},
    {"failure", false, &ClipSynth::Failure},
    {"impact", false, &ClipSynth::Impact},
    {"glass", false, &ClipSynth::Glass},
    {"shutter", false, &ClipSynth::Shutter},
    {"checkpoint", false, &ClipSynth::Checkpoint},
    {"purchase", false, &ClipSynth::Purchase},
    {"phone", false, &ClipSynth::Phone},
    {"phone_beep", false, &ClipSynth::PhoneBeep},
    {"event", false, &ClipSynth::EventSound},
    {"event_coin", false, &ClipSynth::EventCoin},
    {"event_complete", false, &ClipSynth::EventComplete},
    {"purchase_paint", false, &ClipSynth::PurchasePaint},
    {"purchase_car", false, &ClipSynth::PurchaseCar},
    {"scroll_positive", false, &ClipSynth::ScrollPositive},
    {"scroll_negative", false, &ClipSynth::ScrollNegative},
    {"music_menu", true, &ClipSynth::MenuMusic},
    {"music_drive", true, &ClipSynth::DriveMusic},
};

// Rates under 8000 Hz are raised to 8000, so zero or a negative rate cannot reach the buffers and
// filters.
ClipSynth::ClipSynth(std::uint64_t seed, int sampleRate) : seed_(seed), rate_(sampleRate < 8000 ? 8000 : sampleRate) {}

// The span views a static table, so it stays valid after the synthesiser is gone.
std::span<const ClipSynth::Recipe> ClipSynth::Recipes() { return kRecipes; }

// Synthesises anew on each call and caches nothing; ClipLibrary is the place to keep clips for
// reuse. An unknown name gives null and a warning.
AudioClipPtr ClipSynth::Make(std::string_view name) const {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return (this->*r.make)(name);
    Log::Warning("Audio: the synthesiser has no clip named \"" + std::string(name) + "\"");
    return nullptr;
}

ClipLibrary ClipSynth::BuildLibrary() const {
    ClipLibrary library;
    for (const Recipe& r : kRecipes) library.Add((this->*r.make)(r.name));
    return library;
}

// ---- loops for the car -----------------------------------------------------------------------

AudioClipPtr ClipSynth::Engine(std::string_view name) const {
    // Firing pulses at 60 Hz (a four-cylinder at 1800 rpm): every pulse rings the exhaust's
    // resonances, the four cylinders each a little different, over a low crank rumble. Whole
    // cycles fit the loop, so it repeats without a seam.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 2.0, 1, true);
    constexpr double kFiringHz = kEngineRpm / 60.0 * 2.0;
    constexpr float kCylinder[] = {1.0f, 0.82f, 0.93f, 0.76f};
    constexpr Partial kPulse[] = {{140, 1.0f, 0.006f}, {310, 0.6f, 0.004f}, {620, 0.35f, 0.0025f}, {1250, 0.15f, 0.0015f}};
    // 60 Hz over 2 s gives 120 firings. That is a multiple of 4, so the cylinder pattern also ends
    // on a full round and cylinder 0 follows cylinder 3 across the seam.
    const int firings = int(std::lround(kFiringHz * b.seconds()));
    for (int k = 0; k < firings; ++k) {
        // The jitter of up to 0.3 ms is small against the 16.7 ms between firings: it roughens the
        // beat without changing the pitch. It can also put the first pulse slightly before time 0.
        const double t = k / kFiringHz + noise.Range(-0.0003f, 0.0003f);
        const float amp = kCylinder[k % 4] * noise.Range(0.92f, 1.08f);
        // With a base frequency of 1.0 the partial ratios are plain Hz, so the resonances stay at
        // 140, 310, 620 and 1250 Hz whatever the firing rate.
        AddTone(b, t, 1.0, kPulse, {0.0005f, 0, 0.02f}, amp);
        AddNoise(b, noise, t, Biquad::BandPass(900, 0.8, rate_), {0.0003f, 0, 0.008f}, 0.3f * amp);
    }
    // No attack or release: the rumble holds its level over the whole loop, as a ramp at either
    // end would be heard at each repeat.
    const Envelope steady{0, float(b.seconds()), 0};
    constexpr Partial kRumble[] = {{0.5, 0.08f}, {1.0, 0.25f}};
    // Ratios 0.5 and 1.0 of 60 Hz are 30 and 60 Hz, which make 60 and 120 whole cycles in 2 s.
    AddTone(b, 0, kFiringHz, kRumble, steady, 1.0f);
    b.Filter(Biquad::LowPass(4000, 0.707, rate_));
    // Done before Finish scales to the peak, so that a constant offset does not use up part of the
    // level.
    b.RemoveMean();
    return Finish(name, b, 0.7f);
}

AudioClipPtr ClipSynth::Tyres(std::string_view name) const {
    // Rubber squeal: a wavering tone over hissing band-passed noise.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 2.0, 1, true);
    // The noise is written and filtered first, in the same buffer that the next loop reads and
    // overwrites with the finished mix.
    for (std::size_t i = 0; i < b.frames(); ++i) b.At(i, 0) = noise.Bipolar();
    b.Filter(Biquad::BandPass(1800, 2.5, rate_));
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double t = double(i) / rate_;
        // 1150 Hz +- 25 Hz at 2 Hz: whole cycles of both fit the 2 s loop.
        const double phase = 1150.0 * t - 25.0 / (kTau * 2.0) * std::cos(kTau * 2.0 * t);
        // The phase is in cycles, the integral of a frequency of 1150 + 25 sin(2 pi 2t) Hz, hence
        // the factor kTau. Putting the wavering frequency straight into sin(kTau * f * t) would
        // make the swing grow with t.
        const double squeal = std::sin(kTau * phase) + 0.3 * std::sin(2 * kTau * phase);
        // 3 Hz and 5 Hz make 6 and 10 whole cycles in 2 s, so the wobble meets itself at the seam.
        // The factor stays within 0.6 and 1.4.
        const double wobble = 1.0 + 0.25 * std::sin(kTau * 3.0 * t) + 0.15 * std::sin(kTau * 5.0 * t + 1.0);
        b.At(i, 0) = float((0.6 * squeal + 1.6 * b.At(i, 0)) * wobble);
    }
    return Finish(name, b, 0.7f);
}

AudioClipPtr ClipSynth::Wind(std::string_view name) const {
    auto noise = NoiseFor(seed_, name);
    // Two separate noise layers: a mid band for the hiss of the air and a low one for its body.
    // Low is folded into air below, and only air becomes the clip.
    Buffer air(rate_, 4.0, 1, true);
    Buffer low(rate_, 4.0, 1, true);
    for (std::size_t i = 0; i < air.frames(); ++i) {
        air.At(i, 0) = noise.Bipolar();
        low.At(i, 0) = noise.Bipolar();
    }
    air.Filter(Biquad::BandPass(700, 0.7, rate_));
    low.Filter(Biquad::LowPass(250, 0.707, rate_));
    for (std::size_t i = 0; i < air.frames(); ++i) {
        const double t = double(i) / rate_;
        // The three sines make 1, 2 and 3 whole cycles in the 4 s loop. Their amplitudes add up to
        // 0.5, so the gust stays between 0.1 and 1.1 and the wind never drops out entirely; a new
        // length needs new rates.
        const double gust = 0.6 + 0.25 * std::sin(kTau * t / 4.0) + 0.15 * std::sin(kTau * t / 2.0 + 0.7) +
                            0.1 * std::sin(kTau * 0.75 * t + 2.0);
        air.At(i, 0) = float(gust * (air.At(i, 0) + 0.8 * low.At(i, 0)));
    }
    return Finish(name, air, 0.6f);
}

AudioClipPtr ClipSynth::Road(std::string_view name) const {
    // Tyre roar on tarmac: low rumble, a hum and a little grit.
    auto noise = NoiseFor(seed_, name);
    Buffer rumble(rate_, 2.0, 1, true);
    Buffer hum(rate_, 2.0, 1, true);
    Buffer grit(rate_, 2.0, 1, true);
    // All three layers draw in turn from one generator, so adding or removing a draw here changes
    // each of them.
    for (std::size_t i = 0; i < rumble.frames(); ++i) {
        rumble.At(i, 0) = noise.Bipolar();
        hum.At(i, 0) = noise.Bipolar();
        grit.At(i, 0) = noise.Bipolar();
    }
    rumble.Filter(Biquad::LowPass(180, 0.9, rate_));
    hum.Filter(Biquad::BandPass(90, 4, rate_));
    grit.Filter(Biquad::HighPass(3000, 0.707, rate_));
    for (std::size_t i = 0; i < rumble.frames(); ++i)
        rumble.At(i, 0) += 0.8f * hum.At(i, 0) + 0.05f * grit.At(i, 0);
    // Low-passed noise keeps its slow drift and offset, which would otherwise count towards the
    // peak.
    rumble.RemoveMean();
    return Finish(name, rumble, 0.6f);
}

// ---- pickups and interface -------------------------------------------------------------------

AudioClipPtr ClipSynth::Coin(std::string_view name) const {
    // The two-note chime of a coin: B5 then E6.
    Buffer b(rate_, 0.6, 1, false);
    // The first note still rings when the second enters at 75 ms. The second ends at 0.075 + 0.002
    // + 0.5 = 0.577 s, inside the 0.6 s buffer.
    AddTone(b, 0.0, NoteHz(83), kBell, {0.002f, 0, 0.25f}, 0.6f);
    AddTone(b, 0.075, NoteHz(88), kBell, {0.002f, 0, 0.5f}, 0.8f);
    return Finish(name, b, 0.85f, 0.03);
}

AudioClipPtr ClipSynth::Gem(std::string_view name) const {
    // A quick rising arpeggio with a shimmer and a breath of sparkle on top.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.9, 1, false);
    constexpr int kNotes[] = {88, 92, 95, 100, 104};
    // The partial at 1.004 beats against the fundamental, which makes the shimmer: for note 88,
    // about 1319 Hz, the beat is about 5 Hz, and it quickens as the notes rise.
    constexpr Partial kShimmer[] = {{1.0, 1.0f, 0.25f}, {1.004, 0.5f, 0.3f}, {2.0, 0.3f, 0.1f}};
    // Notes start 50 ms apart and grow from 0.5 to 0.9 in strength. The last starts at 0.2 s and
    // ends near 0.8 s, before the closing fade.
    for (int i = 0; i < 5; ++i) AddTone(b, 0.05 * i, NoteHz(kNotes[i]), kShimmer, {0.002f, 0, 0.6f}, 0.5f + 0.1f * i);
    AddNoise(b, noise, 0.18, Biquad::HighPass(6000, 0.707, rate_), {0.05f, 0, 0.5f}, 0.08f, 0.2f);
    return Finish(name, b, 0.85f, 0.05);
}

AudioClipPtr ClipSynth::Click(std::string_view name) const {
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.06, 1, false);
    // The 2.3 ratio is not a harmonic, which with decays of a few milliseconds reads as a knock
    // more than a note.
    constexpr Partial kTick[] = {{1.0, 1.0f, 0.006f}, {2.3, 0.4f, 0.003f}};
    AddTone(b, 0, 2200, kTick, {0.0005f, 0, 0.04f}, 1.0f);
    AddNoise(b, noise, 0, Biquad::HighPass(2000, 0.707, rate_), {0.0003f, 0, 0.004f}, 0.3f);
    return Finish(name, b, 0.8f, 0.005);
}

AudioClipPtr ClipSynth::ClickNegative(std::string_view name) const {
    // Two falling tocks: a gentle "no".
    Buffer b(rate_, 0.16, 1, false);
    constexpr Partial kTock[] = {{1.0, 1.0f, 0.02f}, {2.0, 0.3f, 0.01f}};
    AddTone(b, 0, 700, kTock, {0.001f, 0, 0.06f}, 1.0f);
    AddTone(b, 0.05, 520, kTock, {0.001f, 0, 0.08f}, 0.9f);
    return Finish(name, b, 0.8f, 0.01);
}

AudioClipPtr ClipSynth::Whoosh(std::string_view name) const {
    // Noise through a band-pass that sweeps up and back down as it swells and fades.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.5, 1, false);
    Biquad f;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double u = double(i) / double(b.frames());
        // The filter is redesigned only every 16 samples, which spares most of the coefficient
        // work. Index 0 qualifies too, so the default-made filter is replaced before its first
        // use.
        if (i % 16 == 0) {
            const double s = std::sin(kTau * 0.5 * u);
            // The new filter takes over the old one's delay state; starting from a cleared state
            // at each redesign would put a regular click in the sound.
            const double z1 = f.z1;
            const double z2 = f.z2;
            // s runs 0, 1, 0 over the clip, so the centre goes from 300 Hz up to 2500 Hz halfway
            // and back.
            f = Biquad::BandPass(300 + 2200 * s * s, 1.2, rate_);
            f.z1 = z1;
            f.z2 = z2;
        }
        // u stays below 1, so the sine is not negative and the fractional power is defined. The
        // swell begins at 0 and peaks at the middle, together with the sweep.
        const double swell = std::pow(std::sin(kTau * 0.5 * u), 1.5);
        b.At(i, 0) = float(swell) * f.Process(noise.Bipolar());
    }
    return Finish(name, b, 0.7f, 0.01);
}

AudioClipPtr ClipSynth::Beep(std::string_view name) const {
    Buffer b(rate_, 0.18, 1, false);
    // The envelope lasts 0.004 + 0.12 + 0.05 = 0.174 s and ends inside the 0.18 s buffer, so
    // Finish needs no fade. A longer hold needs a longer buffer.
    AddTone(b, 0, NoteHz(81), kPureBeep, {0.004f, 0.12f, 0.05f}, 1.0f);
    return Finish(name, b, 0.45f);
}

AudioClipPtr ClipSynth::Horn(std::string_view name) const {
    // A car horn: two brassy tones a minor third apart, held for half a second.
    Buffer b(rate_, 0.62, 1, false);
    // Both tones share one envelope of 0.59 s, so they start and stop as one horn within the 0.62
    // s buffer.
    AddTone(b, 0, NoteHz(68), kBrass, {0.01f, 0.5f, 0.08f}, 0.55f);
    AddTone(b, 0, NoteHz(71), kBrass, {0.01f, 0.5f, 0.08f}, 0.45f);
    return Finish(name, b, 0.5f);
}

AudioClipPtr ClipSynth::Go(std::string_view name) const {
    Buffer b(rate_, 0.55, 1, false);
    // The 0.5 partial lies an octave below note 93, at the pitch of note 81 used by Beep, which
    // ties the go tone to the beeps before it.
    constexpr Partial kGo[] = {{1.0, 1.0f}, {0.5, 0.6f}, {3.0, 0.08f}};
    AddTone(b, 0, NoteHz(93), kGo, {0.005f, 0.4f, 0.12f}, 1.0f);
    return Finish(name, b, 0.5f);
}

AudioClipPtr ClipSynth::Countdown(std::string_view name) const {
    // "Three, two, one" a second apart, then the go tone.
    Buffer b(rate_, 3.6, 1, false);
    // The three beeps repeat Beep's note, partials and envelope, and the last tone repeats Go's.
    // Keep them in step if either is retuned. One scaling covers the whole clip, so the beeps stay
    // at 0.85 against the go tone's 1.0.
    AddTone(b, 0, NoteHz(81), kPureBeep, {0.004f, 0.12f, 0.05f}, 0.85f);
    AddTone(b, 1, NoteHz(81), kPureBeep, {0.004f, 0.12f, 0.05f}, 0.85f);
    AddTone(b, 2, NoteHz(81), kPureBeep, {0.004f, 0.12f, 0.05f}, 0.85f);
    constexpr Partial kGo[] = {{1.0, 1.0f}, {0.5, 0.6f}, {3.0, 0.08f}};
    AddTone(b, 3, NoteHz(93), kGo, {0.005f, 0.4f, 0.12f}, 1.0f);
    return Finish(name, b, 0.5f, 0.02);
}

// ---- results and events -----------------------------------------------------------------------

AudioClipPtr ClipSynth::Fanfare(std::string_view name) const {
    // G4 C5 E5 G5 in quick steps, then a held C major chord.
    Buffer b(rate_, 1.9, 1, false);
    constexpr int kRun[] = {67, 72, 76, 79};
    // Each note lasts 0.2 s but the next starts after 0.14 s, so they run together. The fourth
    // ends at 0.62 s, just after the chord enters at 0.6 s.
    for (int i = 0; i < 4; ++i) AddTone(b, 0.14 * i, NoteHz(kRun[i]), kBrass, {0.02f, 0.12f, 0.06f}, 0.5f);
    for (int midi : {72, 76, 79, 84}) AddTone(b, 0.6, NoteHz(midi), kBrass, {0.03f, 0.9f, 0.35f}, 0.3f);
    // Takes the edge off the upper brass harmonics: the eighth of note 84 is near 8.4 kHz.
    b.Filter(Biquad::LowPass(5000, 0.707, rate_));
    return Finish(name, b, 0.85f, 0.05);
}

AudioClipPtr ClipSynth::Failure(std::string_view name) const {
    // Three falling steps, the last held and wavering.
    Buffer b(rate_, 1.3, 1, false);
    AddTone(b, 0.0, NoteHz(67), kHollow, {0.01f, 0.26f, 0.05f}, 0.8f);
    AddTone(b, 0.3, NoteHz(66), kHollow, {0.01f, 0.26f, 0.05f}, 0.8f);
    // Two copies 0.16 semitone apart around note 65, about 349 Hz, beat roughly 3 times a second.
    // That beat is the waver; no modulation is applied.
    for (double detune : {-0.08, 0.08}) AddTone(b, 0.6, NoteHz(65 + detune), kHollow, {0.01f, 0.45f, 0.2f}, 0.45f);
    return Finish(name, b, 0.55f, 0.03);
}

AudioClipPtr ClipSynth::Impact(std::string_view name) const {
    // A deep thump with a crunch of metal.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.9, 1, false);
    // The body of the hit glides from 120 down to 40 Hz, while the two noise layers add the
    // crunch. The second layer starts 5 ms late, just behind the thump.
    AddSweep(b, 0, 120, 40, 0.05f, {0.001f, 0, 0.8f}, 1.0f, 0.15f);
    AddNoise(b, noise, 0, Biquad::LowPass(1200, 0.707, rate_), {0.001f, 0, 0.5f}, 0.9f, 0.05f);
    AddNoise(b, noise, 0.005, Biquad::BandPass(400, 1.0, rate_), {0.002f, 0, 0.6f}, 0.8f, 0.1f);
    b.RemoveMean();
    return Finish(name, b, 0.95f, 0.05);
}

AudioClipPtr ClipSynth::Glass(std::string_view name) const {
    // A burst of hiss and a shower of high, inharmonic pings, thick at first and then sparse.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 1.3, 1, false);
    AddNoise(b, noise, 0, Biquad::HighPass(3000, 0.707, rate_), {0.001f, 0, 0.3f}, 0.5f, 0.04f);
    for (int i = 0; i < 45; ++i) {
        const float u = noise.Uniform();
        // Squaring a uniform draw crowds the starts towards 0: half of the pings fall before 0.35
        // * 0.25 = 0.0875 s, the rest spread out to 0.35 s.
        const double t = 0.35 * u * u;
        const float decay = noise.Range(0.02f, 0.15f);
        const Partial ping[] = {{1.0, 1.0f, decay}, {2.7, 0.3f, decay * 0.5f}};
        // The release is six times the decay, so the longest ping, decay 0.15 s starting at 0.35
        // s, ends at about 1.25 s of the 1.3 s buffer. Later pings are softer too, down to 0.65 of
        // their drawn level.
        AddTone(b, t, noise.Range(2500, 9000), ping, {0.0005f, 0, 6 * decay}, noise.Range(0.1f, 0.5f) * float(1 - t));
    }
    return Finish(name, b, 0.85f, 0.05);
}

AudioClipPtr ClipSynth::Shutter(std::string_view name) const {
    // The two clacks of a camera's shutter.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.25, 1, false);
    constexpr Partial kClack[] = {{1.0, 1.0f, 0.006f}, {1.9, 0.4f, 0.004f}};
    // The second clack comes 90 ms later at 0.7 of the level, and both noise and tone scale with
    // amp, so their balance stays the same.
    for (auto [t, amp] : {std::pair{0.0, 1.0f}, std::pair{0.09, 0.7f}}) {
        AddNoise(b, noise, t, Biquad::BandPass(3500, 1.2, rate_), {0.0003f, 0, 0.012f}, amp);
        AddTone(b, t, 1800, kClack, {0.0005f, 0, 0.04f}, 0.6f * amp);
    }
    return Finish(name, b, 0.8f, 0.01);
}

AudioClipPtr ClipSynth::Checkpoint(std::string_view name) const {
    Buffer b(rate_, 0.5, 1, false);
    // The second note is a fifth above the first and enters after 60 ms, while the first still
    // rings.
    AddTone(b, 0.0, NoteHz(84), kBell, {0.002f, 0, 0.4f}, 0.7f);
    AddTone(b, 0.06, NoteHz(91), kBell, {0.002f, 0, 0.4f}, 0.8f);
    return Finish(name, b, 0.8f, 0.03);
}

AudioClipPtr ClipSynth::Purchase(std::string_view name) const {
    // A jingle of coins and a bright chord.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.8, 1, false);
    for (int i = 0; i < 10; ++i) {
        const Partial ping[] = {{1.0, 1.0f, 0.06f}, {2.4, 0.3f, 0.03f}};
        // Random starts within the first quarter second and random pitches keep the coins from
        // sounding like a pattern. The chord enters at 0.1 s, among them.
        AddTone(b, noise.Range(0, 0.25f), noise.Range(3000, 6000), ping, {0.0005f, 0, 0.3f}, noise.Range(0.15f, 0.35f));
    }
    for (int midi : {84, 88, 91}) AddTone(b, 0.1, NoteHz(midi), kBell, {0.002f, 0, 0.6f}, 0.4f);
    return Finish(name, b, 0.85f, 0.04);
}

AudioClipPtr ClipSynth::Phone(std::string_view name) const {
    // Two short trills, like a phone buzzing for attention.
    Buffer b(rate_, 0.9, 1, false);
    constexpr Partial kTrill[] = {{1.0, 1.0f}, {2.0, 0.2f}};
    // Each burst is 14 pips 25 ms apart, alternating 1300 and 1650 Hz. A pip lasts 27 ms, so
    // neighbours overlap by 2 ms and the trill has no gaps. The second burst ends at 0.852 s of
    // 0.9.
    for (double burst : {0.0, 0.5})
        for (int i = 0; i < 14; ++i)
            AddTone(b, burst + 0.025 * i, i % 2 ? 1650 : 1300, kTrill, {0.002f, 0.021f, 0.004f}, 1.0f);
    return Finish(name, b, 0.4f, 0.01);
}

AudioClipPtr ClipSynth::PhoneBeep(std::string_view name) const {
    // A message alert: two clean high beeps.
    Buffer b(rate_, 0.42, 1, false);
    constexpr Partial kAlert[] = {{1.0, 1.0f}, {2.0, 0.15f}, {3.0, 0.05f}};
    // The first beep ends at 0.123 s and the second starts at 0.18 s; the gap of 57 ms lets them
    // be heard as two.
    AddTone(b, 0.0, NoteHz(88), kAlert, {0.003f, 0.08f, 0.04f}, 1.0f);
    AddTone(b, 0.18, NoteHz(88), kAlert, {0.003f, 0.08f, 0.06f}, 1.0f);
    return Finish(name, b, 0.5f, 0.01);
}

AudioClipPtr ClipSynth::EventSound(std::string_view name) const {
    // A gate passed or a box smashed: a quick upward blip into a bright ding.
    Buffer b(rate_, 0.5, 1, false);
    AddSweep(b, 0, 700, 1800, 0.03f, {0.002f, 0.04f, 0.02f}, 0.5f, 0);
    // The bells enter at 45 ms, before the blip ends at 62 ms, so the rise runs into the ding
    // without a hole.
    AddTone(b, 0.045, NoteHz(86), kBell, {0.002f, 0, 0.35f}, 0.8f);
    AddTone(b, 0.045, NoteHz(93), kBell, {0.002f, 0, 0.3f}, 0.45f);
    return Finish(name, b, 0.8f, 0.03);
}

AudioClipPtr ClipSynth::EventCoin(std::string_view name) const {
    // The reward being counted: a rising run of coin chimes, faster and higher as it goes.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 1.3, 1, false);
    double t = 0;
    for (int i = 0; i < 12; ++i) {
        // One semitone up per step, from 79 to 90, with up to 0.1 semitone of random detune so the
        // chimes sound less mechanical.
        const double midi = 79 + i * 1.0 + noise.Range(-0.1f, 0.1f);
        AddTone(b, t, NoteHz(midi), kBell, {0.002f, 0, 0.18f}, 0.35f + 0.03f * float(i));
        AddTone(b, t + 0.03, NoteHz(midi + 5), kBell, {0.002f, 0, 0.15f}, 0.2f);
        // The gap shrinks from 85 ms at the first step to 52 ms at the last. The twelve gaps add
        // up to 0.822 s, where the closing note starts; it ends at 1.224 s, so more steps would
        // need a longer buffer.
        t += 0.085 - 0.003 * i;
    }
    AddTone(b, t, NoteHz(96), kBell, {0.002f, 0, 0.4f}, 0.7f);
    return Finish(name, b, 0.85f, 0.05);
}

AudioClipPtr ClipSynth::EventComplete(std::string_view name) const {
    // A bright rising bell arpeggio, a held major chord and a sparkle on top.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 1.6, 1, false);
    constexpr int kRun[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) AddTone(b, 0.09 * i, NoteHz(kRun[i]), kBell, {0.002f, 0, 0.5f}, 0.55f);
    // The chord swells in over 20 ms at 0.5 s under the bells, which are still ringing, and ends
    // at 1.47 s.
    for (int midi : {72, 79, 84, 88}) AddTone(b, 0.5, NoteHz(midi), kHollow, {0.02f, 0.55f, 0.4f}, 0.25f);
    AddNoise(b, noise, 0.45, Biquad::HighPass(7000, 0.707, rate_), {0.05f, 0, 0.6f}, 0.07f, 0.3f);
    // Applied to the whole mix, so it also trims the top of the sparkle, leaving mostly the band
    // between 7 and 9 kHz.
    b.Filter(Biquad::LowPass(9000, 0.707, rate_));
    return Finish(name, b, 0.85f, 0.05);
}

AudioClipPtr ClipSynth::PurchasePaint(std::string_view name) const {
    // A spray can's hiss, then a soft ding as the colour goes on.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 0.9, 1, false);
    // This layer ends at 0.42 s, after the ding enters at 0.34 s, so the two overlap instead of
    // following one another.
    AddNoise(b, noise, 0.0, Biquad::BandPass(5500, 0.9, rate_), {0.02f, 0.28f, 0.12f}, 0.5f);
    AddNoise(b, noise, 0.0, Biquad::HighPass(9000, 0.707, rate_), {0.02f, 0.25f, 0.1f}, 0.2f);
    AddTone(b, 0.34, NoteHz(84), kBell, {0.002f, 0, 0.45f}, 0.6f);
    AddTone(b, 0.34, NoteHz(91), kBell, {0.002f, 0, 0.4f}, 0.3f);
    return Finish(name, b, 0.75f, 0.04);
}

AudioClipPtr ClipSynth::PurchaseCar(std::string_view name) const {
    // A till's "ka-ching" and a short brass flourish: a bigger moment than a tin of paint.
    auto noise = NoiseFor(seed_, name);
    Buffer b(rate_, 1.5, 1, false);
    // A 50 ms noise burst makes the "ka"; the bells 40 ms later make the "ching".
    AddNoise(b, noise, 0.0, Biquad::BandPass(2500, 1.5, rate_), {0.001f, 0, 0.05f}, 0.6f, 0.02f);
    AddTone(b, 0.04, NoteHz(93), kBell, {0.001f, 0, 0.5f}, 0.7f);
    AddTone(b, 0.04, NoteHz(100), kBell, {0.001f, 0, 0.4f}, 0.4f);
    for (int i = 0; i < 8; ++i) {
        const Partial ping[] = {{1.0, 1.0f, 0.05f}, {2.4, 0.3f, 0.025f}};
        AddTone(b, 0.05 + noise.Range(0, 0.2f), noise.Range(3500, 6500), ping, {0.0005f, 0, 0.25f}, noise.Range(0.1f, 0.25f));
    }
    constexpr int kRise[] = {67, 71, 74};
    // G, B and D lead to a G major chord at 0.62 s, which starts while the last step is still
    // fading out.
    for (int i = 0; i < 3; ++i) AddTone(b, 0.3 + 0.1 * i, NoteHz(kRise[i]), kBrass, {0.02f, 0.08f, 0.05f}, 0.35f);
    for (int midi : {67, 74, 79, 83}) AddTone(b, 0.62, NoteHz(midi), kBrass, {0.03f, 0.45f, 0.3f}, 0.22f);
    b.Filter(Biquad::LowPass(6000, 0.707, rate_));
    return Finish(name, b, 0.85f, 0.05);
}

AudioClipPtr ClipSynth::ScrollPositive(std::string_view name) const {
    // A soft wooden tick as a scroll strip passes an item; the positive one a little higher.
    Buffer b(rate_, 0.05, 1, false);
    constexpr Partial kTick[] = {{1.0, 1.0f, 0.008f}, {2.7, 0.25f, 0.003f}};
    AddTone(b, 0, 1500, kTick, {0.0008f, 0, 0.03f}, 1.0f);
    return Finish(name, b, 0.4f, 0.005);
}

AudioClipPtr ClipSynth::ScrollNegative(std::string_view name) const {
    Buffer b(rate_, 0.05, 1, false);
    constexpr Partial kTick[] = {{1.0, 1.0f, 0.009f}, {2.7, 0.25f, 0.003f}};
    // 1050 Hz against 1500 Hz in ScrollPositive, with a slightly longer decay and the same peak,
    // so the two ticks differ in pitch and not in loudness.
    AddTone(b, 0, 1050, kTick, {0.0008f, 0, 0.03f}, 1.0f);
    return Finish(name, b, 0.4f, 0.005);
}

// ---- music -------------------------------------------------------------------------------------

AudioClipPtr ClipSynth::MenuMusic(std::string_view name) const {
    // The composer gets the same seed and name mix as the noise clips, so the menu and drive
    // tracks start from different seeds.
    synth::Buffer b = MusicComposer(rate_, seed_ ^ synth::HashName(name)).Menu();
    return Finish(name, b, 0.8f);
}

AudioClipPtr ClipSynth::DriveMusic(std::string_view name) const {
    synth::Buffer b = MusicComposer(rate_, seed_ ^ synth::HashName(name)).Drive();
    return Finish(name, b, 0.8f);
}

}  // namespace platform
