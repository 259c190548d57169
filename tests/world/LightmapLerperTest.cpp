// The baked-lighting scenario switch: the wanted number loads its scenario once when it changes,
// records carry direction and shadow mask only where the scenario has them, and a number naming
// no scenario with lightmaps warns and leaves the scene without baked light.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LightmapSwitcher.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeFixture.h"
#include "world/LightmapLerper.h"

namespace torvalo::test {
namespace {

using platform::LightmapSettings;
using platform::Texture2D;

// Every test gets one object holding both the switcher, which counts the loads, and the lerper,
// which picks the scenario. LightmapSettings is static state shared by the whole process, so it is
// reset before and after each test; otherwise one test's lightmaps would still be there in the
// next.
class LightmapLerperTest : public RuntimeFixture {
protected:
    void SetUp() override {
        LightmapSettings::Reset();
        platform::SceneObject* o = platform::SceneObject::Create("Lighting");
        switcher = o->AddComponent<platform::LightmapSwitcher>();
        lerper = o->AddComponent<LightmapLerper>();
        lerper->lightData = platform::Ref<platform::LightmapSwitcher>(switcher);
        // 0: day (two lightmaps, colour only); 1: night (directional, with shadow masks); 2: none.
        day = {Texture2D::Create(2, 2), Texture2D::Create(2, 2)};
        nightColour = {Texture2D::Create(2, 2), Texture2D::Create(2, 2)};
        nightDir = {Texture2D::Create(2, 2, true), Texture2D::Create(2, 2, true)};
        masks = {Texture2D::Create(2, 2, true), Texture2D::Create(2, 2, true)};
        // A scenario's number is its place in this list. The fields are the name, colour maps,
        // direction maps, the directional flag and the shadow masks.
        lerper->lightingScenariosData = {{"day", day, {}, false, {}},
                                         {"night", nightColour, nightDir, true, masks},
                                         {"empty", {}, {}, false, {}}};
    }
    void TearDown() override { LightmapSettings::Reset(); }

    platform::LightmapSwitcher* switcher = nullptr;
    LightmapLerper* lerper = nullptr;
    // Kept so that the tests can compare the loaded records with these very textures by pointer.
    std::vector<std::shared_ptr<Texture2D>> day, nightColour, nightDir, masks;
};

TEST_F(LightmapLerperTest, LoadsTheWantedScenarioOnceEachTimeTheNumberChanges) {
    // Three frames, so that a load on every frame would show up as a count of 3.
    Frames(3);
    EXPECT_EQ(switcher->loads(), 1) << "the first frame loads scenario 0";
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmaps[1].lightmapColor, day[1]);
    EXPECT_EQ(LightmapSettings::lightmapsMode, platform::LightmapsMode::NonDirectional);

    lerper->lightmap = 1.7f;  // the fraction is dropped
    Frames(3);
    EXPECT_EQ(switcher->loads(), 2);
    // The number is remembered as given, not cut down to 1. That is why going from 1.7 to 1.2
    // below counts as a change and loads scenario 1 again.
    EXPECT_EQ(lerper->cachedValue, 1.7f);
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, nightColour[0]);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapDir, nightDir[0]);
    EXPECT_EQ(LightmapSettings::lightmaps[1].shadowMask, masks[1]);
    EXPECT_EQ(LightmapSettings::lightmapsMode, platform::LightmapsMode::CombinedDirectional);

    lerper->lightmap = 1.2f;  // a new number, though the same scenario: loaded again
    Frames(1);
    EXPECT_EQ(switcher->loads(), 3);
}

TEST_F(LightmapLerperTest, RecordsTakeTheDirectionOnlyWithTheModeFlag) {
    // The direction textures stay in the scenario and only the flag is cleared, so the flag alone
    // decides whether a record gets them. The shadow masks do not depend on it.
    lerper->lightingScenariosData[1].directional = false;
    const auto records = lerper->LoadLightmaps(1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].lightmapDir, nullptr);
    EXPECT_EQ(records[0].shadowMask, masks[0]);
    const auto plain = lerper->LoadLightmaps(0);
    ASSERT_EQ(plain.size(), 2u);
    // Day has an empty mask list: its two colour maps still make two records, each with a null
    // mask.
    EXPECT_EQ(plain[1].shadowMask, nullptr);
}

TEST_F(LightmapLerperTest, ANumberWithoutLightmapsWarnsOnceAndLeavesNoBakedLight) {
    // Scenario 0 is loaded first, so there is baked light to lose.
    Frames(1);
    ASSERT_FALSE(LightmapSettings::lightmaps.empty());
    struct Case {
        float number;
        const char* warning;
    };
    // Scenario 2 exists but is empty, 5 is past the end and -3 is below the start. NaN and 1e20 do
    // not fit an int, and converting them directly would be undefined behaviour; they are reported
    // as -1.
    const Case cases[] = {{2.0f, "No lightmaps stored in scenario 2"},
                          {5.0f, "No lightmaps stored in scenario 5"},
                          {-3.0f, "No lightmaps stored in scenario -3"},
                          {std::numeric_limits<float>::quiet_NaN(), "No lightmaps stored in scenario -1"},
                          {1e20f, "No lightmaps stored in scenario -1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Going back to scenario 0 gives each case lightmaps to clear and a real change of number.
        // The log is captured only after that frame.
        lerper->lightmap = 0.0f;
        Frames(1);
        platform::LogCapture log;
        lerper->lightmap = c.number;
        // NaN differs even from itself, so a plain comparison with the remembered number would see
        // a change on each of these frames and warn three times.
        Frames(3);
        EXPECT_TRUE(log.Contains(c.warning));
        int warnings = 0;
        for (const std::string& line : log.Lines()) warnings += line.find("No lightmaps stored") != std::string::npos;
        EXPECT_EQ(warnings, 1) << "once, not every frame";
        EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    }
}

TEST_F(LightmapLerperTest, TheTimeOfDaySetsTheScenarioAndTheSwitcherTakesItsLightAlong) {
    auto* byTime = platform::SceneObject::Create("ByTime")->AddComponent<LightmapScenarioByTime>();
    byTime->lerper = platform::Ref<LightmapLerper>(lerper);
    // False means night and picks scenario 1, true means day and picks scenario 0. The call only
    // sets the wanted number; the lerper loads it on the next frame, hence the frame before each
    // check.
    byTime->OnDayNightSwitch(false);
    Frames(1);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, nightColour[0]);
    byTime->OnDayNightSwitch(true);
    Frames(1);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, day[0]);
    // The lerper sits on the same object and goes with it, so nothing loads the scenario again
    // afterwards.
    platform::SceneObject::Destroy(&switcher->sceneObject());
    Frames(2);
    EXPECT_TRUE(LightmapSettings::lightmaps.empty()) << "an unloaded map leaves no baked light behind";
}

}  // namespace
}  // namespace torvalo::test
