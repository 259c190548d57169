/*
 * Parses day-night ramp files, first small texts built here and then the shipped file. A good text
 * has to give ramps that interpolate between their keys, and each bad one a MapLoadError that
 * names the file, the object and the reason. The shipped ramps are compared between noon and
 * midnight, then written out and read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/DayNightData.h"
#include "content/MapLoadError.h"

namespace torvalo::test {
namespace {

// Each colour key is a time followed by r, g, b, and each alpha key a time followed by the value.
// At 0.5 the colour is halfway, (0.5, 0.25, 0.5), and at 0.25 the alpha is halfway from 0.2 to 1,
// which is 0.6.
const std::string kRamp = R"({"colorKeys": [[0, 1, 0.5, 0], [1, 0, 0, 1]], "alphaKeys": [[0, 0.2], [0.5, 1]]})";

// Only lightColor can be replaced, so a bad ramp is the single thing wrong in its entry.
std::string Entry(const std::string& name, const std::string& lightColor = kRamp) {
    return R"({"name": ")" + name + R"(", "ambientColor": )" + kRamp + R"(, "lightColor": )" + lightColor +
           R"(, "lightIntensity": )" + kRamp + R"(, "materialValue": )" + kRamp + "}";
}

TEST(DayNightData, ReadsTheRampsAndRejectsABadFileWithTheEntryAndTheReason) {
    const auto ramps = DayNightData::Parse(R"({"sceneValues": [)" + Entry("City") + "]}", "daynight.json");
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0].name, "City");
    const platform::Vec4 mid = ramps[0].lightColor.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.a, 1.0f, 1e-6f);
    EXPECT_NEAR(ramps[0].lightColor.Evaluate(0.25f).a, 0.6f, 1e-6f);
    EXPECT_NEAR(ramps[0].lightColor.Evaluate(-1.0f).a, 0.2f, 1e-6f);  // held before the first key

    struct Case {
        const char* what;
        std::string text;
        const char* object;
        const char* reason;
    };
    const Case cases[] = {
        {"no ramps at all", R"({"sceneValues": []})", "sceneValues", "empty"},
        {"not JSON", "{", "JSON", ""},
        {"an unknown map", R"({"sceneValues": [)" + Entry("Moon") + "]}", "sceneValues[0]", "'Moon' is not a map"},
        {"a key out of range", R"({"sceneValues": [)" + Entry("City", R"({"colorKeys": [[2, 1, 1, 1]], "alphaKeys": [[0, 1]]})") + "]}",
         "sceneValues[0] (City)", "lightColor.colorKeys[0]"},
        {"a ramp without keys", R"({"sceneValues": [)" + Entry("City", R"({"colorKeys": [], "alphaKeys": [[0, 1]]})") + "]}",
         "sceneValues[0] (City)", "lightColor.colorKeys: missing or empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DayNightData::Parse(c.text, "daynight.json");
            // Reached only when the text parsed without an exception.
            ADD_FAILURE() << "accepted";
        } catch (const MapLoadError& e) {
            EXPECT_EQ(e.file(), "daynight.json");
            EXPECT_EQ(e.object(), c.object);
            // An empty expected reason is found in every string, so the broken JSON case checks
            // only the file and the object.
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
}

TEST(DayNightData, TheShippedFileHasRampsForEveryMapAndDarkNights) {
    const auto ramps = DayNightData::Load();
    ASSERT_EQ(ramps.size(), 4u);
    for (const DayNightRamps& r : ramps) {
        SCOPED_TRACE(r.name);
        // Noon is 0.75, midnight 0.25: the night is darker and bluer, the sky at its night value.
        const platform::Vec4 noon = r.ambientColor.Evaluate(0.75f), midnight = r.ambientColor.Evaluate(0.25f);
        // Noon has to be more than twice as bright.
        EXPECT_LT(midnight.r + midnight.g + midnight.b, 0.5f * (noon.r + noon.g + noon.b));
        EXPECT_GT(midnight.b, midnight.r);
        EXPECT_LT(r.lightIntensity.Evaluate(0.25f).a, 0.3f * r.lightIntensity.Evaluate(0.75f).a);
        EXPECT_EQ(r.materialValue.Evaluate(0.25f).a, 1.0f);
        EXPECT_EQ(r.materialValue.Evaluate(0.75f).a, 0.0f);
        // The text round-trips.
        EXPECT_EQ(DayNightData::ToText(DayNightData::Parse(DayNightData::ToText({r}), "x")), DayNightData::ToText({r}));
    }
}

}  // namespace
}  // namespace torvalo::test
