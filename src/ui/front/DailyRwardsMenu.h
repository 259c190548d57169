#pragma once
// The daily reward overlay: the five-step schedule with today's step picked out, the reward card,
// a claim and a doubled claim (after a rewarded advert), and the pay-out that stores the claim.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Routine.h"
#include "platform/ui/Sprite.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class DayRewardContainer;

class DailyRwardsMenu : public IMenu {
public:
    /// The step the schedule gives the car on, while the car is not owned.
    static constexpr int kCarStep = 4;
    /// How long the pay-out waits before paying (two shared two-second waits) and then before
    /// closing (s of game time).
    static constexpr double kPayDelaySeconds = 4.0;
    static constexpr double kCloseDelaySeconds = 1.0;

    platform::ui::Button* btnClaim = nullptr;
    platform::ui::Button* btnClaimx2 = nullptr;
    std::vector<DayRewardContainer*> rewardContainers;  ///< one per step, in schedule order
    platform::ui::Sprite sprNormalBg;                   ///< the containers of other steps
    platform::ui::Sprite sprDateBg;                     ///< today's container
    platform::ui::Sprite sprGold, sprCar, sprSingleGold;
    platform::ui::Image* imgRewardIcon = nullptr;  ///< the last step's prize: the car, or gold once it is owned
    platform::ui::Image* imgCardIcon = nullptr;    ///< today's reward card
    platform::ui::Text* txtDaysLeft = nullptr;
    platform::ui::Text* txtRewardAmount = nullptr;
    /// Covers the overlay while a claim is being paid out (and only then).
    platform::SceneObject* backgroundPanel = nullptr;
    /// Coins of each step; the last step pays its coins only once the car is owned.
    std::array<int, 5> rewards{150, 300, 400, 500, 1000};

    void Show(bool animate) override;
    std::string ClassName() const override { return "DailyRwardsMenu"; }

    /// Claims today's reward. Nothing happens unless a reward is due and no claim is being paid out.
    void ClaimReward();
    /// Closes the overlay and offers a rewarded advert that doubles today's coins; same guard.
    void DoubleReward();
    /// The advert was watched: pays today's coins twice (same guard).
    void ClaimDoubleReward();
    /// The advert failed or was closed early: nothing is claimed, the reward stays due.
    void VideoFailed(bool error);

    /// True while a claim waits for, or is in, its pay-out.
    bool IsPayingOut() const { return payingOut_; }
    /// Whether today's step gives the car rather than coins.
    bool TodayIsCar() const;
    /// The step of the next reward (0..4).
    static int Step();
    /// Whether the player owns the car of the last step (also when the catalogue lacks it).
    static bool CarOwned();
    /// Stores a whole claim of today's step in one transaction: the claim's date, the coins of
    /// rewards (twice when doubled) or the car, and the next step. False, with nothing stored,
    /// when it could not be saved; coinsPaid gets the coins paid (0 for the car).
    static bool StoreClaim(const std::array<int, 5>& rewards, bool isDouble, platform::DateTime claimedAt,
                           int& coinsPaid);

    void Start() override;
    void OnDisable() override;

    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    bool BeginClaim();
    platform::Routine IWaitToClose(bool isDouble);
    /// Stores the claim and reports the earning.
    void PayOut(bool isDouble);

    bool setUp_ = false;
    bool payingOut_ = false;
    platform::DateTime claimedAt_;
};

}  // namespace torvalo
