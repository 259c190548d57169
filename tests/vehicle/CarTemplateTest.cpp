// Car templates: the shipped starter car reads, and every kind of bad file is refused by name.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "vehicle/CarTemplate.h"

namespace torvalo::vehicle {
namespace {

std::string StarterText() {
    std::ifstream in(std::string(TORVALO_ASSET_DIR) + "/cars/DadgeChallenger.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CarTemplateTest, StarterCarReads) {
    std::string error;
    auto t = CarTemplate::Load(VehicleIds::Ids::DadgeChallenger, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->name, "DadgeChallenger");
    EXPECT_EQ(t->wheels.size(), 4u);
    EXPECT_EQ(t->gearRatios.size(), 6u);
    EXPECT_FLOAT_EQ(t->topSpeedKmh, 250.0f);
    EXPECT_TRUE(t->wheels[0].steer);
    EXPECT_TRUE(t->wheels[2].drive && t->wheels[2].handbrake);
}

TEST(CarTemplateTest, TorqueCurveInterpolates) {
    const CarTemplate t = CarTemplate::Parse(StarterText(), "starter");
    EXPECT_FLOAT_EQ(t.TorqueAt(2000), 520.0f);
    EXPECT_FLOAT_EQ(t.TorqueAt(2750), 560.0f);
    EXPECT_FLOAT_EQ(t.TorqueAt(100), 0.0f);
    EXPECT_FLOAT_EQ(t.TorqueAt(9000), 0.0f);
}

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
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = nlohmann::json::parse(StarterText());
        c.edit(j);
        try {
            CarTemplate::Parse(j.dump(), "cars/x.json");
            ADD_FAILURE() << "accepted";
        } catch (const CarTemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(CarTemplate::Parse("{ not json", "cars/x.json"), CarTemplateError);
}

TEST(CarTemplateTest, CarWithoutTemplateFallsBackToTheStarterCar) {
    platform::LogCapture log;
    const CarTemplate t = CarTemplate::LoadOrDefault(VehicleIds::Ids::Ferrari);
    EXPECT_EQ(t.name, "DadgeChallenger");
    EXPECT_TRUE(log.Contains("cars/Ferrari.json"));
    std::string error;
    EXPECT_FALSE(CarTemplate::Load(VehicleIds::Ids::Ferrari, error));
    EXPECT_NE(error.find("cars/Ferrari.json"), std::string::npos);
}

}  // namespace
}  // namespace torvalo::vehicle
