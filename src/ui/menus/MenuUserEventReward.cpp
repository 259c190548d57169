/*
 * Runs the event reward screen and the choices that follow it. Once the reward is counted in, the
 * player may close, double it or decline; declining or finishing the double-up leads to
 * OfferNextOrClose, which either grows the next-race button into view or closes. Each step runs as
 * a routine held in routine_, while animating blocks the back key and the no-thanks buttons.
 * TempData::previousType decides which kind of event is offered next.
 */
#include "ui/menus/MenuUserEventReward.h"

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TimeSpan.h"
#include "platform/core/Transform.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/menus/EventMenuHooks.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/UISound.h"

namespace torvalo {

void MenuUserEventReward::Start() {
    if (wired_) return;
    wired_ = true;
    menus::WireButton(continueButton, this, &MenuUserEventReward::OnBackButtonPressed);
    menus::WireButton(btnNoThanks, this, &MenuUserEventReward::OnBackButtonPressed);
    menus::WireButton(noThanksButton, this, &MenuUserEventReward::NoDoubleUpOnClick);
    menus::WireButton(doubleUpButton, this, &MenuUserEventReward::DoubleUpRewardOnClick);
    menus::WireButton(btnContinueRacing, this, &MenuUserEventReward::OnStartNextRacePressed);
}

std::string MenuUserEventReward::NewBestText(double seconds) {
    return "NEW BEST  " + platform::TimeSpan::FromSeconds(seconds).ToString(R"(mm\:ss\:ff)");
}

void MenuUserEventReward::ResetLook() {
    EventResultScreen::ResetLook();
    ShowButton(btnContinueRacing, false);
    ShowButton(btnNoThanks, false);
    if (txtNewBest) {
        // The line is switched both ways on each reset, so a best time from an earlier show does
        // not linger. Zero counts as no new best, like the negative default.
        txtNewBest->sceneObject().SetActive(newBestTime > 0.0);
        if (newBestTime > 0.0) txtNewBest->SetText(NewBestText(newBestTime));
    }
}

platform::Routine MenuUserEventReward::IShow() {
    // The coins were paid with the completion when the event ended; this only counts them in.
    co_await IReveal(waitThreeSecond, reward);
    routine_ = {};
}

void MenuUserEventReward::OnBackButtonPressed() {
    if (animating || IsClosing()) return;
    if (didWatchDoubleUpAd || !platform::AdvertService::IsReady()) {
        UISound::Play(UISound::Positive);
        CloseMenu();
        return;
    }
    UISound::Play(UISound::Negative);
    BeginCloseThroughAdvert();
}

// Declining the double-up does not close directly as the back key does: the next race is offered
// first.
void MenuUserEventReward::NoDoubleUpOnClick() {
    if (animating || IsClosing()) return;
    ShowButton(doubleUpButton, false);
    ShowButton(noThanksButton, false);
    OfferNextOrClose();
}

void MenuUserEventReward::OfferNextOrClose() {
    if (!EventMenuHooks::NextUnplayedEvent(TempData::previousType)) {
        CloseMenu();
        return;
    }
    Run(IContinueRacing());
}

platform::Routine MenuUserEventReward::IContinueRacing() {
    animating = true;
    ShowButton(doubleUpButton, false);
    ShowButton(noThanksButton, false);
    ShowButton(btnContinueRacing, true);
    constexpr float kGrowSeconds = 0.5f;
    float t = 0.0f;
    while (btnContinueRacing && t < kGrowSeconds) {
        // Grows the button from nothing: 0.2 s in, the scale is 0.4. Unscaled time keeps it
        // growing whatever the game's time scale.
        const float s = std::min(t / kGrowSeconds, 1.0f);
        btnContinueRacing->transform().SetLocalScale(platform::Vec3(s, s, 1.0f));
        co_await platform::NextFrame();
        t += platform::Time::unscaledDeltaTime();
    }
    // The loop ends before it draws the full size, so the final scale is set here.
    if (btnContinueRacing) btnContinueRacing->transform().SetLocalScale(platform::Vec3(1.0f));
    // The second no-thanks comes a second after the button has grown; until then animating keeps
    // the back key ignored too.
    co_await waitOneSecond.Restart();
    ShowButton(btnNoThanks, true);
    animating = false;
    routine_ = {};
}

void MenuUserEventReward::OnStartNextRacePressed() {
    if (!BeginClose()) return;
    Run(INextRace());
    // No handle means the routine did not start, and nothing else would finish the close that
    // BeginClose began.
    if (!routine_) CloseMenu();
}

// Hides the screen, shows an advert if the ad timer has run out and one is ready, and waits for it
// to close before the next event starts. The event is looked up afresh after the advert; if there
// is none, the menu just closes.
platform::Routine MenuUserEventReward::INextRace() {
    Hide();
    if (TempData::adTimeRemaining <= 0.0f && platform::AdvertService::IsReady()) platform::AdvertService::Show();
    // Gives the advert a frame before IsOpen is first polled.
    co_await platform::NextFrame();
    while (platform::AdvertService::IsOpen()) co_await platform::NextFrame();
    routine_ = {};
    UserEvents* next = EventMenuHooks::NextUnplayedEvent(TempData::previousType);
    // The menu is closed before the event is made active, so the event does not begin under this
    // screen.
    CloseMenu();
    if (next && EventMenuHooks::markEventAsActive) EventMenuHooks::markEventAsActive(next);
}

void MenuUserEventReward::DoubleUpRewardOnClick() { BeginDoubleUp(); }

void MenuUserEventReward::VideoWatched() {
    if (!attemptingToWatchDoubleUp || IsClosing()) return;
    // Cleared first, so a repeated callback cannot pay the reward twice.
    attemptingToWatchDoubleUp = false;
    PayDoubleUp(reward);
    Run(IDoubleUp());
}

platform::Routine MenuUserEventReward::IDoubleUp() {
    animating = true;
    co_await IFadeTexts();
    Reveal(platform::Format("{0}", reward));
    // A reward of 80 counts from 80 to 160.
    co_await ICount(reward, 2 * reward);
    co_await waitThreeSecond.Restart();
    // Set before animating goes off: the first back press accepted after the count then closes
    // without another advert.
    didWatchDoubleUpAd = true;
    animating = false;
    // Released before OfferNextOrClose, which may start IContinueRacing and store its handle here;
    // clearing it later would lose that handle.
    routine_ = {};
    OfferNextOrClose();
    platform::AnalyticsService::LogEarnCurrency("Coin", reward);
    platform::AnalyticsService::LogEvent(
        "RewardedVideo", {platform::AnalyticsParameter("value", kDoubleUpValue),
                          platform::AnalyticsParameter("count", SaveData::RewardedVideosWatched())});
}

}  // namespace torvalo
