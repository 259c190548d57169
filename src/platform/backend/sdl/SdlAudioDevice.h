#pragma once
// The sound card: an SDL audio device whose callback pulls stereo samples from the mixer.
#include <memory>
#include <string>

namespace platform {

class SdlAudioDevice {
public:
    /// Opens the default output; null with the reason when there is none (the game then plays silent).
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    int sampleRate() const { return sampleRate_; }

private:
    SdlAudioDevice() = default;
    unsigned device_ = 0;
    int sampleRate_ = 0;
};

}  // namespace platform
