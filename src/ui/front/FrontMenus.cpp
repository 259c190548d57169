/*
 * Registers the build function of each front screen, the cheat menu included, under the name of
 * its menu; that string is the only link made here between a screen and its place, so a changed
 * name must change on both sides.
 */
#include "ui/front/FrontMenus.h"

#include "ui/front/CheatMenu.h"
#include "ui/front/DailyRwardsMenu.h"
#include "ui/front/MenuGameModeSelect.h"
#include "ui/front/MenuGarage.h"
#include "ui/front/MenuMain.h"
#include "ui/front/MenuPause.h"
#include "ui/front/MenuSettings.h"
#include "ui/menus/MenuCanvas.h"

namespace torvalo::front {

void InstallFrontMenus() {
    menus::SetMenuBuilder("mainMenu", &MenuMain::Build);
    menus::SetMenuBuilder("gameModeSelectMenu", &MenuGameModeSelect::Build);
    menus::SetMenuBuilder("pauseMenu", &MenuPause::Build);
    menus::SetMenuBuilder("garageMenu", &MenuGarage::Build);
    menus::SetMenuBuilder("settingsMenu", &MenuSettings::Build);
    menus::SetMenuBuilder("dailyRewardMenu", &DailyRwardsMenu::Build);
    menus::SetMenuBuilder("menuCheats", &CheatMenu::Build);
}

}  // namespace torvalo::front
