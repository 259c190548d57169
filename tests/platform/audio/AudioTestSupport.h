#pragma once
// Known clips, rendering through the device callback and level measurements for the audio tests.
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace torvalo::test {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline platform::AudioClipPtr SineClip(double hz, double seconds, float amp = 0.5f, int rate = kRate) {
    std::vector<float> s(std::size_t(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amp * float(std::sin(2 * kPi * hz * double(i) / rate));
    return platform::AudioClip::Create("sine", 1, rate, std::move(s));
}

inline platform::AudioClipPtr ConstantClip(float value, double seconds, int rate = kRate) {
    return platform::AudioClip::Create("constant", 1, rate, std::vector<float>(std::size_t(std::lround(seconds * rate)), value));
}

/// Interleaved stereo as the device would get it.
struct Rendered {
    std::vector<float> samples;
    int rate = kRate;
    std::size_t frames() const { return samples.size() / 2; }
    float at(std::size_t frame, int channel) const { return samples[2 * frame + std::size_t(channel)]; }
    std::size_t Frame(double seconds) const { return std::size_t(std::lround(seconds * rate)); }

    /// Root mean square of one channel between two times (s).
    double Rms(int channel, double from, double to) const {
        const std::size_t a = Frame(from), b = std::min(Frame(to), frames());
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(at(i, channel)) * at(i, channel);
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    /// The largest change between neighbouring samples of one channel.
    double MaxStep(int channel, double from = 0, double to = 1e9) const {
        double top = 0;
        const std::size_t a = Frame(from), b = std::min(Frame(to), frames());
        for (std::size_t i = a + 1; i < b; ++i) top = std::max(top, double(std::abs(at(i, channel) - at(i - 1, channel))));
        return top;
    }
};

/// The step from the last sample of one rendering to the first of the next (one channel).
inline double StepBetween(const Rendered& before, const Rendered& after, int channel) {
    return std::abs(double(after.at(0, channel)) - before.at(before.frames() - 1, channel));
}

/// Renders that long through the device callback, in blocks the size devices use.
inline Rendered Render(double seconds, int rate = kRate, int block = 512) {
    Rendered out;
    out.rate = rate;
    const auto total = std::size_t(std::lround(seconds * rate));
    out.samples.resize(2 * total);
    for (std::size_t done = 0; done < total;) {
        const int n = int(std::min<std::size_t>(std::size_t(block), total - done));
        platform::AudioMixer::Render(out.samples.data() + 2 * done, n, rate);
        done += std::size_t(n);
    }
    return out;
}

/// A headless runtime with a listener at the origin looking along +Z and the mixer at 0 dB.
class AudioFixture : public RuntimeFixture {
protected:
    AudioFixture() {
        platform::AudioMixer::Instance().ResetVolumes();
        listener_ = platform::SceneObject::Create("Listener");
        listener_->AddComponent<platform::AudioListener>();
        Frames(1);
        Render(0.01);  // the device lets go of anything an earlier run left
    }
    ~AudioFixture() override { platform::AudioMixer::Instance().ResetVolumes(); }

    /// A 2D source on a new object, not playing yet.
    platform::AudioSource* MakeSource(platform::AudioClipPtr clip, std::string name = "Source") {
        auto* o = platform::SceneObject::Create(std::move(name));
        auto* s = o->AddComponent<platform::AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }

    platform::SceneObject* listener_ = nullptr;
};

}  // namespace torvalo::test
