/*
 * Drives the audio controller through saved volumes, static calls and simulated time, then reads
 * the outcome from the mixer's decibel levels and the state of the controller's sources. Tests on
 * the fixture get an empty preference store in a folder of their own, call Started() for a running
 * controller, and step time on with Frames or RunFor where an effect needs it. The mixer,
 * saved-data caches, services and Controller::Instance are shared by the whole process, so the
 * fixture resets them on both sides of a test. The decibel conversion is checked without a
 * controller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Services.h"
#include "services/AudioController.h"
#include "services/AudioIds.h"
#include "support/RuntimeFixture.h"
#include "platform/audio/AudioTestSupport.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using Controller = AudioController;

float Level(const char* name) {
    // A missing parameter would leave 0 here, which is also the level of full volume, so the check
    // on GetFloat is what tells the two apart.
    float dB = 0;
    EXPECT_TRUE(platform::AudioMixer::Instance().GetFloat(name, dB)) << name;
    return dB;
}

class AudioControllerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        // Caches are dropped once the new store is open, so values read from here on come from it
        // and not from the previous test.
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::ServicesReset();
        platform::AudioMixer::Instance().ResetVolumes();
    }
    void TearDown() override {
        // The controller goes first, while the store is still open, and the frame after it lets
        // the destruction finish. Instance is null here when a test has already destroyed the
        // controller itself.
        if (Controller::Instance) platform::SceneObject::Destroy(&Controller::Instance->sceneObject());
        Frames(1);
        platform::Prefs::Close();
        SaveData::ResetAllCaches();
        platform::ServicesReset();
        platform::AudioMixer::Instance().ResetVolumes();
    }
    /// A controller that has started (volumes applied, menu music chosen).
    Controller& Started() {
        Controller* controller = Controller::Create();
        // Creation alone is not enough: the start step runs in this frame. A test about the
        // volumes applied at start has to save them before calling Started().
        Frames(1);
        return *controller;
    }

private:
    // As a member it outlives TearDown, so the folder is still there when the store is closed.
    TempDir dir_;
};

TEST(AudioConversion, PercentFractionsToDecibelsAndBack) {
    struct Case {
        float v;
        float dB;
    };
    // The level is 20 * log10(v), so 0.5 gives -6.0206 and 0.1 gives -20. Zero and negative
    // fractions have no logarithm and share the floor of -144, which is why the way back is
    // checked for positive fractions alone.
    for (Case c :
         {Case{1.f, 0.f}, Case{0.5f, -6.0206f}, Case{0.1f, -20.f}, Case{0.f, -144.f}, Case{-0.3f, -144.f}}) {
        SCOPED_TRACE(c.v);
        EXPECT_NEAR(Controller::ConvertToDB(c.v), c.dB, 1e-3);
        if (c.v > 0) {
            EXPECT_NEAR(Controller::ConvertTo01(c.dB), c.v, 1e-5);
        }
    }
}

TEST_F(AudioControllerTest, StartAppliesTheSavedVolumesAndPlaysTheMenuMusic) {
    // Saved volumes are percentages: 50 becomes the fraction 0.5 and -6.0206 dB, 25 becomes 0.25
    // and -12.041 dB.
    SaveData::SetMusicVolume(50);
    SaveData::SetSfxVolume(25);
    Controller& audio = Started();
    EXPECT_EQ(Controller::Instance, &audio);
    EXPECT_NEAR(Level("MusicVolume"), -6.0206f, 1e-3);
    EXPECT_NEAR(Level("SFXVolume"), -12.041f, 1e-3);
    ASSERT_TRUE(audio.musicSource->isPlaying());
    EXPECT_EQ(audio.musicSource->clip->name(), "music_menu");
    EXPECT_EQ(audio.musicSource->output, platform::AudioMixerGroup::Music);
}

TEST_F(AudioControllerTest, TheEffectsVolumeAtZeroLeavesTheMusicPlaying) {
    Controller& audio = Started();
    ASSERT_TRUE(audio.musicSource->isPlaying());
    Render(0.05);
    const double music = Render(0.2).Rms(0, 0.02, 0.2);
    // Guards the comparison below: if the music were silent from the start, silence afterwards
    // would match it and pass.
    ASSERT_GT(music, 1e-3);
    platform::AudioListener::SetVolume(0.0f);  // the effects slider at 0
    Frames(1);
    audio.uiSource->PlayOneShot(audio.possitiveUI);
    Frames(1);
    Render(0.05);
    // The band of half either way allows for louder and softer passages of the tune, yet still
    // fails on silence, which is off by the whole value.
    EXPECT_NEAR(Render(0.2).Rms(0, 0.02, 0.2), music, music * 0.5) << "the music is still heard";
    EXPECT_FALSE(audio.uiSource->ignoreListenerVolume);
    // The listener volume is static, so it is put back for whatever runs next.
    platform::AudioListener::SetVolume(1.0f);
}

TEST_F(AudioControllerTest, VolumesFollowTheSavedValues) {
    Controller& audio = Started();
    SaveData::SetSfxVolume(10);
    // No frame runs between the save and this reading, so the change has to reach the mixer within
    // the setter call.
    EXPECT_NEAR(Level("SFXVolume"), -20.f, 1e-3);

    // Moves the music well past 0.05 s, so that the later check on its time can tell a restart
    // from a resume.
    RunFor(1.0);
    SaveData::SetMusicVolume(0);
    EXPECT_FALSE(audio.musicSource->isPlaying());
    EXPECT_LE(Level("MusicVolume"), platform::AudioMixer::kSilentDb);
    SaveData::SetMusicVolume(0);  // silence again does not start it
    EXPECT_FALSE(audio.musicSource->isPlaying());

    SaveData::SetMusicVolume(80);
    EXPECT_TRUE(audio.musicSource->isPlaying());
    EXPECT_LT(audio.musicSource->time(), 0.05f) << "the music starts again from the beginning";
    EXPECT_NEAR(Level("MusicVolume"), Controller::ConvertToDB(0.8f), 1e-3);
}

TEST_F(AudioControllerTest, ChangingTheMusicPlaysOnlyWithTheMusicVolumeUp) {
    Controller& audio = Started();
    Controller::SetMusic(Controller::MusicType::Game);
    EXPECT_EQ(audio.musicSource->clip->name(), "music_drive");
    EXPECT_TRUE(audio.musicSource->isPlaying());

    SaveData::SetMusicVolume(0);
    // Choosing a clip and playing it are separate: at volume 0 the clip is still swapped, but
    // nothing starts.
    Controller::SetMusic(AudioIds::MenuMusic);
    EXPECT_EQ(audio.musicSource->clip->name(), "music_menu") << "the clip is loaded";
    EXPECT_FALSE(audio.musicSource->isPlaying());
    Controller::SetMusic(7);  // any other number is the menu music
    EXPECT_EQ(audio.musicSource->clip->name(), "music_menu");
}

TEST_F(AudioControllerTest, AnAdvertMutesEverythingUntilItCloses) {
    Started();
    platform::AdvertService::Create();
    // The service is ready after its creation time plus its first load; the extra 0.2 s keeps the
    // check clear of the exact moment.
    RunFor(platform::AdvertService::kCreateSeconds + platform::AdvertService::kFirstLoadSeconds + 0.2);
    ASSERT_TRUE(platform::AdvertService::IsReady());
    EXPECT_NEAR(Level("MasterVolume"), 0.f, 1e-3);

    platform::AdvertService::Show();
    Frames(2);
    ASSERT_TRUE(platform::AdvertService::IsOpen());
    EXPECT_LE(Level("MasterVolume"), platform::AudioMixer::kSilentDb);

    RunFor(platform::AdvertService::kBetweenPlaysSeconds + 0.2);
    ASSERT_FALSE(platform::AdvertService::IsOpen());
    EXPECT_NEAR(Level("MasterVolume"), 0.f, 1e-3);
    // Muting works on the master level alone, so the music level needs no restoring when the
    // advert closes.
    EXPECT_NEAR(Level("MusicVolume"), 0.f, 1e-3) << "the saved levels are untouched";
}

TEST_F(AudioControllerTest, DelayedCarVolumesEachApplyAfterTheirOwnDelay) {
    Started();
    // The arguments are a fraction and a delay in seconds. This change is due at 1.0 s and the
    // next, asked for at 0.5 s, at 1.5 s. The readings at 0.5, 1.05 and 1.55 s therefore find 0,
    // -6.0206 and -12.041 dB: a later delayed change does not replace one still waiting.
    Controller::SetCarVolume(0.5f, 1.f);
    RunFor(0.5);
    Controller::SetCarVolume(0.25f, 1.f);
    EXPECT_NEAR(Level("PlayersCarVolume"), 0.f, 1e-3);
    RunFor(0.55);
    EXPECT_NEAR(Level("PlayersCarVolume"), -6.0206f, 1e-3);
    RunFor(0.5);
    EXPECT_NEAR(Level("PlayersCarVolume"), -12.041f, 1e-3);
}

TEST_F(AudioControllerTest, SilencingTheCarNowCancelsARestoreStillWaiting) {
    Started();
    Controller::SetCarVolume(1.f, 1.f);  // a result screen hid...
    RunFor(0.3);
    // A zero delay applies within the call and drops what is waiting. The restore would have come
    // at 1.0 s, so the reading at 1.3 s would catch it. The last request shows that a cancel does
    // not block later changes.
    Controller::SetCarVolume(0.f, 0.f);  // ...and the next one shows
    EXPECT_LE(Level("PlayersCarVolume"), platform::AudioMixer::kSilentDb);
    RunFor(1.0);
    EXPECT_LE(Level("PlayersCarVolume"), platform::AudioMixer::kSilentDb);
    Controller::SetCarVolume(1.f, 1.f);
    RunFor(1.05);
    EXPECT_NEAR(Level("PlayersCarVolume"), 0.f, 1e-3);
}

TEST_F(AudioControllerTest, SoundIdsPlayTheirClipOnTheirSourceAndOthersNothing) {
    Controller& audio = Started();
    struct Case {
        bool ui;
        std::int32_t id;
        bool plays;
    };
    // Collectable ids go to the world source and interface ids to the interface source. Unknown
    // ids, -1 included, must leave both counts as they were.
    const Case cases[] = {{false, AudioIds::CoinSFX, true},
                          {false, 5, false},
                          {false, -1, false},
                          {true, AudioIds::PossitiveUI, true},
                          {true, AudioIds::PhoneBeep, true},
                          {true, 7, false},
                          {true, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ui ? "ui " : "collectable ") + std::to_string(c.id));
        platform::AudioSource* source = c.ui ? audio.uiSource : audio.worldSource;
        platform::AudioSource* otherSource = c.ui ? audio.worldSource : audio.uiSource;
        const std::size_t before = source->oneShotCount();
        const std::size_t otherBefore = otherSource->oneShotCount();
        if (c.ui) {
            Controller::PlayUISound(c.id);
        } else {
            Controller::PlayCollectable(c.id);
        }
        EXPECT_EQ(source->oneShotCount(), before + (c.plays ? 1 : 0));
        EXPECT_EQ(otherSource->oneShotCount(), otherBefore);
    }
    const std::size_t world = audio.worldSource->oneShotCount();
    Controller::PlayEventComplete();
    Controller::PlayCarSound(audio.gemSFX);
    Controller::PlayCarSound(nullptr);
    // The event sound and the gem clip add one each; the null clip is ignored.
    EXPECT_EQ(audio.worldSource->oneShotCount(), world + 2);
}

TEST_F(AudioControllerTest, EveryClipIsASynthesisedOne) {
    Controller& audio = Started();
    // Since a null clip is skipped quietly when played, a sound that was never made would go
    // unnoticed elsewhere. A clip added to the controller has to be added to this list by hand.
    for (const auto* clip : {&audio.menuMusic, &audio.gameMusic, &audio.coinSFX, &audio.gemSFX,
                             &audio.eventSFX, &audio.possitiveUI, &audio.negativeUI, &audio.eventComplete,
                             &audio.eventCoin, &audio.eventCountdown, &audio.paintBuy, &audio.carBuy,
                             &audio.scrollPossitive, &audio.scrollNegative, &audio.phoneBeep})
        EXPECT_NE(*clip, nullptr);
}

// The countdown's beeps keep step with the 3-2-1-GO on screen: held while the game is paused,
// going on from there, silenced when the event is left, and from the first beep when played again.
TEST_F(AudioControllerTest, TheEventCountdownHoldsWhileTheGameIsPausedAndStopsWhenLeft) {
    Controller& audio = Started();
    platform::AudioSource& countdown = *audio.countdownSource;
    const std::size_t world = audio.worldSource->oneShotCount();
    Controller::PlayCollectable(AudioIds::EventCountdown);
    EXPECT_EQ(audio.worldSource->oneShotCount(), world) << "the countdown has a source of its own";
    ASSERT_TRUE(countdown.isPlaying());
    EXPECT_EQ(countdown.clip, audio.eventCountdown);
    RunFor(1.0);
    const float beforePause = countdown.time();
    EXPECT_NEAR(beforePause, 1.0f, 0.05f);
    TempData::gamePaused = true;
    RunFor(2.0);
    EXPECT_FALSE(countdown.isPlaying());
    // Unlike a stop, the pause keeps the position: about 1.0 s before it, the same after two
    // paused seconds, and about 2.0 s after one more second of play.
    EXPECT_NEAR(countdown.time(), beforePause, 0.02f) << "a paused game holds the countdown";
    TempData::gamePaused = false;
    RunFor(1.0);
    EXPECT_TRUE(countdown.isPlaying());
    EXPECT_NEAR(countdown.time(), beforePause + 1.0f, 0.05f);
    Controller::StopEventCountdown();
    EXPECT_FALSE(countdown.isPlaying());
    Controller::PlayEventCountdown();
    EXPECT_TRUE(countdown.isPlaying());
    // Read with no frame in between, so a restart shows exactly the beginning, where a resume
    // would show about 2.0 s.
    EXPECT_NEAR(countdown.time(), 0.0f, 1e-3f);
}

TEST_F(AudioControllerTest, AGoneControllerNoLongerListens) {
    Controller& audio = Started();
    platform::SceneObject::Destroy(&audio.sceneObject());
    Frames(1);
    EXPECT_EQ(Controller::Instance, nullptr);
    // With the controller gone, saving 10 must not move the effects level to -20 dB, and the
    // static calls must cope with a null Instance. Both levels therefore stay at 0 dB.
    SaveData::SetSfxVolume(10);
    Controller::MuteAll();
    Controller::SetCarVolume(0.f, 1.f);
    Controller::PlayUISound(AudioIds::NegativeUI);
    EXPECT_NEAR(Level("SFXVolume"), 0.f, 1e-3);
    EXPECT_NEAR(Level("MasterVolume"), 0.f, 1e-3);
}

}  // namespace
}  // namespace torvalo::test
