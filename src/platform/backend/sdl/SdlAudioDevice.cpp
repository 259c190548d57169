#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "platform/audio/AudioMixer.h"

namespace platform {
namespace {

void Pull(void* userdata, Uint8* stream, int len) {
    const int rate = *static_cast<int*>(userdata);
    AudioMixer::Render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)), rate);
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    // The mixer is made on the main thread, before the callback can ask for it.
    AudioMixer::Instance();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = Pull;
    want.userdata = &device->sampleRate_;
    device->sampleRate_ = want.freq;
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The callback reads the rate through userdata: set it before the device starts pulling.
    device->sampleRate_ = have.freq;
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
