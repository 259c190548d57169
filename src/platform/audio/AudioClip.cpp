/*
 * Validates the data before a clip exists, so the frame and length arithmetic of a clip never
 * divides by zero.
 */
#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace platform {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(channels) +
                                    " channels (1 or 2 expected)");
    if (sampleRate <= 0)
        throw std::invalid_argument("audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate));
    // Five samples on two channels would leave half a frame. Mono passes with any count, and an
    // empty clip is accepted with length 0.
    if (samples.size() % std::size_t(channels) != 0)
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(samples.size()) +
                                    " samples do not fill whole stereo frames");
    // Plain new, because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, sampleRate, std::move(samples)));
}

}  // namespace platform
