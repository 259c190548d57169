// The driving HUD's coin and gem notices and the one-line pop-up.
#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuTestSupport.h"

namespace torvalo::test {
namespace {

class PickupNoticesTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        platform::AdvertService::Create();
        // Installed before BuildMenus so that the HUD it creates is a MenuHUD, which the cast
        // below depends on.
        menus::InstallMenuHUD();
        BuildMenus();
        hud_ = dynamic_cast<MenuHUD*>(manager().hudMenu);
        ASSERT_NE(hud_, nullptr);
        // Brings the HUD up, as the tests check activeInHierarchy, which also needs the parents to
        // be active.
        manager().ClearToWorldMenu(true);
        Frames(1);
        MenuHUD::coinsPerPickup = [] { return 25; };
    }
    void TearDown() override {
        // The hook is static and would otherwise carry its fixed 25 into later tests.
        MenuHUD::coinsPerPickup = nullptr;
        MenuFixture::TearDown();
    }
    MenuHUD* hud_ = nullptr;
};

TEST_F(PickupNoticesTest, TheCoinNoticeCountsTheBalanceUpToTheNewTotal) {
    SaveData::SetCoins(1225);  // already holds the coin just taken
    // The notice works back from the saved balance: 1225 - 25 = 1200 is shown first and 1,225 at
    // the end. The waits check the stages at 0.9 s (not yet counting), 1.6 s (finished, still
    // visible) and 2.6 s (hidden).
    hud_->ShowCoinCollected(3, 40);
    EXPECT_TRUE(hud_->coinCollectedHolder->activeInHierarchy());
    EXPECT_EQ(hud_->coinCollectedEarnedText->text(), "25");
    EXPECT_EQ(hud_->coinCollectedFoundText->text(), "Coins Found  3/40");
    EXPECT_EQ(hud_->txtCoinAmount->text(), "1,200");
    RunFor(0.9);
    EXPECT_EQ(hud_->txtCoinAmount->text(), "1,200");
    RunFor(0.7);
    EXPECT_EQ(hud_->txtCoinAmount->text(), "1,225");
    EXPECT_TRUE(hud_->coinCollectedHolder->activeSelf());
    RunFor(1.0);
    EXPECT_FALSE(hud_->coinCollectedHolder->activeSelf());
}

TEST_F(PickupNoticesTest, TheGemNoticeShowsForTwoSeconds) {
    hud_->ShowGemCollected(1, 5);
    EXPECT_TRUE(hud_->gemCollectedHolder->activeInHierarchy());
    // Checks at 1.8 s and 2.2 s bracket the two seconds.
    RunFor(1.8);
    EXPECT_TRUE(hud_->gemCollectedHolder->activeSelf());
    RunFor(0.4);
    EXPECT_FALSE(hud_->gemCollectedHolder->activeSelf());
}

TEST_F(PickupNoticesTest, APopUpWhileOneShowsIsDropped) {
    hud_->ShowCoinPopup("Coin will be available later");
    // The second message is neither queued nor swapped in; showingCoinpopup has to clear first.
    hud_->ShowCoinPopup("All Coins Have Respawned");
    EXPECT_EQ(hud_->txtCoinPopup->text(), "Coin will be available later");
    RunFor(1.1);
    EXPECT_FLOAT_EQ(hud_->coinpopup->anchoredPosition.y, MenuHUD::kPopupRise);
    // By 4.2 s the pop-up is hidden and back at height 0, so the next one rises from the same
    // place and not from kPopupRise.
    RunFor(3.1);
    EXPECT_FALSE(hud_->coinpopup->sceneObject().activeSelf());
    EXPECT_FALSE(hud_->showingCoinpopup);
    EXPECT_FLOAT_EQ(hud_->coinpopup->anchoredPosition.y, 0.0f);
    hud_->ShowCoinPopup("All Coins Have Respawned");
    EXPECT_EQ(hud_->txtCoinPopup->text(), "All Coins Have Respawned");
    EXPECT_TRUE(hud_->coinpopup->sceneObject().activeInHierarchy());
}

}  // namespace
}  // namespace torvalo::test
