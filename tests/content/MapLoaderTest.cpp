// Reading and validating map files: a small valid map, and one broken copy of it per rule.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/MapLoadError.h"
#include "content/MapLoader.h"
#include "content/MapWriter.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using json = nlohmann::json;

// Two cells of 100 m. A double-lane road in two halves (a1, a2) runs east into junction j, which
// leads on to road b; cars on b heading west come back through j onto a2.
const char* kValidMap = R"({
  "format": "torvalo-map", "version": 1, "map": "City", "name": "Tiny",
  "bounds": {"min": [0, 0], "size": [200, 100]},
  "partition": {"partitionSize": [100, 100], "gridSize": [2, 1]},
  "geometry": [
    {"id": "ground", "kind": "box", "position": [100, -0.5, 50], "size": [200, 1, 100], "material": "asphalt", "surface": "asphalt", "collider": true},
    {"id": "hill", "kind": "heightfield", "position": [0, 0, 0], "cellsX": 1, "cellsZ": 1, "cellSize": 10, "heights": [0, 1, 2, 3], "material": "grass"},
    {"id": "bench", "kind": "box", "position": [20, 0.25, 20], "size": [2, 0.5, 0.6], "material": "wood", "group": "decoration"}
  ],
  "roads": [
    {"id": "a1", "position": [10, 0, 52], "nodes": [{"position": [0, 0, 0], "rotation": [0, 90, 0]}, {"position": [40, 0, 0], "rotation": [0, 90, 0]}], "isDoubleLane": true, "length": 40, "possitiveConnection": "a2"},
    {"id": "a2", "position": [50, 0, 52], "nodes": [{"position": [0, 0, 0], "rotation": [0, 90, 0]}, {"position": [38, 0, 0], "rotation": [0, 90, 0]}], "isDoubleLane": true, "length": 38, "negativeConnection": "a1", "junctionController": "j"},
    {"id": "b", "position": [112, 0, 52], "nodes": [{"position": [0, 0, 0], "rotation": [0, 90, 0]}, {"position": [70, 0, 0], "rotation": [0, 90, 0]}], "isDoubleLane": true, "length": 70, "junctionController": "j"}
  ],
  "junctions": [
    {"id": "j", "position": [100, 0, 52], "intersection": [
      {"thisRoad": "a2", "isRoadTravellingPositive": true, "connections": [
        {"road": "b", "fromLane": 0, "toLane": 0, "isTravellingPossitive": true},
        {"road": "b", "fromLane": 1, "toLane": 1, "isTravellingPossitive": true}]},
      {"thisRoad": "b", "isRoadTravellingPositive": false, "connections": [
        {"road": "a2", "fromLane": 0, "toLane": 0, "isTravellingPossitive": false}]}
    ]}
  ],
  "cells": [
    {"spaceCode": [0, 0], "worldSpace": [50, 0, 50], "roads": ["a1", "a2"], "coins": ["c1"], "decorations": ["bench"], "events": ["trap", "smash", "jump"]},
    {"spaceCode": [1, 0], "worldSpace": [150, 0, 50], "roads": ["b"], "coins": ["c2"], "gems": ["g1"], "events": ["chase", "sprint"]}
  ],
  "spawnPoints": [{"id": "spawn", "position": [20, 0.5, 50], "rotation": [0, 90, 0]}],
  "borders": [{"id": "out", "mapToSwitchTo": "Offroad", "trigger": {"position": [195, 3, 50], "size": [4, 6, 20]}, "indicator": [190, 8, 50]}],
  "killPlanes": [{"id": "kill", "trigger": {"position": [100, -30, 50], "size": [300, 10, 200]}, "spawnPos": {"position": [20, 0.5, 50]}}],
  "water": [{"id": "pond", "volume": {"position": [150, -1, 90], "size": [20, 2, 10]}, "points": [{"position": [150, 0.5, 80]}]}],
  "coins": [{"id": "c1", "guid": "guid-c1", "position": [30, 0.5, 50]}, {"id": "c2", "guid": "guid-c2", "position": [130, 0.5, 50]}],
  "gems": [{"id": "g1", "guid": "guid-g1", "position": [160, 0.5, 60]}],
  "events": [
    {"id": "trap", "guid": "guid-trap", "kind": "SpeedTrap", "trigger": {"position": [60, 2, 50], "size": [17, 4, 6]}, "spawnPosition": {"position": [60, 0.5, 50]}, "targetSpeed": 60, "sign": {"position": [60, 0.15, 40]}},
    {"id": "smash", "guid": "guid-smash", "kind": "BoxSmash", "trigger": {"position": [40, 1, 30], "size": [8, 3, 8]}, "spawnPosition": {"position": [40, 0.5, 30]}, "desiredScore": 2,
     "boxes": [{"position": [45, 0.6, 30], "score": 1}, {"position": [47, 0.6, 30], "score": 1}], "objectsToHide": ["bench"]},
    {"id": "jump", "guid": "guid-jump", "kind": "RampJump", "trigger": {"position": [20, 1, 70], "size": [8, 3, 8]}, "spawnPosition": {"position": [20, 0.5, 70]}, "desiredDistance": 20,
     "ramp": {"position": [40, 1, 70], "rotation": [0, 90, 0], "size": [8, 2, 10]}, "sign": {"position": [40, 0.15, 80]}},
    {"id": "chase", "guid": "guid-chase", "kind": "Chase", "trigger": {"position": [140, 1, 50], "size": [8, 3, 8]}, "spawnPosition": {"position": [140, 0.5, 50]}, "eventDuration": 60,
     "carDropPos": {"position": [12, 0.5, 50]}, "roadPoints": [{"roadPoint": "a1"}, {"roadPoint": "a2"}, {"roadPoint": "b"}], "colliders": [{"position": [30, 5, 50], "size": [60, 10, 40]}]},
    {"id": "sprint", "guid": "guid-sprint", "kind": "Sprint", "trigger": {"position": [170, 1, 50], "size": [8, 3, 8]}, "spawnPosition": {"position": [170, 0.5, 50]},
     "gates": [{"position": [180, 2.5, 50], "rotation": [0, 90, 0], "scale": 17, "carSpawnPos": {"position": [172, 0.5, 48]}}], "blockers": [], "respawnTriggers": [], "canRespawn": true}
  ]
})";

// The smallest garage the loader accepts: no roads, cells or spawn points, but all thirteen
// cameras. The garage test breaks cameras by their index here, where 0 is normalCamera, 1 is
// vehicleSelectCamera and 9 is smokeCamera, so their order matters. The City cases also borrow its
// garage section to show that another map may not have one.
const char* kValidGarage = R"({
  "format": "torvalo-map", "version": 1, "map": "Garage",
  "bounds": {"min": [-10, -10], "size": [20, 20]},
  "geometry": [{"id": "floor", "kind": "box", "position": [0, -0.1, 0], "size": [20, 0.2, 20], "material": "floor", "collider": true}],
  "garage": {"turntable": {"position": [0, 0.3, 0]}, "turntableRadius": 3, "carHolder": {"position": [0, 0.3, 0]}, "cameras": [
    {"name": "normalCamera", "position": [0, 1, -5]}, {"name": "vehicleSelectCamera", "position": [1, 1, -5]},
    {"name": "paintCamera", "position": [2, 1, -5]}, {"name": "tuningCamera", "position": [3, 1, -5]},
    {"name": "rimsCamera", "position": [4, 1, -5]}, {"name": "rimsColorCamera", "position": [5, 1, -5]},
    {"name": "windowColorCamera", "position": [6, 1, -5]}, {"name": "spinCamera", "position": [7, 1, -5]},
    {"name": "glowCamera", "position": [8, 1, -5]}, {"name": "smokeCamera", "position": [9, 1, -5]},
    {"name": "rimSUVCamera", "position": [0, 2, -5]}, {"name": "windowSUVCamera", "position": [1, 2, -5]},
    {"name": "painSUVCamera", "position": [2, 2, -5]}]}
})";

// Finds an entry by its id, or by its name when it has no id, and returns a reference into the
// list, so that an assignment to the result changes the map itself. The reference is only good
// until the list grows or shrinks.
json& Named(json& list, const std::string& id) {
    for (json& item : list)
        if (item.value("id", item.value("name", "")) == id) return item;
    // Throwing keeps a mistyped id from passing unnoticed: without it a case might leave the map
    // valid or break something other than it says.
    throw std::logic_error("no " + id + " in the test map");
}

// One way to spoil the valid map and the refusal it must cause. The rule text only labels
// failures; object and reason are matched as substrings, so they can be shorter than the loader's
// full wording but must be distinctive enough to tell one rule from another.
struct BrokenCase {
    const char* rule;
    std::function<void(json&)> breakIt;
    const char* object;  // expected to be part of the error's object
    const char* reason;  // expected to be part of the error's reason
};

// Gives each test a folder for its map files and the shared check for refusals. Google Test builds
// a new fixture for every test, so dir_ is constructed anew each time, while the cases inside one
// test share it and overwrite the same file.
class MapLoaderTest : public ::testing::Test {
protected:
    /// The valid map broken one way must be refused naming this file, the object and the reason.
    void ExpectRejected(const BrokenCase& c) {
        // The text is parsed again for each case, so one case's damage never carries over into the
        // next.
        json m = json::parse(kValidMap);
        c.breakIt(m);
        // The map goes through a real file, not straight to the parser, because the error must
        // also name the path it was loaded from.
        const auto path = Write(m.dump(1), "broken.json");
        try {
            MapLoader::LoadFile(path);
            // This failure is not fatal, so the remaining cases of a table still run and one run
            // shows all the rules that let a broken map through.
            ADD_FAILURE() << c.rule << ": the broken map was accepted";
        } catch (const MapLoadError& e) {
            // The file must match the whole path, while the object and the reason need only
            // contain the expected words. An exception of another type is not caught here and
            // fails the test.
            EXPECT_EQ(e.file(), path.string()) << c.rule;
            EXPECT_NE(e.object().find(c.object), std::string::npos) << c.rule << ": " << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.rule << ": " << e.what();
        }
    }
    std::filesystem::path Write(const std::string& text, const std::string& name = "map.json") {
        const auto path = dir_.Path() / name;
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the caller loads it. Keeping it in a named variable would
        // leave the text possibly unwritten until the function returns.
        std::ofstream(path) << text;
        return path;
    }
    TempDir dir_;
};

// Spot checks over the sections of the valid map, chosen to show that values survive with their
// type and place. The lists are asserted to have the right size before they are indexed, and the
// chase event to exist before it is read.
TEST_F(MapLoaderTest, ReadsAValidMapWhole) {
    const MapData map = MapLoader::LoadFile(Write(kValidMap));
    EXPECT_EQ(map.map, MapId::City);
    EXPECT_EQ(map.gridSize, glm::ivec2(2, 1));
    ASSERT_EQ(map.roads.size(), 3u);
    EXPECT_TRUE(map.roads[0].isDoubleLane);
    EXPECT_EQ(map.roads[0].possitiveConnection, "a2");
    // The map text gives no offset for a road, so this checks the value that is filled in for a
    // missing one.
    EXPECT_FLOAT_EQ(map.roads[0].offset, 2.0f);
    ASSERT_EQ(map.junctions.size(), 1u);
    // Entry 1 is road b entered heading west, whose way on leads to a2 against its own direction.
    // The flag must come through as false, since reading it as true would send that traffic the
    // wrong way along a2.
    EXPECT_EQ(map.junctions[0].intersection[1].connections[0].isTravellingPossitive, false);
    EXPECT_EQ(map.events.size(), 5u);
    const MapEvent* chase = map.FindEvent("chase");
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->kind, MapEventKind::Chase);
    EXPECT_EQ(chase->chase.roadPoints.size(), 3u);
    EXPECT_EQ(map.FindEvent("sprint")->sprint.gates[0].scale, 17.0f);
    EXPECT_TRUE(map.FindEvent("sprint")->sprint.gates[0].carSpawnPos.has_value());
    // A height grid has one more sample than cells along each side, so 1 x 1 cells need 2 * 2 = 4
    // heights.
    EXPECT_EQ(map.geometry[1].heightfield.heights.size(), 4u);
    // The garage is held to other rules than the city: it loads without the spawn point that a
    // city map is refused for lacking.
    EXPECT_NO_THROW(MapLoader::LoadFile(Write(kValidGarage, "garage.json")));
}

// Reads, writes, reads and writes again, then compares the two written texts. The hand-written
// source is not used for the comparison, because its layout and left-out fields need not match
// what the writer produces. A field that the writer puts out but the loader refuses would fail at
// the second read. A field the writer leaves out altogether would be missing from both texts, so
// this test alone does not catch it.
TEST_F(MapLoaderTest, WrittenMapReadsBackToTheSameText) {
    const MapData map = MapLoader::LoadFile(Write(kValidMap));
    const std::string once = MapWriter::ToText(map);
    const MapData again = MapLoader::Parse(once, "again");
    EXPECT_EQ(MapWriter::ToText(again), once);
    const auto path = dir_.Path() / "out.json";
    ASSERT_TRUE(MapWriter::WriteFile(again, path));
    EXPECT_NO_THROW(MapLoader::LoadFile(path));
    // Once WriteFile has succeeded, no temporary file may remain beside the map.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "out.json.tmp"));
}

TEST_F(MapLoaderTest, MissingFileIsRejectedWithItsName) {
    try {
        // Nothing was written under this name, so opening the file is what fails. FAIL ends the
        // test at once if the load returns after all.
        MapLoader::LoadFile(dir_.Path() / "absent.json");
        FAIL() << "no error";
    } catch (const MapLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos);
        EXPECT_EQ(e.reason(), "cannot be opened");
    }
}

// Runs through the loader's rules one by one, each with a small change to the valid map. Some
// worked cases: a1 starts at x = 10 and is 40 long, so it ends at 50, and moving a2 to 55 leaves a
// gap of 5. Two cells of 100 m cover 200 m, not the 300 m asked for. Cell (1, 0) runs from x = 100
// to 200, so its centre is 150 and 140 is refused. The smash boxes score 1 + 1 = 2, short of the 5
// wanted.
TEST_F(MapLoaderTest, EveryRuleRejectsItsBrokenMapNamingFileObjectAndReason) {
    // A break should trip the rule it is named after before any other, so some cases change more
    // than one thing. Putting road a1 among the coins also takes it out of the roads list, or it
    // would be listed twice as well. Removing the cells removes the partition too. Coin c2 at
    // exactly x = 100 pins an edge case: a point on the lower edge of cell (1, 0) counts as
    // outside that cell. When you add a rule to the loader, check that it does not report first
    // for one of these maps.
    const BrokenCase cases[] = {
        // The file's shape.
        {"format", [](json& m) { m["format"] = "other"; }, "map", "field 'format'"},
        {"version", [](json& m) { m["version"] = 2; }, "map", "file is version 2"},
        {"unknown field", [](json& m) { Named(m["coins"], "c1")["colour"] = "red"; }, "coin 'c1'", "unknown field 'colour'"},
        {"missing field", [](json& m) { Named(m["coins"], "c1").erase("position"); }, "coin 'c1'", "missing field 'position'"},
        {"wrong type", [](json& m) { Named(m["roads"], "a1")["isDoubleLane"] = "yes"; }, "road 'a1'", "expected true or false"},
        {"vector size", [](json& m) { Named(m["gems"], "g1")["position"] = {1, 2}; }, "gem 'g1'", "array of 3 numbers"},
        {"unknown kind", [](json& m) { Named(m["geometry"], "ground")["kind"] = "sphere"; }, "object 'ground'", "unknown kind 'sphere'"},
        {"shape size", [](json& m) { Named(m["geometry"], "ground")["size"] = {0, 1, 1}; }, "box 'ground'", "above 0"},
        {"heightfield samples", [](json& m) { Named(m["geometry"], "hill")["heights"] = {1, 2, 3}; }, "heightfield 'hill'", "expected 4 numbers"},
        {"heightfield turned", [](json& m) { Named(m["geometry"], "hill")["rotation"] = {0, 45, 0}; }, "heightfield 'hill'", "neither rotated"},
        {"unknown map", [](json& m) { Named(m["borders"], "out")["mapToSwitchTo"] = "Moon"; }, "border 'out'", "unknown map 'Moon'"},
        {"kill plane needs its spawn", [](json& m) { Named(m["killPlanes"], "kill").erase("spawnPos"); }, "kill plane 'kill'", "missing field 'spawnPos'"},
        // The traffic's car templates.
        {"unknown template", [](json& m) { m["traffic"] = {{"cars", {"cars/traffic/Nope.json"}}, {"chaseCar", "cars/ChaseCar.json"}}; }, "traffic", "field 'cars[0]': Car template cars/traffic/Nope.json"},
        {"template that does not drive the roads", [](json& m) { m["traffic"] = {{"cars", {"cars/SportCar.json"}}, {"chaseCar", "cars/ChaseCar.json"}}; }, "traffic", "has no traffic section"},
        {"template outside the cars", [](json& m) { m["traffic"] = {{"cars", {"cars/../maps/city.json"}}, {"chaseCar", "cars/ChaseCar.json"}}; }, "traffic", "is not a car template address"},
        {"unreadable chased car", [](json& m) { m["traffic"] = {{"cars", {"cars/traffic/Van.json"}}, {"chaseCar", "cars/Gone.json"}}; }, "traffic", "field 'chaseCar'"},
        {"no traffic cars", [](json& m) { m["traffic"] = {{"cars", json::array()}, {"chaseCar", "cars/ChaseCar.json"}}; }, "traffic", "at least one"},
        // Ids and references.
        {"duplicate id", [](json& m) { Named(m["gems"], "g1")["id"] = "c1"; }, "gem 'c1'", "already used by coin 'c1'"},
        {"road reference", [](json& m) { Named(m["roads"], "a1")["possitiveConnection"] = "zz"; }, "road 'a1'", "possitiveConnection 'zz' names no road"},
        {"reference to a non-road", [](json& m) { Named(m["roads"], "a1")["possitiveConnection"] = "j"; }, "road 'a1'", "is a junction, not a road"},
        {"junction reference", [](json& m) { Named(m["roads"], "b")["junctionController"] = "nope"; }, "road 'b'", "junctionController 'nope' names no junction"},
        {"entering road exists", [](json& m) { m["junctions"][0]["intersection"][0]["thisRoad"] = "zz"; }, "junction 'j' entry 0", "thisRoad 'zz' names no road"},
        {"exit road exists", [](json& m) { m["junctions"][0]["intersection"][0]["connections"][0]["road"] = "zz"; }, "junction 'j' entry 0 connection 0", "road 'zz' names no road"},
        {"from lane exists", [](json& m) { m["junctions"][0]["intersection"][0]["connections"][1]["fromLane"] = 2; }, "entry 0 connection 1", "fromLane 2 does not exist on road 'a2'"},
        {"to lane exists", [](json& m) {
             // With one lane, road b has only lane 0, so the second way from a2, which leads to
             // lane 1, has nowhere to arrive. Road b meets the others only through the junction,
             // so the rule that directly joined roads have equal lanes does not come into play,
             // and a2 keeps both of its lanes, so fromLane 1 stays valid.
             Named(m["roads"], "b")["isDoubleLane"] = false;
             m["junctions"][0]["intersection"][1]["connections"][0]["fromLane"] = 0;
             m["junctions"][0]["intersection"][0]["connections"][1]["fromLane"] = 1;
         }, "entry 0 connection 1", "toLane 1 does not exist on road 'b'"},
        {"entering road reaches the junction", [](json& m) { Named(m["roads"], "b").erase("junctionController"); }, "junction 'j' entry 1", "never reach this junction"},
        {"entering road continues elsewhere", [](json& m) { m["junctions"][0]["intersection"][1]["thisRoad"] = "a2"; m["junctions"][0]["intersection"][1]["isRoadTravellingPositive"] = false; }, "junction 'j' entry 1", "continues into 'a1'"},
        // Road geometry.
        {"two nodes", [](json& m) { Named(m["roads"], "b")["nodes"].erase(1); }, "road 'b'", "at least 2 nodes"},
        {"ends apart", [](json& m) { Named(m["roads"], "b")["nodes"][1]["position"] = {0, 0, 0}; }, "road 'b'", "coincide"},
        {"joined roads meet", [](json& m) { Named(m["roads"], "a2")["position"] = {55, 0, 52}; }, "road 'a1'", "does not start where this road ends"},
        {"joined roads keep their lanes", [](json& m) { Named(m["roads"], "a1")["isDoubleLane"] = false; }, "road 'a1'", "different number of lanes"},
        // Guids.
        {"coin guid", [](json& m) { Named(m["coins"], "c2")["guid"] = ""; }, "coin 'c2'", "empty guid"},
        {"event guid", [](json& m) { Named(m["events"], "trap").erase("guid"); }, "event 'trap'", "empty guid"},
        {"unique guid", [](json& m) { Named(m["events"], "chase")["guid"] = "guid-c1"; }, "event 'chase'", "already used by coin 'c1'"},
        // Water.
        {"water respawn", [](json& m) { Named(m["water"], "pond")["points"] = json::array(); }, "water 'pond'", "no respawn point"},
        // Cells.
        {"cells cover the bounds", [](json& m) { m["bounds"]["size"] = {300, 100}; }, "partition", "does not cover"},
        {"cells fill the grid", [](json& m) { m["cells"].erase(1); }, "cells", "do not tile a 2 x 1 grid"},
        {"cells are distinct", [](json& m) { m["cells"][1]["spaceCode"] = {0, 0}; }, "cell (0, 0)", "used by two cells"},
        {"cell centres", [](json& m) { m["cells"][1]["worldSpace"] = {140, 0, 50}; }, "cell (1, 0)", "not the centre"},
        {"cell ids exist", [](json& m) { m["cells"][0]["coins"].push_back("zz"); }, "cell (0, 0)", "names 'zz', which does not exist"},
        {"cell lists hold their kind", [](json& m) { m["cells"][0]["coins"].push_back("a1"); m["cells"][0]["roads"] = {"a2"}; }, "cell (0, 0)", "does not belong in that list"},
        {"listed once", [](json& m) { m["cells"][1]["coins"].push_back("c1"); }, "cell (1, 0)", "already listed by cell (0, 0)"},
        {"listed at all", [](json& m) { m["cells"][1]["coins"] = json::array(); }, "coin 'c2'", "listed by no cell"},
        {"listed where it lies", [](json& m) { Named(m["coins"], "c1")["position"] = {120, 0.5, 50}; }, "cell (0, 0)", "outside the cell"},
        {"lower border belongs to the next cell", [](json& m) { Named(m["coins"], "c2")["position"] = {100, 0.5, 50}; }, "cell (1, 0)", "outside the cell"},
        {"decorations need cells", [](json& m) { m.erase("cells"); m.erase("partition"); }, "cells", "no cells"},
        // Events.
        {"event kind", [](json& m) { Named(m["events"], "trap")["kind"] = "Drift"; }, "event 'trap'", "unknown kind 'Drift'"},
        {"box smash can be won", [](json& m) { Named(m["events"], "smash")["desiredScore"] = 5; }, "event 'smash'", "more than all its boxes score (2)"},
        {"a box scores", [](json& m) { Named(m["events"], "smash")["boxes"][1]["score"] = 0; }, "event 'smash' box 1", "field 'score': must be at least 1"},
        {"no box takes points away", [](json& m) { Named(m["events"], "smash")["boxes"][0]["score"] = -3; }, "event 'smash' box 0", "field 'score': must be at least 1"},
        {"hidden objects exist", [](json& m) { Named(m["events"], "smash")["objectsToHide"] = {"coin"}; }, "event 'smash'", "no scenery object"},
        {"sprint gates", [](json& m) { Named(m["events"], "sprint")["gates"] = json::array(); }, "event 'sprint'", "at least one gate"},
        {"ramp target", [](json& m) { Named(m["events"], "jump")["desiredDistance"] = 0; }, "event 'jump'", "desiredDistance must be above 0"},
        {"speed target", [](json& m) { Named(m["events"], "trap")["targetSpeed"] = 0; }, "event 'trap'", "targetSpeed"},
        {"chase route roads", [](json& m) { Named(m["events"], "chase")["roadPoints"][1]["roadPoint"] = "zz"; }, "event 'chase'", "roadPoints[1] 'zz' names no road"},
        {"chase route follows on", [](json& m) { Named(m["events"], "chase")["roadPoints"][1]["isPossitive"] = false; }, "event 'chase'", "roadPoints[1] 'a2' does not follow on from 'a1'"},
        {"chase area", [](json& m) { Named(m["events"], "chase")["colliders"] = json::array(); }, "event 'chase'", "chase area"},
        // The map as a whole.
        {"spawn points", [](json& m) { m["spawnPoints"] = json::array(); }, "spawnPoints", "at least one spawn point"},
        {"border leads away", [](json& m) { Named(m["borders"], "out")["mapToSwitchTo"] = "City"; }, "border 'out'", "leads to the map it stands in"},
        {"garage section only in the garage", [](json& m) { m["garage"] = json::parse(kValidGarage)["garage"]; }, "garage", "only the garage map"},
    };
    for (const BrokenCase& c : cases) ExpectRejected(c);
}

// Covers values that are well-formed JSON of the right type but too large, too small or too many.
// They have to be refused while reading, before a grid, a dash count or a sum is worked out from
// them.
TEST_F(MapLoaderTest, NumbersCountsAndTextsBeyondTheirRangesAreRejected) {
    // Appends a painted line to the geometry and leaves it last, so a case can still change it
    // through back(). The table's lambdas hold this helper by reference, which works because both
    // live until the end of the test.
    auto marking = [](json& m, json points, double dash, double gap) {
        // The JSON library turns a braced list into an object when every item is a pair that
        // starts with a string, and into an array otherwise. That is why this becomes one object
        // while the position inside it stays an array of numbers.
        m["geometry"].push_back({{"id", "paint"}, {"kind", "marking"}, {"position", {0, 0, 10}}, {"material", "paint"},
                                 {"points", points}, {"width", 0.15}, {"dash", dash}, {"gap", gap}});
    };
    // Several cases keep each single field in range so that only the combined limit can refuse
    // them. A line of 19000 m is shorter than the 20000 allowed, but dashes and gaps of 0.05 m
    // make about 19000 / 0.1 = 190000 dashes, over the 100000 limit. Two heightfield cells of
    // 19999 m reach 39998 m, and six heights are given because 3 * 2 samples are needed. The speed
    // of 18446744073709551615 is the largest unsigned 64-bit number, so it parses as an integer
    // and would wrap if narrowed unchecked. An over-long id can't serve as a name, so that error
    // points to coins[0].
    const BrokenCase cases[] = {
        {"dust-fine dashes", [&](json& m) { marking(m, {{0, 0, 0}, {190, 0, 0}}, 1e-6, 1e-6); }, "marking 'paint'", "at least 0.05 m"},
        {"too many dashes", [&](json& m) { marking(m, {{0, 0, 0}, {19000, 0, 0}}, 0.05, 0.05); }, "marking 'paint'", "more than 100000 dashes"},
        {"line beyond the world", [&](json& m) { marking(m, {{0, 0, 0}, {1e5, 0, 0}}, 1, 1); }, "marking 'paint'", "field 'points': 100000 must lie between -20000 and 20000"},
        {"too many points", [&](json& m) { marking(m, json(std::vector<std::vector<int>>(10001, {1, 0, 0})), 0, 0); }, "marking 'paint'", "10001 entries, at most 10000"},
        {"paint width", [&](json& m) { marking(m, {{0, 0, 0}, {10, 0, 0}}, 0, 0); m["geometry"].back()["width"] = 1e7; }, "marking 'paint'", "field 'width'"},
        {"huge box", [](json& m) { Named(m["geometry"], "ground")["size"] = {1e7, 1, 100}; }, "box 'ground'", "field 'size': 1e+07 must lie between 0 and 20000"},
        {"far position", [](json& m) { Named(m["coins"], "c1")["position"] = {30, 1e9, 50}; }, "coin 'c1'", "field 'position'"},
        {"wild rotation", [](json& m) { Named(m["spawnPoints"], "spawn")["rotation"] = {0, 1e30, 0}; }, "spawn point 'spawn'", "field 'rotation'"},
        {"zero scale", [](json& m) { Named(m["geometry"], "bench")["scale"] = {1, 0, 1}; }, "box 'bench'", "field 'scale'"},
        {"blinding light", [](json& m) { m["lights"] = {{{"id", "sun"}, {"type", "point"}, {"position", {0, 9, 0}}, {"intensity", 1e9}}}; }, "light 'sun'", "field 'intensity'"},
        {"endless road", [](json& m) { Named(m["roads"], "a1")["length"] = 1e12; }, "road 'a1'", "field 'length'"},
        {"vast heightfield", [](json& m) { Named(m["geometry"], "hill")["cellsX"] = 1000000; }, "heightfield 'hill'", "field 'cellsX': 1000000 must lie between 1 and 1024"},
        {"heightfield wider than the world", [](json& m) { Named(m["geometry"], "hill")["cellSize"] = 19999; Named(m["geometry"], "hill")["cellsX"] = 2; Named(m["geometry"], "hill")["heights"] = {0, 0, 0, 0, 0, 0}; }, "heightfield 'hill'", "reaches beyond"},
        {"deep terrain", [](json& m) { Named(m["geometry"], "hill")["heights"][2] = 1e30; }, "heightfield 'hill'", "field 'heights'"},
        {"huge grid", [](json& m) { m["partition"]["gridSize"] = {100000, 1}; }, "partition", "field 'gridSize'"},
        {"cell code", [](json& m) { m["cells"][1]["spaceCode"] = {2147483647, 0}; }, "cells[1]", "field 'spaceCode'"},
        {"huge whole number", [](json& m) { Named(m["events"], "trap")["targetSpeed"] = 18446744073709551615u; }, "event 'trap'", "field 'targetSpeed'"},
        {"box score", [](json& m) { Named(m["events"], "smash")["boxes"][0]["score"] = 2000000000; }, "event 'smash' box 0", "field 'score'"},
        {"long id", [](json& m) { Named(m["coins"], "c1")["id"] = std::string(300, 'c'); }, "coins[0]", "a text of 300 bytes, at most 256"},
    };
    for (const BrokenCase& c : cases) ExpectRejected(c);
}

// The number is put in as text because 1e999 overflows a double and no JSON value could hold it.
// The JSON library reports this as an out-of-range error, not as a syntax error, so the test makes
// sure that this kind too reaches the caller as a MapLoadError with the file's name.
TEST_F(MapLoaderTest, ANumberTooLargeForAnyTypeStillNamesTheFile) {
    std::string text = kValidMap;
    text.replace(text.find("\"size\": [200, 100]"), 19, "\"size\": [1e999, 100]");
    const auto path = Write(text);
    try {
        MapLoader::LoadFile(path);
        FAIL() << "no error";
    } catch (const MapLoadError& e) {
        EXPECT_EQ(e.file(), path.string());
        // The fault arises before there is any map object to name, so the error's object is the
        // JSON text itself.
        EXPECT_EQ(e.object(), "JSON");
        EXPECT_NE(e.reason().find("1e999"), std::string::npos) << e.what();
    }
    // On some platforms a folder can be opened like a file and fails only when it is read, so it
    // has a reason of its own, apart from "cannot be opened".
    try {
        MapLoader::LoadFile(dir_.Path());
        FAIL() << "a folder was read as a map";
    } catch (const MapLoadError& e) {
        EXPECT_EQ(e.reason(), "is a folder");
    }
}

TEST_F(MapLoaderTest, NotJsonIsRejectedWithThePlace) {
    try {
        // The value after "version" is missing, so parsing stops at the closing brace. The reason
        // must keep the byte position, which is what lets someone find the spot in a large map
        // file.
        MapLoader::LoadFile(Write("{\"format\": \"torvalo-map\",\n \"version\": }"));
        FAIL() << "no error";
    } catch (const MapLoadError& e) {
        EXPECT_EQ(e.object(), "JSON");
        EXPECT_NE(e.reason().find("at byte"), std::string::npos) << e.what();
    }
}

// Each case starts from the valid garage and breaks its camera set or its section. Renaming camera
// 1 to normalCamera also leaves vehicleSelectCamera missing, and the test expects the duplicate to
// be the fault reported. The added droneCamera shows that an extra name is refused even when all
// thirteen are present.
TEST_F(MapLoaderTest, GarageNeedsEachOfItsThirteenCamerasOnce) {
    const struct {
        std::function<void(json&)> breakIt;
        const char* reason;
    } cases[] = {
        {[](json& g) { g["garage"]["cameras"].erase(9); }, "camera 'smokeCamera' is missing"},
        {[](json& g) { g["garage"]["cameras"][1]["name"] = "normalCamera"; }, "camera 'normalCamera' is placed twice"},
        {[](json& g) { g["garage"]["cameras"].push_back({{"name", "droneCamera"}, {"position", {0, 9, 0}}}); }, "'droneCamera' is not a camera of the garage"},
        {[](json& g) { g.erase("garage"); }, "needs its garage section"},
        {[](json& g) { g["garage"]["cameras"][0]["fieldOfView"] = 0; }, "fieldOfView"},
    };
    for (const auto& c : cases) {
        json g = json::parse(kValidGarage);
        c.breakIt(g);
        try {
            // Parse takes the text directly, so no file is written here; the second argument is
            // only a name.
            MapLoader::Parse(g.dump(), "garage.json");
            ADD_FAILURE() << c.reason << ": accepted";
        } catch (const MapLoadError& e) {
            // The whole message is searched instead of the reason alone, so these cases don't fix
            // which part of the error holds the words.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace torvalo::test
