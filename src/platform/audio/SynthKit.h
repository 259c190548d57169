#pragma once
// The few building blocks the clip synthesiser is made of: seeded noise, a sample buffer that can
// wrap around (for seamless loops), filters, enveloped tones and noise bursts.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::synth {

inline constexpr double kTau = 6.283185307179586476925;

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);
/// A stable 64-bit hash of a name (FNV-1a), to give each clip its own noise.
std::uint64_t HashName(std::string_view name);

/// Deterministic noise for a seed (splitmix64).
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    /// Uniform in [0, 1).
    float Uniform();
    /// Uniform in [-1, 1).
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

/// Second-order filter sections (the usual cookbook designs).
struct Biquad {
    static Biquad LowPass(double hz, double q, int rate);
    static Biquad HighPass(double hz, double q, int rate);
    static Biquad BandPass(double hz, double q, int rate);
    float Process(float x);
    void Reset() { z1 = z2 = 0; }

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

/// Samples being synthesised. A circular buffer wraps whatever is written past its end back to
/// its start, so a loop's last notes ring on into its first bar and the join cannot be heard.
class Buffer {
public:
    Buffer(int rate, double seconds, int channels, bool circular);
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    double seconds() const { return double(frames_) / rate_; }
    /// Adds v to one channel of a frame (outside the buffer: dropped, or wrapped when circular).
    void Add(std::int64_t frame, int channel, float v);
    /// Adds v to every channel, panned (-1 left .. 1 right; centre leaves both at v).
    void AddPanned(std::int64_t frame, float v, float pan);
    /// Adds a run of mono samples from a frame on, panned as AddPanned.
    void AddBlock(std::int64_t frame, std::span<const float> mono, float pan);
    float& At(std::size_t frame, int channel) { return data_[frame * std::size_t(channels_) + std::size_t(channel)]; }
    std::vector<float>& data() { return data_; }

    /// Runs a filter over every channel; circular buffers go round twice so the filter's memory
    /// at the join is what it would be in an endless loop.
    void Filter(const Biquad& design);
    void RemoveMean();
    /// Scales so the loudest sample is exactly peak (silence stays silent).
    void Normalize(float peak);
    /// Fades the last seconds to silence (the end of a one-shot never clicks).
    void FadeOut(double seconds);
    /// Adds another buffer's samples from a time on (s), scaled.
    void Mix(const Buffer& other, double at, float gain);
    /// Adds ping-pong echoes: taps every delay seconds, each feedback times the last.
    void AddEchoes(const Buffer& dry, double delay, float feedback, int taps);

private:
    int rate_;
    int channels_;
    std::size_t frames_;
    bool circular_;
    std::vector<float> data_;
};

/// One sine partial of a tone: frequency ratio, amplitude and decay time constant (s; 0 = none).
struct Partial {
    double ratio;
    float amp;
    float decay = 0;
};

/// Rises over attack, holds until gate (s after the start), then falls to silence over release.
struct Envelope {
    float attack = 0.005f;
    float gate = 0;
    float release = 0.05f;
    float Length() const { return (gate > attack ? gate : attack) + release; }
    float At(float t) const;
};

/// A tone of sine partials at freq (Hz) from start (s).
void AddTone(Buffer& b, double start, double freq, std::span<const Partial> partials, const Envelope& env,
             float amp, float pan = 0);
/// Filtered noise from start (s), shaped by env and an exponential decay (s; 0 = none).
void AddNoise(Buffer& b, Noise& noise, double start, Biquad filter, const Envelope& env, float amp,
              float decay = 0, float pan = 0);
/// A sine whose frequency glides from high to low (Hz) with time constant glide (s): drums, thumps.
void AddSweep(Buffer& b, double start, double fromHz, double toHz, float glide, const Envelope& env, float amp,
              float decay, float pan = 0);

}  // namespace platform::synth
