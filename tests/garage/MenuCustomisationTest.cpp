// The customisation menu and its panels without a garage scene: prices, what counts as owned per
// panel, paint ownership by position, the window tick against the selection, the spend names, the
// pay paths and what the store holds at every commit of a paid apply.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "garage/MenuCustomisation.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/front/FrontTestSupport.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo::test {
namespace {

using Tab = MenuCustomisation::Tab;
using platform::AnalyticsService;
using Ids = VehicleIds::Ids;

/// A test name from free text: letters and digits kept, anything else an underscore.
std::string Readable(std::string text) {
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold. GoogleTest accepts only letters, digits and underscores in these names:
    // "CustomisationPaintItem.4" becomes "CustomisationPaintItem_4".
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}
// Indexed by the number of the Tab value, so the order here must match the enum and a new tab
// needs its name in the same place.
constexpr const char* kTabNames[] = {"Paint", "Rims", "RimColor", "Smoke", "Window", "Underglow", "Skins"};

class CustomisationTest : public FrontFixture {
protected:
    // The base set-up comes first because the controllers and the car choice build on it. Each
    // test then starts from the same current car.
    void SetUp() override {
        FrontFixture::SetUp();
        WithControllers();
        SaveData::SetCurrentVehicle(Ids::DadgeChallenger);
    }
    MenuCustomisation& menu() { return *dynamic_cast<MenuCustomisation*>(manager().customisationMenu); }
    VehicleData::Data& car(Ids id) { return *catalogue_->GetDataForId(id); }
    SaveData::ZBCarCustomisationData& owned(Ids id) { return SaveData::GetDataForCar(id); }
    // The car is stored before the menu is displayed, because the menu opens for the current car.
    // Going back to the main menu first lets a test call this again for another car. The assertion
    // leaves only this helper, not the test that called it.
    void Open(Ids id = Ids::DadgeChallenger) {
        SaveData::SetCurrentVehicle(id);
        manager().ClearToMainMenu(true);
        manager().DisplayCustomisationMenu();
        Frames(1);
        ASSERT_EQ(CurrentMenu(), "MenuCustomisation");
    }
    // Calls the menu's handler directly instead of pressing the tab button, so it does not depend
    // on that button being visible. A tab missing from the table would do nothing, so a new Tab
    // value needs a row here.
    void OpenTab(Tab tab) {
        const std::pair<Tab, void (MenuCustomisation::*)()> handlers[] = {
            {Tab::Paint, &MenuCustomisation::ShowPaintPanel},         {Tab::Rims, &MenuCustomisation::ShowRimsPanel},
            {Tab::RimColor, &MenuCustomisation::ShowRimColorPanel},   {Tab::Smoke, &MenuCustomisation::ShowSmokeColorPanel},
            {Tab::Window, &MenuCustomisation::ShowWindowColorPanel},  {Tab::Underglow, &MenuCustomisation::ShowGlowColorPanel},
            {Tab::Skins, &MenuCustomisation::ShowSkinPanel}};
        for (const auto& [t, handler] : handlers)
            if (t == tab) (menu().*handler)();
    }
    // An unknown name is recorded as a failure, and the first item is returned so that the caller
    // still gets a valid reference. That needs a panel with at least one item.
    CustomisationItem& ItemNamed(Tab tab, const std::string& name) {
        for (CustomisationItem* item : menu().PanelOf(tab).itemsList)
            if (item->ItemName() == name) return *item;
        ADD_FAILURE() << "no item " << name;
        return *menu().PanelOf(tab).itemsList.front();
    }
    /// Taps an item through its button, as a finger would.
    void Choose(Tab tab, const std::string& name) { ItemNamed(tab, name).itemButton->Press(); }
    // Looks at the whole hierarchy, so a button that is active itself but sits under a hidden
    // parent counts as not shown. A null button counts as not shown too.
    static bool Shows(platform::ui::Button* b) { return b && b->sceneObject().activeInHierarchy(); }
    /// The items of every spend report, oldest first.
    static std::vector<std::string> SpendItems() {
        std::vector<std::string> items;
        // Only text parameters called "item" are collected. The isText test must come before
        // std::get, which throws when the value holds another type. A spend report without such a
        // parameter adds nothing to the list.
        for (const auto& r : AnalyticsService::Records())
            if (r.kind == AnalyticsService::Kind::Spend)
                for (const auto& p : r.parameters)
                    if (p.name() == "item" && p.isText()) items.push_back(std::get<std::string>(p.value()));
        return items;
    }
};

// ---- prices ----

struct PriceCase {
    Tab tab;
    // The price before the money multiplier: 4 units cost 4 coins at a multiplier of 1 and 400 at
    // 100.
    int units;
};

class CustomisationPriceTest : public CustomisationTest, public ::testing::WithParamInterface<PriceCase> {};

// The menu is never opened here, so the panels must be able to give their price without being
// shown.
TEST_P(CustomisationPriceTest, ThePriceIsTheTabsUnitsTimesTheMoneyMultiplier) {
    for (int multiplier : {1, 100}) {
        SetMultiplier(multiplier);
        EXPECT_EQ(CustomisationTest::menu().PanelOf(GetParam().tab).CostToApply(), GetParam().units * multiplier)
            << "tab " << int(GetParam().tab) << " at " << multiplier;
    }
}

INSTANTIATE_TEST_SUITE_P(Tabs, CustomisationPriceTest,
                         ::testing::Values(PriceCase{Tab::Paint, 4}, PriceCase{Tab::Rims, 3}, PriceCase{Tab::RimColor, 3},
                                           PriceCase{Tab::Smoke, 5}, PriceCase{Tab::Window, 5}, PriceCase{Tab::Underglow, 5},
                                           PriceCase{Tab::Skins, 4}),
                         [](const auto& param) { return std::string(kTabNames[int(param.param.tab)]); });

TEST_F(CustomisationTest, TheCoinButtonShowsTheTabsPriceAtTheDefaultMultiplier) {
    Open();
    // Window costs 5 units and paint 4, so 500 and 400 show a default multiplier of 100. Going
    // from one tab to the other also proves that the label is rewritten and does not keep the
    // earlier price.
    OpenTab(Tab::Window);
    Choose(Tab::Window, "CustomisationWindowItem.Black.Heavy");
    EXPECT_EQ(menu().txtApplyCash->text(), "500");
    OpenTab(Tab::Paint);
    Choose(Tab::Paint, "CustomisationPaintItem.4");
    EXPECT_EQ(menu().txtApplyCash->text(), "400");
}

// ---- what is owned ----

struct OwnedCase {
    Tab tab;
    const char* item;
    // The expected answer when nothing has been bought yet; it also decides whether the choice is
    // kept at once or waits with the pay buttons.
    bool ownedOnAFreshStore;
};

class CustomisationOwnedTest : public CustomisationTest, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(CustomisationOwnedTest, HasPurchasedItemAsksAboutThePendingChoice) {
    const OwnedCase& c = GetParam();
    Open();
    OpenTab(c.tab);
    EXPECT_FALSE(menu().pendingChanges);
    // With no coins, an item can only be kept because it is already owned. Choosing takes no
    // payment in any case; that waits for one of the pay buttons.
    SaveData::SetCoins(0);
    Choose(c.tab, c.item);
    EXPECT_EQ(menu().HasPurchasedItem(), c.ownedOnAFreshStore) << c.item;
    // An owned item is kept at once; an unowned one waits for payment with both pay buttons up.
    EXPECT_EQ(menu().pendingChanges, !c.ownedOnAFreshStore);
    EXPECT_EQ(Shows(menu().btnApplyCash), !c.ownedOnAFreshStore);
    EXPECT_EQ(Shows(menu().btnApplyVideo), !c.ownedOnAFreshStore);
    EXPECT_FALSE(Shows(menu().btnApply)) << "never shown";
    // The sum covers unowned items as well, since at this point they are only previewed and
    // nothing has been paid.
    EXPECT_EQ(AnalyticsService::Spent("coin") + AnalyticsService::Spent("video") + AnalyticsService::Spent("null"), 0.0)
        << "a free item reports no spend";
}

// Every tab but Skins has at least one item owned from the start and one that must be bought.
// Skins are covered by the skin-only car's own test.
INSTANTIATE_TEST_SUITE_P(
    Items, CustomisationOwnedTest,
    ::testing::Values(OwnedCase{Tab::Paint, "CustomisationPaintItem.0", true},
                      OwnedCase{Tab::Paint, "CustomisationPaintItem.4", false},
                      OwnedCase{Tab::Rims, "CustomisationRimsItem.Rim04", true},  // the starter's own rims
                      OwnedCase{Tab::Rims, "CustomisationRimsItem.Rim01", true},
                      OwnedCase{Tab::Rims, "CustomisationRimsItem.Rim05", false},
                      OwnedCase{Tab::RimColor, "CustomisationRimColorItem.Silver", true},
                      OwnedCase{Tab::RimColor, "CustomisationRimColorItem.Red", false},
                      OwnedCase{Tab::Window, "CustomisationWindowItem.Clear.Light", true},
                      OwnedCase{Tab::Window, "CustomisationWindowItem.Clear.Medium", false},
                      OwnedCase{Tab::Smoke, "CustomisationSmokeItem.None", true},
                      OwnedCase{Tab::Smoke, "CustomisationSmokeItem.Blue", false},
                      OwnedCase{Tab::Underglow, "CustomisationGlowItem.None", true},
                      OwnedCase{Tab::Underglow, "CustomisationGlowItem.Red", false}),
    [](const auto& param) { return Readable(param.param.item); });

TEST_F(CustomisationTest, PaintIsOwnedByPositionNotByColour) {
    VehicleData::Data& starter = car(Ids::DadgeChallenger);
    Open();
    // The number in the name is a position across the paint groups: 4 is the first solid colour
    // and 1 the first matte one. The cast is needed to reach the paint and material ids, which the
    // base item does not offer here.
    auto& four = static_cast<CustomisationPaintItem&>(ItemNamed(Tab::Paint, "CustomisationPaintItem.4"));
    EXPECT_EQ(four.paintId, starter.solidPaint[0]);
    EXPECT_EQ(four.materialId, ColorIds::MaterialPreset::Solid);
    auto& one = static_cast<CustomisationPaintItem&>(ItemNamed(Tab::Paint, "CustomisationPaintItem.1"));
    EXPECT_EQ(one.paintId, starter.mattePaint[0]);
    EXPECT_EQ(one.materialId, ColorIds::MaterialPreset::Matalic);
    // The argument is the position, the same 4 as in the item's name, and not a colour id.
    owned(Ids::DadgeChallenger).SetPaintColor(4);
    // Leaving the tab and coming back makes the panel show its items again, so the locks follow
    // the ownership just changed behind its back.
    OpenTab(Tab::Rims);
    OpenTab(Tab::Paint);
    EXPECT_FALSE(ItemNamed(Tab::Paint, "CustomisationPaintItem.4").IsLocked());
    EXPECT_TRUE(ItemNamed(Tab::Paint, "CustomisationPaintItem.7").IsLocked());
    // The starter offers no foil colours: those swatches and their header stay away.
    EXPECT_TRUE(starter.foilPaint.empty());
    // Positions 10 to 12 are the foil swatches. The check uses each object's own active flag, so a
    // hidden parent could not make it pass by accident.
    for (int i : {10, 11, 12})
        EXPECT_FALSE(ItemNamed(Tab::Paint, "CustomisationPaintItem." + std::to_string(i)).sceneObject().activeSelf());
    // The foil header is the last in the list; the first one must stay, so hiding is done per
    // group.
    EXPECT_FALSE(menu().paintPanel.headers.back()->activeSelf());
    EXPECT_TRUE(menu().paintPanel.headers.front()->activeSelf());
}

TEST_F(CustomisationTest, TheWindowTickFollowsTheColourAndTheSelectionTheStrength) {
    VehicleData::Data& starter = car(Ids::DadgeChallenger);
    // Saved before the menu opens, so the panel reads Red and Medium as the car's current window.
    // Colour and strength are two separate values, while each item stands for a pair of them.
    starter.SetCurrentWindowColor(ColorIds::WindowID::Red);
    starter.SetCurrentWindowTransparency(ColorIds::WindowTransparency::Medium);
    Open();
    OpenTab(Tab::Window);
    for (const char* strength : {"Light", "Medium", "Heavy"}) {
        CustomisationItem& item = ItemNamed(Tab::Window, std::string("CustomisationWindowItem.Red.") + strength);
        EXPECT_TRUE(item.HasTick()) << strength;
        EXPECT_EQ(item.IsSelected(), std::string(strength) == "Medium") << strength;
    }
    // Same strength but another colour: the strength alone earns no tick.
    EXPECT_FALSE(ItemNamed(Tab::Window, "CustomisationWindowItem.Blue.Medium").HasTick());
    // Another strength of the saved colour is a new choice with a price.
    Choose(Tab::Window, "CustomisationWindowItem.Red.Heavy");
    EXPECT_TRUE(menu().pendingChanges);
    // The tick still marks the saved colour while the selection has moved to the previewed
    // strength, so the two must not be derived from each other.
    EXPECT_TRUE(ItemNamed(Tab::Window, "CustomisationWindowItem.Red.Light").HasTick());
    EXPECT_TRUE(ItemNamed(Tab::Window, "CustomisationWindowItem.Red.Heavy").IsSelected());
}

// ---- paying ----

struct SpendCase {
    Tab tab;
    const char* item;
    // The text expected in the spend report. It is built from the choice and not from the item's
    // name: paint position 5 is reported as "paint.Blue".
    const char* spendName;
};

class CustomisationSpendTest : public CustomisationTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(CustomisationSpendTest, ACoinPurchaseTakesThePriceShownAndReportsTheItem) {
    const SpendCase& c = GetParam();
    Open();
    OpenTab(c.tab);
    SaveData::SetCoins(10000);
    Choose(c.tab, c.item);
    // Read from the panel before paying, then compared with the label, the balance and the
    // reports, so all of them must agree on one number.
    const int price = menu().PanelOf(c.tab).CostToApply();
    ASSERT_EQ(menu().txtApplyCash->text(), std::to_string(price));
    menu().btnApplyCash->Press();
    EXPECT_EQ(SaveData::Coins(), 10000 - price);
    EXPECT_FALSE(menu().pendingChanges);
    EXPECT_TRUE(menu().HasPurchasedItem());
    EXPECT_TRUE(ItemNamed(c.tab, c.item).HasTick());
    // The currency names differ by case and are counted apart: "coin" and "Coin" each carry the
    // full price, while the balance falls by it only once.
    EXPECT_EQ(AnalyticsService::Spent("coin"), price);
    EXPECT_EQ(AnalyticsService::Spent("Coin"), price) << "the purchase operation's own report";
    // Exactly one entry is allowed although the price is reported under two names, so only one of
    // those reports may carry the item text. A second would make this list longer.
    EXPECT_EQ(SpendItems(), std::vector<std::string>{c.spendName});
    // The same item again is free and unreported.
    OpenTab(c.tab);
    // The item is owned now, so choosing it is kept at once, with no payment step. The balance and
    // the report total must stay where the first purchase left them.
    Choose(c.tab, c.item);
    EXPECT_FALSE(menu().pendingChanges);
    EXPECT_EQ(SaveData::Coins(), 10000 - price);
    EXPECT_EQ(AnalyticsService::Spent("coin"), price);
}

INSTANTIATE_TEST_SUITE_P(
    Items, CustomisationSpendTest,
    ::testing::Values(SpendCase{Tab::Paint, "CustomisationPaintItem.5", "paint.Blue"},
                      SpendCase{Tab::Rims, "CustomisationRimsItem.Rim05", "rim.Rim05"},
                      SpendCase{Tab::RimColor, "CustomisationRimColorItem.Red", "rimColor.Red"},
                      SpendCase{Tab::Window, "CustomisationWindowItem.Black.Heavy", "window.Black.Heavy"},
                      SpendCase{Tab::Smoke, "CustomisationSmokeItem.Blue", "smoke.Blue"},
                      SpendCase{Tab::Underglow, "CustomisationGlowItem.Pink", "underglow.Pink"}),
    [](const auto& param) { return Readable(param.param.spendName); });

TEST_F(CustomisationTest, ASkinOnlyCarOpensOnSkinsAndPaysForTheThirdSkin) {
    VehicleData::Data& police = car(Ids::PoliceCar);
    ASSERT_TRUE(police.isSkinOnly);
    Open(Ids::PoliceCar);
    EXPECT_FALSE(Shows(menu().btnPaint));
    EXPECT_TRUE(Shows(menu().btnSkins));
    // ShowingTab gives a pointer that is null when no tab is showing, so this is asserted before
    // it is dereferenced.
    ASSERT_NE(menu().ShowingTab(), nullptr);
    EXPECT_EQ(*menu().ShowingTab(), Tab::Skins);
    // Exactly the price, 4 units at 100 each, so a balance equal to the cost must be enough and
    // ends at 0.
    SaveData::SetCoins(400);
    Choose(Tab::Skins, "CustomisationSkinItem.2");
    EXPECT_TRUE(menu().pendingChanges);
    menu().btnApplyCash->Press();
    EXPECT_EQ(SaveData::Coins(), 0);
    // Skin indexes start at 0, so the third skin is 2 in the item name, the ownership list and the
    // spend report alike.
    EXPECT_EQ(police.CurrentSkinIndex(), 2);
    EXPECT_TRUE(owned(Ids::PoliceCar).HasTexture(2));
    EXPECT_EQ(SpendItems(), std::vector<std::string>{"skin.2"});
    // Other cars open on paint.
    Open(Ids::DadgeChallenger);
    // Opening another car in the same menu must bring the paint button back and hide the skins
    // one, so nothing of the skin-only layout may stick.
    EXPECT_TRUE(Shows(menu().btnPaint));
    EXPECT_FALSE(Shows(menu().btnSkins));
    EXPECT_EQ(*menu().ShowingTab(), Tab::Paint);
}

TEST_F(CustomisationTest, TooFewCoinsTakeNothingAndKeepThePreviewWaiting) {
    Open();
    // One coin short of the 400 that paint costs, the other side of the exact-price case above. No
    // tab is opened because this car starts on paint.
    SaveData::SetCoins(399);
    Choose(Tab::Paint, "CustomisationPaintItem.4");
    menu().btnApplyCash->Press();
    Frames(2);
    EXPECT_EQ(SaveData::Coins(), 399);
    EXPECT_FALSE(owned(Ids::DadgeChallenger).HasPaintColor(4));
    // CurrentPaint is the saved choice, which a preview does not touch; the previewed colour is
    // held by the panel until it is paid for or dropped.
    EXPECT_EQ(car(Ids::DadgeChallenger).CurrentPaint(), car(Ids::DadgeChallenger).defaultPaint);
    EXPECT_TRUE(menu().pendingChanges);
    EXPECT_TRUE(ZBMsgBox::IsShowingDialog()) << "Not Enough Coins";
}

struct AdvertCase {
    platform::AdvertMode mode;
    bool pays;
};

class CustomisationAdvertTest : public CustomisationTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(CustomisationAdvertTest, OnlyACompletedAdvertPays) {
    const AdvertCase& c = GetParam();
    Open();
    OpenTab(Tab::Smoke);
    Choose(Tab::Smoke, "CustomisationSmokeItem.Green");
    // Set after the choice and before the button press, so the mode is in place when the advert is
    // asked for.
    platform::AdvertService::SetMode(c.mode);
    menu().btnApplyVideo->Press();
    // Long enough for the advert to end either way; the checks below need its result, not the
    // press alone.
    RunFor(10.0);
    VehicleData::Data& starter = car(Ids::DadgeChallenger);
    EXPECT_EQ(starter.CurrentSmokeColor(), c.pays ? ColorIds::SmokeID::Green : ColorIds::SmokeID::None);
    EXPECT_EQ(owned(Ids::DadgeChallenger).HasSmokeColor(ColorIds::SmokeID::Green), c.pays);
    EXPECT_EQ(SaveData::RewardedVideosWatched(), c.pays ? 1 : 0);
    EXPECT_EQ(menu().pendingChanges, !c.pays);
    // An advert purchase is reported at the coin price of the item: 5 units at 100 make 500.
    // Without a completed advert nothing is reported.
    EXPECT_EQ(AnalyticsService::Spent("video"), c.pays ? 500.0 : 0.0);
    if (c.pays) {
        EXPECT_EQ(AnalyticsService::Last("RewardedVideo"), "value=MainMenuFreeCoins;count=1");
    } else {
        EXPECT_EQ(AnalyticsService::Count("RewardedVideo"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CustomisationAdvertTest,
                         ::testing::Values(AdvertCase{platform::AdvertMode::Complete, true},
                                           AdvertCase{platform::AdvertMode::Fail, false},
                                           AdvertCase{platform::AdvertMode::Unavailable, false}),
                         [](const auto& param) { return std::string(platform::AdvertService::ModeName(param.param.mode)); });

// ---- a kill at any commit ----

TEST_F(CustomisationTest, EveryCommitOfAPaidApplyHoldsAllOrNothing) {
    Open();
    OpenTab(Tab::RimColor);
    // Rim colour costs 3 units, 300 coins, so the balance is 1000 before the purchase and 700
    // after it.
    SaveData::SetCoins(1000);
    Choose(Tab::RimColor, "CustomisationRimColorItem.Blue");
    // Both keys are worked out before paying, so the observer can read the raw store without going
    // through the save classes, whose values in memory may be ahead of it.
    const std::string ownedKey = owned(Ids::DadgeChallenger).ListByName("rimColor")->Key();
    const std::string choiceKey = car(Ids::DadgeChallenger).saveString + "RimColor";
    struct Stored {
        int coins;
        bool owned;
        std::string choice;
    };
    // Declared before the observer, which holds it by reference and adds one entry per commit.
    // Each entry is what a restart would find if the game were killed right after that commit.
    std::vector<Stored> commits;
    platform::Prefs::SetCommitObserver([&] {
        const std::string flags = platform::Prefs::GetString(ownedKey);
        // Element 1 (Blue) of the stored list.
        const std::size_t second = flags.find(',');
        // The list is stored as comma-separated words. For "False,True,False" the first comma is
        // at 5, so the four characters from 6 are "True" and Blue is owned. A list with no comma
        // has no second element and counts as not owned.
        const bool blue = second != std::string::npos && flags.compare(second + 1, 4, "True") == 0;
        commits.push_back({platform::Prefs::GetInt("Coins"), blue, platform::Prefs::GetString(choiceKey)});
    });
    menu().btnApplyCash->Press();
    // Removed before the assertions, because one of them can leave the test early and the observer
    // refers to locals that would then be gone.
    platform::Prefs::SetCommitObserver({});
    ASSERT_FALSE(commits.empty());
    for (const Stored& s : commits) {
        // Only two states are allowed: still 1000 coins without the flag, or 700 coins with both
        // the flag and the choice. Coins gone without the colour, or the colour without the
        // payment, fails.
        const bool none = s.coins == 1000 && !s.owned;
        const bool all = s.coins == 700 && s.owned && s.choice == "Blue";
        EXPECT_TRUE(none || all) << "coins " << s.coins << ", owned " << s.owned << ", choice " << s.choice;
    }
    // Stricter than the loop above: even two commits that each passed on their own would fail
    // here.
    EXPECT_EQ(commits.size(), 1u) << "one save for the coins, the owned flag and the choice";
}

// ---- leaving ----

TEST_F(CustomisationTest, ATabSwitchOrLeavingPutsTheSavedChoiceBack) {
    Open();
    Choose(Tab::Paint, "CustomisationPaintItem.4");
    ASSERT_TRUE(menu().pendingChanges);
    OpenTab(Tab::Underglow);
    EXPECT_FALSE(menu().pendingChanges);
    EXPECT_FALSE(Shows(menu().btnApplyCash));
    // The paint panel is no longer showing, yet its pending colour must be the saved one again, or
    // a later apply could pick up a dropped preview.
    EXPECT_EQ(menu().paintPanel.pendingPaintColour, car(Ids::DadgeChallenger).CurrentPaint());
    Choose(Tab::Underglow, "CustomisationGlowItem.Red");
    ASSERT_TRUE(menu().pendingChanges);
    // With a choice pending, back asks first and the menu stays. No keeps both the menu and the
    // preview; Yes drops the preview and goes to the main menu.
    PressBack();
    EXPECT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(CurrentMenu(), "MenuCustomisation");
    Tap("buttonNo");
    EXPECT_TRUE(menu().pendingChanges);
    EXPECT_EQ(CurrentMenu(), "MenuCustomisation");
    PressBack();
    Tap("buttonYes");
    EXPECT_FALSE(menu().pendingChanges);
    EXPECT_EQ(menu().glowColorPanel.pendingGlowColor, ColorIds::UnderCarLightID::None);
    EXPECT_EQ(CurrentMenu(), "MenuMain");
}

TEST_F(CustomisationTest, ADiscardRestoresTheCarBeingCustomisedNotTheCarAPanelShowedLast) {
    // The two cars need different glows, Blue here and None on the other, or restoring from the
    // wrong car would go unnoticed.
    car(Ids::NordMoostang).SetCurrentGlow(ColorIds::UnderCarLightID::Blue);
    Open(Ids::NordMoostang);
    OpenTab(Tab::Underglow);
    manager().ClearToMainMenu(true);
    // This car opens on paint, so the underglow panel has not been shown for it and still refers
    // to the car before.
    Open(Ids::DadgeChallenger);
    // The underglow panel last showed the other car; a discard now must bring back this car's glow.
    menu().glowColorPanel.DiscardPendingChanges();
    EXPECT_EQ(menu().glowColorPanel.pendingGlowColor, ColorIds::UnderCarLightID::None);
    // The discard must also point the panel at the current car, not just copy the right glow into
    // it.
    EXPECT_EQ(menu().glowColorPanel.vehicleData, &car(Ids::DadgeChallenger));
}

}  // namespace
}  // namespace torvalo::test
