/*
 * Measures frame rates and writes them to a column of texts. Each Update feeds one unscaled frame
 * time to Step, which smooths it for the current, highest and lowest values and counts frames for
 * two separate averages. Those averages divide by the realtime clock, not by summed frame times.
 * Each finished long interval also fills one of five splits, and the fifth produces their mean.
 * ResetOnClick restarts the counts and must run before the first Step, which OnEnable sees to.
 */
#include "world/FPSChecker.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace torvalo {

namespace {

/// One decimal, halves away from zero.
float Round1(float v) { return float(std::round(double(v) * 10.0) / 10.0); }

// A missing text is skipped, so a display may be wired with only some of its rows.
void Write(platform::ui::Text* text, const std::string& value, const platform::Vec4& colour) {
    if (!text) return;
    text->SetText(value);
    text->color = colour;
}

}  // namespace

FPSChecker::FPSChecker() : realtime([] { return platform::Time::realtimeSinceStartup(); }) {}

FPSChecker::~FPSChecker() = default;

void FPSChecker::OnDestroy() {
    // Goes through the button that was actually subscribed to, since the public resetButton may
    // have been changed since.
    if (platform::ui::Button* button = wiredButton_.Get()) button->onClick.Unsubscribe(resetToken_);
}

void FPSChecker::OnEnable() {
    // Enabling again neither clears the measurements nor subscribes twice. It also means
    // resetButton has to be set before the first enable to be wired.
    if (wired_) return;
    wired_ = true;
    ResetOnClick();
    if (resetButton) {
        wiredButton_ = platform::Ref<platform::ui::Button>(resetButton);
        resetToken_ = resetButton->onClick.Subscribe([this] { ResetOnClick(); });
    }
}

void FPSChecker::Update() { Step(platform::Time::unscaledDeltaTime()); }

void FPSChecker::ResetOnClick() {
    // Both intervals start from the same clock reading. The smoothed deltaTime is kept, so the
    // first frame after a reset continues from the recent rate.
    lastIntervalSeconds = realtime();
    lastIntervalMinutes = lastIntervalSeconds;
    framesCountedSeconds = 0;
    framesCountedMinutes = 0;
    minuteSplitIndex = 0;
    totalSplitsFPS = 0.0f;
    highestFPS = 0.0f;
    // Starts far above real rates, as highestFPS starts at 0, so the first measured frame sets
    // both.
    lowestFPS = 1000000.0f;
    const platform::Vec4 white(1.0f);
    Write(currentText, "FPS (CUR): --", white);
    Write(lowestText, "FPS (LOW): --", white);
    Write(highestText, "FPS (HIGH): --", white);
    Write(averageSecondsText, platform::Format("FPS (AVG {0}SEC): --", secAvgInterval), white);
    Write(averageMinutesText, platform::Format("FPS (AVG {0}MIN): --", minAvgIntervalInSecs / 60.0f), white);
    Write(minutesSplitOneText, "FPS (SPLIT1): --", white);
    Write(minutesSplitTwoText, "FPS (SPLIT2): --", white);
    Write(minutesSplitThreeText, "FPS (SPLIT3): --", white);
    Write(minutesSplitFourText, "FPS (SPLIT4): --", white);
    Write(minutesSplitFiveText, "FPS (SPLIT5): --", white);
    Write(averageMinutesSplitsText, "FPS (AVG 5MINS): --", white);
}

// The limits differ in kind: exactly 45 is good, but exactly 30 is already poor.
platform::Vec4 FPSChecker::GetColour(float fps) const {
    if (fps >= 45.0f) return goodFPSColour;
    if (fps > 30.0f) return averageFPSColour;
    return poorFPSColour;
}

void FPSChecker::Step(float unscaledFrameTime) {
    // Smoothing from zero would read the first frames as a huge rate (1 / 0.0017 s) and latch it
    // as the highest: start from the first real frame time instead.
    if (deltaTime <= 0.0f) {
        if (unscaledFrameTime > 0.0f) deltaTime = unscaledFrameTime;
    } else {
        // Moves a tenth of the way to the new frame time: from 0.020 s, one frame of 0.030 s gives
        // 0.021 s, so the rate shown falls from 50 to 47.6 and not to 33.3.
        deltaTime += (unscaledFrameTime - deltaTime) * 0.1f;
    }
    UpdateCurrent();
    ++framesCountedSeconds;
    ++framesCountedMinutes;
    const double now = realtime();
    timeNow = float(now);
    // The interval ends on the first frame past its length, so the count is divided by the time
    // really elapsed: 61 frames in 1.02 s give 59.8. The next interval starts at now, so the
    // overshoot is not carried over.
    if (lastIntervalSeconds + secAvgInterval < now) {
        avgSeconds = float(framesCountedSeconds / (now - lastIntervalSeconds));
        framesCountedSeconds = 0;
        lastIntervalSeconds = now;
        UpdateSeconds();
    }
    // Has its own frame count, because the short average clears the other one every time it
    // finishes.
    if (now > lastIntervalMinutes + minAvgIntervalInSecs) {
        avgMinutes = float(framesCountedMinutes / (now - lastIntervalMinutes));
        framesCountedMinutes = 0;
        lastIntervalMinutes = now;
        UpdateMinutes();
    }
}

void FPSChecker::UpdateCurrent() {
    if (deltaTime <= 0.0f) return;  // no frame time seen yet
    // Rounding before the comparisons below means the highest and lowest texts are rewritten only
    // when the value moves by at least a tenth.
    currentFPS = Round1(1.0f / deltaTime);
    // Writes at 0, then five frames count 5 back down to 0 and the sixth writes again.
    if (dontUpdateTextEveryFrame <= 0) {
        Write(currentText, platform::Format("FPS (CUR): {0}", currentFPS), GetColour(currentFPS));
        dontUpdateTextEveryFrame = 5;
    } else {
        --dontUpdateTextEveryFrame;
    }
    if (currentFPS > highestFPS) {
        highestFPS = currentFPS;
        Write(highestText, platform::Format("FPS (HIGH): {0}", highestFPS), GetColour(highestFPS));
    }
    if (currentFPS < lowestFPS) {
        lowestFPS = currentFPS;
        Write(lowestText, platform::Format("FPS (LOW): {0}", lowestFPS), GetColour(lowestFPS));
    }
}

void FPSChecker::UpdateSeconds() {
    Write(averageSecondsText, platform::Format("(AVG {0}sec): {1}", secAvgInterval, Round1(avgSeconds)),
          GetColour(avgSeconds));
}

void FPSChecker::UpdateMinutes() {
    roundedMinuteFPS = Round1(avgMinutes);
    Write(averageMinutesText, platform::Format("FPS (AVG LAST 1MIN): {0}", roundedMinuteFPS), GetColour(roundedMinuteFPS));
    // Sums the unrounded averages, so the rounding of each split does not add up in the mean.
    totalSplitsFPS += avgMinutes;
    platform::ui::Text* const splits[] = {minutesSplitOneText, minutesSplitTwoText, minutesSplitThreeText,
                                          minutesSplitFourText, minutesSplitFiveText};
    // Guards the array, since the index is a public field.
    if (minuteSplitIndex >= 0 && minuteSplitIndex < 5)
        Write(splits[minuteSplitIndex], platform::Format("FPS (SPLIT{0}): {1}", minuteSplitIndex + 1, roundedMinuteFPS),
              GetColour(roundedMinuteFPS));
    ++minuteSplitIndex;
    // After the fifth split, averages of 60, 58, 62, 55 and 60 give 295 / 5 = 59. The next round
    // overwrites the split texts one by one, so older values stay visible until then.
    if (minuteSplitIndex >= 5) {
        const float average = Round1(totalSplitsFPS / 5.0f);
        Write(averageMinutesSplitsText, platform::Format("FPS (AVG 5MINS): {0}", average), GetColour(average));
        minuteSplitIndex = 0;
        totalSplitsFPS = 0.0f;
    }
}

FPSChecker* FPSChecker::Build(platform::Transform& parent) {
    using platform::ui::Build;
    using platform::ui::Place;
    using platform::Vec2;
    platform::ui::RectTransform* panel =
        Build::Panel(parent, "FPSChecker", Place::TopLeft(Vec2(24.0f, 24.0f), Vec2(520.0f, 640.0f)), platform::Vec4(0, 0, 0, 0.55f));
    auto* checker = platform::ui::Build::Element(*panel, "FPSCheckerLogic", Place::Fill())->sceneObject().AddComponent<FPSChecker>();
    // Addresses of the members, so the loop can fill them in. Order and count must match names,
    // which is indexed alongside.
    platform::ui::Text** rows[] = {&checker->currentText,         &checker->lowestText,
                                   &checker->highestText,         &checker->averageSecondsText,
                                   &checker->averageMinutesText,  &checker->minutesSplitOneText,
                                   &checker->minutesSplitTwoText, &checker->minutesSplitThreeText,
                                   &checker->minutesSplitFourText, &checker->minutesSplitFiveText,
                                   &checker->averageMinutesSplitsText};
    const char* names[] = {"currentText",         "lowestText",          "highestText",          "averageSecondsText",
                           "averageMinutesText",  "minutesSplitOneText", "minutesSplitTwoText",  "minutesSplitThreeText",
                           "minutesSplitFourText", "minutesSplitFiveText", "averageMinutesSplitsText"};
    // Rows are 48 units apart: the eleventh starts at 496 and ends at 540, clear of the button,
    // whose top edge lies at 572 in the 640-high panel.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        *rows[i] = Build::Label(*panel, names[i], "", Place::TopLeft(Vec2(20.0f, 16.0f + 48.0f * float(i)), Vec2(480.0f, 44.0f)),
                                30.0f, platform::ui::TextAnchor::MiddleLeft);
    checker->resetButton = Build::Button(*panel, "resetButton", "RESET", Place::BottomLeft(Vec2(20.0f, 16.0f), Vec2(200.0f, 52.0f)));
    return checker;
}

}  // namespace torvalo
