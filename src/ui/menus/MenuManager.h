#pragma once
// Owns every menu of the game, keeps the stack of open menus (top = the menu in front), shows and
// hides them in one fixed way, routes the back key and the per-frame update to the top menu,
// flashes the screen white on demand and holds the top bar shared by all menus.
#include <functional>
#include <string>
#include <vector>

#include "data/EventStunt.h"
#include "platform/core/Behaviour.h"

namespace platform {
class SceneObject;
class Transform;
namespace ui {
class Image;
}
}  // namespace platform

namespace torvalo {

class EventOverlay;
class IMenu;
class MenuSpeedTrap;
class MenuUserEvent;
class MenuUserEventReward;
class TopBar;
class UserEvents;

class MenuManager : public platform::Behaviour {
public:
    /// Set at creation.
    static inline MenuManager* Instance = nullptr;
    /// Shows the loading panel for seconds with no completion action; set by the loading panel.
    static inline std::function<void(float seconds)> showLoadingPanelWithTimer;

    MenuManager();
    ~MenuManager() override;

    platform::Transform* canvasParent = nullptr;
    IMenu* mainMenu = nullptr;
    IMenu* hudMenu = nullptr;
    IMenu* gameModeSelectMenu = nullptr;
    IMenu* garageMenu = nullptr;
    IMenu* customisationMenu = nullptr;
    IMenu* settingsMenu = nullptr;
    IMenu* pauseMenu = nullptr;
    IMenu* rateMeMenu = nullptr;
    IMenu* dailyRewardMenu = nullptr;
    MenuSpeedTrap* speedTrapMenu = nullptr;
    MenuUserEvent* userEventMenu = nullptr;
    MenuUserEventReward* userEventReward = nullptr;
    EventOverlay* eventOverlay = nullptr;
    IMenu* eventFailedMenu = nullptr;
    IMenu* menuChaseProposal = nullptr;
    IMenu* menuCheats = nullptr;  ///< optional: in-house builds only
    IMenu* menuCinematicUnlock = nullptr;
    platform::ui::Image* cameraFlashPanel = nullptr;
    TopBar* topBar = nullptr;
    platform::SceneObject* adBlocker =
        nullptr;  ///< shown by the game controller while an advert covers the screen

    std::vector<IMenu*> MenuStack;  ///< bottom first; back() is the top

    /// Routes the back key (message box first, then the top menu), then runs the top menu's
    /// per-frame work. Called by the game controller every frame.
    void OnUpdate();

    void PushMenu(IMenu* menu, bool animate);
    void OverlayMenu(IMenu* menu, bool animate);
    void StackMenu(IMenu* menu, bool andShow, bool animate);
    void PopMenu(bool showMenuUnderneath, bool animate);
    void HideTopMenu();
    void HideMenu();
    void ClearToMainMenu(bool showMainMenu);
    void ClearToWorldMenu(bool showMainMenu);
    /// The top of the stack, or the main menu when the stack is empty.
    IMenu* CurrentMenu() const;

    void DisplayMainMenu();
    void DisplayHUD();
    void DisplayGameModeSelectMenu();
    void DisplaySettingsMenu();
    void DisplayPauseMenu();
    void DisplayGarageMenu();
    void DisplayCustomisationMenu();
    void DisplayRateMe();
    /// currentSpeed: the measured speed (mph).
    void DisplaySpeedTrapMenu(float currentSpeed);
    /// Fills and shows the event start menu beside the stack.
    void DisplayUserEventMenu(EventStunt type, int reward, UserEvents* event);
    void HideUserEventMenu();
    /// newBestTime: the run's time when it beat the best (s); below 0 when it did not.
    void DisplayEventRewardScreen(int reward, EventStunt type, double newBestTime = -1.0);
    void DisplayEventFailedScreen();
    void OverlayEventPlayScreen(bool isShow, EventStunt type, bool animate);
    void OverlayChaseProposal(bool isShow);
    void OverlayDailyRewards();
    void DisplayCheatMenu();
    void DisplayCinematicUnlock();
    void RemoveRatingMenu();
    void SetUpForGarage();
    void SetUpForWorld();
    void CleanUpForGarage() {}
    void CleanUpForWorld() {}
    /// A white flash that fades out over 0.6 s of real time.
    void CameraFlash();

    IMenu* GetHUD() const { return hudMenu; }
    MenuUserEvent* GetUserEvent() const { return userEventMenu; }
    EventOverlay* GetEventOverlay() const { return eventOverlay; }
    IMenu* GetChaseProposal() const { return menuChaseProposal; }

    /// The menu referred to by a field name (mainMenu, hudMenu, ...), or null.
    IMenu* MenuByField(std::string_view field) const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// How long the camera flash takes to fade (s of real time).
    static constexpr float kFlashSeconds = 0.6f;

private:
    void ClearTo(IMenu* bottom, bool show);
    platform::Routine IFlash();
    platform::RoutineHandle flashRoutine_{};
    bool enabledOnce_ = false;
};

}  // namespace torvalo
