// The house adverts: notifications in order, exactly one callback, cool-downs and modes.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "ServicesFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "platform/services/AdvertService.h"

using namespace platform;

namespace {

// Notifications and callbacks all append to one trace, so a single comparison checks their order
// across separate channels and also catches any extra or missing ones.
class Adverts : public torvalo::test::ServicesFixture {
protected:
    Adverts() {
        AdvertService::advertBlocker().Subscribe([this](bool on) { trace.push_back(on ? "blocker on" : "blocker off"); });
        AdvertService::houseAdvertShowing().Subscribe(
            [this](bool on) { trace.push_back(on ? "screen on" : "screen off"); });
        AdvertService::advertOpening().Subscribe([this] { trace.push_back("opening"); });
        AdvertService::advertClosing().Subscribe([this] { trace.push_back("closing"); });
        AdvertService::rewardedEarned().Subscribe([this] { trace.push_back("earned"); });
        // The data is kept besides the trace entry, so tests can check its contents as well as its
        // place in the order.
        AdvertService::paidImpression().Subscribe([this](const AdvertImpressionData& d) {
            trace.push_back("impression");
            impressions.push_back(d);
        });
    }

    // Creation takes time: the status is InProgress right after the call and Created only once
    // enough frames have run. The extra 0.05 s covers the frame on which the delay runs out.
    void CreateAdverts() {
        AdvertService::Create({});
        EXPECT_EQ(AdvertService::CreationStatus(), AdvertCreationStatus::InProgress);
        RunFor(AdvertService::kCreateSeconds + 0.05);
        ASSERT_EQ(AdvertService::CreationStatus(), AdvertCreationStatus::Created);
    }

    // Show with two callbacks plays a rewarded advert; Show without arguments plays the one
    // between plays. The flag given to the second callback tells an error (true) from an advert
    // closed early (false).
    void ShowRewarded() {
        AdvertService::Show([this] { trace.push_back("onComplete"); },
                            [this](bool error) { trace.push_back(error ? "onFail error" : "onFail closed"); });
    }

    using Trace = std::vector<std::string>;
    Trace trace;
    std::vector<AdvertImpressionData> impressions;
};

struct RewardedCase {
    AdvertMode mode;
    std::vector<std::string> atShow;  // told during the Show call
    double endsAfter;                 // real seconds until the advert is over
    std::vector<std::string> atEnd;   // told in all, once it is over
};

TEST_F(Adverts, RewardedAdvertInEachModeCallsExactlyOneCallbackOnceAfterTheNotificationsInOrder) {
    const std::vector<std::string> opened = {"blocker on", "screen on", "opening"};
    // Closing undoes opening in reverse: screen off, then blocker off, and the callback comes
    // last, when the game is usable again. Only a completed advert has an impression and a reward.
    // An unavailable one sends no notifications, just the failure callback a frame later.
    const RewardedCase cases[] = {
        {AdvertMode::Complete, {"blocker on", "screen on", "opening", "impression"}, AdvertService::kRewardedSeconds,
         {"blocker on", "screen on", "opening", "impression", "earned", "closing", "screen off", "blocker off",
          "onComplete"}},
        {AdvertMode::Fail, opened, AdvertService::kFailAfterSeconds,
         {"blocker on", "screen on", "opening", "closing", "screen off", "blocker off", "onFail error"}},
        {AdvertMode::Unavailable, {}, 1.0 / 60.0, {"onFail error"}},
    };
    CreateAdverts();
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(AdvertService::ModeName(c.mode));
        AdvertService::SetMode(c.mode);
        trace.clear();
        ShowRewarded();
        EXPECT_EQ(trace, c.atShow);
        EXPECT_EQ(AdvertService::IsOpen(), c.mode != AdvertMode::Unavailable);
        // Long adverts are checked 0.1 s before their end, when nothing new may have been told,
        // and the 0.2 s run below then carries them 0.1 s past it. The unavailable case lasts one
        // frame, too short for the early check.
        if (c.endsAfter > 0.1) {
            RunFor(c.endsAfter - 0.1);
            EXPECT_EQ(trace, c.atShow) << "over too soon";
        }
        RunFor(0.2);
        EXPECT_EQ(trace, c.atEnd);
        RunFor(10);
        EXPECT_EQ(trace, c.atEnd) << "told again later";
        EXPECT_FALSE(AdvertService::IsOpen());
    }
}

TEST_F(Adverts, RewardedAdvertPlaysOnRealTimeWhileTheGameIsPaused) {
    CreateAdverts();
    // A time scale of 0 stops game time, so the advert can only finish if it counts unscaled time.
    Time::SetTimeScale(0);
    ShowRewarded();
    RunFor(AdvertService::kRewardedSeconds + 0.1);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    Time::SetTimeScale(1);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "onComplete");
}

TEST_F(Adverts, ClosingARewardedAdvertEarlyPaysNothingAndFailsWithoutError) {
    CreateAdverts();
    ShowRewarded();
    RunFor(2);
    EXPECT_NEAR(AdvertService::HouseAdvertSecondsLeft(), AdvertService::kRewardedSeconds - 2, 0.05);
    // Closing tells everything within this call: the trace is compared before another frame runs.
    // "earned" is absent, and the failure callback gets false because the player's choice is not
    // an error.
    AdvertService::CloseHouseAdvert();
    const Trace expected = {"blocker on", "screen on",   "opening",      "impression",
                            "closing",    "screen off", "blocker off", "onFail closed"};
    // Checked again five seconds later, past the closing, to show that the advert's own timer does
    // not end it a second time.
    EXPECT_EQ(trace, expected);
    RunFor(5);
    EXPECT_EQ(trace, expected);
}

// The failure is delayed by a frame so that a caller never has its callback run before Show has
// returned.
TEST_F(Adverts, RewardedAdvertThatCannotPlayFailsOnTheNextFrameNeverInsideTheCall) {
    ShowRewarded();  // not created yet
    EXPECT_TRUE(trace.empty());
    Frames(1);
    EXPECT_EQ(trace, Trace{"onFail error"});

    CreateAdverts();
    ShowRewarded();
    // Drops the first advert's opening notifications, so the trace holds only what the refused
    // second request causes.
    trace.clear();
    ShowRewarded();  // while the first one plays
    Frames(1);
    EXPECT_EQ(trace, Trace{"onFail error"});
    // The refused request must leave the playing advert alone: it still runs to its end and calls
    // its own onComplete.
    RunFor(AdvertService::kRewardedSeconds);
    EXPECT_EQ(trace.back(), "onComplete");
}

TEST_F(Adverts, ACallbackMayAskForTheNextAdvertAtOnce) {
    CreateAdverts();
    int completed = 0;
    // The callback calls Show with itself: the first completion makes completed 1 and starts
    // another advert, the second makes it 2 and stops. This works only if the first advert is
    // fully closed before its callback runs, since a Show during an open advert is refused. It
    // captures locals by reference, so both adverts must end within the test.
    std::function<void()> again = [&] {
        if (++completed < 2) AdvertService::Show(again, [](bool) {});
    };
    AdvertService::Show(again, [](bool) {});
    RunFor(AdvertService::kRewardedSeconds + 0.05);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(AdvertService::IsOpen());
    RunFor(AdvertService::kRewardedSeconds + 0.05);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(AdvertService::IsOpen());
    // Two "blocker off" entries show that the second advert opened and closed in full and was not
    // merged with the first.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "blocker off"), 2);
}

TEST_F(Adverts, BetweenPlaysAdvertIsReadyAfterLoadingAndAgainAfterItsCoolDown) {
    EXPECT_FALSE(AdvertService::IsReady());
    CreateAdverts();
    // Being created is not enough: the advert between plays must first load, which takes a further
    // kFirstLoadSeconds.
    EXPECT_FALSE(AdvertService::IsReady());
    RunFor(AdvertService::kFirstLoadSeconds + 0.05);
    ASSERT_TRUE(AdvertService::IsReady());

    AdvertService::Show();
    EXPECT_TRUE(AdvertService::IsOpen());
    EXPECT_FALSE(AdvertService::IsReady());
    EXPECT_EQ(AdvertService::HouseAdvertShowing(), HouseAdvertKind::BetweenPlays);
    RunFor(AdvertService::kBetweenPlaysSeconds + 0.05);
    EXPECT_FALSE(AdvertService::IsOpen());
    // This kind earns no reward and has no callback, so the trace ends with the blocker going off.
    EXPECT_EQ(trace, (Trace{"blocker on", "screen on", "opening", "impression", "closing", "screen off",
                            "blocker off"}));

    // The advert closed about 0.05 s ago, so this stops about 0.15 s short of a cool-down counted
    // from closing. The next run goes about 0.15 s past it.
    RunFor(AdvertService::kBetweenPlaysCooldownSeconds - 0.2);
    EXPECT_FALSE(AdvertService::IsReady());
    RunFor(0.3);
    EXPECT_TRUE(AdvertService::IsReady());

    // The mode only hides the loaded advert: after switching back to Complete it is ready at once,
    // with no new load or cool-down.
    AdvertService::SetMode(AdvertMode::Unavailable);
    EXPECT_FALSE(AdvertService::IsReady());
    LogCapture log;
    // This form of Show has no failure callback, so the refusal shows up only in the log.
    AdvertService::Show();
    EXPECT_FALSE(AdvertService::IsOpen());
    EXPECT_TRUE(log.Contains("not ready"));
    AdvertService::SetMode(AdvertMode::Complete);
    EXPECT_TRUE(AdvertService::IsReady());
}

TEST_F(Adverts, FailingBetweenPlaysAdvertClosesSoonWithoutAnImpression) {
    CreateAdverts();
    RunFor(AdvertService::kFirstLoadSeconds + 0.05);
    AdvertService::SetMode(AdvertMode::Fail);
    AdvertService::Show();
    // A failing advert still opens, then closes after kFailAfterSeconds with the usual closing
    // notifications, so the blocker is not left on.
    RunFor(AdvertService::kFailAfterSeconds + 0.05);
    EXPECT_FALSE(AdvertService::IsOpen());
    EXPECT_TRUE(impressions.empty());
    EXPECT_EQ(trace.back(), "blocker off");
}

TEST_F(Adverts, PaidImpressionsAreWellFormed) {
    CreateAdverts();
    RunFor(AdvertService::kFirstLoadSeconds + 0.05);
    AdvertService::Show();
    RunFor(AdvertService::kBetweenPlaysSeconds + 0.05);
    ShowRewarded();
    // The rewarded impression is reported inside Show, so both are present although no frame has
    // run since.
    ASSERT_EQ(impressions.size(), 2u);
    for (const AdvertImpressionData& d : impressions) {
        EXPECT_FALSE(d.adSourceName.empty());
        EXPECT_NE(d.adUnitIdentifier.find('-'), std::string::npos);  // the game rewrites the dashes
        ASSERT_EQ(d.currencyCode.size(), 3u);
        // isupper is undefined for negative values other than EOF, and char may be signed, hence
        // the cast.
        for (char ch : d.currencyCode) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(ch)));
        EXPECT_GT(d.valueMicros, 0);
        // Micros are millionths of the currency unit: a value of 0.0125 is 12500. Rounding matters
        // because a product just under a whole number would otherwise be cut down by one.
        EXPECT_EQ(d.valueMicros, std::llround(d.value * 1e6));
    }
    EXPECT_NE(impressions[0].adUnitIdentifier, impressions[1].adUnitIdentifier);
}

TEST_F(Adverts, ModeIsAScenarioValue) {
    std::string reason;
    EXPECT_EQ(Values::Get("Adverts.mode"), "complete");
    EXPECT_EQ(Values::Set("Adverts.mode", "unavailable", reason), ValueError::None);
    EXPECT_EQ(AdvertService::Mode(), AdvertMode::Unavailable);
    EXPECT_EQ(Values::Get("Adverts.mode"), "unavailable");
    // An unknown word is refused with a reason that lists the valid ones, and the mode set before
    // stays in force.
    EXPECT_EQ(Values::Set("Adverts.mode", "sometimes", reason), ValueError::BadValue);
    EXPECT_NE(reason.find("complete, fail or unavailable"), std::string::npos);
    EXPECT_EQ(AdvertService::Mode(), AdvertMode::Unavailable);
}

TEST_F(Adverts, BannerOnlyWhenAskedForAndScaledToTheCanvas) {
    EXPECT_FALSE(AdvertService::IsBannerShowing());
    // With no banner showing, the height is 0, so a layout that subtracts it reserves no space.
    EXPECT_EQ(AdvertService::GetNonPaddedHeight(1.0f), 0.0f);
    AdvertService::SetBannerShowing(true);
    const float onePerPixel = AdvertService::GetNonPaddedHeight(1.0f);
    EXPECT_GT(onePerPixel, 0.0f);
    // The height is divided by the canvas scale: a banner 100 high at scale 1 is 50 at scale 2. A
    // scale of 0 gives the same result as 1.
    EXPECT_FLOAT_EQ(AdvertService::GetNonPaddedHeight(2.0f), onePerPixel / 2);
    EXPECT_FLOAT_EQ(AdvertService::GetNonPaddedHeight(0.0f), onePerPixel);  // no division by zero
}

TEST_F(Adverts, CreateOnlyOnceAndVolumeClamped) {
    CreateAdverts();
    // A second Create must not start over; the status would then read InProgress again.
    AdvertService::Create({"ignored"});
    EXPECT_EQ(AdvertService::CreationStatus(), AdvertCreationStatus::Created);
    AdvertService::SetVolume(0.4f);
    EXPECT_FLOAT_EQ(AdvertService::Volume(), 0.4f);
    AdvertService::SetVolume(3.0f);
    EXPECT_FLOAT_EQ(AdvertService::Volume(), 1.0f);
    // NaN fails every comparison, so a plain clamp to the range would let it through; the volume
    // must still read 1.
    AdvertService::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AdvertService::Volume(), 1.0f);
}

}  // namespace
