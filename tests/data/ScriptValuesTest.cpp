// The names scenario scripts read and write.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/ScriptValues.h"
#include "data/ZBCarCustomisationData.h"
#include "platform/core/Values.h"

namespace torvalo::test {
namespace {

using platform::Actions;
using platform::ValueError;
using platform::Values;

// Checks the table of named values from both sides: text written with Values::Set must show up in
// the typed SaveData, TempData and car records, and Values::Get must give the matching text back.
// SetUp lets the catalogue fixture prepare first and then registers the names, so the tests can
// use them at once. Car names answer only after a test has loaded a catalogue itself. A name that
// resolves to nothing reads as nullopt, while a refused write says why through its ValueError.
class ScriptValues : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        data::RegisterScriptValues();
    }
    // Drops the reason text, so a test compares just the error code.
    ValueError Set(std::string_view name, std::string_view text) {
        std::string reason;
        return Values::Set(name, text, reason);
    }
};

TEST_F(ScriptValues, SaveDataPropertiesReadAndWriteThroughTheRecord) {
    EXPECT_EQ(Values::Get("SaveData.Gems"), "10");
    EXPECT_EQ(Values::Get("SaveData.CurrentVehicle"), "DadgeChallenger");
    // With no date stored yet, the property reads as the first day of year 1 instead of nullopt.
    EXPECT_EQ(Values::Get("SaveData.LastDateOpened"), "01/01/0001 00:00:00");
    EXPECT_EQ(Values::Get("SaveData.OnboardingHasSeenGarage"), "false");

    int notified = 0;
    // The handler holds a reference to notified, which is declared first and so outlives the
    // subscription.
    platform::Subscription s(SaveData::currencyUpdated, SaveData::currencyUpdated.Subscribe([&] { ++notified; }));
    EXPECT_EQ(Set("SaveData.Coins", "1500"), ValueError::None);
    EXPECT_EQ(SaveData::Coins(), 1500);
    EXPECT_EQ(notified, 1) << "a script write notifies like any other";
    EXPECT_EQ(Set("SaveData.CurrentVehicle", "AldiR8"), ValueError::None);
    EXPECT_EQ(SaveData::CurrentVehicle(), VehicleIds::Ids::AldiR8);
    // The time of day is accepted but not kept: 14:30:00 goes in and 00:00:00 comes back.
    EXPECT_EQ(Set("SaveData.LastDateOpened", "02/03/2024 14:30:00"), ValueError::None);
    EXPECT_EQ(Values::Get("SaveData.LastDateOpened"), "02/03/2024 00:00:00");
    EXPECT_EQ(Set("SaveData.DistanceTravelled", "40.5"), ValueError::None);
    EXPECT_EQ(Values::Get("SaveData.DistanceTravelled"), "40.5");
    EXPECT_EQ(Set("SaveData.HasRated", "true"), ValueError::None);
    EXPECT_TRUE(SaveData::HasRated());

    // A known name with unfit text gives BadValue: a fraction for a whole number, an id that is
    // not declared, a date in another layout. An unregistered name gives Unknown instead, whatever
    // the text.
    EXPECT_EQ(Set("SaveData.Coins", "12.5"), ValueError::BadValue);
    EXPECT_EQ(Set("SaveData.CurrentVehicle", "Roadster"), ValueError::BadValue);
    EXPECT_EQ(Set("SaveData.LastDateOpened", "2024-03-02"), ValueError::BadValue);
    EXPECT_EQ(Values::Get("SaveData.Nothing"), std::nullopt);
    EXPECT_EQ(Set("SaveData.Nothing", "1"), ValueError::Unknown);
}

TEST_F(ScriptValues, TempDataValues) {
    EXPECT_EQ(Values::Get("TempData.tractionControlEnabled"), "true");
    EXPECT_EQ(Values::Get("TempData.DeviceRating"), "Medium");
    EXPECT_EQ(Values::Get("TempData.previousType"), "BoxSmash");
    // Both values name a car, and "none" is their text while no car is set.
    EXPECT_EQ(Values::Get("TempData.nextCar"), "none");
    EXPECT_EQ(Values::Get("TempData.showCarInGarage"), "none");

    std::vector<DeviceRating> ratings;
    platform::Subscription s(TempData::deviceRatingChanged,
                             TempData::deviceRatingChanged.Subscribe([&](DeviceRating r) { ratings.push_back(r); }));
    // The write must reach the event exactly once, with the new rating as its argument.
    EXPECT_EQ(Set("TempData.DeviceRating", "Low"), ValueError::None);
    EXPECT_EQ(ratings, (std::vector<DeviceRating>{DeviceRating::Low}));
    EXPECT_EQ(Set("TempData.gamePaused", "true"), ValueError::None);
    EXPECT_TRUE(TempData::gamePaused);
    EXPECT_EQ(Set("TempData.numOfFailedEventAttempts", "3"), ValueError::None);
    EXPECT_EQ(TempData::numOfFailedEventAttempts, 3);
    // A position is three comma-separated numbers and comes back in the same text. Two numbers are
    // refused rather than filled up with a zero.
    EXPECT_EQ(Set("TempData.playersPos", "1.5,-2,30"), ValueError::None);
    EXPECT_EQ(Values::Get("TempData.playersPos"), "1.5,-2,30");
    EXPECT_EQ(Set("TempData.playersPos", "1,2"), ValueError::BadValue);
    EXPECT_EQ(Set("TempData.showCarInGarage", "PoliceCar"), ValueError::None);
    EXPECT_EQ(TempData::showCarInGarage, VehicleIds::Ids::PoliceCar);
    // The total follows from the purchased cars, so a script changes it by writing a car's
    // IsPurchased, not directly.
    EXPECT_EQ(Set("TempData.TotalCarsUnlocked", "3"), ValueError::ReadOnly);
    EXPECT_EQ(Set("TempData.IsHeadlightsOn", "on"), ValueError::BadValue);
}

TEST_F(ScriptValues, CarAndCustomisationRecords) {
    EXPECT_EQ(Values::Get("Car.AldiR8.IsPurchased"), std::nullopt) << "no catalogue yet";
    ShippedCatalogue();
    EXPECT_EQ(Values::Get("Car.AldiR8.IsPurchased"), "false");
    // Loading the catalogue has already picked the next car, so the "none" of an empty start is
    // gone.
    EXPECT_EQ(Values::Get("TempData.nextCar"), "NordMoostang");
    EXPECT_EQ(Set("Car.AldiR8.IsPurchased", "true"), ValueError::None);
    EXPECT_EQ(Values::Get("TempData.TotalCarsUnlocked"), "1");
    EXPECT_EQ(Set("Car.DadgeChallenger.CurrentPaint", "Bronze"), ValueError::None);
    EXPECT_EQ(Values::Get("Car.DadgeChallenger.CurrentPaint"), "Bronze");
    // This car has no unlock rule at all, which reads as "none" and not as nullopt, because the
    // record itself exists.
    EXPECT_EQ(Values::Get("Car.PoliceCar.UnlockType"), "none");
    EXPECT_EQ(Values::Get("Car.NordMoostang.UnlockType"), "DistanceTravelled");
    EXPECT_EQ(Values::Get("Car.NordMoostang.UnlockValue"), "6");
    EXPECT_EQ(Set("Car.NordMoostang.name", "x"), ValueError::ReadOnly);
    // The id is declared but has no record. That reads the same as a misspelt field such as Colour
    // below.
    EXPECT_EQ(Values::Get("Car.SubmarinImpressive.IsPurchased"), std::nullopt) << "no record for that car";
    EXPECT_EQ(Values::Get("Car.AldiR8.Colour"), std::nullopt);

    // One flag per position, 15 in all, with only index 7 set at the start.
    EXPECT_EQ(Values::Get("Custom.SportCar.rimColor"),
              "False,False,False,False,False,False,False,True,False,False,False,False,False,False,False");
    EXPECT_EQ(Set("Custom.SportCar.textures", "True,True,False"), ValueError::None);
    EXPECT_TRUE(SaveData::GetDataForCar(VehicleIds::Ids::SportCar).HasTexture(1));
    // One unreadable entry is enough to refuse the list.
    EXPECT_EQ(Set("Custom.SportCar.textures", "True,maybe"), ValueError::BadValue);
    EXPECT_EQ(Values::Get("Custom.SportCar.colours"), std::nullopt);
}

TEST_F(ScriptValues, DeleteAllAction) {
    // Starts from a non-zero amount, so the 0 read below can only come from the delete.
    SaveData::SetCoins(900);
    std::string reason;
    EXPECT_EQ(Actions::Call("SaveData.DeleteAll", {}, reason), true);
    EXPECT_EQ(Values::Get("SaveData.Coins"), "0");
    // An unwanted argument makes the call return false and fill in the reason.
    EXPECT_EQ(Actions::Call("SaveData.DeleteAll", {"now"}, reason), false);
    EXPECT_EQ(reason, "takes no arguments");
    // Only looks the action up; it is not run here.
    EXPECT_TRUE(Actions::IsKnown("SaveData.WriteToPrefs"));
}

}  // namespace
}  // namespace torvalo::test
