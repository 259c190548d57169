// The catalogue and rim files are validated whole: each broken file is rejected with the file,
// the record and the reason.
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/CatalogueFiles.h"
#include "platform/assets/Assets.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using nlohmann::json;

// Parses the shipped file straight from the asset folder, so the cases start from real data. If
// the file can't be opened, json::parse throws on the empty stream and the test ends there, before
// a case could run on an empty document.
json Shipped(const std::string& name) {
    std::ifstream in(std::string(TORVALO_ASSET_DIR) + "/catalogue/" + name);
    return json::parse(in);
}

// Turns the outcome of a parse into text that a case can compare. Only std::runtime_error is
// caught: the JSON library's own exceptions derive from std::exception directly, so one that the
// parser let through untranslated would escape and fail the test.
std::string RejectionOf(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // No expected message contains this text, so a broken file that parses fails its case and the
    // output shows why.
    return "(accepted)";
}

// One way to damage a file and the complaint it must cause. The message may be just a part of the
// full text, which is why some entries begin at the record or the field.
struct Broken {
    const char* what;
    // Edits the document in place. Indices here count from 0 while messages count records from 1,
    // so a change to d["vehicles"][6] is reported as record 7.
    std::function<void(json&)> change;
    const char* message;
};

// The cases lean on the order and size of the shipped file: PoliceCar sits at index 17,
// TroyadaGT86 at index 2, and one record added to the 27 gives the 28 in the "too many" message.
// Reordering or extending the shipped vehicles means updating the indices and record numbers here.
TEST(CatalogueFiles, BrokenVehicleFilesAreRejected) {
    const Broken cases[] = {
        {"no list", [](json& d) { d.erase("vehicles"); }, "f.json: top level: field \"vehicles\" is missing"},
        {"unknown top field", [](json& d) { d["colour"] = 1; }, "f.json: top level: unknown field \"colour\""},
        {"too many", [](json& d) { d["vehicles"].push_back(d["vehicles"][3]); },
         "f.json: top level: field \"vehicles\" holds 28 records; a catalogue holds 1 to 27"},
        {"police car moved", [](json& d) { std::swap(d["vehicles"][17], d["vehicles"][16]); },
         "f.json: record 18 (F1Car): position 18 must hold PoliceCar"},
        {"duplicate id", [](json& d) { d["vehicles"][4]["vehicleId"] = "TroyadaGT86"; },
         "f.json: record 5 (TroyadaGT86): field \"vehicleId\" TroyadaGT86 is already record 3"},
        {"unknown id", [](json& d) { d["vehicles"][2]["vehicleId"] = "Roadster"; },
         "f.json: record 3 (Roadster): field \"vehicleId\" \"Roadster\" is not a VehicleIds::Ids name"},
        {"no starter car", [](json& d) { d["vehicles"][0]["vehicleId"] = "MuscleCar"; },
         "f.json: top level: field \"vehicles\" has no record for DadgeChallenger"},
        {"bad paint", [](json& d) { d["vehicles"][1]["solidPaint"].push_back("Gold"); },
         "f.json: record 2 (NordMoostang): field \"solidPaint\" \"Gold\" is not a ColorIds::PaintID name"},
        {"paint twice", [](json& d) { d["vehicles"][1]["mattePaint"] = {"Grey", "Grey"}; },
         "record 2 (NordMoostang): field \"mattePaint\" lists \"Grey\" twice"},
        {"bad rim", [](json& d) { d["vehicles"][1]["defaultRim"] = "Rim20"; },
         "record 2 (NordMoostang): field \"defaultRim\" \"Rim20\" is not a RimIds::Ids name"},
        {"unsafe address", [](json& d) { d["vehicles"][6]["vehicle"] = "../../etc/passwd"; },
         "record 7 (AldiQ7): field \"vehicle\" \"../../etc/passwd\" is not a plain relative asset address"},
        {"empty name", [](json& d) { d["vehicles"][6]["name"] = ""; },
         "record 7 (AldiQ7): field \"name\" must not be empty"},
        {"wrong type", [](json& d) { d["vehicles"][6]["isSkinOnly"] = "yes"; },
         "record 7 (AldiQ7): field \"isSkinOnly\" must be true or false"},
        {"misspelt field", [](json& d) { d["vehicles"][6]["defaultPaintt"] = "Red"; },
         "record 7 (AldiQ7): unknown field \"defaultPaintt\""},
        {"prefix of another car", [](json& d) { d["vehicles"][9]["saveString"] = "CarNordMoostang"; },
         "record 10 (AmericanTruck): field \"saveString\" \"CarNordMoostang\" forms the key \"CarNordMoostangPurchased\", "
         "which record 2 already uses"},
        {"prefix of a customisation record", [](json& d) { d["vehicles"][9]["saveString"] = "SportsCar"; },
         "forms the key \"SportsCarGlowColor\", which the customisation record \"SportsCar\" already uses"},
        {"prefix of placed objects", [](json& d) { d["vehicles"][9]["saveString"] = "CoinCollected_x"; },
         "field \"saveString\" \"CoinCollected_x\" starts like the keys of placed objects"},
        {"prefix with a blank", [](json& d) { d["vehicles"][9]["saveString"] = "Car Truck"; },
         "may hold only letters, digits and '_'"},
        {"skin-only without skins", [](json& d) { d["vehicles"][17]["carTextures"] = json::array(); },
         "record 18 (PoliceCar): a skin-only car must offer 3 skins; it offers 0"},
        {"skin-only with two skins", [](json& d) { d["vehicles"][17]["carTextures"].erase(2); },
         "record 18 (PoliceCar): a skin-only car must offer 3 skins; it offers 2"},
        {"four skins", [](json& d) { d["vehicles"][17]["carTextures"].push_back(d["vehicles"][17]["carTextures"][0]); },
         "record 18 (PoliceCar): field \"carTextures\" holds 4 skins; a car offers at most 3"},
        {"bad skin", [](json& d) { d["vehicles"][17]["carTextures"][1]["sprCarTexture"] = 5; },
         "record 18 (PoliceCar): skin 2: field \"sprCarTexture\" must be text"},
        {"no paint", [](json& d) {
             // All four lists have to be emptied, because a single colour left in one of them
             // would satisfy the rule that a car offers at least one paint.
             for (const char* list : {"solidPaint", "matallicPaint", "mattePaint", "foilPaint"})
                 d["vehicles"][3][list] = json::array();
         },
         "record 4 (ChavrotetKomono): a car that is not skin-only must offer at least one paint colour"},
        {"record not an object", [](json& d) { d["vehicles"][3] = 7; }, "record 4: must be a JSON object"},
    };
    const json shipped = Shipped("vehicles.json");
    for (const Broken& c : cases) {
        // A deep copy for each case keeps the damage of one out of the next, so a message can only
        // come from its own change.
        json doc = shipped;
        c.change(doc);
        // The document goes back to text because the parser takes text. The second argument is the
        // name that messages must begin with.
        const std::string message = RejectionOf([&] { CatalogueFiles::ParseVehicles(doc.dump(), "f.json"); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        // Checked apart from the search above, since many entries leave out the file name and
        // would match without it.
        EXPECT_TRUE(message.starts_with("f.json: ")) << c.what << ": " << message;
    }
}

TEST(CatalogueFiles, NotJsonIsRejectedWithThePlace) {
    // The text is 14 characters long and stops inside the open list, so the parser reports column
    // 15, just past the end.
    const std::string message = RejectionOf([] { CatalogueFiles::ParseVehicles("{\"vehicles\": [", "f.json"); });
    EXPECT_TRUE(message.starts_with("f.json: not valid JSON: parse error at line 1, column 15")) << message;
    // An empty array is valid JSON, so this gets beyond the syntax check and is refused for its
    // shape, with no line or column in the message.
    EXPECT_EQ(RejectionOf([] { CatalogueFiles::ParseRims("[]", "r.json"); }),
              "r.json: top level: must be a JSON object");
    // A number too large for any type is refused the same way, naming the file.
    EXPECT_EQ(RejectionOf([] { CatalogueFiles::ParseRims("{\"rims\": [1e999]}", "r.json"); }),
              "r.json: not valid JSON: number overflow parsing '1e999'");
}

// Renaming the seventh rim to Rim01 also leaves Rim07 without a record, yet the duplicate is what
// must be reported. The check for repeated ids therefore has to speak before the check for missing
// ones.
TEST(CatalogueFiles, BrokenRimFilesAreRejected) {
    const Broken cases[] = {
        {"missing rim", [](json& d) { d["rims"].erase(6); }, "r.json: top level: field \"rims\" has no record for Rim07"},
        {"duplicate rim", [](json& d) { d["rims"][6]["rimId"] = "Rim01"; },
         "r.json: record 7 (Rim01): field \"rimId\" Rim01 is already record 1"},
        {"bad material", [](json& d) { d["rims"][2]["matBolt"] = "/abs/path"; },
         "r.json: record 3 (Rim03): field \"matBolt\" \"/abs/path\" is not a plain relative asset address"},
        {"missing field", [](json& d) { d["rims"][2].erase("worldRim"); },
         "r.json: record 3 (Rim03): field \"worldRim\" is missing"},
    };
    const json shipped = Shipped("rims.json");
    for (const Broken& c : cases) {
        json doc = shipped;
        c.change(doc);
        const std::string message = RejectionOf([&] { CatalogueFiles::ParseRims(doc.dump(), "r.json"); });
        // Each rim message is written out from "r.json:", so this one search covers the file name
        // as well as the reason.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(CatalogueFiles, MissingFileNamesItsPath) {
    // The address given to LoadVehicles is relative, so the root is set first instead of relying
    // on whatever an earlier test left.
    platform::Assets::SetRoot(TORVALO_ASSET_DIR);
    const std::string message = RejectionOf([] { CatalogueFiles::LoadVehicles("catalogue/none.json"); });
    // A search, not an exact comparison, leaves room for the root folder in front of the address.
    EXPECT_NE(message.find("catalogue/none.json: cannot be read"), std::string::npos) << message;
}

}  // namespace
}  // namespace torvalo::test
