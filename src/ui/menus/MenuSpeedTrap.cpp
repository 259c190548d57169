/*
 * Runs the speed camera result screen from reveal to close. Showing it fills in the speed and
 * counts the reward up; after that the buttons choose between closing and doubling. A finished
 * double-up advert comes back through VideoWatched, which pays and starts a second count that
 * closes the screen by itself. The animating flag holds off the continue and no-thanks buttons
 * while figures move.
 */
#include "ui/menus/MenuSpeedTrap.h"

#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/UISound.h"

namespace torvalo {

void MenuSpeedTrap::Start() {
    if (wired_) return;
    wired_ = true;
    menus::WireButton(continueButton, this, &MenuSpeedTrap::OnBackButtonPressed);
    menus::WireButton(noThanksButton, this, &MenuSpeedTrap::NoDoubleUpOnClick);
    menus::WireButton(doubleUpButton, this, &MenuSpeedTrap::DoubleUpRewardOnClick);
}

std::string MenuSpeedTrap::CapturedSpeedText(float speed) {
    return platform::Format("Captured Speed:   {0:N0}mph", speed);
}

void MenuSpeedTrap::ShowLook() {
    ResetLook();
    if (currentSpeedText) currentSpeedText->SetText(CapturedSpeedText(currentSpeed));
}

platform::Routine MenuSpeedTrap::IShow() {
    // The camera paid the coins as it measured; this only counts them in.
    co_await IReveal(waitOneSecond, rewardAmount);
    routine_ = {};
}

void MenuSpeedTrap::OnBackButtonPressed() {
    if (animating || IsClosing()) return;
    // Without a watched double-up, leaving goes through an advert if one is ready; otherwise the
    // menu closes at once.
    if (!didWatchDoubleUpAd && platform::AdvertService::IsReady()) {
        UISound::Play(UISound::Negative);
        BeginCloseThroughAdvert();
        return;
    }
    UISound::Play(UISound::Positive);
    CloseMenu();
}

void MenuSpeedTrap::NoDoubleUpOnClick() {
    if (animating || IsClosing()) return;
    ShowButton(doubleUpButton, false);
    ShowButton(noThanksButton, false);
    OnBackButtonPressed();
}

void MenuSpeedTrap::DoubleUpRewardOnClick() { BeginDoubleUp(); }

void MenuSpeedTrap::VideoWatched() {
    if (!attemptingToWatchDoubleUp || IsClosing()) return;
    // Cleared before paying, so a second callback for the same advert stops at the check above and
    // pays nothing.
    attemptingToWatchDoubleUp = false;
    didWatchDoubleUpAd = true;
    const int watched = PayDoubleUp(rewardAmount);
    platform::AnalyticsService::LogEarnCurrency("Coin", rewardAmount);
    platform::AnalyticsService::LogEvent("RewardedVideo", {platform::AnalyticsParameter("value", kDoubleUpValue),
                                                           platform::AnalyticsParameter("count", watched)});
    Run(IDoubleUp());
}

platform::Routine MenuSpeedTrap::IDoubleUp() {
    animating = true;
    co_await waitOneSecond.Restart();
    co_await IFadeTexts();
    Reveal(platform::Format("{0}", rewardAmount));
    // A reward of 250 counts from 250 to 500.
    co_await ICount(rewardAmount, 2 * rewardAmount);
    co_await waitOneSecond.Restart();
    ShowButton(noThanksButton, false);
    // Must be off before OnBackButtonPressed, which would otherwise return early and leave the
    // screen open.
    animating = false;
    routine_ = {};
    OnBackButtonPressed();
}

}  // namespace torvalo
