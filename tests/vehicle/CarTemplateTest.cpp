// Car templates: every shipped car reads, and every kind of bad file is refused by name.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/CatalogueFiles.h"
#include "platform/core/Log.h"
#include "vehicle/CarTemplate.h"

namespace torvalo::vehicle {
namespace {

// Checks how car templates are read, mostly by changing the shipped starter car's JSON and seeing
// what CarTemplate makes of it. StarterText supplies that file as text; a test parses it into a
// tree, edits it, dumps it and hands it to CarTemplate::Parse, so while the unedited file reads, a
// refusal comes from the edit. Parse reports a bad file by throwing, while the loaders that go to
// disk fill an error string or return a fault. The tests share no state with each other, but they
// need the shipped asset files on disk.
std::string StarterText() {
    std::ifstream in(std::string(TORVALO_ASSET_DIR) + "/cars/DadgeChallenger.json");
    std::stringstream s;
    // If the file cannot be opened nothing is copied, the result is an empty string, and the JSON
    // parse in the calling test throws.
    s << in.rdbuf();
    return s.str();
}

TEST(CarTemplateTest, StarterCarReads) {
    std::string error;
    auto t = CarTemplate::Load(VehicleIds::Ids::DadgeChallenger, error);
    // A failed load leaves nothing to dereference, so the test has to stop here rather than carry
    // on to the fields.
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->name, "DadgeChallenger");
    EXPECT_EQ(t->wheels.size(), 4u);
    EXPECT_EQ(t->bodyShape.style, BodyStyle::Muscle);
    EXPECT_TRUE(t->bodyShape.hoodScoop);
    // Wheels are checked by index, so reordering the wheel list in the starter file breaks these
    // two lines.
    EXPECT_TRUE(t->wheels[0].steer);
    EXPECT_TRUE(t->wheels[2].drive && t->wheels[2].handbrake);
}

TEST(CarTemplateTest, TorqueCurveInterpolates) {
    nlohmann::json j = nlohmann::json::parse(StarterText());
    // The curve is replaced so that the expected torques do not depend on how the shipped car is
    // tuned.
    j["engine"]["torqueCurve"] = {{800, 380}, {2000, 520}, {3500, 600}, {6800, 480}};
    const CarTemplate t = CarTemplate::Parse(j.dump(), "starter");
    EXPECT_FLOAT_EQ(t.TorqueAt(2000), 520.0f);
    // 2750 lies halfway between the points at 2000 and 3500 rpm, so the torque is 520 + 0.5 * (600
    // - 520) = 560.
    EXPECT_FLOAT_EQ(t.TorqueAt(2750), 560.0f);
    // Outside the curve the torque is zero, not the value of the nearest end point: 100 is below
    // the first point at 800 and 9000 is above the last at 6800.
    EXPECT_FLOAT_EQ(t.TorqueAt(100), 0.0f);
    EXPECT_FLOAT_EQ(t.TorqueAt(9000), 0.0f);
}

// One way to spoil the starter car. The edit works in place on a freshly parsed tree, and the
// message is a fragment that the error text must contain, not the whole text.
struct BadCase {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* message;
};

TEST(CarTemplateTest, BadFilesAreRefusedNamingTheField) {
    const BadCase cases[] = {
        {"missing mass", [](auto& j) { j.erase("mass"); }, "cars/x.json: mass: missing"},
        {"mass as text", [](auto& j) { j["mass"] = "heavy"; }, "mass: expected a number"},
        {"negative mass", [](auto& j) { j["mass"] = -5; }, "mass: must be within"},
        {"unknown car", [](auto& j) { j["name"] = "Roadster"; }, "name: unknown car \"Roadster\""},
        {"short vector", [](auto& j) { j["centerOfMass"] = {0, 1}; }, "centerOfMass: expected [x, y, z]"},
        {"too few wheels", [](auto& j) { j["wheels"] = nlohmann::json::array(); }, "wheels: expected 3 to 8 wheels"},
        {"no drive", [](auto& j) { for (auto& w : j["wheels"]) w["drive"] = false; }, "wheels: no wheel drives"},
        {"wheel flag as number", [](auto& j) { j["wheels"][1]["steer"] = 1; }, "wheels[1].steer: expected true or false"},
        {"falling rpm", [](auto& j) { j["engine"]["torqueCurve"][2][0] = 1000; }, "engine.torqueCurve[2]: rpm must rise"},
        {"gears not rising", [](auto& j) { j["gearbox"]["ratios"][3] = 3.0; }, "gearbox.ratios[3]: each gear must be taller"},
        {"camera missing", [](auto& j) { j["cameras"].erase("close"); }, "cameras.close: missing"},
        {"spring zero", [](auto& j) { j["suspension"]["spring"] = 0; }, "suspension.spring: must be within"},
        {"unknown style", [](auto& j) { j["body"]["style"] = "limousine"; }, "body.style: unknown style \"limousine\""},
        {"style missing", [](auto& j) { j["body"].erase("style"); }, "body.style: missing"},
        {"style as number", [](auto& j) { j["body"]["style"] = 3; }, "body.style: expected a style name"},
        {"misspelt field", [](auto& j) { j["body"]["spoilr"] = 0.2; }, "body.spoilr: unknown field"},
        {"wedge taller than the body", [](auto& j) { j["body"]["wedge"] = 2.0; }, "body.wedge: must be within"},
        {"flag as text", [](auto& j) { j["body"]["lightBar"] = "yes"; }, "body.lightBar: expected true or false"},
        {"cabin off the body", [](auto& j) { j["body"]["cabinOffset"] = 2.0; }, "body.cabinOffset: the cabin must sit within"},
        {"bed past the tail", [](auto& j) { j["body"]["bedLength"] = 3.0; }, "body.bedLength: the bed must fit behind the cabin"},
        // Fields the format does not know, at the top and in every section.
        {"unknown top-level field", [](auto& j) { j["weight"] = 1500; }, "cars/x.json: weight: unknown field"},
        {"unknown engine field", [](auto& j) { j["engine"]["turbo"] = true; }, "engine.turbo: unknown field"},
        {"unknown wheel field", [](auto& j) { j["wheels"][2]["camber"] = 2; }, "wheels[2].camber: unknown field"},
        {"unknown camera field", [](auto& j) { j["cameras"]["follow"]["zoom"] = 2; }, "cameras.follow.zoom: unknown field"},
        // Sizes that would take the body build minutes or put the car far from its wheels.
        {"a body 1e6 m long", [](auto& j) { j["body"]["size"][2] = 1e6; }, "body.size: each part must be within -20 .. 20"},
        {"a body 1e7 m wide", [](auto& j) { j["body"]["size"][0] = 1e7; }, "body.size: each part must be within"},
        {"a cabin 1e7 m wide", [](auto& j) { j["body"]["cabinSize"][0] = 1e7; }, "body.cabinSize: each part must be within 0 .. 20"},
        {"centre of mass 1e9 m up", [](auto& j) { j["centerOfMass"][1] = 1e9; }, "centerOfMass: each part must be within -10 .. 10"},
        {"wheel far away", [](auto& j) { j["wheels"][0]["position"][0] = 1e6; }, "wheels[0].position: each part must be within"},
        {"camera far away", [](auto& j) { j["cameras"]["close"]["follow"][2] = -1e7; }, "cameras.close.follow: each part must be within -100 .. 100"},
        {"huge torque", [](auto& j) { j["engine"]["torqueCurve"][1][1] = 1e30; }, "engine.torqueCurve[1]: rpm must be within"},
        {"a thousand curve points", [](auto& j) {
             // The rpm climbs from 100 to 1099 at a steady torque, so the points are in order and
             // it is their number that breaks the rule.
             auto& curve = j["engine"]["torqueCurve"];
             curve = nlohmann::json::array();
             for (int i = 0; i < 1000; ++i) curve.push_back({100 + i, 300});
         }, "engine.torqueCurve: expected 2 to 64"},
    };
    for (const BadCase& c : cases) {
        // Adds the case's description to a failure, since all cases share the same checks.
        SCOPED_TRACE(c.what);
        // Parsed anew for each case, so that one edit cannot spoil the next case.
        nlohmann::json j = nlohmann::json::parse(StarterText());
        c.edit(j);
        try {
            CarTemplate::Parse(j.dump(), "cars/x.json");
            // Reached only when Parse returned, which means that the bad file was taken. An
            // exception of another type is not caught here and ends the test as failed, with the
            // remaining cases not run.
            ADD_FAILURE() << "accepted";
        } catch (const CarTemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Broken syntax must arrive as the template's own error type, not as the JSON library's
    // exception.
    EXPECT_THROW(CarTemplate::Parse("{ not json", "cars/x.json"), CarTemplateError);
    // A number too large for any type still names the file.
    std::string text = StarterText();
    // The text is edited directly because a tree cannot carry 1e999: it overflows a double, and
    // infinity is dumped as null. The 12 is the length of the searched text, which must appear in
    // the starter file exactly like this; otherwise find gives npos and replace throws.
    text.replace(text.find("\"mass\": 1750"), 12, "\"mass\": 1e999");
    try {
        CarTemplate::Parse(text, "cars/x.json");
        ADD_FAILURE() << "1e999 accepted";
    } catch (const CarTemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("cars/x.json: not valid JSON"), std::string::npos) << e.what();
    }
}

TEST(CarTemplateTest, TheGamesOwnTemplatesAreCheckedBeforePlay) {
    const std::vector<VehicleIds::Ids> cars{VehicleIds::Ids::DadgeChallenger, VehicleIds::Ids::AldiR8};
    // No value means no fault, so an empty optional is the good result here.
    EXPECT_EQ(CarTemplate::CheckOwnTemplates(cars), std::nullopt);
    // A car of the catalogue without its template.
    const auto fault = CarTemplate::CheckOwnTemplates({VehicleIds::Ids::DadgeChallenger, VehicleIds::Ids::SubmarinImpressive});
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find("cars/SubmarinImpressive.json"), std::string::npos) << *fault;
}

TEST(CarTemplateTest, CarWithoutTemplateFallsBackToTheStarterCar) {
    // An id that no catalogue record uses has no template.
    platform::LogCapture log;
    const CarTemplate t = CarTemplate::LoadOrDefault(VehicleIds::Ids::SubmarinImpressive);
    EXPECT_EQ(t.name, "DadgeChallenger");
    EXPECT_TRUE(log.Contains("cars/SubmarinImpressive.json"));
    std::string error;
    // Load does not fall back: for the same car it returns nothing and names the file in the
    // error.
    EXPECT_FALSE(CarTemplate::Load(VehicleIds::Ids::SubmarinImpressive, error));
    EXPECT_NE(error.find("cars/SubmarinImpressive.json"), std::string::npos);
}

TEST(CarTemplateTest, EveryShippedTemplateReads) {
    for (const std::string& address : CarTemplate::ExtraAddresses()) {
        std::string error;
        // A failure here does not stop the loop, so one run lists every template that does not
        // read.
        EXPECT_TRUE(CarTemplate::LoadFile(address, error)) << error;
    }
    const CatalogueFiles::Vehicles catalogue = CatalogueFiles::LoadVehicles();
    for (const VehicleData::Data& record : catalogue.records) {
        std::string error;
        EXPECT_TRUE(CarTemplate::Load(record.vehicleId, error)) << error;
    }
}

TEST(CarTemplateTest, OtherCarsNeedANameMatchingTheirFile) {
    nlohmann::json j = nlohmann::json::parse(StarterText());
    j["name"] = "Roadster";
    // The same name is refused in the table of bad files, where the last argument keeps its
    // default. With false, a name outside the known cars is taken, here one that matches the file
    // name in the address.
    EXPECT_EQ(CarTemplate::Parse(j.dump(), "cars/traffic/Roadster.json", false).name, "Roadster");
    std::string error;
    EXPECT_FALSE(CarTemplate::LoadFile("cars/traffic/Nothing.json", error));
    EXPECT_NE(error.find("cars/traffic/Nothing.json"), std::string::npos) << error;
}

TEST(CarTemplateTest, BodyFieldsLeftOutTakeTheStylesOwn) {
    struct Case {
        const char* style;
        BodyStyle expected;
        bool openCockpit, roundLamps;
    };
    // Each flag is true for one style and false for the other two, so a fixed default for either
    // flag would fail.
    const Case cases[] = {
        {"openwheel", BodyStyle::OpenWheel, true, false},
        {"classic", BodyStyle::Classic, false, true},
        {"sedan", BodyStyle::Sedan, false, false},
    };
    for (const Case& c : cases) {
        nlohmann::json j = nlohmann::json::parse(StarterText());
        // The body is rebuilt from the style and the four sizes copied below. The cockpit and lamp
        // flags are then absent from the file, and their values have to come from the style.
        nlohmann::json body = {{"style", c.style}};
        for (const char* key : {"size", "height", "cabinSize", "cabinOffset"}) body[key] = j["body"][key];
        j["body"] = body;
        const CarTemplate t = CarTemplate::Parse(j.dump(), "cars/x.json");
        EXPECT_EQ(t.bodyShape.style, c.expected) << c.style;
        EXPECT_EQ(t.bodyShape.openCockpit, c.openCockpit) << c.style;
        EXPECT_EQ(t.bodyShape.roundLamps, c.roundLamps) << c.style;
        // Turning the enum back into text must give the same word that the file used.
        EXPECT_EQ(BodyStyleName(t.bodyShape.style), c.style);
    }
}

}  // namespace
}  // namespace torvalo::vehicle
