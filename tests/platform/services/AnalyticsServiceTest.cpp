// Analytics: what scripts read through the scenario names, and the JSON lines file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "ServicesFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Values.h"
#include "platform/services/AnalyticsService.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

using Analytics = torvalo::test::ServicesFixture;

// Checks analytics reports from two sides: the counts, last values and currency sums that scripts
// read by name, and the JSON lines written to disk. The tests log through static AnalyticsService
// calls, then read the outcome back through Values, Records or the file. The fixture resets the
// services around each test, so sums start from zero. ReadLines parses line by line: one that is
// not valid JSON throws and fails the test, while a file that cannot be opened gives an empty
// list, which the size checks catch.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(Analytics, ScenarioValuesCountTheLastEventAndSumCurrencies) {
    AnalyticsService::LogEvent("onboarding", "onboarding", "Age/GDPR");
    AnalyticsService::LogEvent("onboarding", "onboarding", "home");
    AnalyticsService::LogEvent("SpeedCamera", {AnalyticsParameter("value", 3), AnalyticsParameter("outcome", "TRUE"),
                                               AnalyticsParameter("count", std::int64_t(187))});
    // The float 0.1f is the delicate one: widened to double it is 0.10000000149, yet the text must
    // still come out as 0.1.
    AnalyticsService::LogEvent("paid_ad_impression", {AnalyticsParameter("value", 0.0125),
                                                      AnalyticsParameter("precision", 1), AnalyticsParameter("f", 0.1f)});
    AnalyticsService::LogPageView("HUD");
    AnalyticsService::LogPageView("PauseMenu");
    // Amounts for one currency add up, here 75 + 25.5 = 100.5, while earning and spending the same
    // currency keep separate sums.
    AnalyticsService::LogEarnCurrency("Coin", 75);
    AnalyticsService::LogEarnCurrency("Coin", 25.5);
    AnalyticsService::LogSpendCurrency("Coin", 500);
    AnalyticsService::LogSpendCurrency("video", 1200, "paint.Red");

    const std::pair<const char*, const char*> expected[] = {
        {"Analytics.count.onboarding", "2"},
        {"Analytics.last.onboarding", "onboarding=home"},
        {"Analytics.last.SpeedCamera", "value=3;outcome=TRUE;count=187"},
        {"Analytics.last.paid_ad_impression", "value=0.0125;precision=1;f=0.1"},
        {"Analytics.count.page", "2"},
        {"Analytics.last.page", "page=PauseMenu"},
        {"Analytics.earned.Coin", "100.5"},
        {"Analytics.spent.Coin", "500"},
        {"Analytics.spent.video", "1200"},
        {"Analytics.count.Coin", "0"},  // currency reports are sums, not events
        {"Analytics.count.Mode", "0"},
        {"Analytics.last.Mode", ""},
        {"Analytics.earned.Gem", "0"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(Values::Get(name), value) << name;
    // With nothing after the prefix there is no event to count, so the name is unknown. An event
    // that was never logged is different: it is known and reads 0.
    EXPECT_FALSE(Values::IsKnown("Analytics.count."));
    // Four events, two pages, two earnings and two spendings make ten records, kept in call order.
    // The assert stops the test before index 9 is read from a shorter list.
    ASSERT_EQ(AnalyticsService::Records().size(), 10u);
    EXPECT_EQ(AnalyticsService::Records()[9].kind, AnalyticsService::Kind::Spend);
}

TEST_F(Analytics, WritesOneJsonObjectPerLineWithTypedParametersInOrder) {
    torvalo::test::TempDir dir;
    AnalyticsService::SetDataFolder(dir.Path());
    AnalyticsService::LogEvent("SpeedCamera", {AnalyticsParameter("value", 2), AnalyticsParameter("outcome", "FALSE"),
                                               AnalyticsParameter("ratio", 0.5)});
    AnalyticsService::LogPageView("MainMenu");
    AnalyticsService::LogEarnCurrency("Gem", 1);
    AnalyticsService::LogSpendCurrency("coin", 250, "rim.Sport");
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on such text by default. The
    // report must still come out as a fifth line that parses.
    AnalyticsService::LogEvent("Gameplay", "value", std::string("bad \xff byte"));  // not UTF-8

    const auto lines = ReadLines(dir.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    // UTC time with exactly three digits of milliseconds; regex_match needs the whole string to
    // fit, so extra text at either end fails.
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), stamp)) << line;

    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["category"], "SpeedCamera");
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json::parse(R"([{"name":"value","value":2},
        {"name":"outcome","value":"FALSE"},{"name":"ratio","value":0.5}])"));
    // nlohmann compares numbers by value, so 2 and 2.0 are equal in the check above. The stored
    // type needs its own check.
    EXPECT_TRUE(lines[0]["parameters"][0]["value"].is_number_integer());
    EXPECT_EQ(lines[1]["kind"], "page");
    EXPECT_EQ(lines[1]["parameters"][0]["value"], "MainMenu");
    EXPECT_EQ(lines[2]["kind"], "earn");
    EXPECT_EQ(lines[2]["category"], "Gem");
    EXPECT_EQ(lines[2]["parameters"][0]["value"], 1);
    EXPECT_EQ(lines[3]["kind"], "spend");
    EXPECT_EQ(lines[3]["parameters"][1], nlohmann::json::parse(R"({"name":"item","value":"rim.Sport"})"));
    EXPECT_EQ(lines[4]["category"], "Gameplay");

    // A later run appends to the same file.
    AnalyticsService::SetDataFolder(dir.Path());
    AnalyticsService::LogPageView("HUD");
    // Five earlier lines plus this one. Opening the file for writing from the start would leave
    // just one.
    EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl").size(), 6u);
}

TEST_F(Analytics, UnwritableFolderIsReportedOnceAndReportsStayInMemory) {
    torvalo::test::TempDir dir;
    // The parent folders do not exist either, so opening the file for writing fails on each
    // report.
    const auto missing = dir.Path() / "no" / "such" / "folder";
    AnalyticsService::SetDataFolder(missing);
    LogCapture log;
    AnalyticsService::LogPageView("HUD");
    AnalyticsService::LogPageView("HUD");
    int errors = 0;
    // The comparison adds 1 for a matching line and 0 otherwise. Two failed writes must give one
    // complaint.
    for (const auto& line : log.Lines()) errors += line.find("cannot write") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains((missing / "analytics.jsonl").string()));
    // The failed writes cost nothing in memory: both page views are still counted.
    EXPECT_EQ(AnalyticsService::Count("page"), 2);
}

}  // namespace
