#include "ui/menus/MenuSpeedTrap.h"

#include "data/SaveData.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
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

void MenuSpeedTrap::Show(bool animate) {
    if (routine_) StopRoutine(routine_);
    routine_ = {};
    EventResultScreen::Show(animate);
    ResetLook();
    if (currentSpeedText) currentSpeedText->SetText(CapturedSpeedText(currentSpeed));
    animating = true;
    routine_ = StartRoutine(IShow());
    platform::AnalyticsService::LogPageView("MenuSpeedTrap");
}

platform::Routine MenuSpeedTrap::IShow() {
    animating = true;
    co_await waitOneSecond.Restart();
    co_await IFadeTexts();
    Reveal("0");
    // The camera paid the coins as it measured; this only counts them in.
    co_await ICount(0, rewardAmount);
    ShowButton(doubleUpButton, true);
    co_await waitOneSecond.Restart();
    if (!attemptingToWatchDoubleUp) ShowButton(noThanksButton, true);
    animating = false;
    routine_ = {};
}

void MenuSpeedTrap::OnBackButtonPressed() {
    if (animating || IsClosing()) return;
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

void MenuSpeedTrap::DoubleUpRewardOnClick() {
    if (attemptingToWatchDoubleUp || didWatchDoubleUpAd || IsClosing()) return;
    // The first count stops where it is; the advert and the double count keep the screen up.
    if (routine_) StopRoutine(routine_);
    routine_ = {};
    ShowButton(doubleUpButton, false);
    ShowButton(noThanksButton, false);
    animating = true;
    attemptingToWatchDoubleUp = true;
    UISound::Play(UISound::Positive);
    platform::Ref<MenuSpeedTrap> self(this);
    platform::AdvertService::Show(
        [self] {
            if (MenuSpeedTrap* m = self.Get()) m->VideoWatched();
        },
        [self](bool error) {
            if (MenuSpeedTrap* m = self.Get()) m->VideoFailed(error);
        });
}

void MenuSpeedTrap::VideoWatched() {
    if (!attemptingToWatchDoubleUp || IsClosing()) return;
    attemptingToWatchDoubleUp = false;
    didWatchDoubleUpAd = true;
    int watched = 0;
    {
        // The second reward and the count of adverts watched are saved together.
        platform::Prefs::Batch together;
        SaveData::AddCoins(rewardAmount);
        watched = SaveData::Saturated(SaveData::RewardedVideosWatched(), 1);
        SaveData::SetRewardedVideosWatched(watched);
    }
    platform::AnalyticsService::LogEarnCurrency("Coin", rewardAmount);
    platform::AnalyticsService::LogEvent("RewardedVideo", {platform::AnalyticsParameter("value", kDoubleUpValue),
                                                           platform::AnalyticsParameter("count", watched)});
    routine_ = StartRoutine(IDoubleUp());
}

void MenuSpeedTrap::VideoFailed(bool error) {
    (void)error;  // closed early or failed: the reward stays as paid once
    if (!attemptingToWatchDoubleUp) return;
    AdvertFailed();
}

platform::Routine MenuSpeedTrap::IDoubleUp() {
    animating = true;
    co_await waitOneSecond.Restart();
    co_await IFadeTexts();
    Reveal(platform::Format("{0}", rewardAmount));
    co_await ICount(rewardAmount, 2 * rewardAmount);
    co_await waitOneSecond.Restart();
    ShowButton(noThanksButton, false);
    animating = false;
    routine_ = {};
    OnBackButtonPressed();
}

}  // namespace torvalo
