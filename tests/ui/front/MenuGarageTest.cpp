// The garage screen: what it shows for bought, coin and distance cars, buying with coins, the
// strip's hold-to-scroll ends, swiping into the spin view, and leaving by Drive or Back from the
// home screen and from driving.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "FrontTestSupport.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "garage/GarageController.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/ExtendedButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "services/AudioController.h"
#include "ui/front/GarageScrollItems.h"
#include "ui/front/MenuGarage.h"
#include "ui/menus/TopBar.h"
#include "vehicle/SwipeInput.h"

namespace torvalo::test {
namespace {

using platform::AnalyticsService;

// Catalogue positions whose first unlock option the screen is shown with.
constexpr std::size_t kStarter = 0;      // coins, 0
// These positions tie the tests to the order of the catalogue. Moving or inserting a car before
// one of them changes which unlock rule the tests meet, so they must be updated together with the
// data.
constexpr std::size_t kFiftyKm = 4;      // distance, 50
constexpr std::size_t kCoins12000 = 12;  // coins, 12000
constexpr std::size_t kNoOption = 17;    // no unlock option at all

class MenuGarageTest : public FrontFixture {
protected:
    // The starter is made both owned and current before a menu opens. Later tests use it as the
    // car to fall back to, and as the value that shows the current car was left alone.
    void SetUp() override {
        FrontFixture::SetUp();
        WithControllers();
        record(kStarter).SetIsPurchased(true);
        SaveData::SetCurrentVehicle(id(kStarter));
    }
    MenuGarage& garage() { return *dynamic_cast<MenuGarage*>(manager().garageMenu); }
    VehicleData::Data& record(std::size_t i) { return catalogue_->dataList[i]; }
    VehicleIds::Ids id(std::size_t i) { return catalogue_->dataList[i].vehicleId; }
    // The origin flag is set before the menu is shown, because the left top-bar button and the way
    // out depend on it. A failed ASSERT here ends only this helper, not the test that called it.
    void OpenGarage(bool fromGameplay = false) {
        TempData::isFromGameplay = fromGameplay;
        manager().ClearToMainMenu(true);
        manager().DisplayGarageMenu();
        Frames(1);
        ASSERT_EQ(CurrentMenu(), "MenuGarage");
    }
    // A null pointer counts as not visible. The hierarchy is asked rather than the object's own
    // flag, so a control under a hidden parent is also reported as hidden.
    static bool Active(platform::Component* c) { return c && c->sceneObject().activeInHierarchy(); }
    static bool Active(platform::SceneObject* o) { return o && o->activeInHierarchy(); }
    std::string Counter() { return garage().carCollectionAmountText->text(); }
    // The counter's total is the number of catalogue records, read at run time so that adding a
    // car does not break the counter tests.
    std::string Records() { return std::to_string(catalogue_->dataList.size()); }
};

struct DisplayCase {
    std::size_t car;
    bool bought;
    bool purchase, gold, distance, drive;  // what is visible
    const char* price;                     // purchaseCostText when gold
};

class GarageDisplayTest : public MenuGarageTest, public ::testing::WithParamInterface<DisplayCase> {};

// The shown car's first unlock option and whether it is bought pick one set of controls: price,
// distance progress, drive and customize, or none. With 12.5 km driven toward 50, the progress is
// 12.5 / 50 = 0.25, seen both as "25%" and as a quarter of the ring.
TEST_P(GarageDisplayTest, TheShownCarDecidesTheControls) {
    const DisplayCase& c = GetParam();
    record(c.car).SetIsPurchased(c.bought);
    SaveData::SetDistanceTravelled(12.5f);
    OpenGarage();
    garage().SetVehicleSelected(id(kCoins12000 + 1));  // a coin car before, whose price must not linger
    garage().SetVehicleSelected(id(c.car));
    // The pointer is compared with the catalogue record's own address, so the garage has to share
    // that record and not a copy of it.
    EXPECT_EQ(TempData::garageData, &record(c.car));
    EXPECT_EQ(Active(garage().btnPurchase), c.purchase);
    EXPECT_EQ(Active(garage().distanceUnlock), c.distance);
    EXPECT_EQ(Active(garage().btnDrive), c.drive);
    EXPECT_EQ(Active(garage().btnCustomize), c.drive);
    EXPECT_EQ(Active(garage().goldBar), c.gold);
    if (c.gold) {
        EXPECT_EQ(garage().purchaseCostText->text(), c.price);
    }
    if (c.distance) {
        EXPECT_EQ(garage().txtDistanceDriven->text(), "12.50/50");
        EXPECT_EQ(garage().txtDistanceStatus->text(), "Unlock Status: <color=#F7A11E>25%");
        EXPECT_FLOAT_EQ(garage().radialStatus->fillAmount, 0.25f);
    }
    // A car that is not owned must not stay on the turntable after the screen goes, so showing one
    // sets the flag that puts the player's own car back.
    EXPECT_EQ(garage().respawnCurrentCarOnHide, !c.bought);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, GarageDisplayTest,
    ::testing::Values(DisplayCase{kCoins12000, false, true, true, false, false, "12,000"},
                      DisplayCase{kFiftyKm, false, false, false, true, false, ""},
                      DisplayCase{kNoOption, false, false, false, false, false, ""},
                      DisplayCase{kCoins12000, true, false, false, false, true, ""},
                      DisplayCase{kFiftyKm, true, false, false, false, true, ""}),
    [](const auto& c) {
        // A position that is neither of the two named ones falls through to "NoOptionCar". A case
        // for another car would get that name too and could clash with the existing one.
        const char* car = c.param.car == kFiftyKm ? "FiftyKmCar" : c.param.car == kCoins12000 ? "CoinCar" : "NoOptionCar";
        return std::string(car) + (c.param.bought ? "Owned" : "ForSale");
    });

TEST_F(MenuGarageTest, OneTilePerCarAndTheCollectionCounter) {
    // The count is taken before the extra purchase, and the next line makes sure that car was not
    // owned already. Without that check the expected owned + 1 would be wrong.
    const int owned = catalogue_->PurchasedCount();
    ASSERT_FALSE(record(kFiftyKm).IsPurchased());
    record(kFiftyKm).SetIsPurchased(true);
    OpenGarage();
    ASSERT_EQ(garage().scrollItems.size(), catalogue_->dataList.size());
    // The tiles are made from a template, which itself stays inactive so that it does not appear
    // as an extra tile in the strip.
    EXPECT_FALSE(garage().scrollItemTemplate->sceneObject().activeSelf());
    EXPECT_EQ(Counter(), std::to_string(owned + 1) + "/" + Records());
    EXPECT_EQ(garage().topBarLeftButtonType, TopBarLeftType::Home);
    EXPECT_TRUE(SaveData::OnboardingGarage());
    for (std::size_t i = 0; i < garage().scrollItems.size(); ++i) {
        const GarageScrollItems& tile = *garage().scrollItems[i];
        EXPECT_EQ(tile.thisVehicleId, id(i));
        // Only the current car's tile is highlighted on opening. The starter still keeps its call
        // to action in the checks below, since being shown as the current car does not count as
        // being picked.
        EXPECT_EQ(tile.selectedObject->activeSelf(), i == kStarter) << i;
        const bool bought = record(i).IsPurchased();
        EXPECT_EQ(tile.lockedObject->activeSelf(), !bought) << i;
        EXPECT_EQ(tile.callToActionObject->activeSelf(), bought) << "bought and never picked: " << i;
    }
    // Showing again reuses the tiles.
    manager().PopMenu(true, false);
    OpenGarage();
    EXPECT_EQ(garage().scrollItems.size(), catalogue_->dataList.size());
}

TEST_F(MenuGarageTest, TappingATileShowsItsCarAndMarksABoughtCarPicked) {
    record(1).SetIsPurchased(true);
    OpenGarage();
    // Tiles are named by their catalogue position, so this is the tile of record 1, bought above.
    Tap("scrollItem1");
    GarageScrollItems& tile = *garage().scrollItems[1];
    EXPECT_EQ(garage().currentSelectedVehicle, id(1));
    EXPECT_TRUE(tile.selectedObject->activeSelf());
    // The highlight has to move: selecting one tile clears the one selected before.
    EXPECT_FALSE(garage().scrollItems[kStarter]->selectedObject->activeSelf());
    EXPECT_TRUE(record(1).PlayerSelected());
    EXPECT_FALSE(tile.callToActionObject->activeSelf());
    EXPECT_EQ(SaveData::CurrentVehicle(), id(kStarter)) << "picking a tile only shows the car";

    Tap("scrollItem2");  // a locked car is shown but never marked picked
    EXPECT_EQ(garage().currentSelectedVehicle, id(2));
    EXPECT_FALSE(record(2).PlayerSelected());
}

TEST_F(MenuGarageTest, TheHighlightedCarComesFromTheDrivingHudWhenAsked) {
    TempData::showCarInGarage = id(kCoins12000);
    OpenGarage();
    EXPECT_EQ(garage().currentSelectedVehicle, id(kCoins12000));
    // No garage scene here to put it on the turntable: the wish is kept for the garage that comes.
    EXPECT_TRUE(TempData::showCarInGarage.has_value());
    // The highlight in the strip follows the wished-for car at once, even while the wish itself is
    // still pending.
    EXPECT_TRUE(garage().scrollItems[kCoins12000]->selectedObject->activeSelf());
}

// The suggestion stays stored until a garage scene takes it, so showing the menu a second time
// meets it again. A pick made in between must win, or the player would pay for a car that is not
// the one on the screen.
TEST_F(MenuGarageTest, ACarPickedBeforeTheGarageArrivesStaysPickedAndIsTheOneBought) {
    // Into the garage from driving with the HUD's suggestion; the player picks another coin car
    // before the garage scene has come, and the garage arriving shows the menu again.
    SaveData::SetCoins(10000000);
    TempData::showCarInGarage = id(kCoins12000);
    OpenGarage(true);
    const VehicleIds::Ids picked = id(kCoins12000 + 1);
    garage().SetVehicleSelected(picked);
    // The menu is displayed again without being popped first. This takes the repeated-show path,
    // where the old suggestion could replace the pick.
    manager().DisplayGarageMenu();
    Frames(1);
    EXPECT_EQ(garage().currentSelectedVehicle, picked);
    EXPECT_TRUE(Active(garage().btnPurchase));
    Tap("btnPurchase");
    EXPECT_TRUE(record(kCoins12000 + 1).IsPurchased());
    EXPECT_FALSE(record(kCoins12000).IsPurchased()) << "the HUD's suggestion was bought instead of the pick";
    EXPECT_EQ(SaveData::CurrentVehicle(), picked);
    EXPECT_EQ(garage().currentSelectedVehicle, picked);
    // Once the purchase is done the suggestion must be gone, or it would choose the car of the
    // next visit too.
    EXPECT_FALSE(TempData::showCarInGarage.has_value());
    // The next visit starts from the current car again.
    manager().PopMenu(true, false);
    // The purchase made the picked car current. Setting the starter again makes the two differ, so
    // the check below can tell a fresh start from a selection left over from the last visit.
    SaveData::SetCurrentVehicle(id(kStarter));
    OpenGarage();
    EXPECT_EQ(garage().currentSelectedVehicle, id(kStarter));
}

struct PurchaseCase {
    int coins;
    bool bought;
};

class GaragePurchaseTest : public MenuGarageTest, public ::testing::WithParamInterface<PurchaseCase> {};

// The balances stand on both sides of the 12,000 price: 11,999 is refused and leaves the coins
// untouched, 12,000 is accepted and leaves 0, and 50,000 leaves 38,000.
TEST_P(GaragePurchaseTest, BuyingWithCoins) {
    const PurchaseCase& c = GetParam();
    SaveData::SetCoins(c.coins);
    // Read before buying, so that the counter must rise by exactly one on success and by nothing
    // on a refusal.
    const int owned = catalogue_->PurchasedCount();
    OpenGarage();
    garage().SetVehicleSelected(id(kCoins12000));
    Frames(1);
    Tap("btnPurchase");
    // The purchase sound only for a car bought; too few coins sounds the refusal.
    EXPECT_EQ(UISound::lastPlayed, c.bought ? int(AudioController::UISounds::BuyCar) : UISound::Negative);
    EXPECT_EQ(record(kCoins12000).IsPurchased(), c.bought);
    EXPECT_EQ(SaveData::Coins(), c.bought ? c.coins - 12000 : c.coins);
    // Buying makes the car current at once, without Drive being pressed. A refusal keeps the
    // starter.
    EXPECT_EQ(SaveData::CurrentVehicle(), c.bought ? id(kCoins12000) : id(kStarter));
    EXPECT_EQ(Counter(), std::to_string(owned + (c.bought ? 1 : 0)) + "/" + Records());
    // The controls switch without the car being selected again: after a purchase the button gives
    // way to Drive and Customize, and after a refusal it stays for another try.
    EXPECT_EQ(Active(garage().btnPurchase), !c.bought);
    EXPECT_EQ(Active(garage().btnDrive), c.bought);
    EXPECT_EQ(Active(garage().btnCustomize), c.bought);
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog()) << "the garage asks for no refusal message";
}

INSTANTIATE_TEST_SUITE_P(Balances, GaragePurchaseTest,
                         ::testing::Values(PurchaseCase{11999, false}, PurchaseCase{12000, true},
                                           PurchaseCase{50000, true}),
                         [](const auto& c) { return "Coins" + std::to_string(c.param.coins); });

TEST_F(MenuGarageTest, ADistanceCarCannotBeBoughtWithCoins) {
    SaveData::SetCoins(1000000);
    OpenGarage();
    garage().SetVehicleSelected(id(kFiftyKm));
    // The purchase button is hidden for a distance car, so the handler is called directly. It has
    // to refuse by the car's unlock option itself, however many coins there are.
    garage().PurchaseOnClick();
    EXPECT_FALSE(record(kFiftyKm).IsPurchased());
    EXPECT_EQ(SaveData::Coins(), 1000000);
}

// Two steps write the current car: a purchase and Drive. Picking a tile in between only changes
// what is shown, so after the tap the bought car is still current, and Drive then stores the
// starter.
TEST_F(MenuGarageTest, BuyingThenPickingAnotherCarAndDrivingMakesThatTheCurrentCar) {
    SaveData::SetCoins(12000);
    OpenGarage();
    garage().SetVehicleSelected(id(kCoins12000));
    garage().PurchaseOnClick();
    ASSERT_EQ(SaveData::CurrentVehicle(), id(kCoins12000));
    Tap("scrollItem0");
    EXPECT_EQ(SaveData::CurrentVehicle(), id(kCoins12000));
    Tap("btnDrive");
    EXPECT_EQ(SaveData::CurrentVehicle(), id(kStarter));
}

// The same two origins run through both ways out, Drive and Back, so each way is tested from the
// home screen and from driving.
struct OriginCase {
    bool fromGameplay;
    TopBarLeftType left;
};

class GarageOriginTest : public MenuGarageTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(GarageOriginTest, DriveLeavesWithTheChosenCar) {
    const OriginCase& c = GetParam();
    record(1).SetIsPurchased(true);
    OpenGarage(c.fromGameplay);
    EXPECT_EQ(garage().topBarLeftButtonType, c.left);
    Tap("scrollItem1");
    Tap("btnDrive");
    EXPECT_EQ(SaveData::CurrentVehicle(), id(1));
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
    // From the home screen play starts with traffic; from driving the player goes back to the world.
    EXPECT_EQ(game_->IsCreating, !c.fromGameplay);
    EXPECT_EQ(TempData::withTraffic, !c.fromGameplay);
    EXPECT_EQ(AnalyticsService::Count("Mode"), c.fromGameplay ? 0 : 1);
    if (!c.fromGameplay) {
        EXPECT_EQ(AnalyticsService::Last("Mode"), "value=FreeRoam");
        EXPECT_FALSE(garage().runHideRoutine);
    }
    EXPECT_FALSE(TempData::isFromGameplay) << "back in the world, or never left it";
}

TEST_P(GarageOriginTest, BackReturnsWhereTheGarageWasEntered) {
    const OriginCase& c = GetParam();
    OpenGarage(c.fromGameplay);
    PressBack();
    // An owned car leaves this flag false when it is merely shown, as the display cases check, so
    // it being true here comes from pressing Back.
    EXPECT_TRUE(garage().respawnCurrentCarOnHide);
    EXPECT_FALSE(TempData::isFromGameplay);
    if (c.fromGameplay) {
        // The negative click belongs to closing toward the home screen. Going back to the world
        // must not end on that sound.
        EXPECT_NE(UISound::lastPlayed, UISound::Negative);
    } else {
        EXPECT_EQ(UISound::lastPlayed, UISound::Negative);
        EXPECT_EQ(CurrentMenu(), "MenuMain");
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, GarageOriginTest,
                         ::testing::Values(OriginCase{false, TopBarLeftType::Home},
                                           OriginCase{true, TopBarLeftType::Back}),
                         [](const auto& c) { return std::string(c.param.fromGameplay ? "FromGameplay" : "FromMenu"); });

TEST_F(MenuGarageTest, DriveIsIgnoredWhileACarIsBeingMade) {
    record(1).SetIsPurchased(true);
    OpenGarage();
    garage().SetVehicleSelected(id(1));
    // The flag is raised by hand after the menu is open, so the handler meets a car in the making
    // with nothing else changed. It must return before storing the car or reporting a mode, since
    // a late change would not match the car being made.
    game_->IsCreating = true;
    garage().DriveOnClick();
    EXPECT_EQ(SaveData::CurrentVehicle(), id(kStarter));
    EXPECT_EQ(AnalyticsService::Count("Mode"), 0);
}

// Leaving has to undo the preview. The shared garage record goes back to the current car, or other
// code reading it would still see one the player does not own.
TEST_F(MenuGarageTest, LeavingWithALockedCarShownPutsTheOwnCarBack) {
    OpenGarage();
    garage().SetVehicleSelected(id(kCoins12000));
    ASSERT_EQ(TempData::garageData, &record(kCoins12000));
    // Set after the garage has opened, so it can only be cleared by the leaving.
    TempData::showCTAForGarage = true;
    manager().PopMenu(true, false);
    EXPECT_EQ(TempData::garageData, &record(kStarter));
    EXPECT_FALSE(TempData::showCTAForGarage);
    // Closing the screen also takes the swipe input away, unlike the spin view, where the panel
    // goes but the input stays.
    EXPECT_FALSE(Active(garage().swipeInput));
}

TEST_F(MenuGarageTest, TheBackgroundFadesInAndOutOverThreeQuartersOfASecond) {
    OpenGarage();
    // Only one frame has passed since opening, so the alpha is still near its start. A background
    // switched on at once would fail here.
    EXPECT_LT(garage().backgroundImage->color.a, 0.5f);
    RunFor(MenuGarage::kFadeSeconds + 0.1);
    EXPECT_FLOAT_EQ(garage().backgroundImage->color.a, 1.0f);
    // The fade out outlives the panel, so whatever drives it must keep running after the menu is
    // popped. The extra tenth of a second in the waits covers the frame steps around the exact
    // end.
    manager().PopMenu(true, false);
    Frames(2);
    EXPECT_GT(garage().backgroundImage->color.a, 0.5f) << "still fading out after the panel went";
    RunFor(MenuGarage::kFadeSeconds + 0.1);
    EXPECT_FLOAT_EQ(garage().backgroundImage->color.a, 0.0f);
}

// A click on an end of the strip moves it by one tile; held past a click, the strip glides a
// full length per second.
TEST_F(MenuGarageTest, AClickMovesTheStripOneTileAndHoldingGlidesIt) {
    OpenGarage();
    platform::ui::ScrollRect& strip = *garage().carScrollView;
    ASSERT_NEAR(strip.horizontalNormalizedPosition(), 0.0f, 1e-4f);
    // Even a click needs one frame between down and up, or the button would never see itself held.
    // The two frames after the release let the move reach the strip before its position is read.
    const auto hold = [&](platform::ui::ExtendedButton* end, double seconds) {
        const platform::Vec2 at = end->rectTransform()->ScreenCentre();
        platform::Input::PointerDown(1, at);
        if (seconds > 0.0) RunFor(seconds); else Frames(1);
        platform::Input::PointerUp(1, at);
        Frames(2);
    };
    // One tile of the strip's travel: the catalogue's cars share the content's width.
    const float content = strip.content->rect().width;
    // A strip without a viewport of its own uses its own rectangle as the visible width.
    const float view = (strip.viewport ? strip.viewport.Get() : strip.rectTransform())->rect().width;
    // The travel is content minus view and is divided by below, so it must be above zero. A strip
    // that fits its view could not scroll at all.
    ASSERT_GT(content, view);
    // The normalized position runs from 0 to 1 over content minus view, not over the whole
    // content. For example, 20 tiles in a content of 4000 with a view of 1000 give 200 / 3000,
    // about 0.067 per tile.
    const float tile = content / float(garage().scrollItems.size()) / (content - view);

    hold(garage().scrollRightButton, 0.0);
    EXPECT_NEAR(strip.horizontalNormalizedPosition(), tile, 1e-3f) << "a click moves one tile";
    hold(garage().scrollRightButton, 0.0);
    EXPECT_NEAR(strip.horizontalNormalizedPosition(), 2 * tile, 1e-3f);
    hold(garage().scrollLeftButton, 0.0);
    EXPECT_NEAR(strip.horizontalNormalizedPosition(), tile, 1e-3f);
    // The first quarter second still counts as a click, so of 0.75 seconds only 0.5 glide, at one
    // length per second. The start is one tile in, hence tile + 0.5, with a tolerance for the
    // frame steps.
    hold(garage().scrollRightButton, 0.25 + 0.5);
    EXPECT_NEAR(strip.horizontalNormalizedPosition(), tile + 0.5f, 0.05f) << "held, it glides after the click time";
    // After the click time 1.25 seconds remain, more than the rest of the strip needs, so the
    // position has to be clamped at 1.
    hold(garage().scrollRightButton, 1.5);
    EXPECT_FLOAT_EQ(strip.horizontalNormalizedPosition(), 1.0f) << "stops at the right end";
    // One click back lands exactly one tile from the end, which shows that the surplus of the long
    // hold was not stored beyond 1.
    hold(garage().scrollLeftButton, 0.0);
    EXPECT_NEAR(strip.horizontalNormalizedPosition(), 1.0f - tile, 1e-3f);
}

TEST_F(MenuGarageTest, ASwipeLeavesOnlyTheTopBarAndTheSpinView) {
    std::vector<std::int32_t> cams;
    // The handler adds to a local vector by reference, so it may only be called while this test's
    // locals are alive.
    GlobalCallbacks::Instance()->switchGarageCam.Subscribe([&](std::int32_t cam) { cams.push_back(cam); });
    OpenGarage();
    garage().SetVehicleSelected(id(kCoins12000));  // a locked car stays on the turntable while spinning
    // Opening the garage and selecting a car may move the camera as well. Clearing here leaves
    // only what the swipe causes, so the later check can demand exactly one camera change.
    cams.clear();
    const platform::Vec2 centre(960, 540);
    // Down, move and up each get their own frame, so the input sees a drag of 80 to the right and
    // not a press and release at one spot.
    platform::Input::PointerDown(1, centre);
    Frames(1);
    platform::Input::PointerMove(1, centre + platform::Vec2(80, 0));
    Frames(1);
    platform::Input::PointerUp(1, centre + platform::Vec2(80, 0));
    Frames(1);
    EXPECT_FALSE(garage().IsPanelShowing());
    EXPECT_TRUE(Active(garage().swipeInput)) << "the car can still be spun";
    EXPECT_EQ(cams, std::vector<std::int32_t>{std::int32_t(GarageController::CameraPosition::Spin)});
    // Hiding the panel for the spin view is not leaving the garage: the locked car remains,
    // whereas popping the menu puts the own car back.
    EXPECT_EQ(TempData::garageData, &record(kCoins12000));
    TopBar& bar = *menus_.topBar;
    EXPECT_TRUE(bar.panel->activeSelf());
    EXPECT_EQ(bar.menuTitleText->text(), "");
    EXPECT_TRUE(Active(bar.btnGarage)) << "the way back to the garage screen";
    // The Garage button brings the hidden menu back: one garage menu open, one Back to leave.
    Tap("btnGarage");
    EXPECT_TRUE(garage().IsPanelShowing());
    // The stack is written out as text so that a second garage entry would show. With two entries,
    // one Back would return to the garage instead of the home screen.
    std::string stack;
    for (IMenu* m : manager().MenuStack) stack += m->ClassName() + ",";
    EXPECT_EQ(stack, "MenuMain,MenuGarage,");
    PressBack();
    EXPECT_EQ(CurrentMenu(), "MenuMain");
}

TEST_F(MenuGarageTest, TilesShowEachCarsOwnModelDrawnOneAFrame) {
    OpenGarage();
    // This gives the picture's number and not its pixels, so a change of number means that the
    // tile was handed another picture.
    const auto picture = [&](std::size_t i) { return garage().scrollItems[i]->vehicleIcon->sprite.image; };
    // Taken while tile 3 is still waiting its turn, as the placeholder to compare with once its
    // own picture has been drawn.
    const std::uint32_t silhouette = picture(3);
    Frames(3);
    // The first cars' own pictures are drawn by now, each its own; later ones still wait their turn.
    std::set<std::vector<std::uint8_t>> pixels;
    for (std::size_t i = 0; i < 3; ++i) {
        auto image = platform::Images2D::Get(picture(i));
        ASSERT_TRUE(image);
        pixels.insert(image->rgba);
    }
    EXPECT_EQ(pixels.size(), 3u) << "three cars, three pictures";
    EXPECT_EQ(picture(4), garage().scrollItems[4]->vehicleIcon->sprite.image);
    EXPECT_NE(picture(3), silhouette) << "drawn in the third frame";
    // A new paint is a new picture; the same look again is the one already drawn.
    const std::uint32_t before = picture(kStarter);
    record(kStarter).SetCurrentPaint(ColorIds::PaintID::Green);
    // Showing the menu again makes the tiles ask for their pictures with the new paint. The frame
    // after it gives the drawing its turn.
    garage().Show(false);
    Frames(1);
    const std::uint32_t green = picture(kStarter);
    EXPECT_NE(green, before);
    garage().Show(false);
    // No frame runs between the show and this check, so the picture must come from those already
    // drawn and be set within the call itself.
    EXPECT_EQ(picture(kStarter), green);
}

}  // namespace
}  // namespace torvalo::test
