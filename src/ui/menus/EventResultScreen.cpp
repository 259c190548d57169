/*
 * Drives a reward screen from its opening to its single close. Show pauses the game and hands the
 * derived class's IShow to Run, which keeps one reveal routine at a time in routine_; IReveal
 * chains the wait, the fade, the count and the two offers. BeginDoubleUp stops that routine and
 * asks for an advert, whose answer comes back through VideoWatched or VideoFailed. A close that
 * may show an advert runs under its own handle, closeRoutine_, and ends in CloseMenu; closing_
 * bars a second start and closed_ a second pop.
 */
#include "ui/menus/EventResultScreen.h"

#include <algorithm>
#include <cmath>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "game/GameController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "ui/menus/EventMenuHooks.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/UISound.h"
#include "ui/menus/ZBMsgBox.h"
#include "vehicle/VehicleController.h"

namespace torvalo {

namespace {

/// Seconds of the figure's count, the holder's shrink and its colour change.
constexpr float kCountSeconds = 1.0f, kShrinkSeconds = 0.2f, kGreySeconds = 0.5f;
constexpr float kFadeSeconds = 1.0f;

void SetActive(platform::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetHolderScale(platform::ui::Image* holder, float s) {
    if (holder) holder->transform().SetLocalScale(platform::Vec3(s, s, 1.0f));
}

}  // namespace

std::string EventResultScreen::FigureText(int amount) {
    return platform::Format("<sprite name=\"coin\"> {0:N0}", amount);
}

// Parsed on the first call and kept in a static; the opaque mid grey stands in only if the text
// does not parse.
platform::Vec4 EventResultScreen::SettledColour() {
    static const platform::Vec4 grey = platform::ui::ParseColor("#4F4F4FB7").value_or(platform::Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    return grey;
}

void EventResultScreen::ShowButton(platform::ui::Button* button, bool show) {
    if (button) button->sceneObject().SetActive(show);
}

void EventResultScreen::Show(bool animate) {
    if (EventMenuHooks::setCarVolume) EventMenuHooks::setCarVolume(0.0f, 0.0f);
    attemptingToWatchDoubleUp = false;
    didWatchDoubleUpAd = false;
    closing_ = false;
    closed_ = false;
    // A close routine left over from an earlier show would otherwise run on to CloseMenu and, with
    // closed_ just cleared, pop the screen that has come up again.
    if (closeRoutine_) StopRoutine(closeRoutine_);
    closeRoutine_ = {};
    StopRun();
    if (GameController* game = GameController::Instance) {
        if (!game->Vehicle) game->FetchVehicle();
        if (game->Vehicle) game->Vehicle->StopCar();
        game->PauseGame(false);
    }
    IMenu::Show(animate);
    ShowLook();
    // Set before the routine starts, so the screen counts as busy from the show itself, whatever
    // IShow does first.
    animating = true;
    Run(IShow());
    platform::AnalyticsService::LogPageView(PageName());
}

// The old routine stops before the new one starts, so two counts do not write the figure and the
// holder at once.
void EventResultScreen::Run(platform::Routine routine) {
    StopRun();
    routine_ = StartRoutine(std::move(routine));
}

void EventResultScreen::StopRun() {
    if (routine_) StopRoutine(routine_);
    routine_ = {};
}

platform::Routine EventResultScreen::IReveal(WaitForSecondsRealtimeCacheable& wait, int amount) {
    animating = true;
    co_await wait.Restart();
    co_await IFadeTexts();
    // A plain 0 holds the place until ICount writes its first figure with the coin picture.
    Reveal("0");
    co_await ICount(0, amount);
    ShowButton(doubleUpButton, true);
    co_await wait.Restart();
    // The double-up offer is already up during this second wait, so the player may have taken it;
    // no-thanks then stays hidden.
    if (!attemptingToWatchDoubleUp) ShowButton(noThanksButton, true);
    animating = false;
}

// Refuses while an advert is pending, after one was watched in this show, and once a close has
// begun. True means only that the advert was asked for; the outcome comes later.
bool EventResultScreen::BeginDoubleUp() {
    if (attemptingToWatchDoubleUp || didWatchDoubleUpAd || IsClosing()) return false;
    // The first count stops where it is: the advert and the double count that follows keep the
    // screen from closing, as the first count does.
    StopRun();
    ShowButton(doubleUpButton, false);
    ShowButton(noThanksButton, false);
    animating = true;
    // Must be set before the advert is asked for: VideoFailed ignores an answer that arrives while
    // this is false.
    attemptingToWatchDoubleUp = true;
    UISound::Play(UISound::Positive);
    // The advert may outlast the screen, so the callbacks hold a reference they check and do
    // nothing when the screen is gone.
    platform::Ref<EventResultScreen> self(this);
    platform::AdvertService::Show(
        [self] {
            if (EventResultScreen* m = self.Get()) m->VideoWatched();
        },
        [self](bool error) {
            if (EventResultScreen* m = self.Get()) m->VideoFailed(error);
        });
    return true;
}

int EventResultScreen::PayDoubleUp(int amount) {
    // The second reward and the count of adverts watched are saved together.
    platform::Prefs::Batch together;
    // The batch is a named local so that it lasts past both writes; an unnamed temporary would end
    // before the first.
    SaveData::AddCoins(amount);
    const int watched = SaveData::Saturated(SaveData::RewardedVideosWatched(), 1);
    SaveData::SetRewardedVideosWatched(watched);
    return watched;
}

void EventResultScreen::VideoFailed(bool error) {
    (void)error;  // closed early or failed: the reward stays as paid once
    // AdvertFailed clears this flag, so a second failure report for the same advert brings no
    // second message.
    if (!attemptingToWatchDoubleUp) return;
    AdvertFailed();
}

void EventResultScreen::Hide() {
    if (EventMenuHooks::setCarVolume) EventMenuHooks::setCarVolume(1.0f, 1.0f);
    IMenu::Hide();
}

void EventResultScreen::ResetLook() {
    SetActive(finishedPanel, true);
    SetActive(rewardPanel, false);
    SetTextsAlpha(1.0f);
    ShowButton(doubleUpButton, false);
    ShowButton(noThanksButton, false);
    ShowButton(continueButton, false);
}

void EventResultScreen::SetTextsAlpha(float alpha) {
    for (platform::ui::Text* t : {finishedText, goodJobText})
        if (t) t->color.a = alpha;
}

// Runs on unscaled time because the game is paused. After 0.25 s the alpha is 0.75, and a long
// frame is clamped to 0.
platform::Routine EventResultScreen::IFadeTexts() {
    float t = 0.0f;
    while (t < kFadeSeconds) {
        t += platform::Time::unscaledDeltaTime();
        SetTextsAlpha(1.0f - std::clamp(t / kFadeSeconds, 0.0f, 1.0f));
        co_await platform::NextFrame();
    }
    SetTextsAlpha(0.0f);
}

// The figure is written before its panel comes up, so an older one is not seen. Scale and colour
// are set again because the last count left the holder grey.
void EventResultScreen::Reveal(const std::string& figure) {
    if (rewardAmountText) rewardAmountText->SetText(figure);
    SetActive(finishedPanel, false);
    SetActive(rewardPanel, true);
    SetHolderScale(rewardAmountHolder, 1.0f);
    if (rewardAmountHolder) rewardAmountHolder->color = kCountingColour;
    if (EventMenuHooks::playEventCoinSound) EventMenuHooks::playEventCoinSound();
    platform::NativeUtils::Vibrate(1.0f, 255);
}

platform::Routine EventResultScreen::ICount(int from, int to) {
    float t = 0.0f;
    while (t < kCountSeconds) {
        t += platform::Time::unscaledDeltaTime();
        const float k = std::clamp(t / kCountSeconds, 0.0f, 1.0f);
        // Counting 0 to 500, half a second gives k = 0.5, a figure of 250 and a scale of 1.1. The
        // product is taken in double because a float holds whole numbers exactly only up to
        // 16,777,216.
        const int shown = from + int(std::lround(double(to - from) * double(k)));
        if (rewardAmountText) rewardAmountText->SetText(FigureText(shown));
        SetHolderScale(rewardAmountHolder, 1.0f + (kGrowScale - 1.0f) * k);
        co_await platform::NextFrame();
    }
    if (rewardAmountText) rewardAmountText->SetText(FigureText(to));
    t = 0.0f;
    while (t < kShrinkSeconds) {
        t += platform::Time::unscaledDeltaTime();
        const float k = std::clamp(t / kShrinkSeconds, 0.0f, 1.0f);
        SetHolderScale(rewardAmountHolder, kGrowScale + (1.0f - kGrowScale) * k);
        co_await platform::NextFrame();
    }
    SetHolderScale(rewardAmountHolder, 1.0f);
    t = 0.0f;
    const platform::Vec4 grey = SettledColour();
    while (t < kGreySeconds) {
        t += platform::Time::unscaledDeltaTime();
        const float k = std::clamp(t / kGreySeconds, 0.0f, 1.0f);
        // Blends all four channels, so the holder also turns partly transparent as it settles.
        if (rewardAmountHolder) rewardAmountHolder->color = kCountingColour + (grey - kCountingColour) * k;
        co_await platform::NextFrame();
    }
    if (rewardAmountHolder) rewardAmountHolder->color = grey;
}

void EventResultScreen::AdvertFailed() {
    ZBMsgBox::Show(kAdvertErrorTitle, kAdvertErrorText);
    attemptingToWatchDoubleUp = false;
    animating = false;
    ShowButton(continueButton, true);
}

// Only Show clears closing_, so one show allows one close to begin.
bool EventResultScreen::BeginClose() {
    if (closing_) return false;
    closing_ = true;
    return true;
}

bool EventResultScreen::BeginCloseThroughAdvert() {
    if (!BeginClose()) return false;
    closeRoutine_ = StartRoutine(IInterstitialThenClose());
    if (!closeRoutine_) CloseMenu();  // the screen's object is gone inactive: close at once
    return true;
}

platform::Routine EventResultScreen::IInterstitialThenClose() {
    // Only the view goes here; the menu stays on the manager's stack until CloseMenu.
    Hide();
    if (TempData::adTimeRemaining <= 0.0f && platform::AdvertService::IsReady()) platform::AdvertService::Show();
    // One frame passes before IsOpen is first asked, so an advert that opens by the next frame is
    // still waited for.
    co_await platform::NextFrame();
    while (platform::AdvertService::IsOpen()) co_await platform::NextFrame();
    closeRoutine_ = {};
    CloseMenu();
}

void EventResultScreen::CloseMenu() {
    closing_ = true;
    if (closed_) return;
    // Set before the game resumes and the menu pops, so a call that comes back in from either
    // returns at once.
    closed_ = true;
    if (GameController* game = GameController::Instance) game->ResumeGame();
    MenuManager* manager = MenuManager::Instance;
    if (!manager) {
        IMenu::Hide();
        return;
    }
    auto& stack = manager->MenuStack;
    // PopMenu is used only when this screen is on top; otherwise it would take away the menu above
    // it.
    if (!stack.empty() && stack.back() == this) {
        manager->PopMenu(true, true);
        return;
    }
    // Something came up over the screen meanwhile: take only this screen away.
    const auto it = std::find(stack.begin(), stack.end(), static_cast<IMenu*>(this));
    if (it != stack.end()) stack.erase(it);
    // After the advert route the panel is already hidden, so Hide is not run twice.
    if (IsPanelShowing()) Hide();
}

}  // namespace torvalo
