#pragma once
// The game's mixer: four groups with volumes in decibels that sources route to, and the
// hand-over of each frame's voices to the sound device's callback thread.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/SnapshotExchange.h"
#include "platform/audio/VoiceRenderer.h"

namespace platform {

class AudioListener;
class AudioSource;

/// Where a source's sound goes: Master takes Music and SFX, SFX takes PlayersCar.
enum class AudioMixerGroup { Master, Music, SFX, PlayersCar, Count };

class AudioMixer {
public:
    /// Volumes at or below this are silent (dB).
    static constexpr float kSilentDb = -80.0f;
    /// The loudest a group can be set (dB).
    static constexpr float kMaxDb = 20.0f;
    /// A stopped voice stays in the snapshots at least this long so the callback can fade it (s).
    static constexpr double kRetireSeconds = 0.05;

    /// The mixer of the process; made on first use.
    static AudioMixer& Instance();

    /// Sets an exposed volume ("MasterVolume", "MusicVolume", "SFXVolume", "PlayersCarVolume")
    /// in dB, clamped to [kSilentDb, kMaxDb]; false with a log line for an unknown name or NaN.
    bool SetFloat(std::string_view name, float dB);
    /// Reads an exposed volume (dB); false for an unknown name.
    bool GetFloat(std::string_view name, float& dB) const;
    /// Every exposed volume back to 0 dB and the listener volume to 1.
    void ResetVolumes();

    /// The linear gain a group passes on, its parents' volumes included.
    float GroupGain(AudioMixerGroup group) const;
    /// The group a group passes its sound on to (Master: itself).
    static AudioMixerGroup ParentOf(AudioMixerGroup group);
    /// "Master", "Music", "SFX", "PlayersCar".
    static std::string_view GroupName(AudioMixerGroup group);
    /// The group of a name, for data files; nullopt for an unknown one.
    static std::optional<AudioMixerGroup> TryParseGroup(std::string_view name);

    /// 10^(dB/20); 0 at or below kSilentDb.
    static float DbToLinear(float dB);
    /// 20 log10(linear); kSilentDb for silence.
    static float LinearToDb(float linear);

    /// The device callback: fills frames of interleaved stereo (left, right) at sampleRate (Hz)
    /// from the latest snapshot. Safe to call from the audio thread while the main thread runs;
    /// never allocates or locks (touch Instance() on the main thread before opening the device).
    /// Without a device it is simply never called.
    static void Render(float* interleavedStereo, int frames, int sampleRate) noexcept;

    /// Voices in the last snapshot handed to the callback.
    std::size_t VoiceCount() const { return voiceCount_; }
    /// Registers the read-only script values "AudioMixer.MasterVolume" ... (dB) and "AudioMixer.voices".
    static void RegisterValues();

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Retiring {
        VoiceState voice;
        double until;            // real time (s)
        std::int64_t untilFrame;
    };

    AudioMixer();
    void EnsureHooked();
    void Update();
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    /// A voice that stopped: kept (silenced unless keepGains) until the callback has faded it.
    void Retire(VoiceState voice, bool keepGains);
    void Publish(AudioSnapshot& snapshot);

    float volumeDb_[std::size_t(AudioMixerGroup::Count)] = {};
    float listenerVolume_ = 1;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the last one live is the one that hears
    std::vector<Retiring> retiring_;
    std::uint64_t nextVoiceId_ = 1;
    std::uint64_t hookedRuntime_ = 0;
    std::size_t voiceCount_ = 0;
    SnapshotExchange exchange_;
    VoiceRenderer renderer_;  // the callback's own
};

}  // namespace platform
