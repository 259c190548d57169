/*
 * Runs the screen for a lost event: it silences the car, flashes, and holds the buttons back for a
 * moment before stopping the car and bringing them in. Retry and continue both pass through
 * BeginLeave, so one show leads to one way out.
 */
#include "ui/menus/MenuUserEventFailed.h"

#include "game/WorldController.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "ui/menus/EventMenuHooks.h"
#include "ui/menus/MenuButtons.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/UISound.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

void MenuUserEventFailed::Start() {
    if (wired_) return;
    wired_ = true;
    menus::WireButton(btnRetry, this, &MenuUserEventFailed::OnRetryPress);
    menus::WireButton(btnContinue, this, &MenuUserEventFailed::OnContinuePress);
}

void MenuUserEventFailed::Show(bool animate) {
    if (EventMenuHooks::setCarVolume) EventMenuHooks::setCarVolume(0.0f, 0.0f);
    if (MenuManager* manager = MenuManager::Instance) manager->CameraFlash();
    if (bottomButtons) bottomButtons->SetActive(false);
    leaving_ = false;
    // A wait left from an earlier show would bring the buttons in too soon: shown again after 1.5
    // s, they would appear 0.5 s later instead of 2 s.
    if (routine_) StopRoutine(routine_);
    IMenu::Show(animate);
    routine_ = StartRoutine(IShow());
}

void MenuUserEventFailed::Hide() {
    // Undoes the mute made in Show, so hiding has to go through this override for the car to be
    // heard again.
    if (EventMenuHooks::setCarVolume) EventMenuHooks::setCarVolume(1.0f, 1.0f);
    IMenu::Hide();
}

platform::Routine MenuUserEventFailed::IShow() {
    co_await platform::WaitRealtime(kButtonsDelay);
    if (bottomButtons) bottomButtons->SetActive(true);
    if (WorldController* world = WorldController::Instance)
        if (vehicle::VehicleManager* car = world->currentVehicle.Get(); car && car->vehicleControl)
            car->vehicleControl->StopCar();
    if (anim) anim->SetBool("Active", true);
    while (IsPanelShowing()) co_await platform::NextFrame();
    if (anim) anim->SetBool("Active", false);
    routine_ = {};
}

// Refuses once a choice was made or the panel is gone, so a double press cannot replay the event
// or clear the stack twice. Show rearms it.
bool MenuUserEventFailed::BeginLeave() {
    if (leaving_ || !IsPanelShowing()) return false;
    leaving_ = true;
    return true;
}

void MenuUserEventFailed::OnRetryPress() {
    if (!BeginLeave()) return;
    UISound::Play(UISound::Positive);
    // The menu leaves the stack before the event starts again.
    if (MenuManager* manager = MenuManager::Instance) manager->PopMenu(true, true);
    if (EventMenuHooks::replay) EventMenuHooks::replay();
}

void MenuUserEventFailed::OnContinuePress() {
    if (!BeginLeave()) return;
    UISound::Play(UISound::Negative);
    if (MenuManager* manager = MenuManager::Instance) manager->ClearToWorldMenu(true);
}

}  // namespace torvalo
