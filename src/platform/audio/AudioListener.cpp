/*
 * Keeps a listener in the mixer's list while it is live, and stores the global listener volume
 * there too.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"

namespace platform {

AudioListener::~AudioListener() { AudioMixer::Instance().RemoveListener(*this); }

float AudioListener::volume() { return AudioMixer::Instance().listenerVolume_; }

void AudioListener::SetVolume(float volume) {
    // 1.5 becomes 1 and -0.2 becomes 0; NaN and both infinities give full volume.
    AudioMixer::Instance().listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioListener::OnLiveChanged(bool live) {
    if (live) AudioMixer::Instance().AddListener(*this);
    else AudioMixer::Instance().RemoveListener(*this);
}

void AudioListener::OnRemoved() { AudioMixer::Instance().RemoveListener(*this); }

}  // namespace platform
