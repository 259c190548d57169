/*
 * Renders sound by arithmetic into a sample buffer. AddTone, AddNoise and AddSweep each build a
 * mono run in a scratch vector, shape it with the envelope and pass it to Buffer::AddBlock, which
 * pans it and sums it into the interleaved data. Writes add to what is there, so notes may
 * overlap, while passes such as Filter, Normalize and FadeOut rework everything written before
 * them and belong after it. Apart from the buffer, only Noise carries state between calls, so
 * equal seeds and equal call sequences give equal samples.
 */
#include "platform/audio/SynthKit.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {

// Twelve notes double the frequency: 57 gives 440 * 2^-1 = 220 Hz. Fractional notes work too, for
// slight detuning.
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

std::uint64_t HashName(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    // Read as unsigned, since a sign-extended byte above 127 would also flip the upper bits of h
    // and make the hash depend on the platform's char.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

float Noise::Uniform() {
    // The state just steps by an odd constant, wrapping at 2^64, so it passes through every value
    // before repeating; the lines below scramble a copy of it.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24 and
    // never rounds up to 1.
    return float(z >> 40) / float(1ull << 24);
}

// ---- filters -------------------------------------------------------------------------------

namespace {
// Divides everything by a0 once here, so that Process needs no division per sample.
Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}
struct Terms {
    double cosw, alpha;
};
Terms TermsOf(double hz, double q, int rate) {
    // The clamp keeps the angle strictly between 0 and pi (at 48000 Hz the limit is 23520 Hz), so
    // the sine stays positive and, with a positive q, so does alpha. That keeps the filter stable.
    const double w = kTau * std::clamp(hz, 1.0, 0.49 * rate) / rate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

// At 0 Hz the numerator and denominator both sum to 2 - 2c, so the lowest frequencies pass with a
// gain of one.
Biquad Biquad::LowPass(double hz, double q, int rate) {
    const auto [c, a] = TermsOf(hz, q, rate);
    return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

// The numerator sums to zero, so a constant offset is removed; at half the sample rate the gain is
// one.
Biquad Biquad::HighPass(double hz, double q, int rate) {
    const auto [c, a] = TermsOf(hz, q, rate);
    return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Biquad::BandPass(double hz, double q, int rate) {
    // A gain of one at the centre frequency.
    const auto [c, a] = TermsOf(hz, q, rate);
    return Make(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

float Biquad::Process(float x) {
    const double y = b0 * x + z1;
    // Must run before z2 is updated, because it needs the z2 left by the previous sample.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return float(y);
}

// ---- buffers -------------------------------------------------------------------------------

Buffer::Buffer(int rate, double seconds, int channels, bool circular)
    : rate_(rate),
      channels_(channels),
      frames_(std::size_t(std::llround(seconds * rate))),
      circular_(circular),
      data_(frames_ * std::size_t(channels), 0.0f) {}

void Buffer::Add(std::int64_t frame, int channel, float v) {
    const auto n = std::int64_t(frames_);
    if (n == 0) return;
    // The remainder keeps the sign of frame, hence the second step: with n = 100, frame -1 gives
    // -1, then 99.
    if (circular_) frame = ((frame % n) + n) % n;
    else if (frame < 0 || frame >= n) return;
    data_[std::size_t(frame) * std::size_t(channels_) + std::size_t(channel)] += v;
}

void Buffer::AddPanned(std::int64_t frame, float v, float pan) {
    if (channels_ == 1) {
        Add(frame, 0, v);
        return;
    }
    // Panning only turns the far side down: pan 0.5 gives left 0.5 and right min(1, 1.5) = 1.
    // Beyond -1 or 1 the far gain would turn negative and invert the signal.
    Add(frame, 0, v * std::min(1.0f, 1.0f - pan));
    Add(frame, 1, v * std::min(1.0f, 1.0f + pan));
}

void Buffer::AddBlock(std::int64_t frame, std::span<const float> mono, float pan) {
    const auto n = std::int64_t(frames_);
    if (n == 0 || mono.empty()) return;
    const float gains[2] = {channels_ == 1 ? 1.0f : std::min(1.0f, 1.0f - pan),
                            channels_ == 1 ? 1.0f : std::min(1.0f, 1.0f + pan)};
    std::size_t first = 0;  // the first sample of mono that lands in the buffer
    std::int64_t at = frame;
    if (circular_) {
        at = ((frame % n) + n) % n;
    } else if (at < 0) {
        // Skips what falls before the buffer so the rest keeps its timing: a start at -3 drops
        // three samples and puts the fourth at frame 0.
        first = std::size_t(-at);
        at = 0;
    }
    // In contiguous runs up to the end of the buffer (then wrapping to the start, when circular).
    const float* in = mono.data();
    const auto stride = std::size_t(channels_);
    for (std::size_t i = first; i < mono.size();) {
        if (at == n) {
            if (!circular_) return;
            at = 0;
        }
        // With n = 100, a start at 90 and 25 samples, the first run is 10 long; a circular buffer
        // then takes the other 15 from frame 0. A block longer than the loop goes round again.
        const std::size_t run = std::min(mono.size() - i, std::size_t(n - at));
        float* out = data_.data() + std::size_t(at) * stride;
        if (stride == 1) {
            for (std::size_t k = 0; k < run; ++k) out[k] += in[i + k];
        } else {
            // This branch writes pairs, so it relies on the buffer having exactly two channels.
            for (std::size_t k = 0; k < run; ++k) {
                out[2 * k] += in[i + k] * gains[0];
                out[2 * k + 1] += in[i + k] * gains[1];
            }
        }
        i += run;
        at += std::int64_t(run);
    }
}

void Buffer::Filter(const Biquad& design) {
    for (int ch = 0; ch < channels_; ++ch) {
        // A fresh copy per channel, so one channel's filter memory does not leak into the next.
        Biquad f = design;
        const int passes = circular_ ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (std::size_t i = 0; i < frames_; ++i) {
                float& x = At(i, ch);
                const float y = f.Process(x);
                // The first of two passes only warms up the filter memory. Writing its output
                // would make the second pass filter the sound twice.
                if (pass == passes - 1) x = y;
            }
        }
    }
}

void Buffer::RemoveMean() {
    for (int ch = 0; ch < channels_; ++ch) {
        // Summed in double, since a float total would lose small samples over a long buffer.
        double sum = 0;
        for (std::size_t i = 0; i < frames_; ++i) sum += At(i, ch);
        const float mean = frames_ ? float(sum / double(frames_)) : 0.0f;
        for (std::size_t i = 0; i < frames_; ++i) At(i, ch) -= mean;
    }
}

void Buffer::Normalize(float peak) {
    float top = 0;
    // One peak is taken over all channels, so the balance between left and right is kept.
    for (float x : data_) top = std::max(top, std::abs(x));
    if (top <= 0) return;
    const float k = peak / top;
    for (float& x : data_) x *= k;
}

void Buffer::FadeOut(double seconds) {
    // Capped at the buffer's length, so a short clip fades over its whole span.
    const std::size_t n = std::min(frames_, std::size_t(seconds * rate_));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);  // reaches 0 on the last frame
        for (int ch = 0; ch < channels_; ++ch) At(frames_ - 1 - i, ch) *= g;
    }
}

// Samples are copied one for one with no resampling, so both buffers need the same rate. A mono
// source feeds both sides of a stereo target; a mono target takes only the first channel of the
// source.
void Buffer::Mix(const Buffer& other, double at, float gain) {
    const auto offset = std::int64_t(std::llround(at * rate_));
    std::vector<float> side(other.frames_);
    for (int ch = 0; ch < channels_; ++ch) {
        const int from = std::min(ch, other.channels_ - 1);
        for (std::size_t i = 0; i < other.frames_; ++i)
            side[i] = gain * other.data_[i * std::size_t(other.channels_) + std::size_t(from)];
        // One channel at a time: pan fully to it (a mono buffer takes it as is).
        AddBlock(offset, side, channels_ == 1 ? 0.0f : (ch == 0 ? -1.0f : 1.0f));
    }
}

// Only the echoes are added, not the dry sound. It is folded to mono before anything is written,
// so dry may be this same buffer. With feedback 0.5 the taps have gains 0.5, 0.25, 0.125.
void Buffer::AddEchoes(const Buffer& dry, double delay, float feedback, int taps) {
    std::vector<float> mono(dry.frames_, 0.0f);
    for (std::size_t i = 0; i < dry.frames_; ++i)
        for (int ch = 0; ch < dry.channels_; ++ch)
            mono[i] += dry.data_[i * std::size_t(dry.channels_) + std::size_t(ch)] / float(dry.channels_);
    std::vector<float> tap(dry.frames_);
    float gain = 1;
    for (int k = 1; k <= taps; ++k) {
        gain *= feedback;
        for (std::size_t i = 0; i < mono.size(); ++i) tap[i] = gain * mono[i];
        const float pan = (k % 2) ? 0.6f : -0.6f;  // each echo answers from the other side
        // Each tap is timed from the start rather than from the previous tap, so rounding to whole
        // frames does not add up.
        AddBlock(std::int64_t(std::llround(k * delay * rate_)), tap, pan);
    }
}

// ---- sounds --------------------------------------------------------------------------------

float Envelope::At(float t) const {
    if (t < 0) return 0;
    if (t < attack) {
        const float s = t / attack;
        // Flat at both ends, so the rise has no corners: a quarter of the way in the level is
        // about 0.16, halfway it is 0.5.
        return s * s * (3 - 2 * s);
    }
    // A gate shorter than the attack does not cut the attack off; the release waits until full
    // level is reached.
    const float top = std::max(gate, attack);
    if (t < top) return 1;
    if (release <= 0) return 0;
    const float r = (t - top) / release;
    return r >= 1 ? 0.0f : (1 - r) * (1 - r);
}

namespace {
std::vector<float> EnvelopeSamples(const Envelope& env, int rate) {
    // Segment by segment (the same curve as Envelope::At, without its branches per sample).
    std::vector<float> out(std::size_t(std::ceil(env.Length() * rate)), 1.0f);
    const std::size_t n = out.size();
    const std::size_t attack = std::min(n, std::size_t(double(env.attack) * rate));
    for (std::size_t i = 0; i < attack; ++i) {
        const float u = float(i) / float(double(env.attack) * rate);
        out[i] = u * u * (3 - 2 * u);
    }
    const double top = std::max(env.gate, env.attack);
    // Rounded down, so the first sample can lie just before the release: 0.005 s at 44100 Hz is
    // 220.5, which starts at 220. The slightly negative r is then held at 0, or the level would
    // exceed one.
    const auto fall = std::size_t(std::min(double(n), top * rate));
    const double span = double(env.release) * rate;
    for (std::size_t i = fall; i < n; ++i) {
        const float r = span > 0 ? float((double(i) - top * rate) / span) : 1.0f;
        out[i] = r >= 1 ? 0.0f : (1 - std::max(r, 0.0f)) * (1 - std::max(r, 0.0f));
    }
    return out;
}
// Multiplying by this factor each sample leaves 1/e, about 37 %, after decay seconds. Zero means
// no decay.
float DecayPerSample(float decay, int rate) { return decay > 0 ? float(std::exp(-1.0 / (double(decay) * rate))) : 1.0f; }
}  // namespace

namespace {

/// Adds one sine partial (frequency, amplitude, decay) into out. Eight neighbouring samples are
/// eight rotating phasors, each turned by eight samples' worth of phase per step: no sine calls,
/// no chain from one sample to the next, so the loop vectorises. Each block the phasors are
/// pulled back to unit length so rounding cannot build up over a long note.
void AddPartial(std::span<float> out, double hz, float amp, float decay, int rate) {
    constexpr std::size_t kLanes = 8;
    constexpr std::size_t kBlock = 32 * kLanes;
    const double w = kTau * hz / rate;
    const double k = DecayPerSample(decay, rate);
    alignas(32) float c[kLanes], s[kLanes], level[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        // Lane l starts at the phase of sample l, and lane 0 at sin 0, so each partial begins from
        // zero.
        c[l] = float(std::cos(w * double(l)));
        s[l] = float(std::sin(w * double(l)));
        level[l] = float(amp * std::pow(k, double(l)));
    }
    const float cw = float(std::cos(w * kLanes));
    const float sw = float(std::sin(w * kLanes));
    const float kk = float(std::pow(k, double(kLanes)));
    const std::size_t whole = out.size() / kLanes * kLanes;
    float* o = out.data();
    for (std::size_t i0 = 0; i0 < whole; i0 += kBlock) {
        const std::size_t i1 = std::min(whole, i0 + kBlock);
        for (std::size_t i = i0; i < i1; i += kLanes) {
            for (std::size_t l = 0; l < kLanes; ++l) {
                o[i + l] += s[l] * level[l];
                // Held in a temporary because the next line still needs the old cosine.
                const float c2 = c[l] * cw - s[l] * sw;
                s[l] = s[l] * cw + c[l] * sw;
                c[l] = c2;
                level[l] *= kk;
            }
        }
        for (std::size_t l = 0; l < kLanes; ++l) {
            const float r = 1.0f / std::sqrt(c[l] * c[l] + s[l] * s[l]);
            c[l] *= r;
            s[l] *= r;
        }
    }
    // The phasors already stand at sample whole, so the remaining samples, at most seven, read one
    // lane each without another turn: 20 samples make 16 in the loop and 4 here.
    for (std::size_t i = whole, l = 0; i < out.size(); ++i, ++l) o[i] += s[l] * level[l];
}

}  // namespace

void AddTone(Buffer& b, double start, double freq, std::span<const Partial> partials, const Envelope& env,
             float amp, float pan) {
    std::vector<float> tone = EnvelopeSamples(env, b.rate());
    std::vector<float> sum(tone.size(), 0.0f);
    for (const Partial& p : partials) {
        const double hz = freq * p.ratio;
        if (hz > 0 && hz < 0.45 * b.rate()) AddPartial(sum, hz, p.amp, p.decay, b.rate());  // else it would alias
    }
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] *= sum[i] * amp;
    b.AddBlock(std::int64_t(std::llround(start * b.rate())), tone, pan);
}

// The filter is taken by value, so the caller's copy keeps its state, while noise is shared and
// advances one draw per sample. Changing the envelope's length or the rate therefore alters the
// later bursts drawn from the same source.
void AddNoise(Buffer& b, Noise& noise, double start, Biquad filter, const Envelope& env, float amp, float decay,
              float pan) {
    const std::vector<float> shape = EnvelopeSamples(env, b.rate());
    const auto n0 = std::int64_t(std::llround(start * b.rate()));
    const float k = DecayPerSample(decay, b.rate());
    float level = amp;
    std::vector<float> burst(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // Shaped after filtering, so the filter's own ringing is faded out with the burst.
        burst[i] = filter.Process(noise.Bipolar()) * shape[i] * level;
        level *= k;
    }
    b.AddBlock(n0, burst, pan);
}

void AddSweep(Buffer& b, double start, double fromHz, double toHz, float glide, const Envelope& env, float amp,
              float decay, float pan) {
    const std::vector<float> shape = EnvelopeSamples(env, b.rate());
    const auto n0 = std::int64_t(std::llround(start * b.rate()));
    const float k = DecayPerSample(decay, b.rate());
    // Only the distance to toHz decays. From 150 to 50 Hz, the pitch after glide seconds is 50 +
    // 100 / e, about 87 Hz. The floor on glide avoids a division by zero.
    const double fall = std::exp(-1.0 / (double(std::max(glide, 1e-4f)) * b.rate()));
    double excess = fromHz - toHz;
    double phase = 0;
    float level = amp;
    std::vector<float> sweep(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
        sweep[i] = float(std::sin(kTau * phase)) * shape[i] * level;
        // Phase is accumulated in cycles, so the wave stays continuous while its frequency
        // changes; computing it from time times the current frequency would bend the pitch.
        phase += (toHz + excess) / b.rate();
        phase -= std::floor(phase);
        excess *= fall;
        level *= k;
    }
    b.AddBlock(n0, sweep, pan);
}

}  // namespace platform::synth
