#pragma once
// Plays the music and the one-shot sounds and sets the mixer's volumes from the player's saved
// percentages. One per run in the core scene; every operation acts on the current Instance and
// does nothing without one.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioMixer;
class AudioSource;
class Scene;
}  // namespace platform

namespace torvalo {

class AudioController : public platform::Behaviour {
public:
    enum class MusicType : std::int32_t { Menu = 0, Game = 1 };
    enum class Collectables : std::int32_t {
        Coins = 0,
        Gems = 1,
        Event = 2,
        EventCoin = 3,
        EventCountdown = 4
    };
    enum class UISounds : std::int32_t {
        Positive = 0,
        Negative = 1,
        BuyPaint = 2,
        BuyCar = 3,
        ScrollPos = 4,
        ScrollNeg = 5,
        PhoneBeep = 6
    };

    /// Silence on the mixer (dB).
    static constexpr float kMutedDb = -144.0f;

    ~AudioController() override;

    /// The controller of the run; null when none lives.
    static inline AudioController* Instance = nullptr;

    /// Builds the controller object with its three sources and the standard clips, in the given
    /// scene (the active one when null).
    static AudioController* Create(platform::Scene* scene = nullptr);

    platform::AudioMixer* mixer = nullptr;
    platform::AudioClipPtr menuMusic, gameMusic, coinSFX, gemSFX, eventSFX, possitiveUI, negativeUI,
        eventComplete, eventCoin, eventCountdown, paintBuy, carBuy, scrollPossitive, scrollNegative,
        phoneBeep;
    platform::AudioSource* musicSource = nullptr;
    platform::AudioSource* worldSource = nullptr;
    platform::AudioSource* uiSource = nullptr;
    /// The event countdown's own source: its beeps keep step with the 3-2-1-GO on screen, so
    /// they stand still while the game is paused and stop when the event is left.
    platform::AudioSource* countdownSource = nullptr;

    /// −144 for v ≤ 0, else 20 log10(v) (v a fraction 0..1, result in dB).
    static float ConvertToDB(float v);
    /// 10^(dB / 20).
    static float ConvertTo01(float dB);

    /// Music volume as a fraction 0..1: sets "MusicVolume"; silence stops the music, any other
    /// volume starts it when it is not playing.
    static void OnMusicChanged(float v);
    /// Effects volume as a fraction 0..1: sets "SFXVolume".
    static void OnSFXChanged(float v);
    /// Changes the music; it plays only when the saved music volume is above 0.
    static void SetMusic(MusicType type);
    static void SetMusic(std::int32_t type) { SetMusic(static_cast<MusicType>(type)); }
    /// "MasterVolume" to silence / back to 0 dB.
    static void MuteAll();
    static void UnMuteAll();
    /// "PlayersCarVolume" from a fraction 0..1, after delay seconds of real time (at once for
    /// delay ≤ 0; an immediate change also cancels every delayed one still waiting).
    static void SetCarVolume(float v, float delay);
    /// One-shot of a collectable sound on the world source; unknown ids play nothing.
    static void PlayCollectable(Collectables id) { PlayCollectable(static_cast<std::int32_t>(id)); }
    static void PlayCollectable(std::int32_t id);
    /// One-shot of an interface sound on the interface source; unknown ids play nothing.
    static void PlayUISound(UISounds id) { PlayUISound(static_cast<std::int32_t>(id)); }
    static void PlayUISound(std::int32_t id);
    /// One-shot of any clip on the world source.
    static void PlayCarSound(platform::AudioClipPtr clip);
    static void PlayEventComplete();
    /// The event countdown from its first beep (the collectable id EventCountdown plays this too).
    static void PlayEventCountdown();
    static void StopEventCountdown();

    void Awake() override;
    void Start() override;
    /// Holds the countdown while the game is paused.
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine ISetCarVolume(float v, float delay, std::uint64_t epoch);

    std::vector<platform::Subscription> subscriptions_;
    /// Bumped by every immediate car volume change; a delayed one of an older epoch is dropped.
    std::uint64_t carVolumeEpoch_ = 0;
};

}  // namespace torvalo
