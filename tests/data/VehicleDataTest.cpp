// The vehicle catalogue: the shipped records, unlock rules by position, next-car queries, the
// persisted choices and the first-purchase analytics.
#include <gtest/gtest.h>

#include <set>

#include "DataTestSupport.h"
#include "data/VehicleData.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

using platform::Prefs;
using Ids = VehicleIds::Ids;

// Exercises the vehicle catalogue, made either from the shipped file or from records built in a
// test. The tests change records in dataList through their setters, then read the effect back
// through the catalogue's queries, TempData, the stored preferences or the analytics reports. Much
// of this state hangs together: a purchase moves the next-car answer, the unlocked share and the
// total. Cars are handed out as pointers into dataList, so the tests compare addresses to tell
// which record was meant.
class Catalogue : public CatalogueFixture {};

TEST_F(Catalogue, ShippedRecordsMeetTheCatalogueRules) {
    // Reads the records straight from the file, without creating a catalogue component.
    const auto file = CatalogueFiles::LoadVehicles();
    const auto& records = file.records;
    ASSERT_EQ(records.size(), VehicleData::kMaxRecords);
    EXPECT_EQ(records[17].vehicleId, Ids::PoliceCar);
    EXPECT_FALSE(file.eventCarMat.empty());

    // A set drops duplicates, so a set as large as the record list proves that all entries differ.
    // The prefixes must differ because stored keys are prefix plus suffix: two cars with the same
    // prefix would overwrite each other's choices.
    std::set<std::string> prefixes, names;
    bool skinOnlyWithThree = false;
    for (const auto& record : records) {
        prefixes.insert(record.saveString);
        names.insert(record.name);
        EXPECT_NE(record.name, EnumName(record.vehicleId)) << "display names are the game's own";
        // One matching record is enough; the flag stays true once it is set.
        skinOnlyWithThree |= record.isSkinOnly && record.carTextures.size() == 3;
    }
    EXPECT_EQ(prefixes.size(), records.size());
    EXPECT_EQ(names.size(), records.size());
    EXPECT_TRUE(skinOnlyWithThree);
    EXPECT_EQ(CatalogueFiles::LoadRims().size(), 19u);
}

TEST_F(Catalogue, UnlockRuleGoesByPosition) {
    VehicleData& catalogue = ShippedCatalogue();
    const auto& list = catalogue.dataList;
    using U = UnlockType;
    // Positions count from 0, and only the first option of each car is compared. Moving a record
    // in the list therefore changes how it is unlocked: position 1 takes 6 km, position 12 costs
    // 12000 coins.
    const std::tuple<std::size_t, U, int> rules[] = {
        {0, U::Money, 0},    {1, U::DistanceTravelled, 6},    {11, U::DistanceTravelled, 150},
        {12, U::Money, 12000}, {21, U::DistanceTravelled, 250}, {26, U::Money, 75000}};
    for (const auto& [position, type, value] : rules) {
        const auto& options = list[position].UnlockOption();
        ASSERT_FALSE(options.empty()) << position;
        EXPECT_EQ(options.front(), (VehicleData::UnlockOption{type, value})) << position;
    }
    // The car at position 17 has an empty rule list, so code that takes front() must test for
    // empty first.
    EXPECT_TRUE(catalogue.GetUnlockDataForCar(Ids::PoliceCar).empty());
    EXPECT_EQ(catalogue.unlockCarData[11].size(), 2u);
    // An id without a record gets entry 1's rule.
    EXPECT_EQ(&catalogue.GetUnlockDataForCar(Ids::SubmarinImpressive), &VehicleData::unlockCarData[0]);
    EXPECT_EQ(catalogue.GetDataForId(Ids::SubmarinImpressive), nullptr);
}

TEST_F(Catalogue, NextCarByDistanceAndByCoins) {
    VehicleData& catalogue = ShippedCatalogue();
    auto& list = catalogue.dataList;
    VehicleData::Data* next = nullptr;

    // The result comes in two parts: the return value says whether a car was found, and next
    // points at its record.
    ASSERT_TRUE(catalogue.GetNextCarUnlockedBy(UnlockType::DistanceTravelled, next));
    EXPECT_EQ(next, &list[1]) << "the 6 km car";
    // An owned car drops out of the search, and the next distance car follows.
    list[1].SetIsPurchased(true);
    ASSERT_TRUE(catalogue.GetNextCarUnlockedBy(UnlockType::DistanceTravelled, next));
    EXPECT_EQ(next, &list[2]);

    // The price-0 starter is never offered; the cheapest coin car is, until it was announced.
    ASSERT_TRUE(catalogue.GetNextCarUnlockedBy(UnlockType::Money, next));
    EXPECT_EQ(next, &list[6]) << "4250 coins";
    // Hiding the announcement takes a car out of the coin search although it was not bought, so
    // the search moves on from 4250 to 5250 coins.
    list[6].SetCanShowUnlockPanel(false);
    ASSERT_TRUE(catalogue.GetNextCarUnlockedBy(UnlockType::Money, next));
    EXPECT_EQ(next, &list[7]) << "5250 coins";

    // Nothing left to earn by distance.
    for (auto& record : list) record.SetIsPurchased(true);
    // A failed search also sets next to null. It still pointed at list[7] from the search before,
    // so a stale pointer would be noticed.
    EXPECT_FALSE(catalogue.GetNextCarUnlockedBy(UnlockType::DistanceTravelled, next));
    EXPECT_EQ(next, nullptr);
    // Starts as true, so the false below must have been written by the call.
    bool found = true;
    catalogue.GetNextCarUnlock(found);
    EXPECT_FALSE(found);
    EXPECT_EQ(TempData::nextCar, nullptr);
}

TEST_F(Catalogue, EqualValuesKeepTheEarlierRecord) {
    // Two records of one id share the rule of the first: equal prices, the earlier one wins.
    std::vector<VehicleData::Data> records(9);
    // Gives each record its own id and its own prefix, Test0 to Test8, so that stored flags do not
    // mix.
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].vehicleId = static_cast<Ids>(i);
        records[i].saveString = "Test" + std::to_string(i);
    }
    // The rule is found through the id, and the first record with that id decides the position.
    // Index 8 therefore gets the rule of index 6, 4250 coins, instead of the one for its own
    // place.
    records[8].vehicleId = records[6].vehicleId;  // entry 7: 4250 coins, like record 7
    VehicleData& catalogue = MakeCatalogue(std::move(records));
    VehicleData::Data* next = nullptr;
    ASSERT_TRUE(catalogue.GetNextCarUnlockedBy(UnlockType::Money, next));
    EXPECT_EQ(next, &catalogue.dataList[6]);
    // Hides index 6 alone. Index 8 shares the id, but its flag is stored under Test8 and is not
    // touched.
    catalogue.dataList[6].SetCanShowUnlockPanel(false);
    ASSERT_TRUE(catalogue.GetNextCarUnlockedBy(UnlockType::Money, next));
    EXPECT_EQ(next, &catalogue.dataList[8]) << "the later 4250 car, still cheaper than 5250";
}

TEST_F(Catalogue, DistanceCarsNeverShowTheCoinAnnouncement) {
    VehicleData& catalogue = ShippedCatalogue();
    auto& distanceCar = catalogue.dataList[1];
    // Writes the stored flag directly, past the setter. Even a stored 1 must not make a distance
    // car show the coin announcement.
    Prefs::SetInt(distanceCar.saveString + "CanShowUnlock", 1);
    EXPECT_FALSE(distanceCar.CanShowUnlockPanel());
    // Nothing is stored for this coin car, and the flag then counts as set.
    EXPECT_TRUE(catalogue.dataList[6].CanShowUnlockPanel());
}

TEST_F(Catalogue, FirstPurchaseSendsCarUnlockedWithTheShareBefore) {
    VehicleData& catalogue = ShippedCatalogue();
    auto& list = catalogue.dataList;
    EXPECT_EQ(catalogue.PercentageUnlocked(), "0%");
    // The event goes out with the share from before the purchase, so the first car reports 0%
    // although the catalogue says 4% right after it.
    list[0].SetIsPurchased(true);
    EXPECT_EQ(catalogue.PercentageUnlocked(), "4%");
    EXPECT_EQ(TempData::TotalCarsUnlocked(), 1);
    list[17].SetIsPurchased(true);
    list[17].SetIsPurchased(true);  // owned already: nothing sent
    list[5].SetIsPurchased(false);  // never owned, stays so: nothing sent
    const auto events = AnalyticsReports(platform::AnalyticsService::Kind::Event);
    // Four calls, two events: only a change from not owned to owned is reported.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].category, "CarUnlocked");
    // The parameter is named after the car's id and carries the share as text.
    EXPECT_EQ(events[0].parameters, (std::vector<platform::AnalyticsParameter>{
                                        {std::string(EnumName(list[0].vehicleId)), "0%"}}));
    EXPECT_EQ(platform::AnalyticsService::Last("CarUnlocked"), "PoliceCar=4%");
    EXPECT_EQ(platform::AnalyticsService::Count("CarUnlocked"), 2);
    // Two cars give 7%, not twice the 4% of one car: the share is worked out anew from the count
    // and rounded afterwards.
    EXPECT_EQ(catalogue.PercentageUnlocked(), "7%");
}

TEST_F(Catalogue, ChoicesAreStoredUnderThePrefix) {
    VehicleData& catalogue = ShippedCatalogue();
    VehicleData::Data& car = *catalogue.GetDataForId(Ids::AldiR8);
    // With nothing stored, paint and rim come from the record, while rim colour, material and the
    // announcement flag have fixed defaults.
    EXPECT_EQ(car.CurrentPaint(), car.defaultPaint);
    EXPECT_EQ(car.CurrentRim(), car.defaultRim);
    EXPECT_EQ(car.CurrentRimColor(), ColorIds::PaintID::Silver);
    EXPECT_EQ(car.MaterialType(), ColorIds::MaterialPreset::Solid);
    EXPECT_TRUE(car.CanShowUnlockPanel());

    car.SetIsPurchased(true);
    car.SetPlayerSelected(true);
    car.SetCurrentPaint(ColorIds::PaintID::Pink);
    car.SetMaterialType(ColorIds::MaterialPreset::CarbonFiber);
    car.SetCurrentRim(RimIds::Ids::Rim12);
    car.SetCurrentRimColor(ColorIds::PaintID::Bronze);
    car.SetCurrentWindowColor(ColorIds::WindowID::Black);
    car.SetCurrentWindowTransparency(ColorIds::WindowTransparency::Heavy);
    car.SetCurrentSmokeColor(ColorIds::SmokeID::Green);
    car.SetCurrentGlow(ColorIds::UnderCarLightID::LightBlue);
    car.SetCurrentSkinIndex(2);
    car.SetCanShowUnlockPanel(false);
    // Flags and the skin index are stored as whole numbers, the other choices as the text of the
    // enum member. Renaming a member therefore makes older saved choices unreadable.
    const std::pair<std::string, StoredRow> expected[] = {
        {"Purchased", {"int", "1"}},          {"CanShowUnlock", {"int", "0"}},     {"PlayerSelected", {"int", "1"}},
        {"Paint", {"text", "Pink"}},          {"Material", {"text", "CarbonFiber"}}, {"Rim", {"text", "Rim12"}},
        {"RimColor", {"text", "Bronze"}},     {"WindowColor", {"text", "Black"}},
        {"WindowTransparency", {"text", "Heavy"}}, {"SmokeColor", {"text", "Green"}},
        {"GlowColor", {"text", "LightBlue"}}, {"Skin", {"int", "2"}}};
    for (const auto& [suffix, row] : expected)
        EXPECT_EQ(ReadStored(File(), car.saveString + suffix), row) << suffix;
    // Ties the table above to the list of suffixes, so a new stored choice fails here until it
    // gets a row.
    EXPECT_EQ(VehicleData::Data::KeySuffixes().size(), std::size(expected));
}

TEST_F(Catalogue, StoredChoiceNamingNoMemberFallsBackToTheFirstMember) {
    VehicleData& catalogue = ShippedCatalogue();
    VehicleData::Data& car = *catalogue.GetDataForId(Ids::DadgeChallenger);
    // If the default paint were Red too, the check below could not tell the fallback from the
    // default.
    ASSERT_NE(car.defaultPaint, ColorIds::PaintID::Red);
    // A value is stored, so the record's default no longer applies, but Gold names no member and
    // is read as value 0.
    Prefs::SetString(car.saveString + "Paint", "Gold");
    EXPECT_EQ(car.CurrentPaint(), ColorIds::PaintID::Red) << "value 0, not the record's default";
}

TEST_F(Catalogue, AwakeFindsTheNextCarAndDestroyReleasesIt) {
    // Starts capturing before the catalogue is made, because the message is logged while it wakes
    // up.
    platform::LogCapture log;
    VehicleData& catalogue = ShippedCatalogue();
    EXPECT_EQ(VehicleData::Instance, &catalogue);
    EXPECT_EQ(TempData::nextCar, &catalogue.dataList[1]);
    EXPECT_TRUE(log.Contains("Car found "));
    // Points TempData at a record inside dataList. That memory goes away with the catalogue, so
    // destroying it has to clear this pointer as well as nextCar.
    TempData::garageData = &catalogue.dataList[3];
    platform::SceneObject::Destroy(&catalogue.sceneObject());
    Frames(1);
    EXPECT_EQ(VehicleData::Instance, nullptr);
    EXPECT_EQ(TempData::nextCar, nullptr);
    EXPECT_EQ(TempData::garageData, nullptr);
    // With no catalogue left, the total is 0 rather than an access through a null Instance.
    EXPECT_EQ(TempData::TotalCarsUnlocked(), 0);
}

}  // namespace
}  // namespace torvalo::test
