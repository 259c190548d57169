/*
 * Steps an FPS display on a clock that the test moves by hand and compares its texts, colours and
 * counters with rates known in advance. Each step moves the clock and passes the same frame time,
 * so the smoothed rate and the averages see matching input. Averages are written when their
 * interval is over, and five one-minute splits make up the five-minute value.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/RuntimeFixture.h"
#include "world/FPSChecker.h"

namespace torvalo::test {
namespace {

/// The display on a scripted clock: each Frame() advances it by one frame time.
class FPSCheckerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        platform::SceneObject* root = platform::SceneObject::Create("Panel");
        // The panel stays inactive until the scripted clock is in place, so that enabling it does
        // not read the real one.
        root->SetActive(false);
        fps = FPSChecker::Build(root->transform());
        fps->realtime = [this] { return now; };
        root->SetActive(true);  // first enabled: reset at now = 0
    }
    void Run(int frames, double frameTime) {
        for (int i = 0; i < frames; ++i) {
            now += frameTime;
            fps->Step(float(frameTime));
        }
    }
    std::string Text(platform::ui::Text* t) const { return t->text(); }

    FPSChecker* fps = nullptr;
    double now = 0.0;
};

TEST_F(FPSCheckerTest, StartsWithDashesAndColoursByRate) {
    EXPECT_EQ(Text(fps->currentText), "FPS (CUR): --");
    EXPECT_EQ(Text(fps->averageSecondsText), "FPS (AVG 1SEC): --");
    EXPECT_EQ(Text(fps->averageMinutesText), "FPS (AVG 1MIN): --");
    EXPECT_EQ(Text(fps->minutesSplitThreeText), "FPS (SPLIT3): --");
    EXPECT_EQ(Text(fps->averageMinutesSplitsText), "FPS (AVG 5MINS): --");
    EXPECT_EQ(fps->currentText->color, platform::Vec4(1.0f));
    struct Case {
        float fps;
        platform::Vec4 colour;
    };
    // 45 and above is good, above 30 is average, and 30 itself is already poor.
    const Case cases[] = {{60.0f, fps->goodFPSColour}, {45.0f, fps->goodFPSColour}, {44.9f, fps->averageFPSColour},
                          {30.1f, fps->averageFPSColour}, {30.0f, fps->poorFPSColour}, {0.0f, fps->poorFPSColour}};
    for (const Case& c : cases) EXPECT_EQ(fps->GetColour(c.fps), c.colour) << c.fps;
}

TEST_F(FPSCheckerTest, TheFirstFrameSeedsTheSmoothingSoTheHighestIsTheRealRate) {
    Run(1, 1.0 / 30.0);
    EXPECT_EQ(Text(fps->highestText), "FPS (HIGH): 30");
    EXPECT_EQ(Text(fps->currentText), "FPS (CUR): 30");
    EXPECT_EQ(fps->currentText->color, fps->poorFPSColour);
    // Smoothing that started from zero would climb towards 30 and leave a lower lowest value;
    // seeded with the first frame, it stays at exactly 30.
    Run(600, 1.0 / 30.0);
    EXPECT_EQ(fps->highestFPS, 30.0f);
    EXPECT_EQ(fps->lowestFPS, 30.0f);
}

TEST_F(FPSCheckerTest, TheCurrentTextIsRewrittenEverySixthFrame) {
    Run(1, 1.0 / 60.0);
    ASSERT_EQ(Text(fps->currentText), "FPS (CUR): 60");
    // The rate changes; the text follows only on the sixth frame after the last rewrite, while the
    // lowest value follows at once.
    std::vector<int> rewrites;
    std::string last = Text(fps->currentText);
    // Frame 1 wrote the text, so the rewrites fall on 1 + 6 = 7 and 7 + 6 = 13. They can be seen
    // only because the smoothed rate is still falling and changes the text each time.
    for (int frame = 2; frame <= 13; ++frame) {
        Run(1, 1.0 / 20.0);
        if (Text(fps->currentText) != last) rewrites.push_back(frame);
        last = Text(fps->currentText);
        EXPECT_EQ(Text(fps->lowestText), "FPS (LOW): " + std::string(platform::Format("{0}", fps->lowestFPS)));
    }
    EXPECT_EQ(rewrites, (std::vector<int>{7, 13}));
}

TEST_F(FPSCheckerTest, AveragesEachSecondEachMinuteAndEveryFiveMinutes) {
    Run(51, 1.0 / 50.0);  // just past one second
    EXPECT_EQ(Text(fps->averageSecondsText), "(AVG 1sec): 50");
    EXPECT_EQ(Text(fps->averageMinutesText), "FPS (AVG 1MIN): --");
    const char* splits[] = {"FPS (SPLIT1): 50", "FPS (SPLIT2): 50", "FPS (SPLIT3): 50", "FPS (SPLIT4): 50",
                            "FPS (SPLIT5): 50"};
    platform::ui::Text* texts[] = {fps->minutesSplitOneText, fps->minutesSplitTwoText, fps->minutesSplitThreeText,
                                   fps->minutesSplitFourText, fps->minutesSplitFiveText};
    for (int minute = 0; minute < 5; ++minute) {
        SCOPED_TRACE(minute + 1);
        EXPECT_EQ(Text(fps->averageMinutesSplitsText), "FPS (AVG 5MINS): --");
        // 51 frames have already run, so 2950 more make 3001, or 60.02 seconds. Each later minute
        // counts from the last crossing and needs its own 3001 frames; the extra frame carries the
        // clock past the full minute.
        Run(minute == 0 ? 60 * 50 - 50 : 60 * 50 + 1, 1.0 / 50.0);
        EXPECT_EQ(Text(fps->averageMinutesText), "FPS (AVG LAST 1MIN): 50");
        EXPECT_EQ(Text(texts[minute]), splits[minute]);
        if (minute < 4) {
            // The first 14 characters are the label up to its space, and the dashes after it show
            // that the next split is not written yet.
            EXPECT_EQ(Text(texts[minute + 1]).substr(0, 16), std::string(splits[minute + 1]).substr(0, 14) + "--");
        }
    }
    EXPECT_EQ(Text(fps->averageMinutesSplitsText), "FPS (AVG 5MINS): 50");
    EXPECT_EQ(fps->minuteSplitIndex, 0);
    EXPECT_EQ(fps->totalSplitsFPS, 0.0f);
    // The next five minutes at 25: the splits start again and the five-minute text changes only
    // when they are complete.
    Run(60 * 25 + 1, 1.0 / 25.0);
    EXPECT_EQ(Text(fps->minutesSplitOneText).substr(0, 16), "FPS (SPLIT1): 25");
    EXPECT_EQ(Text(fps->averageMinutesSplitsText), "FPS (AVG 5MINS): 50");
    Run(4 * (60 * 25 + 1), 1.0 / 25.0);
    // The expected text has 19 characters, so a cut at 20 also catches anything written after the
    // 25.
    EXPECT_EQ(Text(fps->averageMinutesSplitsText).substr(0, 20), "FPS (AVG 5MINS): 25");
    EXPECT_EQ(fps->averageMinutesSplitsText->color, fps->poorFPSColour);
}

TEST_F(FPSCheckerTest, TheResetButtonStartsAgain) {
    Run(200, 1.0 / 60.0);
    ASSERT_NE(Text(fps->highestText), "FPS (HIGH): --");
    fps->resetButton->onClick.Invoke();
    EXPECT_EQ(Text(fps->highestText), "FPS (HIGH): --");
    EXPECT_EQ(Text(fps->averageSecondsText), "FPS (AVG 1SEC): --");
    EXPECT_EQ(fps->highestFPS, 0.0f);
    // The lowest value starts far above any real rate, so the first frame after a reset replaces
    // it.
    EXPECT_EQ(fps->lowestFPS, 1000000.0f);
    EXPECT_EQ(fps->lastIntervalSeconds, now);
    Run(1, 1.0 / 60.0);
    EXPECT_EQ(Text(fps->highestText), "FPS (HIGH): 60");
}

}  // namespace
}  // namespace torvalo::test
