#pragma once
// The event reward screen: "finished", then the reward (already paid when the event ended)
// counted into view, an offer to double it by a rewarded advert, and the next event of the same
// kind when there is one. A time that beat the best says so. The manager hands it the coins won
// before showing it.
#include "platform/core/Routine.h"
#include "ui/menus/EventResultScreen.h"

namespace torvalo {

class MenuUserEventReward : public EventResultScreen {
public:
    static constexpr const char* kDoubleUpValue = "SpeedTrapDoubleUp";

    platform::ui::Button* btnContinueRacing = nullptr;
    platform::ui::Button* btnNoThanks = nullptr;  ///< the second no-thanks, beside the next race
    /// Says that this run's time is the new best (shown only then).
    platform::ui::Text* txtNewBest = nullptr;
    int reward = 0;  ///< coins
    /// The time of the run when it beat the best (s); below 0: no new best. Set with reward.
    double newBestTime = -1.0;
    WaitForSecondsRealtimeCacheable waitThreeSecond{3.0f};

    /// Continue, the second no-thanks and the back key: ignored while counting or closing;
    /// closes through a between-plays advert unless the double-up advert was watched.
    void OnBackButtonPressed() override;
    std::string ClassName() const override { return "MenuUserEventReward"; }

    void NoDoubleUpOnClick();
    void DoubleUpRewardOnClick();
    void VideoWatched() override;
    void OnStartNextRacePressed();

    void Start() override;

    /// The new-best line for a time (s): "NEW BEST  mm:ss:ff".
    static std::string NewBestText(double seconds);

protected:
    void ResetLook() override;
    platform::Routine IShow() override;
    const char* PageName() const override { return "MenuUserEventReward"; }

private:
    platform::Routine IDoubleUp();
    platform::Routine IContinueRacing();
    platform::Routine INextRace();
    /// After a choice: the next race when there is one of the kind, otherwise close.
    void OfferNextOrClose();
    bool wired_ = false;
};

}  // namespace torvalo
