// The menu stack, the back key's route and the top menu's per-frame work, over the real canvas.
#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "platform/ui/Image.h"
#include "ui/menus/EventOverlay.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuScriptValues.h"
#include "ui/menus/MenuSpeedTrap.h"
#include "ui/menus/MenuUserEvent.h"
#include "ui/menus/MenuUserEventReward.h"
#include "ui/menus/TopBar.h"

using namespace torvalo;
using torvalo::test::MenuFixture;

namespace {

std::string StackNames(const MenuManager& m) {
    std::string out;
    for (const IMenu* menu : m.MenuStack) out += (out.empty() ? "" : ",") + menu->ClassName();
    return out;
}

/// A menu that counts what the manager asks of it.
class CountingMenu : public IMenu {
public:
    int shows = 0, hides = 0, backs = 0, updates = 0;
    void Show(bool animate) override {
        ++shows;
        IMenu::Show(animate);
    }
    void Hide() override {
        ++hides;
        IMenu::Hide();
    }
    void OnBackButtonPressed() override {
        ++backs;
        IMenu::OnBackButtonPressed();
    }
    void OnUpdate() override { ++updates; }
};

/// Stands a counting menu in for the field, with a panel of its own.
IMenu* CountingBuilder(platform::SceneObject& container, const platform::ui::Canvas&) {
    auto* menu = container.AddComponent<CountingMenu>();
    menu->panel = platform::SceneObject::Create("panel", &container.transform());
    menu->panel->SetActive(false);
    return menu;
}

class MenuManagerTest : public MenuFixture {};

TEST_F(MenuManagerTest, OpensOnTheMainMenuBehindTheLoadingPanel) {
    std::vector<float> loadingShows;
    MenuManager::showLoadingPanelWithTimer = [&](float seconds) { loadingShows.push_back(seconds); };
    BuildMenus();
    EXPECT_EQ(loadingShows, std::vector<float>{3.0f});
    EXPECT_EQ(MenuManager::Instance, &manager());
    EXPECT_EQ(StackNames(manager()), "MenuMain");
    EXPECT_TRUE(manager().mainMenu->IsPanelShowing());
    // Every menu of the manager is present, each with a panel that starts hidden but the main menu.
    for (const char* field :
         {"mainMenu", "hudMenu", "gameModeSelectMenu", "garageMenu", "customisationMenu", "settingsMenu",
          "pauseMenu", "rateMeMenu", "dailyRewardMenu", "speedTrapMenu", "userEventMenu", "userEventReward",
          "eventOverlay", "eventFailedMenu", "menuChaseProposal", "menuCinematicUnlock"}) {
        IMenu* menu = manager().MenuByField(field);
        ASSERT_NE(menu, nullptr) << field;
        ASSERT_NE(menu->panel, nullptr) << field;
        EXPECT_EQ(menu->IsPanelShowing(), menu == manager().mainMenu) << field;
        EXPECT_EQ(menu->sceneObject().name, field);
    }
    EXPECT_EQ(manager().speedTrapMenu->ClassName(), "MenuSpeedTrap");
    EXPECT_EQ(manager().hudMenu->ClassName(), "MenuHUD");
    EXPECT_NE(manager().cameraFlashPanel, nullptr);
    EXPECT_FALSE(manager().adBlocker->activeSelf());
}

TEST_F(MenuManagerTest, PushHidesTheMenuBeneathAndPopShowsItAgain) {
    BuildMenus();
    MenuManager& m = manager();
    m.DisplayGameModeSelectMenu();
    EXPECT_EQ(StackNames(m), "MenuMain,MenuGameModeSelect");
    EXPECT_FALSE(m.mainMenu->IsPanelShowing());
    EXPECT_TRUE(m.gameModeSelectMenu->IsPanelShowing());
    EXPECT_EQ(m.CurrentMenu(), m.gameModeSelectMenu);

    m.PopMenu(true, true);
    EXPECT_EQ(StackNames(m), "MenuMain");
    EXPECT_TRUE(m.mainMenu->IsPanelShowing());
    EXPECT_FALSE(m.gameModeSelectMenu->IsPanelShowing());

    // Overlay leaves the menu beneath showing; StackMenu without showing touches nothing.
    m.OverlayDailyRewards();
    EXPECT_TRUE(m.mainMenu->IsPanelShowing());
    EXPECT_TRUE(m.dailyRewardMenu->IsPanelShowing());
    m.StackMenu(m.settingsMenu, false, false);
    EXPECT_FALSE(m.settingsMenu->IsPanelShowing());
    EXPECT_TRUE(m.dailyRewardMenu->IsPanelShowing());
    EXPECT_EQ(StackNames(m), "MenuMain,DailyRwardsMenu,MenuSettings");
    // Popping without showing the one beneath leaves it as it was.
    m.PopMenu(false, false);
    m.PopMenu(false, false);
    EXPECT_EQ(StackNames(m), "MenuMain");
    EXPECT_FALSE(m.dailyRewardMenu->IsPanelShowing());
}

TEST_F(MenuManagerTest, EdgesOfTheStack) {
    BuildMenus();
    MenuManager& m = manager();
    // Pushing onto an empty stack shows the menu and hides nothing.
    m.MenuStack.clear();
    EXPECT_EQ(m.CurrentMenu(), m.mainMenu);  // empty: the main menu
    m.DisplayPauseMenu();
    EXPECT_TRUE(m.pauseMenu->IsPanelShowing());
    EXPECT_TRUE(m.mainMenu->IsPanelShowing());  // was not on the stack: untouched
    // Popping the only menu with showMenuUnderneath brings up the main menu.
    m.PopMenu(true, true);
    EXPECT_EQ(StackNames(m), "MenuMain");
    EXPECT_FALSE(m.pauseMenu->IsPanelShowing());
    EXPECT_TRUE(m.mainMenu->IsPanelShowing());
    // Popping an empty stack without showing does nothing at all.
    m.MenuStack.clear();
    m.PopMenu(false, true);
    EXPECT_TRUE(m.MenuStack.empty());
}

TEST_F(MenuManagerTest, ClearsLeaveExactlyTheBottomMenuShowing) {
    BuildMenus();
    MenuManager& m = manager();
    m.DisplayGarageMenu();
    m.DisplayCustomisationMenu();
    m.OverlayChaseProposal(true);
    m.SetUpForWorld();
    EXPECT_EQ(StackNames(m), "MenuHUD");
    EXPECT_TRUE(m.hudMenu->IsPanelShowing());
    for (IMenu* other : {m.mainMenu, m.garageMenu, m.customisationMenu, m.menuChaseProposal})
        EXPECT_FALSE(other->IsPanelShowing()) << other->ClassName();

    m.ClearToMainMenu(false);  // pushed without showing
    EXPECT_EQ(StackNames(m), "MenuMain");
    EXPECT_FALSE(m.mainMenu->IsPanelShowing());
    EXPECT_FALSE(m.hudMenu->IsPanelShowing());
    m.SetUpForGarage();
    EXPECT_EQ(StackNames(m), "MenuMain");
    EXPECT_TRUE(m.mainMenu->IsPanelShowing());
}

TEST_F(MenuManagerTest, ClearHidesTheGarageMenuEvenWhenItIsNotShowing) {
    ASSERT_TRUE(menus::SetMenuBuilder("garageMenu", CountingBuilder));
    BuildMenus();
    MenuManager& m = manager();
    auto* garage = dynamic_cast<CountingMenu*>(m.garageMenu);
    ASSERT_NE(garage, nullptr);
    m.DisplayGarageMenu();
    m.DisplaySettingsMenu();  // hides the garage menu beneath
    ASSERT_FALSE(garage->IsPanelShowing());
    const int hidesBefore = garage->hides;
    m.ClearToMainMenu(true);
    EXPECT_EQ(garage->hides, hidesBefore + 1);
    EXPECT_FALSE(m.settingsMenu->IsPanelShowing());
    // A field name that does not exist is refused.
    EXPECT_FALSE(menus::SetMenuBuilder("garageMenuu", CountingBuilder));
}

TEST_F(MenuManagerTest, BackKeyAndUpdateReachOnlyTheTopMenu) {
    ASSERT_TRUE(menus::SetMenuBuilder("hudMenu", CountingBuilder));
    ASSERT_TRUE(menus::SetMenuBuilder("pauseMenu", CountingBuilder));
    BuildMenus();
    MenuManager& m = manager();
    auto* hud = dynamic_cast<CountingMenu*>(m.hudMenu);
    auto* pause = dynamic_cast<CountingMenu*>(m.pauseMenu);
    m.SetUpForWorld();
    Frames(3);
    EXPECT_EQ(hud->updates, 3);
    EXPECT_EQ(StackNames(m), "CountingMenu");
    m.DisplayPauseMenu();
    Frames(2);
    EXPECT_EQ(hud->updates, 3);
    EXPECT_EQ(pause->updates, 2);

    // The back key pops the pause menu; the HUD shows again and takes the updates.
    PressBack();
    EXPECT_EQ(pause->backs, 1);
    EXPECT_EQ(hud->backs, 0);
    EXPECT_EQ(m.MenuStack, std::vector<IMenu*>{hud});
    EXPECT_TRUE(hud->IsPanelShowing());
    EXPECT_GT(hud->updates, 3);

    // The event start menu sits beside the stack: the back key still reaches the HUD.
    m.DisplayUserEventMenu(EventStunt::RampJump, 250, nullptr);
    EXPECT_TRUE(m.userEventMenu->IsPanelShowing());
    EXPECT_EQ(m.userEventMenu->eventType, EventStunt::RampJump);
    EXPECT_EQ(m.userEventMenu->reward, 250);
    EXPECT_EQ(m.MenuStack, std::vector<IMenu*>{hud});
    PressBack();
    EXPECT_EQ(hud->backs, 1);
    // It fades out over a quarter of a second before it goes.
    m.HideUserEventMenu();
    EXPECT_TRUE(m.userEventMenu->IsPanelShowing());
    RunFor(0.3);
    EXPECT_FALSE(m.userEventMenu->IsPanelShowing());
}

TEST_F(MenuManagerTest, WithAnEmptyStackTheBackKeyAndUpdateDoNothing) {
    ASSERT_TRUE(menus::SetMenuBuilder("mainMenu", CountingBuilder));
    BuildMenus();
    MenuManager& m = manager();
    auto* main = dynamic_cast<CountingMenu*>(m.mainMenu);
    m.MenuStack.clear();
    const int updates = main->updates;
    PressBack();
    EXPECT_EQ(main->backs, 0);
    EXPECT_EQ(main->updates, updates);
    EXPECT_TRUE(m.MenuStack.empty());
}

TEST_F(MenuManagerTest, DisplayOperationsHandTheirValuesToTheMenus) {
    BuildMenus();
    MenuManager& m = manager();
    m.SetUpForWorld();
    m.DisplaySpeedTrapMenu(143.5f);
    EXPECT_FLOAT_EQ(m.speedTrapMenu->currentSpeed, 143.5f);
    EXPECT_EQ(m.CurrentMenu(), m.speedTrapMenu);
    m.PopMenu(true, true);
    m.DisplayEventRewardScreen(600, EventStunt::Sprint);
    EXPECT_EQ(m.userEventReward->reward, 600);
    EXPECT_EQ(StackNames(m), "MenuHUD,MenuUserEventReward");
    m.PopMenu(true, true);
    m.DisplayEventFailedScreen();
    EXPECT_EQ(StackNames(m), "MenuHUD,MenuUserEventFailed");
    m.PopMenu(true, true);

    // The overlay is never on the stack and survives pushes and pops.
    m.OverlayEventPlayScreen(true, EventStunt::Chase, false);
    EXPECT_EQ(m.eventOverlay->eventType, EventStunt::Chase);
    m.DisplayPauseMenu();
    m.PopMenu(true, true);
    EXPECT_TRUE(m.eventOverlay->IsPanelShowing());
    EXPECT_EQ(StackNames(m), "MenuHUD");
    m.OverlayEventPlayScreen(false, EventStunt::Chase, false);
    EXPECT_FALSE(m.eventOverlay->IsPanelShowing());

    // The rating menu is not pushed twice while it shows.
    m.DisplayRateMe();
    m.DisplayRateMe();
    EXPECT_EQ(StackNames(m), "MenuHUD,MenuRateMe");
    m.RemoveRatingMenu();
    EXPECT_EQ(StackNames(m), "MenuGarage");
    EXPECT_FALSE(m.rateMeMenu->IsPanelShowing());
    EXPECT_FALSE(m.hudMenu->IsPanelShowing());

    // The unlock shows over a garage menu that is open but not showing.
    m.DisplayCinematicUnlock();
    EXPECT_EQ(StackNames(m), "MenuGarage,MenuCinematicGarageUnlock");
    EXPECT_FALSE(m.garageMenu->IsPanelShowing());
    EXPECT_TRUE(m.menuCinematicUnlock->IsPanelShowing());
    // HideTopMenu keeps the menu open; HideMenu hides the top bar too.
    m.HideTopMenu();
    EXPECT_EQ(StackNames(m), "MenuGarage,MenuCinematicGarageUnlock");
    EXPECT_FALSE(m.menuCinematicUnlock->IsPanelShowing());
    m.DisplaySettingsMenu();
    EXPECT_TRUE(m.topBar->panel->activeSelf());
    m.HideMenu();
    EXPECT_FALSE(m.topBar->panel->activeSelf());
    EXPECT_FALSE(m.settingsMenu->IsPanelShowing());
}

TEST_F(MenuManagerTest, WithoutADeveloperMenuTheCheatMenuIsNotShown) {
    BuildMenus();
    MenuManager& m = manager();
    m.menuCheats = nullptr;
    m.DisplaySettingsMenu();
    m.DisplayCheatMenu();
    EXPECT_EQ(StackNames(m), "MenuMain,MenuSettings");
}

TEST_F(MenuManagerTest, CameraFlashFadesOverRealTimeEvenWhenPaused) {
    BuildMenus();
    MenuManager& m = manager();
    platform::Time::SetTimeScale(0.0f);
    m.CameraFlash();
    platform::ui::Image& flash = *m.cameraFlashPanel;
    EXPECT_TRUE(flash.sceneObject().activeSelf());
    Frames(18);  // 0.3 s of real time: about half faded
    EXPECT_NEAR(flash.color.a, 0.5f, 0.06f);
    EXPECT_TRUE(flash.sceneObject().activeSelf());
    Frames(20);  // past 0.6 s
    EXPECT_FALSE(flash.sceneObject().activeSelf());
    // A second flash starts over at full white.
    m.CameraFlash();
    EXPECT_TRUE(flash.sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(flash.color.r, 1.0f);
    platform::Time::SetTimeScale(1.0f);
}

TEST_F(MenuManagerTest, ScriptValuesNameTheStack) {
    menus::RegisterScriptValues();
    // Before the manager exists the values answer "none".
    EXPECT_EQ(platform::Values::Get("MenuManager.CurrentMenu").value_or("?"), "none");
    BuildMenus();
    manager().DisplayGarageMenu();
    EXPECT_EQ(platform::Values::Get("MenuManager.CurrentMenu").value_or("?"), "MenuGarage");
    EXPECT_EQ(platform::Values::Get("MenuManager.StackSize").value_or("?"), "2");
    EXPECT_EQ(platform::Values::Get("MenuManager.Stack").value_or("?"), "MenuMain,MenuGarage");
    EXPECT_EQ(platform::Values::Get("ZBMsgBox.showing").value_or("?"), "false");
    EXPECT_EQ(platform::Values::Get("ZBMsgBox.title").value_or("?"), "none");
}

}  // namespace
