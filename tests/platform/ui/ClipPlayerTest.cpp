// The clip player: named clips at a playback speed (frozen, backwards), once, looped or
// ping-ponged, sampled at a fraction, with timed calls; driven by the interface frame.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

// Plays named clips on one panel and checks the pose after a given time. The base clip moves x
// evenly from 0 to 100 in one second, so x reads directly as percent of the clip. Most tests call
// Tick with a chosen number of seconds, which avoids rounding to frames; others let the interface
// frame drive the player to check game time and pausing. Speed and wrap mode belong to the clip's
// entry in the player and last from one Play to the next.
class ClipPlayerTest : public UiFixture {
protected:
    ClipPlayerTest() {
        panel = Build::Panel(*canvas, "countdownText", Place::Centre({400, 300}));
        player = panel->sceneObject().AddComponent<ClipPlayer>();
        AnimationClip slide;
        slide.name = "Slide";  // x from 0 to 100 over 1 s
        slide.Track(AnimProperty::AnchoredPosition, {{0.0f, {0, 0, 0, 0}}, {1.0f, {100, 0, 0, 0}}});
        player->AddClip(slide);
    }
    // The time scale is shared by the whole process. A failed assertion or a later edit could
    // leave it at 0, so it is put back here for the next test.
    ~ClipPlayerTest() override { Time::SetTimeScale(1); }
    float X() const { return panel->anchoredPosition.x; }
    RectTransform* panel;
    ClipPlayer* player;
};

TEST_F(ClipPlayerTest, PlaysAtItsSpeedAndStopsAtTheEndOfAOnceClip) {
    struct Case {
        float speed;
        float after;  // seconds ticked
        float x;
        bool playing;
    };
    // The expected x is 100 times speed times seconds, held within the clip. At 2.0 for 0.25 s
    // that is 50; at -1 for 0.25 s it is 100 - 25 = 75. Speed 0 never reaches an end, so it counts
    // as playing even after 5 s.
    const Case cases[] = {
        {1.0f, 0.25f, 25.0f, true},  {1.0f, 1.5f, 100.0f, false}, {2.0f, 0.25f, 50.0f, true},
        {0.5f, 1.0f, 50.0f, true},   {0.0f, 5.0f, 0.0f, true},    {-1.0f, 0.25f, 75.0f, true},
        {-1.0f, 2.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " after " << c.after);
        // One player serves all the cases, so the speed left by the previous case has to be
        // replaced before Play picks the starting end.
        player->SetSpeed("Slide", c.speed);
        ASSERT_TRUE(player->Play("Slide"));
        // Play sets the first pose itself, before any tick, so no frame shows the pose left by the
        // case before.
        EXPECT_FLOAT_EQ(X(), c.speed < 0 ? 100.0f : 0.0f);  // backwards starts from the end
        player->Tick(c.after);
        EXPECT_NEAR(X(), c.x, 1e-3f);
        EXPECT_EQ(player->isPlaying(), c.playing);
        EXPECT_EQ(player->IsPlaying("Slide"), c.playing);
    }
}

TEST_F(ClipPlayerTest, LoopStartsOverAndPingPongTurnsRound) {
    struct Case {
        WrapMode wrap;
        float speed;
        float after;
        float x;
    };
    // Loop keeps the remainder: 3.5 s is half a lap, and backwards 1.25 s is a quarter below the
    // end, 75. PingPong has a cycle of two seconds: 1.25 s is a quarter of the way back, 75, and
    // 2.25 s is a quarter into the next trip out, 25. At speed 2, one second is a full trip out
    // and back, 0.
    const Case cases[] = {
        {WrapMode::Loop, 1.0f, 1.25f, 25.0f},     {WrapMode::Loop, 1.0f, 3.5f, 50.0f},
        {WrapMode::Loop, -1.0f, 1.25f, 75.0f},    {WrapMode::PingPong, 1.0f, 1.25f, 75.0f},
        {WrapMode::PingPong, 1.0f, 2.25f, 25.0f}, {WrapMode::PingPong, 2.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.wrap) << " speed " << c.speed << " after " << c.after);
        (*player)["Slide"]->wrapMode = c.wrap;
        player->SetSpeed("Slide", c.speed);
        player->Play("Slide");
        player->Tick(c.after);
        EXPECT_NEAR(X(), c.x, 1e-3f);
        EXPECT_TRUE(player->isPlaying());
    }
}

TEST_F(ClipPlayerTest, SampleSetsThePoseWithoutPlaying) {
    // The argument is a fraction of the clip's length, not seconds; the two agree here because the
    // clip lasts one second.
    player->Sample("Slide", 0.4f);
    EXPECT_NEAR(X(), 40.0f, 1e-3f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR((*player)["Slide"]->normalizedTime(), 0.4f, 1e-5f);
    Frames(3);
    EXPECT_NEAR(X(), 40.0f, 1e-3f);  // nothing moves it afterwards
}

TEST_F(ClipPlayerTest, TheInterfaceFrameDrivesItOnGameTimeSoItFreezesWithThePause) {
    // With no name given, the one clip added so far is played.
    player->Play();
    Frames(30);  // half a second of 1/60 s frames
    // One frame moves x by about 1.7, so the tolerance of 2 allows for the first tick falling a
    // frame early or late.
    EXPECT_NEAR(X(), 50.0f, 2.0f);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(X(), 50.0f, 2.0f);
    Time::SetTimeScale(1);
    // The countdown's own way of pausing: speed 0 while paused keeps it playing but still.
    player->SetSpeed("Slide", 0);
    Frames(30);
    EXPECT_NEAR(X(), 50.0f, 2.0f);
    EXPECT_TRUE(player->isPlaying());
    player->SetSpeed("Slide", 1);
    // Half a second is left and 40 frames are about 0.67 s, so the clip runs past its end and must
    // stop at exactly 100.
    Frames(40);
    EXPECT_FLOAT_EQ(X(), 100.0f);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayerTest, PlayingOneClipStopsTheOthersAndCallsFireOnTheWay) {
    int beeps = 0, ends = 0;
    AnimationClip countdown;
    countdown.name = "EventCountdown";
    // The scale falls evenly from 2 to 1 over three seconds, so halfway, at 1.5 s, it is 1.5.
    countdown.Track(AnimProperty::Scale, {{0.0f, {2, 2, 1, 1}}, {3.0f, {1, 1, 1, 1}}})
        .Event(1.0f, [&] { ++beeps; })
        .Event(2.0f, [&] { ++beeps; })
        .Event(3.0f, [&] { ++ends; });
    player->AddClip(countdown);
    player->Play("Slide");
    ASSERT_TRUE(player->Play("EventCountdown"));
    EXPECT_FALSE(player->IsPlaying("Slide"));
    player->Tick(1.5f);
    EXPECT_EQ(beeps, 1);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.5f);
    // One long step crosses the calls at 2 s and 3 s together. Both must fire once, including the
    // one that sits exactly on the clip's end.
    player->Tick(5.0f);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    // Looping: a call fires every lap it passes.
    beeps = 0;
    (*player)["EventCountdown"]->wrapMode = WrapMode::Loop;
    player->Play("EventCountdown");
    // Twelve steps of 0.5 s are 6 s, two laps of the three-second clip. With two beeps a lap that
    // gives 4.
    for (int i = 0; i < 12; ++i) player->Tick(0.5f);  // two laps
    EXPECT_EQ(beeps, 4);
}

TEST_F(ClipPlayerTest, AnUnknownClipIsRefusedWithOneLogLine) {
    LogCapture log;
    EXPECT_FALSE(player->Play("Missing"));
    // Setting the speed of a clip that does not exist has no effect, and looking one up gives
    // null, so callers that use the index must check it.
    player->SetSpeed("Missing", 2);
    EXPECT_TRUE(log.Contains("clip 'Missing' does not exist"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ((*player)["Missing"], nullptr);
}

TEST_F(ClipPlayerTest, GoingInactiveStopsItAndAFromCurrentTrackStartsWhereTheObjectIs) {
    AnimationClip fade;
    fade.name = "Fade";
    // The last argument makes the track start from the panel's own place, (10, 100), not its first
    // key. Halfway to (0, 200) is therefore (5, 150); from the key it would have been (0, 100).
    fade.Track(AnimProperty::AnchoredPosition, {{0.0f, {0, 0, 0, 0}}, {1.0f, {0, 200, 0, 0}}}, {}, true);
    player->AddClip(fade);
    panel->anchoredPosition = {10, 100};
    player->Play("Fade");
    player->Tick(0.5f);
    EXPECT_NEAR(panel->anchoredPosition.x, 5.0f, 1e-3f);
    EXPECT_NEAR(panel->anchoredPosition.y, 150.0f, 1e-3f);
    // Switching the object off ends playback at once, without waiting for a tick.
    panel->sceneObject().SetActive(false);
    EXPECT_FALSE(player->isPlaying());
}

}  // namespace
