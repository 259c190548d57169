/*
 * Fills the event start screen and fades it in and out. UpdateContent stores the event that
 * OnStartPressed later hands to the hook, so it has to run before the button is of use. Show and
 * Hide share one fade routine, held in fade_, and a new fade replaces the running one.
 */
#include "ui/menus/MenuUserEvent.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TimeSpan.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/menus/EventMenuHooks.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/UISound.h"

namespace torvalo {

void MenuUserEvent::Start() {
    if (wired_) return;
    wired_ = true;
    menus::WireButton(btnStart, this, &MenuUserEvent::OnStartPressed);
}

const char* MenuUserEvent::EventName(EventStunt type) {
    switch (type) {
        case EventStunt::BoxSmash: return "Box Smash";
        case EventStunt::RampJump: return "Ramp Jump";
        case EventStunt::Sprint: return "Sprint";
        case EventStunt::SpeedTrap: return "Speed Trap";
        case EventStunt::Chase: break;
    }
    return "";
}

std::string MenuUserEvent::RewardText(int amount) { return platform::Format("<sprite=0>  {0:N0}", amount); }

std::string MenuUserEvent::BestTimeText(double seconds) {
    // Written as a negated test so that NaN also gives the blanks, as do 0 and the -1 used for no
    // time. 83.5 s reads "01:23:50".
    if (!(seconds > 0.0)) return kNoBestTime;
    return platform::TimeSpan::FromSeconds(seconds).ToString(R"(mm\:ss\:ff)");
}

void MenuUserEvent::UpdateContent(EventStunt type, int amount, UserEvents* event) {
    eventType = type;
    reward = amount;
    // An empty name fails the first-character test, so the previous text is kept.
    if (const char* name = EventName(type); *name && txtEventName) txtEventName->SetText(name);
    if (txtReward) txtReward->SetText(RewardText(amount));
    const double best =
        event && EventMenuHooks::bestTimeSeconds ? EventMenuHooks::bestTimeSeconds(event) : -1.0;
    platform::Log::Info(platform::Format("Best time: {0}", best));
    if (txtBestTime) txtBestTime->SetText(BestTimeText(best));
    if (txtEventBest) txtEventBest->SetText("01:00:00");
    CachedEvent = event;
}

void MenuUserEvent::Show(bool animate) {
    IMenu::Show(animate);
    FadeToValue(1.0f, 1.0f);
}

void MenuUserEvent::Hide() {
    if (!IsPanelShowing()) {
        // Already gone: no fade to wait for, and a fade in still running stops.
        if (fade_) StopRoutine(fade_);
        fade_ = {};
        IMenu::Hide();
        return;
    }
    // The fade outlasts this call, so the callback holds a Ref and does nothing if the menu is
    // gone by then.
    platform::Ref<MenuUserEvent> self(this);
    FadeToValue(0.0f, 0.25f, [self] {
        if (MenuUserEvent* m = self.Get()) m->IMenu::Hide();
    });
}

void MenuUserEvent::FadeToValue(float value, float duration, std::function<void()> onComplete) {
    // Stopping the old fade also drops its completion: a Show during a fade out keeps the earlier
    // Hide from taking the panel away afterwards.
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(IFade(value, duration, std::move(onComplete)));
    if (!fade_) {
        // The menu's object is inactive: no frames to fade over.
        if (fadeGroup) fadeGroup->alpha = value;
    }
}

platform::Routine MenuUserEvent::IFade(float value, float duration, std::function<void()> onComplete) {
    const float start = fadeGroup ? fadeGroup->alpha : value;
    float r = duration;
    for (;;) {
        co_await platform::NextFrame();
        r -= platform::Time::deltaTime();
        // k is the share of the fade still to go. Fading from 1 to 0 over 0.25 s, after 0.1 s r is
        // 0.15, k is 0.6 and alpha is 0.6. The clamp makes a long last frame land exactly on
        // value, and a zero duration gets there after one frame.
        const float k = duration > 0.0f ? std::clamp(r / duration, 0.0f, 1.0f) : 0.0f;
        if (fadeGroup) fadeGroup->alpha = value + k * (start - value);
        if (r <= 0.0f) break;
    }
    // Cleared before the callback, so a fade started from within it keeps its handle.
    fade_ = {};
    if (onComplete) onComplete();
}

void MenuUserEvent::OnStartPressed() {
    UISound::Play(UISound::Positive);
    if (CachedEvent && EventMenuHooks::markEventAsActive) EventMenuHooks::markEventAsActive(CachedEvent);
}

}  // namespace torvalo
