/*
 * Keeps the open menus on a stack whose last entry is in front and is the one that gets the back
 * key and the frame update. The Display calls mostly end in PushMenu, which hides the menu below
 * but leaves it on the stack, so that PopMenu can show it again. Switching between garage and
 * world goes through ClearTo, which closes everything and starts over from one bottom menu. The
 * event offer, the event overlay and the chase proposal are shown beside the stack and are hidden
 * by their own calls. The menus are held as plain pointers and are not deleted here.
 */
#include "ui/menus/MenuManager.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "ui/menus/EventOverlay.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuSpeedTrap.h"
#include "ui/menus/MenuUserEvent.h"
#include "ui/menus/MenuUserEventReward.h"
#include "ui/menus/TopBar.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo {

MenuManager::MenuManager() = default;

MenuManager::~MenuManager() {
    // Cleared only if it still points here, so a manager that has taken over in the meantime stays
    // registered.
    if (Instance == this) Instance = nullptr;
}

void MenuManager::Awake() {
    Instance = this;
}

void MenuManager::OnEnable() {
    // Switching the manager off and on later must not throw away the open menus and return to the
    // main menu.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    // The game opens on the main menu behind the loading panel.
    if (showLoadingPanelWithTimer) showLoadingPanelWithTimer(3.0f);
    ClearToMainMenu(true);
}

void MenuManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuManager::OnUpdate() {
    if (platform::Input::GetKeyDown(platform::Key::Escape)) {
        // An open dialog takes the key for itself; the menu beneath does not hear of it.
        if (ZBMsgBox::IsShowingDialog())
            ZBMsgBox::EscapePressed();
        else if (!MenuStack.empty())
            MenuStack.back()->OnBackButtonPressed();
    }
    // The stack is read again here because the back button may just have closed or opened a menu.
    if (!MenuStack.empty()) MenuStack.back()->OnUpdate();
}

// ---- stack ----

void MenuManager::PushMenu(IMenu* menu, bool animate) {
    if (!menu) return;
    // Hidden but not removed, which is what lets PopMenu return to it.
    if (!MenuStack.empty()) MenuStack.back()->Hide();
    MenuStack.push_back(menu);
    menu->Show(animate);
}

void MenuManager::OverlayMenu(IMenu* menu, bool animate) {
    if (!menu) return;
    // Unlike PushMenu, this leaves the menu beneath visible, though it gets no more updates or
    // back presses until the overlay is popped.
    MenuStack.push_back(menu);
    menu->Show(animate);
}

void MenuManager::StackMenu(IMenu* menu, bool andShow, bool animate) {
    // With andShow false the menu only takes its place on the stack and first appears when the one
    // above it is popped.
    if (!menu) return;
    MenuStack.push_back(menu);
    if (andShow) menu->Show(animate);
}

void MenuManager::PopMenu(bool showMenuUnderneath, bool animate) {
    if (!MenuStack.empty()) {
        IMenu* top = MenuStack.back();
        // Taken off before Hide, so anything Hide calls already sees the stack without this menu.
        MenuStack.pop_back();
        top->Hide();
    }
    // Callers passing false must show something themselves, as the menu beneath may still be
    // hidden.
    if (!showMenuUnderneath) return;
    // An empty stack falls back to the main menu, so the player is not left without one.
    if (!MenuStack.empty())
        MenuStack.back()->Show(animate);
    else
        ClearToMainMenu(true);
}

void MenuManager::HideTopMenu() {
    if (!MenuStack.empty()) MenuStack.back()->Hide();
}

void MenuManager::HideMenu() {
    HideTopMenu();
    if (topBar) topBar->SetTopBar(false, {}, TopBarLeftType::None);
}

void MenuManager::ClearTo(IMenu* bottom, bool show) {
    // Top to bottom; the garage menu's Hide does more than hide its panel, so it always runs.
    const std::vector<IMenu*> open = MenuStack;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->IsPanelShowing() || *it == garageMenu) (*it)->Hide();
    MenuStack.clear();
    // The proposal is not on the stack, so the loop above does not reach it.
    if (menuChaseProposal) menuChaseProposal->Hide();
    if (show)
        PushMenu(bottom, true);
    else
        StackMenu(bottom, false, false);
}

void MenuManager::ClearToMainMenu(bool showMainMenu) {
    ClearTo(mainMenu, showMainMenu);
}

void MenuManager::ClearToWorldMenu(bool showMainMenu) {
    ClearTo(hudMenu, showMainMenu);
}

IMenu* MenuManager::CurrentMenu() const {
    // With nothing open the main menu is the answer, which does not mean that it is showing.
    return MenuStack.empty() ? mainMenu : MenuStack.back();
}

// ---- display operations ----

void MenuManager::DisplayMainMenu() {
    ClearToMainMenu(true);
}
void MenuManager::DisplayHUD() {
    PushMenu(hudMenu, true);
}
void MenuManager::DisplayGameModeSelectMenu() {
    PushMenu(gameModeSelectMenu, true);
}
void MenuManager::DisplaySettingsMenu() {
    PushMenu(settingsMenu, true);
}
void MenuManager::DisplayPauseMenu() {
    PushMenu(pauseMenu, true);
}
void MenuManager::DisplayGarageMenu() {
    // A swipe hides the garage menu but leaves it open, and the garage arriving under a trip from
    // the world shows it again: bring that one back, never a second copy.
    if (!MenuStack.empty() && MenuStack.back() == garageMenu && garageMenu) {
        garageMenu->Show(true);
        return;
    }
    PushMenu(garageMenu, true);
}
void MenuManager::DisplayCustomisationMenu() {
    PushMenu(customisationMenu, true);
}

void MenuManager::DisplayRateMe() {
    // Does nothing while the panel is already on screen, so the menu is not stacked twice.
    if (!rateMeMenu || (rateMeMenu->panel && rateMeMenu->panel->activeInHierarchy())) return;
    PushMenu(rateMeMenu, true);
}

void MenuManager::DisplaySpeedTrapMenu(float currentSpeed) {
    if (!speedTrapMenu) return;
    // Set before the push, since PushMenu calls Show at once.
    speedTrapMenu->currentSpeed = currentSpeed;
    PushMenu(speedTrapMenu, true);
}

void MenuManager::DisplayUserEventMenu(EventStunt type, int reward, UserEvents* event) {
    if (!userEventMenu) return;
    // Shown without going on the stack: the menu in front keeps the back key and the updates, and
    // HideUserEventMenu has to close this one.
    userEventMenu->UpdateContent(type, reward, event);
    userEventMenu->Show(true);
}

void MenuManager::HideUserEventMenu() {
    if (userEventMenu) userEventMenu->Hide();
}

void MenuManager::DisplayEventRewardScreen(int reward, EventStunt type, double newBestTime) {
    (void)type;
    if (!userEventReward) return;
    userEventReward->reward = reward;
    userEventReward->newBestTime = newBestTime;
    PushMenu(userEventReward, true);
}

void MenuManager::DisplayEventFailedScreen() {
    PushMenu(eventFailedMenu, true);
}

void MenuManager::OverlayEventPlayScreen(bool isShow, EventStunt type, bool animate) {
    if (!eventOverlay) return;
    if (isShow) {
        eventOverlay->eventType = type;
        eventOverlay->Show(animate);
    } else {
        eventOverlay->Hide();
    }
}

void MenuManager::OverlayChaseProposal(bool isShow) {
    if (!menuChaseProposal) return;
    if (isShow)
        menuChaseProposal->Show(true);
    else
        menuChaseProposal->Hide();
}

void MenuManager::OverlayDailyRewards() {
    OverlayMenu(dailyRewardMenu, true);
}

void MenuManager::DisplayCheatMenu() {
    if (menuCheats) PushMenu(menuCheats, true);
}

void MenuManager::DisplayCinematicUnlock() {
    // Hides only the menu in front, then replaces the whole stack with the garage menu, unshown,
    // and the unlock above it. Popping the unlock therefore leads into the garage.
    HideTopMenu();
    MenuStack.clear();
    StackMenu(garageMenu, false, false);
    // The garage menu beneath is not showing, so nothing needs hiding for the unlock.
    StackMenu(menuCinematicUnlock, true, true);
}

void MenuManager::RemoveRatingMenu() {
    // Empties the whole stack, not just the rating menu, and hides each menu after taking it off.
    // The garage menu is then the only one left.
    while (!MenuStack.empty()) {
        IMenu* top = MenuStack.back();
        MenuStack.pop_back();
        top->Hide();
    }
    PushMenu(garageMenu, true);
}

void MenuManager::SetUpForGarage() {
    ClearToMainMenu(true);
}
void MenuManager::SetUpForWorld() {
    ClearToWorldMenu(true);
}

// ---- camera flash ----

void MenuManager::CameraFlash() {
    if (!cameraFlashPanel) return;
    cameraFlashPanel->color = platform::Vec4(1.0f);
    cameraFlashPanel->sceneObject().SetActive(true);
    // Two fades running at once would both write the panel's alpha, so the earlier one is stopped.
    if (flashRoutine_) StopRoutine(flashRoutine_);
    flashRoutine_ = StartRoutine(IFlash());
    if (!flashRoutine_) cameraFlashPanel->sceneObject().SetActive(false);  // manager inactive: no fade
}

// Fades from full to nothing over kFlashSeconds; a quarter of the way in, the alpha is 0.75.
// Unscaled time lets it finish while the game is paused. The last step can carry t past 1, hence
// the clamp.
platform::Routine MenuManager::IFlash() {
    float t = 0.0f;
    while (t < 1.0f) {
        t += float(platform::Time::unscaledDeltaTime()) / kFlashSeconds;
        if (cameraFlashPanel) cameraFlashPanel->color.a = std::clamp(1.0f - t, 0.0f, 1.0f);
        co_await platform::NextFrame();
    }
    if (cameraFlashPanel) cameraFlashPanel->sceneObject().SetActive(false);
    // Tells CameraFlash that there is no fade left to stop.
    flashRoutine_ = {};
}

// ---- names ----

IMenu* MenuManager::MenuByField(std::string_view field) const {
    const struct {
        const char* name;
        IMenu* menu;
    } fields[] = {{"mainMenu", mainMenu},
                  {"hudMenu", hudMenu},
                  {"gameModeSelectMenu", gameModeSelectMenu},
                  {"garageMenu", garageMenu},
                  {"customisationMenu", customisationMenu},
                  {"settingsMenu", settingsMenu},
                  {"pauseMenu", pauseMenu},
                  {"rateMeMenu", rateMeMenu},
                  {"dailyRewardMenu", dailyRewardMenu},
                  {"speedTrapMenu", speedTrapMenu},
                  {"userEventMenu", userEventMenu},
                  {"userEventReward", userEventReward},
                  {"eventOverlay", eventOverlay},
                  {"eventFailedMenu", eventFailedMenu},
                  {"menuChaseProposal", menuChaseProposal},
                  {"menuCheats", menuCheats},
                  {"menuCinematicUnlock", menuCinematicUnlock}};
    for (const auto& f : fields)
        if (field == f.name) return f.menu;
    return nullptr;
}

}  // namespace torvalo
