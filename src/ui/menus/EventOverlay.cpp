/*
 * Feeds the event overlay's widgets and decides which event panel is on screen. Show picks the
 * panel from eventType, either at once or through the IPanel routine, which waits for the
 * countdown clip to end. While the event runs, the SetUp methods put the read-outs in their
 * starting state and the update methods push new values through the static formatting functions.
 * SetUpBoxSmash and SetUpSprint also store the goal and the gate total that their updates rely on,
 * so they must run first. Widget pointers may be null, and a missing widget is skipped.
 */
#include "ui/menus/EventOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/TempData.h"
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Build.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuManager.h"

namespace torvalo {

using platform::Vec4;
namespace ui = platform::ui;

namespace {

void SetActive(platform::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

void SetText(ui::Text* t, std::string text) {
    if (t) t->SetText(std::move(text));
}

// Does not clamp t, so a value outside 0..1 would run past the end colours; RampColour clamps
// before it calls.
Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }

void ResetHudProgress() {
    MenuManager* menus = MenuManager::Instance;
    // The cast covers three cases at once: no manager, no HUD, or a HUD of another class all leave
    // hud null and nothing is reset.
    if (auto* hud = menus ? dynamic_cast<MenuHUD*>(menus->GetHUD()) : nullptr) hud->ResetAnimatiors();
}

}  // namespace

// ---- formats ----

std::array<std::string, 3> EventOverlay::TimeReadout(double seconds) {
    // A time left below zero reads as zero rather than as "-1".
    const double t = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    const double whole = std::floor(t);
    // Minutes do not roll over into hours: 3600 s reads as 60 minutes. All three parts are
    // floored, so 75.25 s gives 01, 15 and 25, and no part is rounded up before its time has
    // passed.
    const long long minutes = (long long)std::floor(t / 60.0);
    const long long secs = (long long)std::floor(std::fmod(t, 60.0));
    const long long hundredths = (long long)std::floor((t - whole) * 100.0);
    return {platform::Format("{0:D2}", minutes), platform::Format("{0:D2}", secs),
            platform::Format("{0:D2}", hundredths)};
}

// Blends two blends, so orange only pulls the curve and is never reached exactly. At t = 0.5 the
// weights are a quarter red, half orange and a quarter green, which gives (0.75, 0.48, 0). Jumps
// beyond the target stay green.
Vec4 EventOverlay::RampColour(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Lerp(Lerp(kRed, kOrange, t), Lerp(kOrange, kGreen, t), t);
}

namespace {

/// Six upper-case hex digits RRGGBB of a colour into out.
void WriteHex(const Vec4& colour, char* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 3; ++i) {
        // Clamping keeps the byte in 0..255, so both of its halves are valid indexes into kDigits.
        // A channel of 0.46 becomes 117, written as 75. Alpha is not written.
        const int byte = int(std::lround(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f));
        out[i * 2] = kDigits[byte >> 4];
        out[i * 2 + 1] = kDigits[byte & 15];
    }
}

}  // namespace

std::string EventOverlay::HexRGB(const Vec4& colour) {
    char hex[6];
    WriteHex(colour, hex);
    // WriteHex adds no terminator, so the length has to be passed along.
    return std::string(hex, sizeof hex);
}

// The view points into out and lasts only as long as that buffer. A jump of 30 m towards 60 m
// gives "<color=#BF7A00>30<size=50%>m".
std::string_view EventOverlay::WriteRampText(float distance, float desired, std::span<char, kRampTextChars> out) {
    if (distance == 0.0f) return {};
    // With no positive target there is nothing to divide by, and the distance counts as a full
    // success, in green.
    const float t = desired > 0.0f ? distance / desired : 1.0f;
    // "<color=#{0}>{1:N0}<size=50%>m", put together by hand.
    constexpr std::string_view kOpen = "<color=#", kTail = "<size=50%>m";
    std::size_t n = 0;
    const auto put = [&](std::string_view part) {
        // Each part is cut to the room left, so the text cannot run past out.
        const std::size_t count = std::min(part.size(), out.size() - n);
        std::copy_n(part.data(), count, out.data() + n);
        n += count;
    };
    put(kOpen);
    // WriteHex checks no bounds; it fits because only the eight characters of kOpen come before
    // its six.
    WriteHex(RampColour(t), out.data() + n);
    n += 6;
    put(">");
    std::array<char, platform::kWholeNumberChars> number{};
    // A count of zero means the number was not written to the array, and Format takes over. Its
    // temporary string lives until put has copied it.
    if (const std::size_t digits = platform::WriteWholeNumber(double(distance), number))
        put(std::string_view(number.data(), digits));
    else
        put(platform::Format("{0:N0}", double(distance)));
    put(kTail);
    return std::string_view(out.data(), n);
}

std::string EventOverlay::RampText(float distance, float desired) {
    std::array<char, kRampTextChars> text{};
    // The buffer is local, so the text is copied into a string before returning.
    return std::string(WriteRampText(distance, desired, text));
}

std::string EventOverlay::CheckpointText(int checkpoint, int total) {
    return platform::Format("<color=#00ff00>{0}</color>/{1}", checkpoint, total);
}

std::string EventOverlay::PercentageText(int score, float goal) {
    // A target of nothing would divide by zero: it reads as 0 %.
    const double share = goal > 0.0f ? double(score) / double(goal) * 100.0 : 0.0;
    // Not capped: 12 boxes of 10 read as 120%.
    return platform::Format("{0:N0}%", share);
}

std::string EventOverlay::ChaseDistanceText(float closeness) {
    // Turns the closeness back into metres, so 85 reads as 15.
    return platform::Format("{0:N0}<size=50%>M", double(100.0f - closeness));
}

std::string EventOverlay::ChaseTimeText(float seconds) {
    // Floored first because the format alone would round: 9.7 s shows 9, not 10.
    return platform::Format("{0:N0}<size=30%>s", std::floor(double(seconds)));
}

// ---- showing ----

void EventOverlay::Awake() {
    if (boxHitCollectedFade) boxHitCollectedFade->alpha = 0.0f;
}

void EventOverlay::Show(bool animate) {
    IMenu::Show(false);
    ResetHudProgress();
    // An earlier routine left running would switch panels and hide the countdown text in the
    // middle of the new show.
    if (panelRoutine_) StopRoutine(panelRoutine_);
    panelRoutine_ = {};
    if (animate) {
        // Play comes before the routine starts, since IPanel takes a clip that is not playing as a
        // finished countdown.
        if (animator) animator->Play(kCountdownClip);
        SetActive(countdownText, true);
        panelRoutine_ = StartRoutine(IPanel());
        return;
    }
    // No clip runs on this path to put the countdown's text and dimming away, so both are switched
    // off here.
    SetActive(countdownText, false);
    SetActive(fadeImage, false);
    ShowOnlyPanelOf(eventType);
}

// A kind without a panel, such as SpeedTrap, matches no line and hides all four; IPanel uses that
// to blank the view.
void EventOverlay::ShowOnlyPanelOf(EventStunt type) {
    SetActive(boxSmashPanel, type == EventStunt::BoxSmash);
    SetActive(rampJumpPanel, type == EventStunt::RampJump);
    SetActive(driftPanel, type == EventStunt::Sprint);
    SetActive(chasePanel, type == EventStunt::Chase);
}

platform::Routine EventOverlay::IPanel() {
    // The kind's panel is blank until this wait is over, so nothing of the last event flashes up.
    ShowOnlyPanelOf(EventStunt::SpeedTrap);
    co_await platform::Wait(0.2);
    // eventType is read after the wait, so the panel follows the value it holds now. The panel
    // appears while the countdown is still running.
    ShowOnlyPanelOf(eventType);
    for (;;) {
        if (!animator || !animator->IsPlaying(kCountdownClip)) break;
        // The countdown stands still while the game is paused.
        animator->SetSpeed(kCountdownClip, TempData::gamePaused ? 0.0f : 1.0f);
        co_await platform::NextFrame();
    }
    SetActive(countdownText, false);
    // Clears the handle so that the next Show does not try to stop a routine that has ended.
    panelRoutine_ = {};
}

// ---- read-outs ----

void EventOverlay::SetTime(ui::Text* minutes, ui::Text* seconds, ui::Text* hundredths, double time) {
    auto parts = TimeReadout(time);
    SetText(minutes, std::move(parts[0]));
    SetText(seconds, std::move(parts[1]));
    SetText(hundredths, std::move(parts[2]));
}

void EventOverlay::SetUpBoxSmash(float time, int desiredScore) {
    if (boxSmashScore) {
        boxSmashScore->maxValue = float(desiredScore);
        boxSmashScore->SetValue(0.0f);
    }
    SetText(txtCurrentScore, "0");
    SetText(txtDesiredScore, platform::Format("{0}", desiredScore));
    SetText(txtPercentage, "0%");
    // UpdateBoxSmash is given only the score, so the goal is kept here for its percentage.
    cachedGoal = float(desiredScore);
    SetTime(txtMinuetsRemaining, txtSecondsRemaining, txtMilaSecondsRemaining, time);
    if (boxHitCollectedFade) boxHitCollectedFade->alpha = 0.0f;
}

void EventOverlay::UpdateBoxSmash(float time, int score) {
    SetText(txtCurrentScore, platform::Format("{0}", score));
    SetText(txtPercentage, PercentageText(score, cachedGoal));
    if (boxSmashScore) boxSmashScore->SetValue(float(score));
    SetTime(txtMinuetsRemaining, txtSecondsRemaining, txtMilaSecondsRemaining, time);
}

void EventOverlay::CollectedBox() {
    // A hit during a running flash ends it, so two routines never write the same alpha.
    if (cachedBoxCollected_) StopRoutine(cachedBoxCollected_);
    cachedBoxCollected_ = StartRoutine(IBoxCollected());
}

platform::Routine EventOverlay::IBoxCollected() {
    float remaining = 0.5f;
    while (remaining > 0.0f) {
        // Rises as remaining falls: 0.5 s left gives 0, 0.25 s gives 0.5.
        if (boxHitCollectedFade) boxHitCollectedFade->alpha = std::clamp(1.0f - 2.0f * remaining, 0.0f, 1.0f);
        remaining -= float(platform::Time::deltaTime());
        co_await platform::NextFrame();
    }
    // The loop ends without drawing its last step, so full brightness is set exactly here; the
    // fade-out does the same with zero.
    if (boxHitCollectedFade) boxHitCollectedFade->alpha = 1.0f;
    co_await platform::Wait(2.0);
    remaining = 0.5f;
    while (remaining > 0.0f) {
        if (boxHitCollectedFade) boxHitCollectedFade->alpha = std::clamp(2.0f * remaining, 0.0f, 1.0f);
        remaining -= float(platform::Time::deltaTime());
        co_await platform::NextFrame();
    }
    if (boxHitCollectedFade) boxHitCollectedFade->alpha = 0.0f;
    cachedBoxCollected_ = {};
}

void EventOverlay::SetUpRampJump() { SetText(txtCurrentDistance, ""); }

void EventOverlay::UpdateRampJump(float distance, float desired) {
    if (!txtCurrentDistance) return;
    std::array<char, kRampTextChars> text{};
    // The text is built in a stack buffer, which spares a new string on each call.
    txtCurrentDistance->AssignText(WriteRampText(distance, desired, text));
}

void EventOverlay::SetUpSprint(float time, int maxCheckpoints) {
    // Kept because SprintUpdateUI receives only the current gate. The read-out starts at gate 1,
    // not 0.
    checkpoints = maxCheckpoints;
    SetText(txtCheckpoints, CheckpointText(1, checkpoints));
    SetTime(txtMinuetsRemainingSprint, txtSecondsRemainingSprint, txtMilaSecondsRemainingSprint, time);
}

void EventOverlay::SprintUpdateUI(float time, int checkpoint) {
    SetText(txtCheckpoints, CheckpointText(checkpoint, checkpoints));
    SetTime(txtMinuetsRemainingSprint, txtSecondsRemainingSprint, txtMilaSecondsRemainingSprint, time);
}

// The chase stores nothing between calls, so its set-up is simply a first update.
void EventOverlay::SetUpChase(float time, float distance) { ChaseUpdate(time, distance); }

void EventOverlay::ChaseUpdate(float time, float distance) {
    // The bar takes the closeness as it is, while the text shows the gap: at 80 the bar stands at
    // 80 and the text reads 20.
    if (chaseDistance) chaseDistance->SetValue(distance);
    SetText(txtChaseDistance, ChaseDistanceText(distance));
    SetText(txtSecondsRemainingChase, ChaseTimeText(time));
}

}  // namespace torvalo
