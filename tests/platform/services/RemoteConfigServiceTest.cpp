// Remote configuration: the game's defaults until values arrive, override files, bad files.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "ServicesFixture.h"
#include "platform/core/Log.h"
#include "platform/services/RemoteConfigService.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Runs the remote configuration service against a small game configuration with four keys and
// override files written to a temporary folder. The enum's numbers, not its names, link to the
// keys: FixCarAfter is 5, which stands for "FixCarVideoFreq". Create hands the configuration to
// the service and comes before loading or reading values. The service is reached through static
// calls, so what one call loads is what later reads see until another load replaces it.
enum class Kind { AdCooldown = 7, FixCarAfter = 5, ShouldRespawnCoins = 3, ForceCurve = 12 };

// Numbers lead to key names, and names lead to defaults. The defaults cover a whole number, a
// text, a switch and a fraction, and the kind of a default decides what a file may give for that
// key.
struct GameConfig : IRemoteConfigSource {
    std::map<int, std::string> ConfigKeys() const override {
        return {{7, "AdCooldown"}, {5, "FixCarVideoFreq"}, {3, "ShouldCoinsRespawn"}, {12, "ForceCurve"}};
    }
    std::map<std::string, RemoteValue> ConfigDefaults() const override {
        return {{"AdCooldown", 30}, {"FixCarVideoFreq", "2,5"}, {"ShouldCoinsRespawn", false}, {"ForceCurve", 0.2}};
    }
};

class RemoteConfig : public torvalo::test::ServicesFixture {
protected:
    // The unnamed stream is closed at the end of its statement, so the text is fully on disk
    // before the path is returned. Writing the same name again replaces the file.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        std::ofstream(path) << text;
        return path;
    }
    torvalo::test::TempDir dir;
    GameConfig config;
};

TEST_F(RemoteConfig, DefaultsReadInEveryFormUntilValuesArrive) {
    RemoteConfigService::SetDataFolder(dir.Path());  // no remote_config.json there
    RemoteConfigService::Create(config);
    EXPECT_FALSE(RemoteConfigService::HasArrived());

    // Looked up by enum here and by name below; both ways must lead to the same set of values.
    const RemoteValue cooldown = RemoteConfigService::GetValue(Kind::AdCooldown);
    EXPECT_EQ(cooldown.source(), RemoteValue::Source::Default);
    EXPECT_EQ(cooldown.AsFloat(), 30.0f);
    EXPECT_EQ(cooldown.AsInt(), 30);
    EXPECT_EQ(cooldown.AsText(), "30");
    EXPECT_TRUE(cooldown.AsBool());
    EXPECT_EQ(RemoteConfigService::GetValue("ForceCurve").AsText(), "0.2");
    // Reading 0.2 as a whole number cuts off the fraction and gives 0.
    EXPECT_EQ(RemoteConfigService::GetValue("ForceCurve").AsInt(), 0);
    EXPECT_EQ(RemoteConfigService::GetValue(Kind::FixCarAfter).AsText(), "2,5");
    EXPECT_EQ(RemoteConfigService::GetValue(Kind::ShouldRespawnCoins).AsText(), "false");

    LogCapture log;
    const RemoteValue unknown = RemoteConfigService::GetValue("NoSuchKey");
    // An unknown key does not fail: it gives a value marked Static that reads as false, 0 or empty
    // text, and the key is named in the log.
    EXPECT_EQ(unknown.source(), RemoteValue::Source::Static);
    EXPECT_FALSE(unknown.AsBool());
    EXPECT_EQ(unknown.AsLong(), 0);
    EXPECT_EQ(unknown.AsText(), "");
    EXPECT_TRUE(log.Contains("NoSuchKey"));
}

TEST_F(RemoteConfig, DataFolderFileArrivesAtCreationAndTheNamedFileWins) {
    Write("remote_config.json", R"({"AdCooldown": 45, "ShouldCoinsRespawn": true, "Tomorrow": "x"})");
    int arrivals = 0;
    // Subscribed before Create, because the file in the data folder is loaded inside that call and
    // the event would otherwise be missed.
    RemoteConfigService::valuesArrived().Subscribe([&] { ++arrivals; });
    RemoteConfigService::SetDataFolder(dir.Path());
    LogCapture log;
    RemoteConfigService::Create(config);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(RemoteConfigService::HasArrived());
    EXPECT_EQ(RemoteConfigService::GetValue(Kind::AdCooldown).AsFloat(), 45.0f);
    EXPECT_EQ(RemoteConfigService::GetValue(Kind::AdCooldown).source(), RemoteValue::Source::Remote);
    EXPECT_TRUE(RemoteConfigService::GetValue(Kind::ShouldRespawnCoins).AsBool());
    // The file does not mention this key, so its default stays, and the source tells it apart from
    // a value that arrived.
    EXPECT_EQ(RemoteConfigService::GetValue(Kind::ForceCurve).source(), RemoteValue::Source::Default);
    // A key the game does not know is logged but does not reject the file; the other values above
    // were taken.
    EXPECT_TRUE(log.Contains("\"Tomorrow\" is not one this game reads"));

    // The cooldown is given as text here. "60" is accepted for a whole-number key because it reads
    // as one.
    const auto named = Write("tuning.json", R"({"AdCooldown": "60", "ForceCurve": 0.35})");
    RemoteConfigService::SetOverridesFile(named);
    // An empty message means success, and the second arrival is announced through the same event.
    EXPECT_EQ(RemoteConfigService::Fetch(), "");
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(RemoteConfigService::GetValue(Kind::AdCooldown).AsInt(), 60);
    EXPECT_DOUBLE_EQ(RemoteConfigService::GetValue(Kind::ForceCurve).AsDouble(), 0.35);
    // The values arrive as one set: what the named file leaves out is back to its default.
    EXPECT_FALSE(RemoteConfigService::GetValue(Kind::ShouldRespawnCoins).AsBool());
}

TEST_F(RemoteConfig, MalformedFileIsReportedWithItsPathAndIgnoredWhole) {
    RemoteConfigService::Create(config);
    // Sets the cooldown to 45, different from its default of 30, so the checks below can tell
    // values that were kept from values that were reset.
    ASSERT_EQ(RemoteConfigService::LoadOverrides(Write("good.json", R"({"AdCooldown": 45})")), "");

    // Where a case has a valid switch set to true, it stands before the faulty part. A loader that
    // applied values one by one would leave it true, which the check in the loop would catch.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"ShouldCoinsRespawn": true, "AdCooldown": 50,)", "parse error"},
        {R"([1, 2])", "expected a JSON object"},
        {R"({"ShouldCoinsRespawn": true, "AdCooldown": [50]})", "key \"AdCooldown\": expected true/false"},
        {R"({"ShouldCoinsRespawn": true, "AdCooldown": "soon"})", "key \"AdCooldown\": expected a whole number"},
        {R"({"ShouldCoinsRespawn": true, "AdCooldown": 7.5})", "expected a whole number"},
        {R"({"ShouldCoinsRespawn": 2})", "key \"ShouldCoinsRespawn\": expected true or false"},
        {R"({"ShouldCoinsRespawn": true, "ForceCurve": null})", "key \"ForceCurve\""},
    };
    int n = 0;
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        const auto path = Write("bad" + std::to_string(n++) + ".json", text);
        LogCapture log;
        const std::string message = RemoteConfigService::LoadOverrides(path);
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        // The same message goes to the caller and to the log.
        EXPECT_TRUE(log.Contains(message));
        EXPECT_EQ(RemoteConfigService::GetValue(Kind::AdCooldown).AsInt(), 45);
        EXPECT_FALSE(RemoteConfigService::GetValue(Kind::ShouldRespawnCoins).AsBool());
    }
    const auto missing = dir.Path() / "missing.json";
    // A file that cannot be found is reported with its path too.
    EXPECT_NE(RemoteConfigService::LoadOverrides(missing).find(missing.string()), std::string::npos);
}

// A switch sent as a number: 0 and 1 read as false and true, like the text "0" and "1"; any other
// number rejects the file, naming the key.
TEST_F(RemoteConfig, ASwitchGivenAsZeroOrOneIsReadAsFalseOrTrue) {
    RemoteConfigService::Create(config);
    const struct {
        const char* json;
        std::optional<bool> read;  // none: the file is rejected
    } cases[] = {
        {R"({"ShouldCoinsRespawn": 1})", true},    {R"({"ShouldCoinsRespawn": 0})", false},
        {R"({"ShouldCoinsRespawn": 1.0})", true},  {R"({"ShouldCoinsRespawn": "1"})", true},
        {R"({"ShouldCoinsRespawn": 2})", std::nullopt}, {R"({"ShouldCoinsRespawn": -1})", std::nullopt},
        {R"({"ShouldCoinsRespawn": 0.5})", std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // An empty object is a valid file and puts each key back to its default. Without this, a
        // rejected case would still see the value that an earlier case had loaded.
        ASSERT_EQ(RemoteConfigService::LoadOverrides(Write("reset" + std::to_string(n) + ".json", "{}")), "");
        const std::string message = RemoteConfigService::LoadOverrides(Write("switch" + std::to_string(n++) + ".json", c.json));
        if (c.read) {
            EXPECT_EQ(message, "");
            const RemoteValue v = RemoteConfigService::GetValue(Kind::ShouldRespawnCoins);
            EXPECT_EQ(v.source(), RemoteValue::Source::Remote);
            EXPECT_EQ(v.AsBool(), *c.read);
        } else {
            EXPECT_NE(message.find("key \"ShouldCoinsRespawn\": expected true or false"), std::string::npos) << message;
            // A rejected file leaves the default from the reset in place.
            EXPECT_EQ(RemoteConfigService::GetValue(Kind::ShouldRespawnCoins).source(), RemoteValue::Source::Default);
        }
    }
}

// Fixes the conversion rules: fractions are cut toward zero (-2.9 gives -2), numbers too large for
// an int stop at its maximum, letter case and surrounding spaces do not matter, and text that is
// not a number, such as "2,5", reads as 0.
TEST_F(RemoteConfig, RemoteValueConvertsBetweenForms) {
    EXPECT_EQ(RemoteValue(true).AsLong(), 1);
    EXPECT_EQ(RemoteValue(true).AsText(), "true");
    EXPECT_EQ(RemoteValue(-2.9).AsLong(), -2);
    EXPECT_EQ(RemoteValue(1e30).AsInt(), 2147483647);
    EXPECT_EQ(RemoteValue("True").AsBool(), true);
    EXPECT_EQ(RemoteValue(" 12.5 ").AsDouble(), 12.5);
    EXPECT_EQ(RemoteValue("2,5").AsLong(), 0);
    EXPECT_EQ(RemoteValue("0").AsBool(), false);
    // 2 to the power of 40 does not fit in 32 bits but is exact in a double, so an equal
    // comparison is right.
    EXPECT_EQ(RemoteValue(std::int64_t(1) << 40).AsDouble(), 1099511627776.0);
}

}  // namespace
