/*
 * Turns the registered audio sources into one snapshot of voices per frame for the device
 * callback. Update, hooked into the Audio phase, works out each source's gain from its volume,
 * group and place relative to the listener, then lets the source step and push its voices. Voices
 * that have stopped are added for a short while before Publish hands the snapshot over. Render
 * works only with the exchange and the renderer; the other state belongs to the main thread.
 * Sources and listeners are held as raw pointers, so they must be taken out before they die.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"

namespace platform {
namespace {

constexpr std::size_t kGroups = std::size_t(AudioMixerGroup::Count);

struct GroupInfo {
    std::string_view name;
    std::string_view parameter;  // the exposed volume
    AudioMixerGroup parent;      // Master is its own parent
};

// Rows stand in enum order, because the group's value indexes this table and volumeDb_ alike. Each
// parent chain must end at Master, or the loop in GroupGain would not stop.
constexpr GroupInfo kGroupInfo[kGroups] = {
    {"Master", "MasterVolume", AudioMixerGroup::Master},
    {"Music", "MusicVolume", AudioMixerGroup::Master},
    {"SFX", "SFXVolume", AudioMixerGroup::Master},
    {"PlayersCar", "PlayersCarVolume", AudioMixerGroup::SFX},
};

/// How far a 3D source pans: fully to one side still leaves this much in the other ear.
constexpr float kPanDepth = 0.8f;

std::optional<std::size_t> ParameterIndex(std::string_view name) {
    for (std::size_t i = 0; i < kGroups; ++i)
        if (kGroupInfo[i].parameter == name) return i;
    return std::nullopt;
}

/// 1 inside minDistance, 0 from maxDistance on, 1/distance shaped in between (continuous at both ends).
float Attenuation(float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 1e-3f);
    // With maxDistance at or below minDistance, hi equals lo and one of the two returns below is
    // taken, so 1 - floor is never zero in the division.
    const float hi = std::max(maxDistance, lo);
    if (distance <= lo) return 1.0f;
    if (distance >= hi) return 0.0f;
    // The value of lo / distance at the far end; subtracting it and rescaling makes the curve
    // reach exactly 0 there. For 1 m and 10 m, floor is 0.1, and a source at 2 m gets (0.5 - 0.1)
    // / 0.9 = 0.44.
    const float floor = lo / hi;
    return (lo / distance - floor) / (1.0f - floor);
}

}  // namespace

AudioMixer& AudioMixer::Instance() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() {
    sources_.reserve(64);
    retiring_.reserve(64);
    exchange_.Reserve(VoiceRenderer::kMaxVoices);
}

// ---- volumes ---------------------------------------------------------------------------------

float AudioMixer::DbToLinear(float dB) {
    // Written as a negated test so that NaN also gives silence. Above it, -6 dB gives about 0.5
    // and 20 dB gives 10.
    if (!(dB > kSilentDb)) return 0.0f;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

float AudioMixer::LinearToDb(float linear) {
    // Zero, negative values and NaN stop here, before the logarithm.
    if (!(linear > 0.0f)) return kSilentDb;
    return std::clamp(20.0f * std::log10(linear), kSilentDb, kMaxDb);
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    const auto index = ParameterIndex(name);
    if (!index) {
        Log::Warning("Audio mixer: no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    if (std::isnan(dB)) {
        Log::Warning("Audio mixer: \"" + std::string(name) + "\" cannot be set to NaN");
        return false;
    }
    // The clamp turns infinities into the nearest limit, but would let NaN through, hence the
    // check above.
    volumeDb_[*index] = std::clamp(dB, kSilentDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    const auto index = ParameterIndex(name);
    if (!index) return false;
    dB = volumeDb_[*index];
    return true;
}

void AudioMixer::ResetVolumes() {
    std::fill(std::begin(volumeDb_), std::end(volumeDb_), 0.0f);
    listenerVolume_ = 1;
}

float AudioMixer::GroupGain(AudioMixerGroup group) const {
    float gain = 1;
    // Multiplies up the chain and counts Master once before returning. PlayersCar at -6 dB under
    // SFX at -6 dB and Master at 0 dB gives 0.5 * 0.5 * 1, about 0.25; one silent group on the way
    // makes the result 0.
    for (auto g = group;; g = ParentOf(g)) {
        gain *= DbToLinear(volumeDb_[std::size_t(g)]);
        if (g == AudioMixerGroup::Master) return gain;
    }
}

AudioMixerGroup AudioMixer::ParentOf(AudioMixerGroup group) {
    return group < AudioMixerGroup::Count ? kGroupInfo[std::size_t(group)].parent : AudioMixerGroup::Master;
}

std::string_view AudioMixer::GroupName(AudioMixerGroup group) {
    return group < AudioMixerGroup::Count ? kGroupInfo[std::size_t(group)].name : std::string_view("?");
}

std::optional<AudioMixerGroup> AudioMixer::TryParseGroup(std::string_view name) {
    for (std::size_t i = 0; i < kGroups; ++i)
        if (kGroupInfo[i].name == name) return AudioMixerGroup(i);
    return std::nullopt;
}

void AudioMixer::RegisterValues() {
    Values::RegisterPrefix("AudioMixer.", [](std::string_view rest) -> std::optional<std::string> {
        if (rest == "voices") return Values::Text(int(Instance().VoiceCount()));
        float dB = 0;
        if (!Instance().GetFloat(rest, dB)) return std::nullopt;
        return Values::Text(dB);
    });
}

// ---- the device side -----------------------------------------------------------------------

void AudioMixer::Render(float* interleavedStereo, int frames, int sampleRate) noexcept {
    AudioMixer& mixer = Instance();
    mixer.renderer_.Render(mixer.exchange_.Acquire(), interleavedStereo, frames, sampleRate);
}

// ---- the main-thread side ------------------------------------------------------------------

void AudioMixer::EnsureHooked() {
    Runtime& runtime = Runtime::Instance();
    if (hookedRuntime_ == runtime.id()) return;
    // A new run: whatever the last one left is gone, and the device hears nothing of it.
    hookedRuntime_ = runtime.id();
    sources_.clear();
    listeners_.clear();
    retiring_.clear();
    Publish(exchange_.Back());
    runtime.AddSystem(SystemPhase::Audio, [this] { Update(); });
}

void AudioMixer::AddSource(AudioSource& source) {
    EnsureHooked();
    // A source listed twice would be stepped twice a frame and run at double speed.
    if (source.registered_) return;
    source.registered_ = true;
    sources_.push_back(&source);
}

void AudioMixer::RemoveSource(AudioSource& source) {
    if (!source.registered_) return;
    source.registered_ = false;
    std::erase(sources_, &source);
}

void AudioMixer::AddListener(AudioListener& listener) {
    EnsureHooked();
    if (listener.registered_) return;
    listener.registered_ = true;
    listeners_.push_back(&listener);
}

void AudioMixer::RemoveListener(AudioListener& listener) {
    // Deactivation, removal and destruction all end here; the flag makes the repeats harmless.
    // When the last listener leaves, the one added before it hears again.
    if (!listener.registered_) return;
    listener.registered_ = false;
    std::erase(listeners_, &listener);
}

void AudioMixer::Retire(VoiceState voice, bool keepGains) {
    if (!keepGains) voice.gainLeft = voice.gainRight = 0;
    // Both limits must pass. At 10 frames a second 0.05 s is over within one frame, so the frame
    // count keeps the voice in the snapshots; at 200 frames a second two frames take only 0.01 s,
    // and the time limit holds it.
    retiring_.push_back({std::move(voice), Time::realtimeSinceStartup() + kRetireSeconds, Time::frameCount() + 2});
}

void AudioMixer::Update() {
    const double dt = Time::unscaledDeltaTime();
    const AudioListener* listener = listeners_.empty() ? nullptr : listeners_.back();
    const Vec3 ear = listener ? listener->transform().position() : Vec3(0);
    const Vec3 right = listener ? listener->transform().right() : kRight;
    float groupGain[kGroups];
    for (std::size_t g = 0; g < kGroups; ++g) groupGain[g] = GroupGain(AudioMixerGroup(g));

    AudioSnapshot& snapshot = exchange_.Back();
    snapshot.voices.clear();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource& s = *sources_[i];
        if (s.pendingAwakePlay_) {
            // Cleared whether or not a clip has arrived, so the delayed start is tried once.
            s.pendingAwakePlay_ = false;
            if (s.playOnAwake && s.clip && !s.playing_) s.Play();
        }
        const std::size_t group = s.output < AudioMixerGroup::Count ? std::size_t(s.output) : 0;
        // A muted source is still stepped below, so its clips keep their time and are in the right
        // place when the mute ends.
        const float gain = s.mute ? 0.0f
                                  : std::clamp(s.volume, 0.0f, 1.0f) * groupGain[group] *
                                        (s.ignoreListenerVolume ? 1.0f : listenerVolume_);
        float left = 1;
        float right3 = 1;
        const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
        if (blend > 0 && listener) {
            // Without a listener 3D sources are heard flat, so a missing listener is noticed.
            const Vec3 offset = s.transform().position() - ear;
            const float distance = glm::length(offset);
            const float att = Attenuation(distance, s.minDistance, s.maxDistance);
            // Closer than 1e-4 there is no usable direction, and dividing by the distance could
            // give NaN, so the source sits in the middle.
            const float pan = distance > 1e-4f ? glm::dot(offset / distance, right) * kPanDepth : 0.0f;
            // The near ear is capped at 1, so panning only takes away. Fully 3D and straight to
            // the right, pan is 0.8: the left ear gets 0.2 of the attenuated level and the right
            // ear all of it. A blend of 0 leaves both at 1.
            left = (1 - blend) + blend * att * std::min(1.0f, 1.0f - pan);
            right3 = (1 - blend) + blend * att * std::min(1.0f, 1.0f + pan);
        }
        s.Step(snapshot, dt, gain * left, gain * right3);
    }

    const double now = Time::realtimeSinceStartup();
    const std::int64_t frame = Time::frameCount();
    std::erase_if(retiring_, [&](const Retiring& r) { return now >= r.until && frame >= r.untilFrame; });
    // Added after the sources have stepped, so a voice retired during this very update is still in
    // this snapshot.
    for (const Retiring& r : retiring_) snapshot.voices.push_back(r.voice);
    Publish(snapshot);
}

void AudioMixer::Publish(AudioSnapshot& snapshot) {
    auto& voices = snapshot.voices;
    if (voices.size() > std::size_t(VoiceRenderer::kMaxVoices)) {
        // Too many at once: the quietest go unheard (they keep their time on this side).
        std::nth_element(voices.begin(), voices.begin() + VoiceRenderer::kMaxVoices, voices.end(),
                         [](const VoiceState& a, const VoiceState& b) {
                             return std::max(a.gainLeft, a.gainRight) > std::max(b.gainLeft, b.gainRight);
                         });
        voices.resize(VoiceRenderer::kMaxVoices);
    }
    // Restores the ascending ids the snapshot promises; sources push in list order, and the split
    // above shuffles further.
    std::sort(voices.begin(), voices.end(), [](const VoiceState& a, const VoiceState& b) { return a.id < b.id; });
    voiceCount_ = voices.size();
    exchange_.Publish();
    exchange_.Back().voices.clear();  // the older snapshot's clips are released here, on this thread
}

}  // namespace platform
