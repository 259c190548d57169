// The per-car records of bought customisation items.
#include <gtest/gtest.h>

#include <set>

#include "DataTestSupport.h"
#include "data/ZBCarCustomisationData.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

using platform::Prefs;
using Ids = VehicleIds::Ids;
using P = ColorIds::PaintID;
using W = ColorIds::WindowID;
using T = ColorIds::WindowTransparency;

// Each test gets an empty store folder and cleared caches from StoreFixture, so a record's first
// use in a test really is its first load.
class Customisation : public StoreFixture {};

// Builds the stored form of an ownership list: Flags(3, {0}) is "True,False,False". An index at or
// past count is ignored, so a wrong expectation there would go unnoticed.
std::string Flags(std::size_t count, std::set<std::size_t> trueAt) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += std::string(i ? "," : "") + (trueAt.contains(i) ? "True" : "False");
    return text;
}

TEST_F(Customisation, FirstQuestionWritesAllSevenListsWithTheFreeItems) {
    // The capture starts before the record is first asked for, so the loading line cannot be
    // missed.
    platform::LogCapture log;
    auto& record = SaveData::GetDataForCar(Ids::SportCar);
    // Nothing has been bought or stored yet: asking about one rim colour is enough to bring out
    // all seven lists checked below.
    EXPECT_TRUE(record.HasRimColor(P::Silver));
    EXPECT_FALSE(record.HasRimColor(P::Red));
    EXPECT_TRUE(log.Contains(">>> Loading Data for SportsCar"));

    // Slot 0 is the free item in six of the lists; rim colours are the exception, where the free
    // Silver sits in slot 7. Keys are the record's identifier plus a suffix, so they begin with
    // "SportsCar" although the id is SportCar.
    const std::pair<std::string, std::string> expected[] = {
        {"SportsCarPaidColors", Flags(16, {0})},     {"SportsCarPaidRims", Flags(19, {0})},
        {"SportsCarPaidRimColor", Flags(15, {7})},   {"SportsCarPaidSmokeColor", Flags(8, {0})},
        {"SportsCarPaidWindowColor", Flags(30, {0})}, {"SportsCarGlowColor", Flags(11, {0})},
        {"SportsCarTextures", Flags(3, {0})},
    };
    // Stored reads the database file itself, so the lists must have been written out and not
    // merely kept in memory.
    for (const auto& [key, text] : expected) EXPECT_EQ(Stored(key), (StoredRow{"text", text})) << key;
}

TEST_F(Customisation, IdentifierTable) {
    EXPECT_EQ(SaveData::CustomisationIdentifiers().size(), 31u);
    // Some identifiers differ from the names of their ids, such as NordMoostange for NordMoostang.
    // They are the start of the stored keys, so tidying one up would cut players off from what
    // they own.
    const std::pair<Ids, std::string_view> table[] = {
        {Ids::NordMoostang, "NordMoostange"}, {Ids::SportCar, "SportsCar"},    {Ids::Lambagenni, "Lambaginee"},
        {Ids::OffroadMegaTruck, "MegaTruck"}, {Ids::PoliceCar, "PoliceCar"},   {Ids::Aventadoor, "Aventadoor"},
        {Ids::DadgeChallenger, "DadgeChallenger"}};
    for (const auto& [id, identifier] : table) EXPECT_EQ(SaveData::GetDataForCar(id).Identifier(), identifier);

    // Every car id reaches its own record; two records are reached by none.
    std::set<std::string> reached;
    // The set merges ids that share a record, so its size counts distinct records: 29 reached and
    // 2 unreached make the 31 above.
    for (std::size_t v = 0; v < EnumCount<Ids>(); ++v)
        reached.insert(SaveData::GetDataForCar(static_cast<Ids>(v)).Identifier());
    EXPECT_EQ(reached.size(), 29u);
    EXPECT_FALSE(reached.contains("BeamingMotor3"));
    EXPECT_FALSE(reached.contains("HatchBack"));
    ASSERT_NE(SaveData::GetCustomisationRecord("HatchBack"), nullptr);
    // Fetching a record by its identifier must not load it.
    EXPECT_FALSE(SaveData::GetCustomisationRecord("HatchBack")->IsLoaded());

    platform::LogCapture log;
    // 40 lies outside the enum. The lookup falls back to the default car and logs the number, so
    // the caller still gets a usable record.
    EXPECT_EQ(SaveData::GetDataForCar(static_cast<Ids>(40)).Identifier(), "DadgeChallenger");
    EXPECT_TRUE(log.Contains("Returned default car. Car not found in switch. 40"));
}

TEST_F(Customisation, WindowSlotsPerColourAndTransparency) {
    auto& record = SaveData::GetDataForCar(Ids::AldiR8);
    EXPECT_TRUE(record.HasWindowColor(W::Clear, T::Light));
    EXPECT_FALSE(record.HasWindowColor(W::Clear, T::Medium));
    // Each colour has three slots, one per transparency. Black with Heavy takes the last of the
    // 30: 9 * 3 + 2 = 29.
    record.SetWindowColor(W::Black, T::Heavy);
    EXPECT_EQ(Stored("AldiR8PaidWindowColor"), (StoredRow{"text", Flags(30, {0, 29})}));
    EXPECT_TRUE(record.HasWindowColor(W::Black, T::Heavy));

    // Empty has no slot: it must not alias the next colour's Light slot, nor run off the end.
    record.SetWindowColor(W::Red, T::Empty);
    record.SetWindowColor(W::Black, T::Empty);
    EXPECT_FALSE(record.HasWindowColor(W::Blue, T::Light));
    EXPECT_FALSE(record.HasWindowColor(W::Clear, T::Empty));
    // The stored list is the same as before the two Empty calls, so they changed nothing on disk
    // either.
    EXPECT_EQ(Stored("AldiR8PaidWindowColor"), (StoredRow{"text", Flags(30, {0, 29})}));
}

TEST_F(Customisation, StoredListsAreLengthenedAndKeepTheirItems) {
    // These rows are written before the record is first used, standing in for lists saved by an
    // earlier run.
    Prefs::SetString("HammerPaidColors", Flags(15, {3, 14}));    // one short of the paint minimum
    Prefs::SetString("HammerPaidRims", Flags(25, {0, 24}));      // longer than needed: kept whole
    Prefs::SetString("HammerPaidRimColor", Flags(15, {2}));      // Silver not yet marked
    auto& record = SaveData::GetDataForCar(Ids::Hammer);
    record.LoadData();
    // Loading merges and never takes away: paints grow from 15 to 16 and gain the free slot 0
    // beside 3 and 14, the 25 rims stay as they were, and Silver's slot 7 joins slot 2.
    EXPECT_EQ(Stored("HammerPaidColors"), (StoredRow{"text", Flags(16, {0, 3, 14})}));
    EXPECT_EQ(Stored("HammerPaidRims"), (StoredRow{"text", Flags(25, {0, 24})}));
    EXPECT_EQ(Stored("HammerPaidRimColor"), (StoredRow{"text", Flags(15, {2, 7})}));
}

TEST_F(Customisation, OwnershipOnlyGrowsAndSurvivesANewRun) {
    auto& record = SaveData::GetDataForCar(Ids::Corvette);
    record.SetPaintColor(5);
    record.SetRim(RimIds::Ids::Rim19);
    record.SetRimColor(P::Grey);
    record.SetSmokeColor(ColorIds::SmokeID::Blue);
    record.SetGlowColor(ColorIds::UnderCarLightID::Pink);
    record.SetTexture(2);
    record.SetTexture(4);  // beyond the three slots: the list grows rather than failing

    // Reopening clears the caches, so every answer below has to come from the file. The record is
    // fetched again for the same reason.
    Reopen();
    auto& again = SaveData::GetDataForCar(Ids::Corvette);
    EXPECT_TRUE(again.HasPaintColor(5));
    EXPECT_FALSE(again.HasPaintColor(6));
    EXPECT_TRUE(again.HasRim(RimIds::Ids::Rim19));
    EXPECT_TRUE(again.HasRimColor(P::Grey));
    EXPECT_TRUE(again.HasSmokeColor(ColorIds::SmokeID::Blue));
    EXPECT_TRUE(again.HasGlowColor(ColorIds::UnderCarLightID::Pink));
    EXPECT_TRUE(again.HasTexture(2));
    EXPECT_TRUE(again.HasTexture(4));
    // An index past the end or below zero means not owned. Asking must not lengthen the list,
    // which the five stored entries below confirm.
    EXPECT_FALSE(again.HasTexture(40));
    EXPECT_FALSE(again.HasPaintColor(-1));
    // Setting slot 4 stretched the list from 3 entries to 5; the skipped slot 3 is filled with
    // False.
    EXPECT_EQ(Stored("CorvetteTextures"), (StoredRow{"text", Flags(5, {0, 2, 4})}));
}

TEST_F(Customisation, AfterDeleteAllTheFreeItemsComeBack) {
    auto& record = SaveData::GetDataForCar(Ids::F1Car);
    record.SetRimColor(P::Pink);
    SaveData::DeleteAll();
    // The same reference is used across DeleteAll on purpose: the record object lives on, but has
    // to forget its lists and build the defaults again when asked.
    EXPECT_TRUE(record.HasRimColor(P::Silver));
    EXPECT_FALSE(record.HasRimColor(P::Pink));
    record.SetRimColor(P::Blue);  // would index an empty list if the record had stayed loaded
    // Slot 1 is the new Blue and slot 7 the free Silver; the Pink bought before the deletion is
    // gone.
    EXPECT_EQ(Stored("F1CarPaidRimColor"), (StoredRow{"text", Flags(15, {1, 7})}));
}

TEST_F(Customisation, TextForm) {
    auto& record = SaveData::GetDataForCar(Ids::McClalenP1);
    // The text is requested before any ownership question, and it must already show the free
    // items.
    const std::string text = record.ToString();
    EXPECT_TRUE(text.starts_with("Name : McClalenP1\nPaint Colors: True, False, ")) << text;
    // Silver is the eighth entry, slot 7. The expected pieces follow the format to the letter,
    // including the comma and blank after each value and the labels that run straight into the
    // first value.
    EXPECT_NE(text.find("\nRim Color: False, False, False, False, False, False, False, True, "), std::string::npos);
    EXPECT_NE(text.find("\nSmoke ColorTrue, False, "), std::string::npos);
    EXPECT_NE(text.find("\nWindow ColorTrue, "), std::string::npos);
    // The text leaves out the glow colours, although the record stores them.
    EXPECT_EQ(text.find("Glow"), std::string::npos);
}

}  // namespace
}  // namespace torvalo::test
