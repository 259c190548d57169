// Running the generator again keeps every guid already in the files, so saved progress survives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Generators.h"
#include "content/MapGuids.h"
#include "content/MapLoader.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MapGenTest : public ::testing::Test {
protected:
    bool Generate(std::uint64_t seed, const std::vector<std::string>& only = {"city"}) {
        std::mt19937_64 guids(seed);
        std::ostringstream out;
        err_.str("");
        return mapgen::WriteMaps(dir_.Path(), only, guids, out, err_);
    }
    std::filesystem::path City() const { return dir_.Path() / "city.json"; }

    TempDir dir_;
    std::ostringstream err_;
};

TEST_F(MapGenTest, RerunKeepsEveryGuidAndWritesTheSameFile) {
    ASSERT_TRUE(Generate(1)) << err_.str();
    const std::string first = Read(City());
    const MapGuids::Table before = MapGuids::ReadExisting(City());
    EXPECT_GT(before.size(), 150u);

    // A different source of new guids changes nothing: every object already has one.
    ASSERT_TRUE(Generate(2)) << err_.str();
    EXPECT_EQ(Read(City()), first);

    // Guids the file holds win over fresh ones, even after hand edits; an object missing from
    // the file gets a new guid.
    auto j = nlohmann::json::parse(first);
    const std::string kept = j["coins"][0]["id"], dropped = j["coins"][1]["id"];
    j["coins"][0]["guid"] = "0000aaaa-bbbb-4ccc-8ddd-eeeeffff0000";
    j["coins"].erase(1);
    std::ofstream(City()) << j.dump();
    ASSERT_TRUE(Generate(3)) << err_.str();
    const MapGuids::Table after = MapGuids::FromMap(MapLoader::LoadFile(City()));
    EXPECT_EQ(after.at(kept), "0000aaaa-bbbb-4ccc-8ddd-eeeeffff0000");
    EXPECT_NE(after.at(dropped), before.at(dropped));
    for (const auto& [id, guid] : before) {
        if (id != kept && id != dropped) {
            EXPECT_EQ(after.at(id), guid) << id;
        }
    }
}

TEST_F(MapGenTest, UnreadableExistingFileIsLeftAloneAndReported) {
    std::ofstream(City()) << "{\"coins\": [";
    EXPECT_FALSE(Generate(1));
    EXPECT_NE(err_.str().find("city.json"), std::string::npos) << err_.str();
    EXPECT_EQ(Read(City()), "{\"coins\": [");
}

}  // namespace
}  // namespace torvalo::test
