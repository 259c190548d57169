#pragma once
// Analytics of the local build: every report is kept in memory (for tests and scripts) and
// appended as one JSON object per line to analytics.jsonl in the data folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/AnalyticsParameter.h"

namespace platform {

class AnalyticsService {
public:
    /// What a report was.
    enum class Kind { Event, PageView, Earn, Spend };

    /// One report as sent. Page views have the category "page" and one parameter "page";
    /// currency reports have the currency as category and the parameters "amount" (and "item").
    struct Record {
        Kind kind = Kind::Event;
        std::string category;
        std::vector<AnalyticsParameter> parameters;
    };

    /// An event with one text parameter.
    static void LogEvent(const std::string& category, const std::string& parameterName, const std::string& textValue);
    /// An event with an ordered list of parameters.
    static void LogEvent(const std::string& category, std::vector<AnalyticsParameter> parameters);
    /// Currency earned (amount in the currency's units).
    static void LogEarnCurrency(const std::string& currency, double amount);
    /// Currency spent (amount in the currency's units), optionally on a named item.
    static void LogSpendCurrency(const std::string& currency, double amount);
    static void LogSpendCurrency(const std::string& currency, double amount, const std::string& item);
    /// A menu or screen was shown.
    static void LogPageView(const std::string& page);

    /// Where analytics.jsonl is written; an empty path keeps reports in memory only.
    static void SetDataFolder(const std::filesystem::path& folder);
    static std::filesystem::path FilePath();

    /// The most recent reports, oldest first (at most kMaxRecords are kept).
    static const std::vector<Record>& Records();
    static constexpr std::size_t kMaxRecords = 10000;
    /// Events and page views sent with this category since the start (or the last reset).
    static long long Count(const std::string& category);
    /// The last event of this category as "name=value;name=value" ("" when there was none).
    static std::string Last(const std::string& category);
    /// Sums of the amounts reported per currency.
    static double Earned(const std::string& currency);
    static double Spent(const std::string& currency);

    /// Forgets every report, count and sum and stops writing (the data folder is cleared too).
    static void Reset();

    /// The text form of a report's parameters used by Last ("name=value;name=value").
    static std::string ParametersText(const std::vector<AnalyticsParameter>& parameters);
    static const char* KindName(Kind kind);
};

}  // namespace platform
