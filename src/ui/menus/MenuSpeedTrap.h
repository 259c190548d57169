#pragma once
// The speed camera's result screen: the captured speed, then the camera's reward (already paid by
// the camera) counted into view and an offer to double it by a rewarded advert. The manager hands
// it the measured speed before showing it; the camera sets the reward it paid.
#include "platform/core/Routine.h"
#include "ui/menus/EventResultScreen.h"

namespace torvalo {

class MenuSpeedTrap : public EventResultScreen {
public:
    static constexpr const char* kDoubleUpValue = "SpeedTrapDoubleUp";

    platform::ui::Text* currentSpeedText = nullptr;
    platform::SceneObject* confettiParticles = nullptr;  ///< the burst behind the figure (scenery of the reward panel)
    float currentSpeed = 0.0f;  ///< the speed the camera measured (mph)
    int rewardAmount = 0;       ///< the coins the camera paid

    /// Continue and the back key: ignored while counting or closing; closes through a
    /// between-plays advert unless the double-up advert was watched.
    void OnBackButtonPressed() override;
    std::string ClassName() const override { return "MenuSpeedTrap"; }

    void NoDoubleUpOnClick();
    void DoubleUpRewardOnClick();
    void VideoWatched() override;

    void Start() override;

    /// "Captured Speed:   {0:N0}mph".
    static std::string CapturedSpeedText(float speed);

protected:
    void ShowLook() override;
    platform::Routine IShow() override;
    const char* PageName() const override { return "MenuSpeedTrap"; }

private:
    platform::Routine IDoubleUp();
    bool wired_ = false;
};

}  // namespace torvalo
