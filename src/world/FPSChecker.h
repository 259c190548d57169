#pragma once
// The developer frame-rate display: current, lowest and highest frames per second, the average of
// each second and of each minute, five one-minute splits and their five-minute average. The
// current value is smoothed and its text rewritten only every sixth frame, so reading it costs
// next to nothing.
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace platform {
class Transform;
}
namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

namespace torvalo {

class FPSChecker : public platform::Behaviour {
public:
    platform::ui::Text* currentText = nullptr;
    platform::ui::Text* averageSecondsText = nullptr;
    platform::ui::Text* averageMinutesText = nullptr;
    platform::ui::Text* lowestText = nullptr;
    platform::ui::Text* highestText = nullptr;
    platform::ui::Text* minutesSplitOneText = nullptr;
    platform::ui::Text* minutesSplitTwoText = nullptr;
    platform::ui::Text* minutesSplitThreeText = nullptr;
    platform::ui::Text* minutesSplitFourText = nullptr;
    platform::ui::Text* minutesSplitFiveText = nullptr;
    platform::ui::Text* averageMinutesSplitsText = nullptr;
    platform::ui::Button* resetButton = nullptr;

    int framesCountedSeconds = 0;
    int framesCountedMinutes = 0;
    /// Frames left before the current text is rewritten.
    int dontUpdateTextEveryFrame = 0;
    int minuteSplitIndex = 0;
    /// Length of the short average (s).
    float secAvgInterval = 1.0f;
    /// Length of the long average (s).
    float minAvgIntervalInSecs = 60.0f;
    /// Smoothed frame time (s).
    float deltaTime = 0.0f;
    float avgSeconds = 0.0f;
    float avgMinutes = 0.0f;
    float timeNow = 0.0f;
    float currentFPS = 0.0f;
    float highestFPS = 0.0f;
    float lowestFPS = 1000000.0f;
    float totalSplitsFPS = 0.0f;
    float roundedMinuteFPS = 0.0f;
    /// Real time (s) the running averages began.
    double lastIntervalSeconds = 0.0;
    double lastIntervalMinutes = 0.0;
    platform::Vec4 goodFPSColour{0.3f, 0.9f, 0.4f, 1.0f};
    platform::Vec4 averageFPSColour{1.0f, 0.8f, 0.25f, 1.0f};
    platform::Vec4 poorFPSColour{1.0f, 0.3f, 0.25f, 1.0f};

    /// Real time since start (s); tests script it.
    std::function<double()> realtime;

    FPSChecker();
    ~FPSChecker() override;

    /// Starts every count again and shows "--" everywhere.
    void ResetOnClick();
    /// good from 45 frames per second, average above 30, poor otherwise.
    platform::Vec4 GetColour(float fps) const;
    /// One frame of the given unscaled frame time (s).
    void Step(float unscaledFrameTime);

    /// The display panel: the eleven texts and the reset button under a parent (named objects
    /// "FPSChecker", "currentText", ..., "resetButton").
    static FPSChecker* Build(platform::Transform& parent);

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateCurrent();
    void UpdateSeconds();
    void UpdateMinutes();
    bool wired_ = false;
    platform::EventToken resetToken_{};
    platform::Ref<platform::ui::Button> wiredButton_;
};

}  // namespace torvalo
