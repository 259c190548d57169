// Remote configuration values: keys and defaults, the accessors over the remote configuration
// service (overrides from its file; a bad file changes nothing), and the repair-frequency text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include "DataTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/RemoteConfigService.h"

namespace torvalo::test {
namespace {

using platform::RemoteConfigService;
using platform::RemoteValue;
using R = ZBRemoteConfigData;
using Type = R::RemoteConfigType;
// The count expected when a part of the repair text is missing, is not a number, is too large for
// an int or is not above zero.
constexpr int kNever = std::numeric_limits<std::int32_t>::max();

class RemoteConfig : public RuntimeFixture {
protected:
    // Clears the run caches and the services, so that overrides and repair counts read by an
    // earlier test don't show up as defaults here.
    void SetUp() override { ResetGameData(); }
    // Repeated on the way out, because this state is class-wide and would otherwise reach the next
    // suite in the same process.
    void TearDown() override { ResetGameData(); }

    /// The service as the boot creates it, with this file of remote values in the data folder.
    void CreateWithFile(const std::string& json) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the service looks for it. Opening it truncates, so a later call in the
        // same test replaces the earlier contents.
        std::ofstream(dir_.Path() / "remote_config.json") << json;
        // Tests call this helper in a loop, so the previous service state goes first. The folder
        // is then set ahead of the creation, so that the new service finds this file.
        RemoteConfigService::Reset();
        RemoteConfigService::SetDataFolder(dir_.Path());
        R::CreateRemoteConfigService();
        // The repair counts are kept for the whole run. Without this, each later case in a loop
        // would still see the counts of the first.
        R::ResetRunCaches();
    }

    // GoogleTest builds a new fixture object for each test, so no test finds a file written by
    // another.
    TempDir dir_;
};

TEST_F(RemoteConfig, EighteenKeysWithTheirDefaults) {
    // The key is the spelling a remote file must use, and it can differ from the enumerator:
    // PlayerSpawnPoint is read from "PlaySpawnPoint" and FixCarType from "FixCarVideoStyle". The
    // form of the default matters too: AdCooldown, written 30.0, accepts 12.5, while
    // MoneyMultiplier, written 100, refuses it.
    const std::tuple<Type, std::string_view, RemoteValue> table[] = {
        {Type::ExampleConfigType1, "example_configKey_1", RemoteValue(false)},
        {Type::ExampleConfigType2, "example_configKey_2", RemoteValue(1)},
        {Type::ExampleConfigType3, "example_configKey_3", RemoteValue("500,800,1600")},
        {Type::ShouldRespawnCoins, "ShouldCoinsRespawn", RemoteValue(false)},
        {Type::FixCarType, "FixCarVideoStyle", RemoteValue(1)},
        {Type::FixCarAfter, "FixCarVideoFreq", RemoteValue("2,5")},
        {Type::LoadStraightIntoGame, "FirstOpenStraightIntoGame", RemoteValue(true)},
        {Type::AdCooldown, "AdCooldown", RemoteValue(30.0)},
        {Type::UseAltCarSpeed, "UseAltCarSpeed", RemoteValue(false)},
        {Type::FastWhileSteering, "FastWhileSteering", RemoteValue(false)},
        {Type::iOSFastTurning, "iOSFastTurn", RemoteValue(false)},
        {Type::DayNightDuration, "DayNightDuration", RemoteValue(8.0)},
        {Type::ForceCurve, "ForceCurve", RemoteValue(0.2)},
        {Type::MaxSteerAngle, "MaxSteerAngle", RemoteValue(30)},
        {Type::MoneyMutlipler, "MoneyMultiplier", RemoteValue(100)},
        {Type::TireFriction, "TireFriction", RemoteValue(0.3)},
        {Type::UseAltPortalSpawn, "UseAltPortalSpawn", RemoteValue(false)},
        {Type::PlayerSpawnPoint, "PlaySpawnPoint", RemoteValue(0)},
    };
    R* config = R::Instance();
    const auto keys = config->ConfigKeys();
    const auto defaults = config->ConfigDefaults();
    // With 18 rows in the table, matching sizes show that no key exists beyond those listed. The
    // assertion also stops the test before the lookups below run on incomplete lists.
    ASSERT_EQ(keys.size(), 18u);
    ASSERT_EQ(defaults.size(), 18u);
    for (const auto& [type, key, value] : table) {
        EXPECT_EQ(R::KeyOf(type), key);
        EXPECT_EQ(keys.at(static_cast<int>(type)), key);
        EXPECT_EQ(R::DefaultOf(type), value) << key;
        EXPECT_EQ(defaults.at(std::string(key)), value) << key;
    }
}

TEST_F(RemoteConfig, AccessorsReadTheDefaultsBeforeAndAfterTheServiceStarts) {
    // The first pass runs with no service created, the second with one whose file overrides
    // nothing. Both must give the same answers, so callers may read values before the boot has
    // finished.
    for (bool created : {false, true}) {
        if (created) CreateWithFile("{}");
        EXPECT_FALSE(R::ExampleBoolValue());
        EXPECT_EQ(R::ExampleIntegerValue(), 1);
        EXPECT_EQ(R::ExampleArrayConfigValue(), (std::vector<int>{500, 800, 1600}));
        EXPECT_FALSE(R::ShouldCoinsRespawn());
        EXPECT_TRUE(R::IsPopupType());
        // Both counts come from the one default "2,5": the part before the comma is 2, the part
        // after it 5.
        EXPECT_EQ(R::NumOfFirstFixesAllowed(), 2);
        EXPECT_EQ(R::NumOfFixesAfter(), 5);
        EXPECT_TRUE(R::ShouldLoadStraightIntoGame());
        EXPECT_EQ(R::TimeBetweenAds(), 30.f);
        EXPECT_FALSE(R::UseAltCarSpeed());
        EXPECT_FALSE(R::UseAltCarSettings());
        EXPECT_FALSE(R::UseIOSAltTurning());
        EXPECT_EQ(R::DayNightDuration(), 8.f);
        EXPECT_FLOAT_EQ(R::ForceCurve(), 0.2f);
        // This is a fixed 45, not the 30 that the table holds for the key. TireFriction below
        // likewise gives 0.45 where the table has 0.3.
        EXPECT_EQ(R::MaxSteerAngle(), 45.f);
        EXPECT_EQ(R::MoneyMultipler(), 100);
        EXPECT_FLOAT_EQ(R::TireFriction(), 0.45f);
        EXPECT_FALSE(R::UseAltEventPosition());
        EXPECT_EQ(R::PlayerSpawnPoint(), 0);
    }
}

TEST_F(RemoteConfig, RemoteValuesReplaceOnlyTheirKeys) {
    CreateWithFile(R"({"FirstOpenStraightIntoGame": false, "DayNightDuration": 12.5, "MoneyMultiplier": 250,
                       "AdCooldown": 12.5, "MaxSteerAngle": 60, "TireFriction": 0.9, "FixCarVideoStyle": 0,
                       "PlaySpawnPoint": 3, "ShouldCoinsRespawn": true, "example_configKey_3": "1,x,2"})");
    EXPECT_FALSE(R::ShouldLoadStraightIntoGame());
    EXPECT_EQ(R::DayNightDuration(), 12.5f);
    EXPECT_EQ(R::MoneyMultipler(), 250);
    EXPECT_EQ(R::TimeBetweenAds(), 12.5f);
    EXPECT_EQ(R::MaxSteerAngle(), 45.f) << "the remote steering angle is not read";
    EXPECT_FLOAT_EQ(R::TireFriction(), 0.45f);
    // Style 0 turns the popup off; the default style 1 turns it on.
    EXPECT_FALSE(R::IsPopupType());
    EXPECT_EQ(R::PlayerSpawnPoint(), 3);
    EXPECT_TRUE(R::ShouldCoinsRespawn());
    // Capturing starts only now, after the file was loaded, because the list is split and its bad
    // part reported when the accessor is called.
    platform::LogCapture log;
    // The unreadable part of "1,x,2" is dropped and its neighbours keep their order.
    EXPECT_EQ(R::ExampleArrayConfigValue(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Contains("Remote value example_configKey_3: \"x\" is not a number"));
    EXPECT_FALSE(R::UseAltEventPosition()) << "keys left out keep their defaults";
    EXPECT_FLOAT_EQ(R::ForceCurve(), 0.2f);
}

TEST_F(RemoteConfig, ABadFileChangesNothing) {
    platform::LogCapture log;
    // The multiplier of 250 would be valid alone, but the text given for the duration makes the
    // whole file unusable, so the multiplier stays at 100 as well.
    CreateWithFile(R"({"MoneyMultiplier": 250, "DayNightDuration": "fast"})");
    EXPECT_EQ(R::MoneyMultipler(), 100);
    EXPECT_EQ(R::DayNightDuration(), 8.f);
    EXPECT_TRUE(log.Contains((dir_.Path() / "remote_config.json").string())) << "the file is named";
}

// Hostile remote files: a number outside its key's range is replaced by the default with one
// line naming the key; a file that is not a JSON object of fitting values is ignored whole, with
// a line naming the file.
TEST_F(RemoteConfig, HostileFilesNeverReachTheGameAsNonsense) {
    struct Case {
        const char* json;
        // A function, so that the accessor runs after the case's file is loaded and not while the
        // table is being built.
        std::function<bool()> check;
        const char* line;  // a part of the one line the case must write
    };
    // The inner lambda copies m because it outlives this call; a reference would dangle by the
    // time a case runs.
    auto multiplier = [](int m) { return [m] { return R::MoneyMultipler() == m; }; };
    // Both ends of the multiplier's range are allowed: 0 and 100000 pass without a log line, while
    // -5 and 2147483647 fall back to 100. An unknown key costs a line but doesn't reject the file,
    // so the 250 beside it still applies.
    const Case cases[] = {
        {R"({"MoneyMultiplier": 2147483647})", multiplier(100),
         "Remote value MoneyMultiplier: 2147483647 is outside 0 to 100000; using the default 100"},
        {R"({"MoneyMultiplier": 1e300})", multiplier(100), "Remote value MoneyMultiplier:"},
        {R"({"MoneyMultiplier": "1e300"})", multiplier(100), "Remote value MoneyMultiplier:"},
        {R"({"MoneyMultiplier": -5})", multiplier(100), "Remote value MoneyMultiplier: -5 is outside"},
        {R"({"MoneyMultiplier": 100000})", multiplier(100000), nullptr},
        {R"({"MoneyMultiplier": 0})", multiplier(0), nullptr},
        {R"({"AdCooldown": 1e308})", [] { return R::TimeBetweenAds() == 30.f; }, "Remote value AdCooldown:"},
        {R"({"AdCooldown": -1})", [] { return R::TimeBetweenAds() == 30.f; }, "Remote value AdCooldown: -1"},
        {R"({"PlaySpawnPoint": 99999})", [] { return R::PlayerSpawnPoint() == 0; }, "Remote value PlaySpawnPoint:"},
        {R"({"ForceCurve": 7})", [] { return R::ForceCurve() == 0.2f; }, "Remote value ForceCurve: 7"},
        {R"({"FixCarVideoStyle": 1e12})", [] { return R::IsPopupType(); }, "Remote value FixCarVideoStyle:"},
        {R"({"MoneyMultiplier": 12.5})", multiplier(100), "expected a whole number"},
        {R"({"MoneyMultiplier": null})", multiplier(100), "found null"},
        {R"({"MoneyMultiplier": [250]})", multiplier(100), "found an array"},
        {R"({"MoneyMultiplier": 250)", multiplier(100), "(the file is ignored)"},
        {"", multiplier(100), "(the file is ignored)"},
        {"[1, 2]", multiplier(100), "expected a JSON object"},
        {R"({"MoneyMultiplier": 250, "Unheard": 1})", multiplier(250), "key \"Unheard\" is not one this game reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Created inside the loop and before the file is loaded, so the count below covers this
        // case alone, including lines written during loading.
        platform::LogCapture log;
        CreateWithFile(c.json);
        EXPECT_TRUE(c.check());
        // Reading again must neither change the answer nor log again: the count below still has to
        // be exactly one after both reads.
        EXPECT_TRUE(c.check()) << "a second read differs";
        int lines = 0;
        // A line that matches more than one of these phrases is counted once.
        for (const std::string& line : log.Lines())
            if (line.find("Remote value") != std::string::npos || line.find("ignored") != std::string::npos ||
                line.find("not one this game reads") != std::string::npos)
                ++lines;
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << "no line says: " << c.line;
            EXPECT_EQ(lines, 1) << "one line per hostile file";
        } else {
            EXPECT_EQ(lines, 0);
        }
    }
}

TEST_F(RemoteConfig, RepairFrequencyText) {
    struct Case {
        // The JSON literal with its own quotes, so the last case passes the bare number 3 instead
        // of text and must still give a first count of 3.
        const char* value;
        int first, after;
    };
    // Each part stands alone: "a,4" loses its first count but keeps 4, and 9999999999 doesn't fit
    // an int, so only the 1 after it counts. Blanks around a number are accepted, and a third part
    // is ignored.
    const Case cases[] = {{"\"2,5\"", 2, 5},         {"\"3\"", 3, kNever},  {"\"0,-1\"", kNever, kNever},
                          {"\"a,4\"", kNever, 4},    {"\" 7 , 8 \"", 7, 8}, {"\"\"", kNever, kNever},
                          {"\"1,2,3\"", 1, 2},       {"\"9999999999,1\"", kNever, 1}, {"3", 3, kNever}};
    for (const Case& c : cases) {
        CreateWithFile(std::string(R"({"FixCarVideoFreq": )") + c.value + "}");
        EXPECT_EQ(R::NumOfFirstFixesAllowed(), c.first) << c.value;
        EXPECT_EQ(R::NumOfFixesAfter(), c.after) << c.value;
    }
    // Read once per run: values arriving later take effect on the next run.
    CreateWithFile(R"({"FixCarVideoFreq": "4,4"})");
    // This read fixes the counts for the run. Without it, the values loaded below would be the
    // first ones seen.
    EXPECT_EQ(R::NumOfFirstFixesAllowed(), 4);
    EXPECT_EQ(R::NumOfFixesAfter(), 4);
    std::ofstream(dir_.Path() / "later.json") << R"({"FixCarVideoFreq": "6,6"})";
    // The load has to succeed, or the unchanged counts below would say nothing about the cache.
    ASSERT_EQ(RemoteConfigService::LoadOverrides(dir_.Path() / "later.json"), "");
    EXPECT_EQ(R::NumOfFirstFixesAllowed(), 4);
    EXPECT_EQ(R::NumOfFixesAfter(), 4);
}

TEST_F(RemoteConfig, InstanceIsOneLastingObject) {
    R* config = R::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->sceneObject().name, "ZBRemoteConfigData");
    EXPECT_EQ(R::Instance(), config);
    // The id is copied out now because config must not be used once the object is destroyed.
    const auto id = config->InstanceId();
    platform::SceneObject::Destroy(&config->sceneObject());
    // Destruction is deferred, so a frame has to pass before the old instance is gone.
    Frames(1);
    // Ids are compared instead of pointers, since a new object may be given the old address.
    EXPECT_NE(R::Instance()->InstanceId(), id) << "a destroyed instance is made anew";
}

}  // namespace
}  // namespace torvalo::test
