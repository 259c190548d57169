// Audio sources: play state on the main thread and what the device callback renders from it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "AudioTestSupport.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace torvalo::test;

namespace {

// Checks a source from two sides: the state it reports on the main thread, and the samples that
// AudioMixer::Render produces from it. A typical test makes a source, calls Play, runs one frame
// so the device side gets the new state, then renders and measures; without that frame the
// rendering would not reflect the change. RunFor moves the main thread's clock with no rendering,
// so time and isPlaying are tested apart from the device. The last tests put the callback on a
// thread of its own and count its allocations.
class AudioSourceTest : public AudioFixture {};

constexpr double kSineRms = 0.5 / 1.4142135623730951;  // of SineClip's default amplitude

TEST_F(AudioSourceTest, AClipRendersAtItsLevelAndEndsWithItsLength) {
    // The clip is made at 44100 Hz, so the other two device rates need resampling. The clip must
    // still last 0.25 s: sound is measured up to 0.245 s and exact silence from 0.251 s.
    for (int rate : {kRate, 48000, 22050}) {
        SCOPED_TRACE(rate);
        AudioSource* s = MakeSource(SineClip(441, 0.25));
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        Frames(1);
        const Rendered r = Render(0.5, rate);
        EXPECT_NEAR(r.Rms(0, 0, 0.245), kSineRms, 2e-3);
        EXPECT_NEAR(r.Rms(1, 0, 0.245), kSineRms, 2e-3);
        EXPECT_EQ(r.Rms(0, 0.251, 0.5), 0.0);
        EXPECT_EQ(r.Rms(1, 0.251, 0.5), 0.0);
        SceneObject::Destroy(&s->sceneObject());
        Frames(4);
    }
}

TEST_F(AudioSourceTest, APlayingClipEndsOnTheMainThreadWithoutADevice) {
    AudioSource* s = MakeSource(SineClip(441, 0.5));
    s->Play();
    // Nothing renders here, so the end at 0.5 s has to come from the main thread's clock: still
    // playing at 0.45 s, over at 0.55 s and rewound to 0.
    RunFor(0.45);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.45, 2.0 / 60);
    RunFor(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopsRepeatSeamlessly) {
    // 440 Hz fills 0.1 s with whole cycles, so a seamless loop is a steady sine.
    const double maxStep = 2 * kPi * 440 * 0.5;
    for (int rate : {kRate, 48000}) {
        SCOPED_TRACE(rate);
        AudioSource* s = MakeSource(SineClip(440, 0.1));
        s->loop = true;
        s->Play();
        Frames(1);
        const Rendered r = Render(0.55, rate);
        EXPECT_NEAR(r.Rms(0, 0, 0.55), kSineRms, 2e-3);
        // A sine is steepest at 2 pi x frequency x amplitude per second, about 1382 here, or 0.031
        // per frame at 44100 Hz. A larger step would be a seam.
        EXPECT_LT(r.MaxStep(0), maxStep / rate * 1.02);
        EXPECT_GT(r.Rms(0, 0.5, 0.55), 0.3);
        RunFor(1.0);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_LT(s->time(), 0.1f);
        SceneObject::Destroy(&s->sceneObject());
        Frames(4);
    }
}

TEST_F(AudioSourceTest, PitchTwoPlaysTwiceAsFast) {
    AudioSource* s = MakeSource(SineClip(441, 0.4));
    s->pitch = 2;
    s->Play();
    Frames(1);
    const Rendered r = Render(0.4);
    int crossings = 0;
    for (std::size_t i = 1; i < r.Frame(0.19); ++i) crossings += (r.at(i - 1, 0) < 0) != (r.at(i, 0) < 0);
    // A cycle crosses zero twice and pitch 2 doubles the cycles, so 0.19 s should hold about 335
    // crossings.
    EXPECT_NEAR(crossings, 2 * 2 * 441 * 0.19, 3);  // 882 Hz
    EXPECT_GT(r.Rms(0, 0.15, 0.195), 0.3);
    EXPECT_EQ(r.Rms(0, 0.201, 0.4), 0.0);

    RunFor(0.15);
    // The time is a position in the clip, not elapsed time: 0.15 s at pitch 2 is 0.3 s. The next
    // 0.1 s passes the clip's end at 0.4 s.
    EXPECT_NEAR(s->time(), 0.3, 2.0 / 60 + 1e-6);
    RunFor(0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, WorldSourcesFadeWithDistanceAndPanTowardTheirSide) {
    struct Case {
        const char* name;
        Vec3 position;
        float listenerYaw;  // degrees
        double left, right;  // expected gain
    };
    // minDistance 1, maxDistance 50: gain = (1/d - 1/50) / (1 - 1/50); full side pan leaves 0.2.
    const double at5 = (0.2 - 0.02) / 0.98;
    // About 0.082 at 10 m, against 0.184 at 5 m. With the source on the right, the left side keeps
    // a fifth of it, about 0.016.
    const double at10 = (0.1 - 0.02) / 0.98;
    const Case cases[] = {
        {"inside the minimum distance", {0, 0, 0.5f}, 0, 1, 1},
        {"ahead at 5 m", {0, 0, 5}, 0, at5, at5},
        {"right at 10 m", {10, 0, 0}, 0, at10 * 0.2, at10},
        {"left at 10 m", {-10, 0, 0}, 0, at10, at10 * 0.2},
        {"right of the world, listener turned round", {10, 0, 0}, 180, at10, at10 * 0.2},
        {"beyond the maximum distance", {0, 0, 60}, 0, 0, 0},
    };
    const auto clip = SineClip(440, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener_->transform().SetEulerAngles({0, c.listenerYaw, 0});
        AudioSource* s = MakeSource(clip);
        s->transform().SetPosition(c.position);
        s->spatialBlend = 1;
        s->minDistance = 1;
        s->maxDistance = 50;
        s->Play();
        Frames(1);
        const Rendered r = Render(0.2);
        EXPECT_NEAR(r.Rms(0, 0.02, 0.2), kSineRms * c.left, 2e-3);
        EXPECT_NEAR(r.Rms(1, 0.02, 0.2), kSineRms * c.right, 2e-3);
        SceneObject::Destroy(&s->sceneObject());
        Frames(4);
    }
}

TEST_F(AudioSourceTest, SpatialBlendMixesFlatAndPlacedSound) {
    AudioSource* s = MakeSource(SineClip(440, 1.0));
    s->transform().SetPosition({0, 0, 60});  // out of reach in 3D
    s->maxDistance = 50;
    s->spatialBlend = 0.25f;
    s->Play();
    Frames(1);
    // The placed quarter is out of range and adds nothing, which leaves the flat 0.75 at full
    // level.
    EXPECT_NEAR(Render(0.2).Rms(0, 0.02, 0.2), kSineRms * 0.75, 2e-3);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip) {
    const auto shot = ConstantClip(0.25f, 0.2);
    AudioSource* s = MakeSource(nullptr);
    s->PlayOneShot(shot);
    s->PlayOneShot(shot);
    Frames(1);
    Rendered r = Render(0.1);
    EXPECT_FLOAT_EQ(r.at(r.Frame(0.05), 0), 0.5f);

    s->PlayOneShot(shot, 0.5f);  // a third, at half volume, a tenth of a second after the others
    Frames(1);
    r = Render(0.3);
    // The first two shots are now 0.15 s into their 0.2 s: 0.25 + 0.25 + 0.125 = 0.625. At 0.15 s
    // of this rendering only the third is left, and by 0.25 s it has ended too.
    EXPECT_FLOAT_EQ(r.at(r.Frame(0.05), 0), 0.625f);
    EXPECT_FLOAT_EQ(r.at(r.Frame(0.15), 1), 0.125f);
    EXPECT_EQ(r.at(r.Frame(0.25), 0), 0.0f);
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the main clip

    s->clip = SineClip(440, 1.0);
    s->Play();
    s->PlayOneShot(shot);
    Frames(1);
    r = Render(0.3);
    EXPECT_GT(r.Rms(0, 0, 0.19), kSineRms * 1.05);  // both at once
    EXPECT_NEAR(r.Rms(0, 0.21, 0.3), kSineRms, 2e-3);
    EXPECT_TRUE(s->isPlaying());
    RunFor(0.25);
    EXPECT_EQ(s->oneShotCount(), 0u);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingTheObjectStopsItsSoundWithoutAClick) {
    std::weak_ptr<const AudioClip> watched;
    // The weak pointer does not keep the clip alive, and the scope below drops the local one, so
    // the last check can tell whether the source or the mixer still holds it.
    AudioSource* s = nullptr;
    {
        auto clip = SineClip(440, 1.0);
        watched = clip;
        s = MakeSource(std::move(clip));
    }
    s->loop = true;
    s->playOnAwake = true;
    s->Play();
    // The same clip again, in phase with the main one, so the two sines add up to amplitude 1.
    s->PlayOneShot(s->clip);
    Frames(1);
    const Rendered before = Render(0.05);
    EXPECT_GT(before.Rms(0, 0, 0.05), 0.3);

    s->sceneObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0u);
    Frames(1);
    Rendered r = Render(0.1);
    EXPECT_EQ(r.Rms(0, 0.03, 0.1), 0.0);
    // A fade, not a cut: no step larger than the sine's own (both voices, amplitude 1).
    const double sineStep = 2 * kPi * 440 * 1.0 / kRate;
    EXPECT_LT(StepBetween(before, r, 0), sineStep * 1.05);
    EXPECT_LT(r.MaxStep(0), sineStep * 1.05);
    // The steps alone would not show that the fade takes time; sound in the first 4 ms does.
    EXPECT_GT(r.Rms(0, 0, 0.004), 0.1);
    Frames(4);
    EXPECT_EQ(AudioMixer::Instance().VoiceCount(), 0u);

    s->sceneObject().SetActive(true);  // plays on awake again, from the top
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    Frames(1);
    EXPECT_GT(Render(0.05).Rms(0, 0, 0.05), 0.3);

    SceneObject::Destroy(&s->sceneObject());
    Frames(1);
    r = Render(0.1);
    EXPECT_EQ(r.Rms(0, 0.03, 0.1), 0.0);
    Frames(4);
    Render(0.01);  // the device moves on to a snapshot without it ...
    Frames(1);     // ... and the main thread frees the one it held
    EXPECT_TRUE(watched.expired());
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(SineClip(440, 2.0));
    s->Play();
    RunFor(0.5);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    const float held = s->time();
    RunFor(0.5);
    // Exact equality: a paused source must not advance at all, yet it keeps its position, unlike
    // after Stop.
    EXPECT_EQ(s->time(), held);
    EXPECT_EQ(Render(0.1).Rms(0, 0.03, 0.1), 0.0);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    RunFor(0.25);
    EXPECT_NEAR(s->time(), held + 0.25f, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(Render(0.1).Rms(0, 0.03, 0.1), kSineRms, 2e-3);
}

TEST_F(AudioSourceTest, PlayRestartsStopRewindsAndTimeSeeks) {
    AudioSource* s = MakeSource(SineClip(440, 2.0));
    s->Play();
    RunFor(0.5);
    s->Play();
    EXPECT_EQ(s->time(), 0.0f);
    s->SetTime(1.5f);
    EXPECT_EQ(s->time(), 1.5f);
    // 1.5 s plus 0.6 s passes the end of the 2 s clip.
    RunFor(0.6);
    EXPECT_FALSE(s->isPlaying());
    s->SetTime(9);  // before Play: where the next Play starts, kept inside the clip
    s->Play();
    EXPECT_LT(s->time(), 2.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, MuteKeepsTimeButIsSilent) {
    AudioSource* s = MakeSource(SineClip(440, 2.0));
    s->mute = true;
    s->Play();
    Frames(1);
    // Measured from the first sample: muted before Play, the source has no earlier level to fade
    // from.
    EXPECT_EQ(Render(0.1).Rms(0, 0, 0.1), 0.0);
    RunFor(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0.45f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAClipGivenAfterTheComponent) {
    auto* o = SceneObject::Create("Music");
    // Not through MakeSource, which turns playOnAwake off. The start waits for the first frame,
    // which leaves room to set the clip after AddComponent.
    auto* s = o->AddComponent<AudioSource>();
    s->clip = SineClip(440, 2.0);
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    Frames(1);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayingOnAnInactiveObjectIsRefusedWithALogLine) {
    AudioSource* s = MakeSource(SineClip(440, 1.0), "Sleeper");
    s->sceneObject().SetActive(false);
    LogCapture log;
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0u);
    EXPECT_TRUE(log.Contains("Sleeper"));
}

TEST_F(AudioSourceTest, SwappingTheClipStopsTheOldOne) {
    AudioSource* s = MakeSource(SineClip(440, 2.0));
    s->Play();
    Frames(1);
    s->clip = SineClip(880, 2.0);
    Frames(1);
    // The swap does not start the new clip; that takes another Play.
    EXPECT_FALSE(s->isPlaying());
}

// The device thread renders while the main thread plays, stops and destroys sources as fast as
// it can; the sanitizers watch for a clip freed under the callback.
TEST_F(AudioSourceTest, RenderingOnTheDeviceThreadIsSafeWhileTheGamePlays) {
    std::atomic<bool> stop{false};
    std::atomic<bool> bad{false};
    // Keep early returns, such as a failing ASSERT, out of the stretch before join: destroying a
    // joinable std::thread ends the program.
    std::thread device([&] {
        std::vector<float> block(2 * 256);
        while (!stop.load()) {
            AudioMixer::Render(block.data(), 256, kRate);
            // The negated test also catches NaN, for which both comparisons are false.
            for (float x : block)
                if (!(x >= -1.0f && x <= 1.0f)) bad = true;
        }
    });
    std::vector<AudioSource*> live;
    for (int frame = 0; frame < 300; ++frame) {
        // Each source gets a clip of its own, so destroying the source can drop the last
        // main-thread reference while the callback is still reading the samples.
        auto* s = MakeSource(SineClip(220 + frame, 0.05 + 0.001 * (frame % 7)));
        s->loop = frame % 3 == 0;
        s->Play();
        s->PlayOneShot(SineClip(660, 0.03));
        live.push_back(s);
        if (live.size() > 12) {
            SceneObject::Destroy(&live.front()->sceneObject());
            live.erase(live.begin());
        }
        if (frame % 5 == 0) live.back()->Stop();
        if (frame % 7 == 0) live.front()->sceneObject().SetActive(false);
        Frames(1);
    }
    stop = true;
    device.join();
    EXPECT_FALSE(bad.load());
}

TEST_F(AudioSourceTest, TheCallbackNeverAllocates) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        sources.push_back(MakeSource(SineClip(200 + 10 * i, 0.5)));
        sources.back()->loop = i % 2 == 0;
        sources.back()->Play();
    }
    Frames(1);
    std::vector<float> block(2 * 512);
    int allocations = 0;
    // The counter is per thread and restarts at each switch-on, so Render runs on this thread and
    // the counts are summed block by block. The 20 blocks last about 0.23 s, so the 0.5 s clips do
    // not run out on the way.
    for (int i = 0; i < 20; ++i) {
        CountAllocations(true);
        AudioMixer::Render(block.data(), 512, kRate);
        CountAllocations(false);
        allocations += AllocationsCounted();
        // Stopping sources and running the frame happen while counting is off; only the callback's
        // handling of the new snapshot in the next block is counted.
        if (i == 10) {
            for (int k = 0; k < 10; ++k) sources[std::size_t(k)]->Stop();
            Frames(1);  // a new snapshot arrives mid-stream
        }
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
