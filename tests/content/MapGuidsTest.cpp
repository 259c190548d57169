// Guids survive a regeneration: read from the old file by id, handed to the same ids again.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "content/MapGuids.h"
#include "content/MapLoadError.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

// Builds a map whose coins and events have ids but no guids, in the order given. Assign fills the
// guids in place, and the tests then compare by index, so the argument order matters.
MapData Pickups(std::initializer_list<const char*> coins, std::initializer_list<const char*> events) {
    MapData m;
    for (const char* id : coins) m.coins.push_back({id, "", {}});
    for (const char* id : events) {
        MapEvent e;
        e.id = id;
        m.events.push_back(e);
    }
    return m;
}

TEST(MapGuidsTest, NewGuidsAreVersionFourAndDistinct) {
    std::mt19937_64 random(1);
    // The 4 opening the third group is the UUID version, and 8, 9, a or b opening the fourth is
    // its variant. Upper-case digits would not match.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string g = MapGuids::NewGuid(random);
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(MapGuidsTest, KnownIdsKeepTheirGuidsAndNewOnesGetFreshOnes) {
    std::mt19937_64 random(2);
    MapData first = Pickups({"coin_1", "coin_2"}, {"sprint_a"});
    // With an empty table each id is new: two coins and one event make 3.
    EXPECT_EQ(MapGuids::Assign(first, {}, random), 3);
    const MapGuids::Table table = MapGuids::FromMap(first);

    std::mt19937_64 other(99);  // a different random source must not matter for known ids
    // coin_2 now comes first, so second.coins[0] pairs with first.coins[1]. Only coin_3 is absent
    // from the table, hence the count of 1.
    MapData second = Pickups({"coin_2", "coin_3", "coin_1"}, {"sprint_a"});
    EXPECT_EQ(MapGuids::Assign(second, table, other), 1);
    EXPECT_EQ(second.coins[0].guid, first.coins[1].guid);
    EXPECT_EQ(second.coins[2].guid, first.coins[0].guid);
    EXPECT_EQ(second.events[0].guid, first.events[0].guid);
    EXPECT_FALSE(second.coins[1].guid.empty());
    EXPECT_NE(second.coins[1].guid, first.coins[0].guid);
}

TEST(MapGuidsTest, ReadsGuidsFromAnExistingFileAndRefusesAnUnreadableOne) {
    TempDir dir;
    const auto path = dir.Path() / "city.json";
    EXPECT_TRUE(MapGuids::ReadExisting(path).empty()) << "no file yet: nothing to keep";

    // Only ids and guids are read, so an older layout still gives them up.
    std::ofstream(path) << R"({"version": 0, "coins": [{"id": "coin_1", "guid": "g-1", "where": 3}],
        "gems": [{"id": "gem_1", "guid": "g-2"}], "events": [{"id": "chase", "guid": "g-3"}, {"id": "blank", "guid": ""}]})";
    const auto table = MapGuids::ReadExisting(path);
    // The event with an empty guid must stay out of the table.
    EXPECT_EQ(table, (MapGuids::Table{{"coin_1", "g-1"}, {"gem_1", "g-2"}, {"chase", "g-3"}}));

    // Reopening the file truncates it, leaving JSON cut off inside an array. An empty table here
    // would give known ids fresh guids, so the read has to throw.
    std::ofstream(path) << "{\"coins\": [";
    EXPECT_THROW(MapGuids::ReadExisting(path), MapLoadError);
}

}  // namespace
}  // namespace torvalo::test
