/*
 * Offers the player a chase as a phone call that rings only after a quiet wait, and passes the
 * answer to hooks set from outside. Show puts up the hint and starts the ring routine; four
 * seconds later that routine swaps the hint for the phone, unless Hide has stopped it. Build makes
 * the panel in code, while SetUp wires its buttons later. Install has to run before the menu
 * canvas is built, and currentChaseEvent must be set before an answer is pressed.
 */
#include "ui/menus/MenuChaseProposal.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/UISound.h"

namespace torvalo {

namespace ui = platform::ui;

void MenuChaseProposal::Start() { SetUp(); }

// Called from both Start and Show, as either may come first; setUp_ keeps the buttons from being
// wired twice, which would send two answers for one press.
void MenuChaseProposal::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    menus::WireButton(btnNo, this, &MenuChaseProposal::OnNoPress);
    menus::WireButton(btnYes, this, &MenuChaseProposal::OnYesPress);
}

void MenuChaseProposal::Show(bool animate) {
    SetUp();
    IMenu::Show(false);
    (void)animate;
    if (phonePanel) phonePanel->SetActive(false);
    if (hintPanel) hintPanel->SetActive(true);
    // A second Show while the phone is still to ring restarts the wait. Without this stop two
    // routines would run, and the phone would come up on the older one's time.
    if (ring_) StopRoutine(ring_);
    ring_ = StartRoutine(IRing());
}

platform::Routine MenuChaseProposal::IRing() {
    co_await platform::Wait(kRingDelay);
    co_await platform::Wait(kRingDelay);
    // The waits are over, so the handle is dropped first and a later Show or Hide does not try to
    // stop this routine.
    ring_ = {};
    if (!IsPanelShowing()) co_return;
    UISound::Play(UISound::PhoneBeep);
    if (hintPanel) hintPanel->SetActive(false);
    if (phonePanel) phonePanel->SetActive(true);
}

void MenuChaseProposal::Hide() {
    if (ring_) StopRoutine(ring_);
    ring_ = {};
    IMenu::Hide();
    if (phonePanel) phonePanel->SetActive(false);
}

// Unlike OnNoPress, this does not call Hide itself.
void MenuChaseProposal::OnYesPress() {
    if (startChase) startChase(currentChaseEvent);
}

void MenuChaseProposal::OnNoPress() {
    // The hook runs before Hide, so it still finds the proposal on screen.
    if (declineChase) declineChase(currentChaseEvent);
    Hide();
}

void MenuChaseProposal::Install() { menus::SetMenuBuilder("menuChaseProposal", &MenuChaseProposal::Build); }

IMenu* MenuChaseProposal::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuChaseProposal>();
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    // While the phone is quiet: a line under the top of the screen.
    ui::RectTransform* hint = ui::Build::Panel(*content, "hint", ui::Place::Top({0, 240}, {820, 90}), ui::Style::dark, 45.0f);
    menu->hintPanel = &hint->sceneObject();
    ui::Build::Caption(*hint, "txtHint", "A GETAWAY CAR WAITS AHEAD...", ui::Place::Fill(platform::Vec4(30, 0, 30, 0)),
                       ui::Style::bodySize);

    // The phone: a tall rounded handset between the steering and the pedals, with the job and the
    // two answers; it takes the hint's place when it rings.
    ui::RectTransform* phone =
        ui::Build::Panel(*content, "phonePanel", ui::Place::Centre({520, 780}, {150, 20}), ui::Style::Hex(0x0B1228F2), 64.0f);
    menu->phonePanel = &phone->sceneObject();
    ui::Build::Panel(*phone, "screen", ui::Place::Fill(22.0f), ui::Style::panel, 46.0f);
    ui::Build::Label(*phone, "txtIncoming", "INCOMING CALL", ui::Place::Top({0, 70}, {440, 70}), ui::Style::bodySize,
                     ui::TextAnchor::MiddleCenter, true, ui::Style::success);
    ui::Build::Label(*phone, "txtCaller", "UNKNOWN", ui::Place::Top({0, 150}, {440, 90}), ui::Style::titleSize - 12.0f,
                     ui::TextAnchor::MiddleCenter, true, ui::Style::text);
    ui::Build::Label(*phone, "txtJob",
                     "See that car ahead? Tail it, keep within 100 metres and hold on until the time runs out.",
                     ui::Place::Top({0, 270}, {430, 240}), ui::Style::bodySize - 2.0f, ui::TextAnchor::MiddleCenter,
                     false, ui::Style::textMuted);
    menu->btnNo = ui::Build::Button(*phone, "btnNo", "DECLINE", ui::Place::Bottom({-115, 70}, {200, 130}),
                                    ui::ButtonStyle::Danger);
    menu->btnYes = ui::Build::Button(*phone, "btnYes", "ACCEPT", ui::Place::Bottom({115, 70}, {200, 130}),
                                     ui::ButtonStyle::Success);
    menu->phonePanel->SetActive(false);
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
