// The garage strip with the quality helpers joined to the game: the tiles outside the strip's view
// are switched off and come back as they scroll in, while every tile keeps its place in the strip
// and the strip keeps its scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/front/FrontTestSupport.h"
#include "ui/front/GarageScrollItems.h"
#include "ui/front/MenuGarage.h"
#include "ui/menus/MenuManager.h"
#include "world/UIViewportCuller.h"
#include "world/WorldAmbience.h"

namespace torvalo::test {
namespace {

class GarageStripCullingTest : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        WorldAmbience::Install();
    }
    void TearDown() override {
        WorldAmbience::Uninstall();
        FrontFixture::TearDown();
    }
    MenuGarage& garage() { return *dynamic_cast<MenuGarage*>(manager().garageMenu); }
    void OpenGarage() {
        manager().ClearToMainMenu(true);
        manager().DisplayGarageMenu();
        Frames(2);
        ASSERT_EQ(CurrentMenu(), "MenuGarage");
    }
    std::vector<bool> CardsShown() {
        std::vector<bool> shown;
        for (GarageScrollItems* tile : garage().scrollItems) shown.push_back(tile->card->sceneObject().activeSelf());
        return shown;
    }
    /// Each tile's place in the strip (its centre along the strip, canvas units).
    std::vector<float> Places() {
        std::vector<float> at;
        for (GarageScrollItems* tile : garage().scrollItems)
            at.push_back(platform::ui::RectTransform::Of(tile->sceneObject())->anchoredPosition.x);
        return at;
    }
    /// Whether each tile overlaps the strip's view as laid out.
    std::vector<bool> InView() {
        auto* culler = garage().carScrollView->sceneObject().GetComponent<UIViewportCuller>();
        std::vector<bool> in;
        for (GarageScrollItems* tile : garage().scrollItems) in.push_back(culler->IsCardVisible(*tile->card));
        return in;
    }
};

TEST_F(GarageStripCullingTest, TilesOutsideTheViewAreOffAndEveryTileKeepsItsPlace) {
    OpenGarage();
    MenuGarage& menu = garage();
    platform::ui::ScrollRect* strip = menu.carScrollView;
    ASSERT_NE(strip->sceneObject().GetComponent<UIViewportCuller>(), nullptr) << "the strip is culled";
    const std::size_t tiles = menu.scrollItems.size();
    ASSERT_GT(tiles, 8u);

    // At the left end the first tiles show and the last ones are off; every tile still holds its
    // place, one tile's width and gap after the one before, so nothing has moved up.
    const std::vector<float> places = Places();
    const float step = places[1] - places[0];
    ASSERT_GT(step, 0.0f);
    for (std::size_t i = 1; i < tiles; ++i) EXPECT_FLOAT_EQ(places[i] - places[i - 1], step) << "tile " << i;
    const float contentWidth = strip->content->rect().width;
    std::vector<bool> shown = CardsShown();
    EXPECT_TRUE(shown.front());
    EXPECT_FALSE(shown.back());
    EXPECT_EQ(shown, InView());
    for (GarageScrollItems* tile : menu.scrollItems) EXPECT_TRUE(tile->sceneObject().activeSelf()) << "its place stays";

    // Scrolled to the right end: the last tiles come back, the first go; the strip stays where
    // it was put and no tile has moved within it.
    strip->SetHorizontalNormalizedPosition(1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 1.0f);
    shown = CardsShown();
    EXPECT_FALSE(shown.front());
    EXPECT_TRUE(shown.back());
    EXPECT_EQ(shown, InView());
    EXPECT_EQ(Places(), places);
    EXPECT_FLOAT_EQ(strip->content->rect().width, contentWidth);

    // Half way, only the middle tiles show, and the screen shown again keeps the same strip.
    strip->SetHorizontalNormalizedPosition(0.5f);
    Frames(2);
    shown = CardsShown();
    EXPECT_FALSE(shown.front());
    EXPECT_FALSE(shown.back());
    EXPECT_EQ(shown, InView());
    EXPECT_GT(std::count(shown.begin(), shown.end(), true), 2);
    OpenGarage();
    EXPECT_EQ(Places(), places);
    EXPECT_EQ(CardsShown(), InView());
}

}  // namespace
}  // namespace torvalo::test
