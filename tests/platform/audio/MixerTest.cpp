// Mixer volumes in decibels, group routing and the listener volume, down to what the device hears.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace torvalo::test;

namespace {

// Checks the mixer from single decibel values up to rendered samples. The plain tests call
// AudioMixer directly for conversion, parameter limits and the gain each group ends up with. The
// fixture tests play a known clip, run a frame so the new state reaches the device side, then
// render and measure. Volumes live in one shared AudioMixer instance, so ResetVolumes keeps a
// change from leaking into the next case.
TEST(AudioMixerVolume, DecibelsToLinearAndBack) {
    struct Case {
        float dB;
        float linear;
    };
    // Silence is a cutoff, not the end of the curve: 10^(-80/20) would be 1e-4, yet the table
    // wants 0 from -80 dB down, while -79.9 dB still gives 1.0116e-4.
    const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {20, 10}, {-80, 0}, {-144, 0}, {-79.9f, 1.0116e-4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dB);
        EXPECT_NEAR(AudioMixer::DbToLinear(c.dB), c.linear, c.linear * 1e-3 + 1e-9);
        // Several levels map to 0, so the way back has no single answer there.
        if (c.linear > 0) {
            EXPECT_NEAR(AudioMixer::LinearToDb(c.linear), c.dB, 1e-3);
        }
    }
    EXPECT_EQ(AudioMixer::LinearToDb(0), AudioMixer::kSilentDb);
    EXPECT_EQ(AudioMixer::LinearToDb(-1), AudioMixer::kSilentDb);
}

TEST(AudioMixerVolume, ExposedParametersAreClampedAndUnknownOnesRejected) {
    AudioMixer& m = AudioMixer::Instance();
    m.ResetVolumes();
    float dB = 1;
    ASSERT_TRUE(m.SetFloat("MusicVolume", -144));
    ASSERT_TRUE(m.GetFloat("MusicVolume", dB));
    EXPECT_EQ(dB, AudioMixer::kSilentDb);
    ASSERT_TRUE(m.SetFloat("PlayersCarVolume", 40));
    ASSERT_TRUE(m.GetFloat("PlayersCarVolume", dB));
    EXPECT_EQ(dB, AudioMixer::kMaxDb);

    LogCapture log;
    EXPECT_FALSE(m.SetFloat("MusicVolumes", 0));
    EXPECT_TRUE(log.Contains("MusicVolumes"));
    // NaN is refused rather than clamped, and the stored value stays at the 0 dB that ResetVolumes
    // gave it, as the read below shows.
    EXPECT_FALSE(m.SetFloat("SFXVolume", std::nanf("")));
    EXPECT_FALSE(m.GetFloat("Volume", dB));
    ASSERT_TRUE(m.GetFloat("SFXVolume", dB));
    EXPECT_EQ(dB, 0);
    m.ResetVolumes();
}

TEST(AudioMixerVolume, GroupsPassTheirParentsVolumesOn) {
    struct Case {
        const char* parameter;
        float dB;
        float master, music, sfx, car;  // the linear gain of each group afterwards
    };
    // A parent's gain reaches its children: Master feeds Music and SFX, and SFX feeds PlayersCar.
    // So SFXVolume at -80 silences the car but not the music.
    const Case cases[] = {
        {"SFXVolume", -80, 1, 1, 0, 0},
        {"MasterVolume", -80, 0, 0, 0, 0},
        {"MusicVolume", -80, 1, 0, 1, 1},
        {"PlayersCarVolume", -80, 1, 1, 1, 0},
        {"MasterVolume", -6.0206f, 0.5f, 0.5f, 0.5f, 0.5f},
        {"SFXVolume", -6.0206f, 1, 1, 0.5f, 0.5f},
    };
    AudioMixer& m = AudioMixer::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.dB));
        m.ResetVolumes();
        ASSERT_TRUE(m.SetFloat(c.parameter, c.dB));
        EXPECT_NEAR(m.GroupGain(AudioMixerGroup::Master), c.master, 1e-4);
        EXPECT_NEAR(m.GroupGain(AudioMixerGroup::Music), c.music, 1e-4);
        EXPECT_NEAR(m.GroupGain(AudioMixerGroup::SFX), c.sfx, 1e-4);
        EXPECT_NEAR(m.GroupGain(AudioMixerGroup::PlayersCar), c.car, 1e-4);
    }
    m.ResetVolumes();
    for (auto g : {AudioMixerGroup::Master, AudioMixerGroup::Music, AudioMixerGroup::SFX, AudioMixerGroup::PlayersCar})
        EXPECT_EQ(AudioMixer::TryParseGroup(AudioMixer::GroupName(g)), g);
    EXPECT_FALSE(AudioMixer::TryParseGroup("Voice").has_value());
}

class MixerRouting : public AudioFixture {};

TEST_F(MixerRouting, WhatTheDeviceHearsFollowsGroupListenerAndSourceVolumes) {
    struct Case {
        const char* name;
        AudioMixerGroup output;
        const char* parameter;
        float dB;
        float sourceVolume;
        float listenerVolume;
        bool ignoreListener;
        double gain;  // expected, relative to the clip
    };
    const Case cases[] = {
        {"car silenced by effects", AudioMixerGroup::PlayersCar, "SFXVolume", -80, 1, 1, false, 0},
        {"car untouched by music", AudioMixerGroup::PlayersCar, "MusicVolume", -80, 1, 1, false, 1},
        {"music halved by master", AudioMixerGroup::Music, "MasterVolume", -6.0206f, 1, 1, false, 0.5},
        {"effects at -12 dB", AudioMixerGroup::SFX, "SFXVolume", -12.0412f, 1, 1, false, 0.25},
        {"source volume", AudioMixerGroup::SFX, "SFXVolume", 0, 0.3f, 1, false, 0.3},
        {"listener volume", AudioMixerGroup::SFX, "SFXVolume", 0, 1, 0.5f, false, 0.5},
        {"music ignores the listener", AudioMixerGroup::Music, "MusicVolume", 0, 1, 0.2f, true, 1},
        {"muted by master at -144", AudioMixerGroup::Music, "MasterVolume", -144, 1, 1, true, 0},
    };
    const auto clip = SineClip(440, 2.0);
    // A sine's RMS is its amplitude over the square root of two, here about 0.354. The row at
    // -12.0412 dB expects a quarter of that, about 0.088.
    const double full = 0.5 / std::sqrt(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer::Instance().ResetVolumes();
        AudioMixer::Instance().SetFloat(c.parameter, c.dB);
        AudioListener::SetVolume(c.listenerVolume);
        AudioSource* s = MakeSource(clip);
        s->output = c.output;
        s->volume = c.sourceVolume;
        s->ignoreListenerVolume = c.ignoreListener;
        s->Play();
        Frames(1);
        const Rendered r = Render(0.2);
        // Gains glide to a new value, so the first 0.02 s, which may still hold part of a ramp, is
        // left out.
        EXPECT_NEAR(r.Rms(0, 0.02, 0.2), full * c.gain, 2e-3);
        EXPECT_NEAR(r.Rms(1, 0.02, 0.2), full * c.gain, 2e-3);
        // The old voice must be gone before the next case, or it would add to the level measured
        // there.
        SceneObject::Destroy(&s->sceneObject());
        Frames(4);
        Render(0.02);
    }
}

TEST_F(MixerRouting, VolumeChangesGlideInsteadOfJumping) {
    // On a constant clip the samples change only when the gain does, so the steps between them
    // show the ramp itself.
    AudioSource* s = MakeSource(ConstantClip(0.5f, 2.0));
    s->Play();
    Frames(1);
    const Rendered before = Render(0.05);
    AudioMixer::Instance().SetFloat("MasterVolume", -80);
    Frames(1);
    const Rendered r = Render(0.05);
    EXPECT_EQ(r.Rms(0, 0.03, 0.05), 0.0);
    // A 0.5 drop spread over the ramp: every step small, the first one included.
    const double step = 0.5 / (VoiceRenderer::kRampSeconds * kRate) * 1.5;
    // MaxStep looks inside one rendering only, so the join to the one before is checked apart; a
    // cut there would be a jump of 0.5.
    EXPECT_LT(StepBetween(before, r, 0), step);
    EXPECT_LT(r.MaxStep(0), step);
}

}  // namespace
