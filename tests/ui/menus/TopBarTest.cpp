// The top bar's modes, its balance and distance texts and its buttons.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/TopBar.h"

using namespace torvalo;
using torvalo::test::MenuFixture;

namespace {

class TopBarTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        BuildMenus();
    }
    TopBar& bar() { return *menus_.topBar; }
    bool Shows(platform::ui::Button* b) { return b->sceneObject().activeInHierarchy(); }
};

TEST_F(TopBarTest, EachModeShowsTheTitleAndOnlyItsButton) {
    struct Case {
        TopBarLeftType type;
        bool back, home, settings, garage;
    };
    const Case cases[] = {
        {TopBarLeftType::None, false, false, false, false},
        {TopBarLeftType::Back, true, false, false, false},
        {TopBarLeftType::Home, false, true, false, false},
        {TopBarLeftType::Settings, false, false, true, false},
        {TopBarLeftType::Garage, false, false, false, true},
    };
    for (const Case& c : cases) {
        bar().SetTopBar(true, "TITLE " + std::to_string(int(c.type)), c.type);
        EXPECT_TRUE(bar().panel->activeSelf());
        EXPECT_EQ(bar().menuTitleText->text(), "TITLE " + std::to_string(int(c.type)));
        EXPECT_EQ(Shows(bar().backButton), c.back) << int(c.type);
        EXPECT_EQ(Shows(bar().homeButton), c.home) << int(c.type);
        EXPECT_EQ(Shows(bar().settingsButton), c.settings) << int(c.type);
        EXPECT_EQ(Shows(bar().btnGarage), c.garage) << int(c.type);
    }
    bar().SetTopBar(false, "ignored", TopBarLeftType::Back);
    EXPECT_FALSE(bar().panel->activeSelf());
    EXPECT_EQ(bar().menuTitleText->text(), "TITLE 4");  // a hidden bar keeps its last title
}

TEST_F(TopBarTest, MenusSetTheBarWhenTheyShow) {
    MenuManager& m = manager();
    IMenu& settings = *m.settingsMenu;
    settings.showTopBar = true;
    settings.menuName = "SETTINGS";
    settings.topBarLeftButtonType = TopBarLeftType::Back;
    m.DisplaySettingsMenu();
    EXPECT_TRUE(bar().panel->activeSelf());
    EXPECT_EQ(bar().menuTitleText->text(), "SETTINGS");
    EXPECT_TRUE(Shows(bar().backButton));
    m.SetUpForWorld();  // the HUD has no top bar
    EXPECT_FALSE(bar().panel->activeSelf());
}

TEST_F(TopBarTest, BalanceAndDistanceFollowTheProgressRecord) {
    SaveData::SetCoins(1234567);
    EXPECT_EQ(bar().coinAmountText->text(), "1,234,567");
    SaveData::SetDistanceTravelled(12.6f);
    EXPECT_EQ(bar().txtDistance->text(), "13 KM");
    bar().UpdateDistance(4321.4f);
    EXPECT_EQ(bar().txtDistance->text(), "4,321 KM");
    bar().UpdateDistance(0.0f);
    EXPECT_EQ(bar().txtDistance->text(), "0 KM");
}

TEST_F(TopBarTest, ButtonsNavigate) {
    MenuManager& m = manager();
    // Settings and garage push their menus with the positive sound.
    bar().settingsButton->Press();
    EXPECT_EQ(m.CurrentMenu(), m.settingsMenu);
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
    // Back pops the top menu with the negative sound.
    bar().backButton->Press();
    EXPECT_EQ(m.CurrentMenu(), m.mainMenu);
    EXPECT_EQ(UISound::lastPlayed, UISound::Negative);
    // Only the button of the current mode shows, and a hidden one cannot be pressed.
    bar().btnGarage->Press();
    EXPECT_EQ(m.CurrentMenu(), m.mainMenu);
    bar().SetTopBar(true, "", TopBarLeftType::Garage);
    bar().btnGarage->Press();
    EXPECT_EQ(m.CurrentMenu(), m.garageMenu);
    m.DisplayCustomisationMenu();
    // Home clears everything back to the main menu.
    bar().SetTopBar(true, "", TopBarLeftType::Home);
    bar().homeButton->Press();
    EXPECT_EQ(m.MenuStack.size(), 1u);
    EXPECT_EQ(m.CurrentMenu(), m.mainMenu);
    EXPECT_TRUE(m.mainMenu->IsPanelShowing());
    EXPECT_FALSE(m.garageMenu->IsPanelShowing());
    // Back with an empty stack does nothing, not even a sound.
    m.MenuStack.clear();
    const int sounds = UISound::playedCount;
    bar().BackOnClick();
    EXPECT_EQ(UISound::playedCount, sounds);
}

}  // namespace
