/*
 * Keeps the playing time of one main clip and of overlapping one-shots, and describes each to the
 * mixer as a voice. Play, SetTime and PlayOneShot make voices under new ids; the mixer calls Step
 * once per update, which advances them, pushes those still running and retires the ended ones.
 * Stopped voices go to the mixer's retiring list with their last gains, so they outlast their
 * place in this source. New voices reach the device only when the mixer publishes.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

AudioSource::~AudioSource() { AudioMixer::Instance().RemoveSource(*this); }

// Negative pitch becomes 0, which holds the clip in place; NaN and infinity play at normal speed.
float AudioSource::clampedPitch() const { return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 4.0f) : 1.0f; }

AudioSource::Voice AudioSource::NewVoice(AudioClipPtr voiceClip, double time, float volumeScale) {
    Voice v;
    v.id = AudioMixer::Instance().nextVoiceId_++;
    v.clip = std::move(voiceClip);
    v.time = time;
    v.volumeScale = volumeScale;
    return v;
}

VoiceState AudioSource::StateOf(const Voice& v, float left, float right) const {
    VoiceState s;
    s.id = v.id;
    s.clip = v.clip;
    s.startTime = v.time;
    s.pitch = clampedPitch();
    s.gainLeft = left * v.volumeScale;
    s.gainRight = right * v.volumeScale;
    // Recognises the main voice by its address, so callers must pass main_ itself; a copy would
    // never loop.
    s.loop = &v == &main_ && loop;
    s.paused = paused_;
    return s;
}

void AudioSource::Play() {
    if (!isLive()) {
        Log::Warning("Audio: cannot play on \"" + sceneObject().name + "\": the object is inactive");
        return;
    }
    if (!clip) return;
    // While stopped, main_.time holds the position left by SetTime. With a 2 s clip, SetTime(1.5)
    // makes Play start at 1.5, while SetTime(2) starts it at 0. Playing again during playback
    // restarts from the top.
    const double start = playing_ ? 0.0 : std::clamp(main_.time, 0.0, clip->length());
    if (playing_) RetireMain(false);
    main_ = NewVoice(clip, start < clip->length() ? start : 0.0, 1);
    playing_ = true;
    paused_ = false;
}

void AudioSource::RetireMain(bool keepGains) {
    if (playing_) AudioMixer::Instance().Retire(StateOf(main_, lastLeft_, lastRight_), keepGains);
    playing_ = false;
    // Happens even when nothing plays, so Stop also forgets a position set for the next Play.
    main_ = Voice{};
}

void AudioSource::StopAll() {
    RetireMain(false);
    for (const Voice& v : oneShots_) AudioMixer::Instance().Retire(StateOf(v, lastLeft_, lastRight_), false);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::Pause() {
    // One flag covers the main clip and the one-shots. Pausing an idle source is ignored;
    // otherwise its next one-shot would start paused.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("Audio: PlayOneShot on \"" + sceneObject().name + "\" without a clip");
        return;
    }
    if (!isLive()) {
        Log::Warning("Audio: cannot play \"" + oneShot->name() + "\" on \"" + sceneObject().name +
                     "\": the object is inactive");
        return;
    }
    // The scale has no upper limit, unlike the source's volume; a negative one is silent.
    oneShots_.push_back(NewVoice(std::move(oneShot), 0, std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f));
}

void AudioSource::SetTime(float seconds) {
    // The playing voice's own clip counts here, since the clip field may have been swapped since
    // the last Step.
    const double length = playing_ ? main_.clip->length() : (clip ? clip->length() : 0.0);
    const double t = std::isfinite(seconds) ? std::clamp(double(seconds), 0.0, std::max(0.0, length)) : 0.0;
    if (!playing_) {
        main_.time = t;  // where the next Play starts
        return;
    }
    // A jump is a new voice: the old one fades out while the new one fades in.
    AudioClipPtr current = main_.clip;
    AudioMixer::Instance().Retire(StateOf(main_, lastLeft_, lastRight_), false);
    main_ = NewVoice(std::move(current), t < length ? t : 0.0, 1);
}

void AudioSource::Step(AudioSnapshot& snapshot, double dt, float left, float right) {
    lastLeft_ = left;
    lastRight_ = right;
    const double advance = paused_ ? 0.0 : dt * clampedPitch();
    // Time passes for a voice from the frame after it started: the device starts it from the top.
    auto move = [advance](Voice& v, bool loops) {
        // At pitch 1.5 and 0.02 s frames, a 0.05 s clip is pushed at 0 and 0.03, then ends at
        // 0.06.
        if (v.fresh) {
            v.fresh = false;
            return true;
        }
        v.time += advance;
        const double length = v.clip->length();
        if (loops) {
            // A long frame can pass the end several times: a 0.5 s loop at 0.4 that advances 1.3
            // lands at 0.2. The length test avoids the NaN of fmod by zero.
            if (length > 0) v.time = std::fmod(v.time, length);
            return true;
        }
        return v.time < length;
    };

    // Setting the clip to null stops it here as well; a new clip stays silent until the next Play.
    if (playing_ && main_.clip != clip) RetireMain(false);  // the clip was swapped under it
    if (playing_) {
        if (move(main_, loop)) snapshot.voices.push_back(StateOf(main_, left, right));
        else RetireMain(true);  // ended: the device plays out what is left of it
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (move(*it, false)) {
            snapshot.voices.push_back(StateOf(*it, left, right));
            ++it;
        } else {
            AudioMixer::Instance().Retire(StateOf(*it, left, right), true);
            it = oneShots_.erase(it);
        }
    }
    if (paused_ && !playing_ && oneShots_.empty()) paused_ = false;
}

void AudioSource::OnLiveChanged(bool live) {
    AudioMixer& mixer = AudioMixer::Instance();
    if (live) {
        mixer.AddSource(*this);
        if (playOnAwake) {
            // Added by code, the clip usually arrives after the component: try again in the audio step.
            if (clip) Play();
            else pendingAwakePlay_ = true;
        }
        return;
    }
    // Must come before the flag and list are cleared away only in effect: Retire copies the voices
    // into the mixer, so they can fade after this source has left it.
    StopAll();
    pendingAwakePlay_ = false;
    mixer.RemoveSource(*this);
}

void AudioSource::OnRemoved() {
    StopAll();
    AudioMixer::Instance().RemoveSource(*this);
}

}  // namespace platform
