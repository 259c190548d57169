/*
 * Plays the game's music and effects and turns volume settings into mixer levels. The static entry
 * points look up the current Instance and do nothing useful without one, so callers need no check
 * of their own. Create builds the sources and clips, Awake publishes the instance, and Start
 * subscribes to the saved volumes and advert events, applies the saved levels and begins the menu
 * music. One-shot effects go through the world and interface sources, while the countdown has its
 * own source so it can be stopped and paused separately.
 */
#include "services/AudioController.h"

#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertService.h"

namespace torvalo {

namespace {

constexpr const char* kMasterVolume = "MasterVolume";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSfxVolume = "SFXVolume";
constexpr const char* kPlayersCarVolume = "PlayersCarVolume";

void SetLevel(const char* name, float dB) {
    AudioController* controller = AudioController::Instance;
    // Without a controller or a mixer the level is dropped, not kept for later.
    platform::AudioMixer* mixer = controller && controller->mixer ? controller->mixer : nullptr;
    if (mixer) mixer->SetFloat(name, dB);
}

/// The clip of each collectable id, then of each interface id, by number.
using ClipField = platform::AudioClipPtr AudioController::*;
// The position in the table is the id, so reordering entries changes which sound an id plays: id 1
// plays gemSFX.
constexpr ClipField kCollectableClips[] = {&AudioController::coinSFX, &AudioController::gemSFX,
                                           &AudioController::eventSFX, &AudioController::eventCoin,
                                           &AudioController::eventCountdown};
constexpr ClipField kInterfaceClips[] = {&AudioController::possitiveUI,     &AudioController::negativeUI,
                                         &AudioController::paintBuy,        &AudioController::carBuy,
                                         &AudioController::scrollPossitive, &AudioController::scrollNegative,
                                         &AudioController::phoneBeep};

/// Each clip field with the synthesised clip that plays it.
struct ClipName {
    ClipField field;
    const char* name;
};
// Create fills just the clip fields listed here, so a new clip field needs a row of its own to get
// a sound.
constexpr ClipName kStandardClips[] = {
    {&AudioController::menuMusic, "music_menu"},
    {&AudioController::gameMusic, "music_drive"},
    {&AudioController::coinSFX, "coin"},
    {&AudioController::gemSFX, "gem"},
    {&AudioController::eventSFX, "event"},
    {&AudioController::possitiveUI, "click"},
    {&AudioController::negativeUI, "click_negative"},
    {&AudioController::eventComplete, "event_complete"},
    {&AudioController::eventCoin, "event_coin"},
    {&AudioController::eventCountdown, "countdown"},
    {&AudioController::paintBuy, "purchase_paint"},
    {&AudioController::carBuy, "purchase_car"},
    {&AudioController::scrollPossitive, "scroll_positive"},
    {&AudioController::scrollNegative, "scroll_negative"},
    {&AudioController::phoneBeep, "phone_beep"},
};

// Looks the clip up by id and plays it once on the chosen source. The table's length is deduced as
// N, so adding an entry widens the accepted range. The negative test comes before the cast, which
// would otherwise turn -1 into a huge index. An unknown id, a missing source or an empty clip
// plays nothing.
template <std::size_t N>
void PlayFrom(const ClipField (&table)[N], std::int32_t id, platform::AudioSource* AudioController::*source) {
    AudioController* controller = AudioController::Instance;
    if (!controller || id < 0 || static_cast<std::size_t>(id) >= N) return;
    platform::AudioSource* target = controller->*source;
    const platform::AudioClipPtr& clip = controller->*table[id];
    if (target && clip) target->PlayOneShot(clip);
}

platform::AudioSource* AddSource(platform::SceneObject& object, platform::AudioMixerGroup group) {
    auto* source = object.AddComponent<platform::AudioSource>();
    // Nothing should sound by itself on waking; Start decides whether the music plays.
    source->playOnAwake = false;
    source->output = group;
    return source;
}

}  // namespace

AudioController::~AudioController() {
    // A newer controller may already have taken Instance over in its Awake, so an older one clears
    // the pointer only while it is still its own.
    if (Instance == this) Instance = nullptr;
}

AudioController* AudioController::Create(platform::Scene* scene) {
    platform::SceneObject* object = scene ? platform::SceneObject::Create("AudioController", *scene)
                                          : platform::SceneObject::Create("AudioController");
    // The sources and clips are in place before the controller wakes, as a scene would have them.
    platform::AudioSource* music = AddSource(*object, platform::AudioMixerGroup::Music);
    platform::AudioSource* world = AddSource(*object, platform::AudioMixerGroup::SFX);
    platform::AudioSource* ui = AddSource(*object, platform::AudioMixerGroup::SFX);
    platform::AudioSource* countdown = AddSource(*object, platform::AudioMixerGroup::SFX);
    const platform::ClipLibrary& clips = platform::ClipLibrary::Standard();
    auto* controller = object->AddComponent<AudioController>();
    // These fields must be filled before Start runs, because Start reaches the mixer, the music
    // source and the menu clip through them.
    controller->mixer = &platform::AudioMixer::Instance();
    controller->musicSource = music;
    controller->worldSource = world;
    controller->uiSource = ui;
    controller->countdownSource = countdown;
    for (const ClipName& entry : kStandardClips) controller->*entry.field = clips.Get(entry.name);
    music->loop = true;
    music->clip = controller->menuMusic;
    // The effects slider sets the listener volume; the music keeps to its own slider only.
    music->ignoreListenerVolume = true;
    return controller;
}

float AudioController::ConvertToDB(float v) {
    // A linear volume of 1 gives 0 dB and 0.5 gives about -6 dB. Zero and below take the muted
    // level, since the logarithm has no finite value there.
    return v <= 0.f ? kMutedDb : 20.f * std::log10(v);
}

float AudioController::ConvertTo01(float dB) {
    // Inverse of ConvertToDB for volumes above zero: -20 dB gives 0.1. A muted level does not map
    // back to an exact zero; -80 dB, for instance, gives 0.0001.
    return std::pow(10.f, dB / 20.f);
}

void AudioController::OnMusicChanged(float v) {
    SetLevel(kMusicVolume, ConvertToDB(v));
    AudioController* controller = Instance;
    platform::AudioSource* music = controller ? controller->musicSource : nullptr;
    if (!music) return;
    // At zero the source is stopped, not just turned down. Raising the volume again starts it,
    // while a change between two audible volumes leaves the playing music undisturbed.
    if (v <= 0.f) {
        if (music->isPlaying()) music->Stop();
    } else if (!music->isPlaying()) {
        music->Play();
    }
}

void AudioController::OnSFXChanged(float v) {
    SetLevel(kSfxVolume, ConvertToDB(v));
}

void AudioController::SetMusic(MusicType type) {
    AudioController* controller = Instance;
    platform::AudioSource* music = controller ? controller->musicSource : nullptr;
    if (!music) return;
    music->Stop();
    music->clip = type == MusicType::Game ? controller->gameMusic : controller->menuMusic;
    // With the saved volume at zero the new clip is set but stays silent; OnMusicChanged starts it
    // once the volume is raised.
    if (SaveData::MusicVolume() > 0) music->Play();
}

void AudioController::MuteAll() {
    SetLevel(kMasterVolume, kMutedDb);
}

void AudioController::UnMuteAll() {
    // Only the master level is touched, so the music, effects and car levels survive a mute. Mutes
    // are not counted: one call here ends any number of them.
    SetLevel(kMasterVolume, 0.f);
}

void AudioController::SetCarVolume(float v, float delay) {
    AudioController* controller = Instance;
    if (!controller) return;
    if (delay > 0.f) {
        // The routine carries the epoch of the moment it was asked for. A delayed request does not
        // advance the epoch, so several pending ones can each still apply.
        controller->StartRoutine(controller->ISetCarVolume(v, delay, controller->carVolumeEpoch_));
        return;
    }
    // A screen that silences the car now must not be undone by a restore asked for earlier.
    ++controller->carVolumeEpoch_;
    SetLevel(kPlayersCarVolume, ConvertToDB(v));
}

platform::Routine AudioController::ISetCarVolume(float v, float delay, std::uint64_t epoch) {
    co_await platform::WaitRealtime(delay);
    // If a restore was asked for at epoch 5 and an immediate change has since moved the count to
    // 6, the restore does nothing.
    if (epoch == carVolumeEpoch_) SetLevel(kPlayersCarVolume, ConvertToDB(v));
}

void AudioController::PlayCollectable(std::int32_t id) {
    // The countdown leaves the one-shot path here, because StopEventCountdown and the pause
    // handling act on its own source.
    if (id == static_cast<std::int32_t>(Collectables::EventCountdown)) return PlayEventCountdown();
    PlayFrom(kCollectableClips, id, &AudioController::worldSource);
}

void AudioController::PlayUISound(std::int32_t id) {
    PlayFrom(kInterfaceClips, id, &AudioController::uiSource);
}

void AudioController::PlayCarSound(platform::AudioClipPtr clip) {
    AudioController* controller = Instance;
    if (controller && controller->worldSource && clip) controller->worldSource->PlayOneShot(std::move(clip));
}

void AudioController::PlayEventComplete() {
    // Without a controller this passes a null clip, which PlayCarSound ignores.
    PlayCarSound(Instance ? Instance->eventComplete : nullptr);
}

void AudioController::PlayEventCountdown() {
    AudioController* controller = Instance;
    platform::AudioSource* source = controller ? controller->countdownSource : nullptr;
    if (!source || !controller->eventCountdown) return;
    // Stopping first makes a repeated request restart the countdown instead of layering a second
    // one over it.
    source->Stop();
    source->clip = controller->eventCountdown;
    source->Play();
}

void AudioController::StopEventCountdown() {
    AudioController* controller = Instance;
    if (controller && controller->countdownSource) controller->countdownSource->Stop();
}

void AudioController::Update() {
    // The pause flag is polled on each update and applied to the countdown alone; music and
    // one-shot effects are not paused here.
    if (!countdownSource) return;
    if (TempData::gamePaused)
        countdownSource->Pause();
    else
        countdownSource->UnPause();
}

void AudioController::Awake() {
    Instance = this;
}

void AudioController::Start() {
    // The handlers are static and find the controller through Instance, so they hold no pointer to
    // this object.
    subscriptions_.emplace_back(SaveData::onMusicChanged,
                                SaveData::onMusicChanged.Subscribe(&OnMusicChanged));
    subscriptions_.emplace_back(SaveData::onSFXChanged, SaveData::onSFXChanged.Subscribe(&OnSFXChanged));
    // Adverts bring their own sound: the game is silent while one covers the screen.
    subscriptions_.emplace_back(platform::AdvertService::advertOpening(),
                                platform::AdvertService::advertOpening().Subscribe(&MuteAll));
    subscriptions_.emplace_back(platform::AdvertService::advertClosing(),
                                platform::AdvertService::advertClosing().Subscribe(&UnMuteAll));
    // Saved volumes are percentages: 70 becomes 0.7, which is about -3.1 dB.
    OnMusicChanged(static_cast<float>(SaveData::MusicVolume()) / 100.f);
    OnSFXChanged(static_cast<float>(SaveData::SfxVolume()) / 100.f);
    // Comes after the levels are applied, so the menu track starts at the saved volume. It also
    // stops and restarts whatever OnMusicChanged has just set playing.
    SetMusic(MusicType::Menu);
}

void AudioController::OnDestroy() {
    subscriptions_.clear();
    if (Instance == this) Instance = nullptr;
}

}  // namespace torvalo
