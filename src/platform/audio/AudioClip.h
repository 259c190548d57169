#pragma once
// A sound held in memory: immutable float samples, shared by every source that plays it.
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    /// Samples are interleaved when there are two channels; values nominally in [-1, 1].
    /// Throws std::invalid_argument for a channel count other than 1 or 2, a rate <= 0 or a
    /// sample count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples);

    const std::string& name() const { return name_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Samples per second per channel (Hz).
    int sampleRate() const { return sampleRate_; }
    /// Samples per channel.
    std::size_t frames() const { return samples_.size() / std::size_t(channels_); }
    /// Duration (s).
    double length() const { return double(frames()) / double(sampleRate_); }
    /// Every sample, interleaved.
    std::span<const float> samples() const { return samples_; }
    /// One sample of one channel (a mono clip answers every channel).
    float Sample(std::size_t frame, int channel) const {
        return samples_[frame * std::size_t(channels_) + std::size_t(channel < channels_ ? channel : 0)];
    }

private:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {}

    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
};

/// Clips are immutable and kept alive by whoever plays them.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
