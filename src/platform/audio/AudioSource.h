#pragma once
// Plays clips from a scene object: one main clip (Play, Stop, Pause, loop) and any number of
// overlapping one-shots, heard flat (2D) or from the object's place relative to the listener (3D).
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// The main clip; changing it while it plays stops it.
    AudioClipPtr clip;
    /// 0..1.
    float volume = 1;
    /// Playback speed: 2 plays twice as fast and an octave up (clamped to 0..4).
    float pitch = 1;
    bool loop = false;
    /// Starts the main clip whenever the object becomes active.
    bool playOnAwake = true;
    /// Keeps playing, silently.
    bool mute = false;
    /// Not scaled by the listener volume (AudioListener::SetVolume).
    bool ignoreListenerVolume = false;
    /// 0 = flat (2D), 1 = fully placed in the world (3D); in between blends the two.
    float spatialBlend = 0;
    /// Full volume up to this distance from the listener (m).
    float minDistance = 1;
    /// Silent from this distance on (m); the volume falls as 1/distance in between.
    float maxDistance = 500;
    AudioMixerGroup output = AudioMixerGroup::Master;

    /// Starts the main clip from the beginning (restarts it if playing).
    void Play();
    /// Stops the main clip and every one-shot; time returns to 0.
    void Stop();
    /// Holds the main clip and the one-shots where they are.
    void Pause();
    /// Goes on from where Pause held it.
    void UnPause();
    /// Plays a clip once over whatever plays, at volume x volumeScale, with this source's pitch,
    /// group and position.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);

    /// True while the main clip plays (false when paused or stopped).
    bool isPlaying() const { return playing_ && !paused_; }
    /// Where the main clip is (s); advances with real frame time x pitch.
    float time() const { return float(main_.time); }
    /// Moves the main clip to a time (s), clamped into the clip.
    void SetTime(float seconds);
    /// One-shots still sounding.
    std::size_t oneShotCount() const { return oneShots_.size(); }

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    friend class AudioMixer;

    struct Voice {
        std::uint64_t id = 0;
        AudioClipPtr clip;
        double time = 0;      // s into the clip
        float volumeScale = 1;
        bool fresh = true;    // started this frame: no time passes before it is first heard
    };

    Voice NewVoice(AudioClipPtr voiceClip, double time, float volumeScale);
    /// Advances every voice by a frame, ends finished ones and adds them to the snapshot.
    void Step(AudioSnapshot& snapshot, double dt, float left, float right);
    void RetireMain(bool keepGains);
    void StopAll();
    VoiceState StateOf(const Voice& v, float left, float right) const;
    float clampedPitch() const;

    Voice main_;
    std::vector<Voice> oneShots_;
    bool playing_ = false;
    bool paused_ = false;
    bool pendingAwakePlay_ = false;
    bool registered_ = false;
    float lastLeft_ = 0;  // the gains of the last snapshot, for voices that end on their own
    float lastRight_ = 0;
};

}  // namespace platform
