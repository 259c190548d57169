/*
 * Collects analytics reports in one process-wide state and mirrors them to a file when a data
 * folder is set. The logging calls end in Keep, which updates the per-category tallies, has
 * WriteLine append the JSON line, then stores the record in memory. Currency calls add to their
 * running sum first and leave the tallies alone. A file that cannot be opened or written stops
 * only the file output: memory, counts and sums go on as before.
 */
#include "platform/services/AnalyticsService.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Values.h"

namespace platform {
namespace {

// The maps use std::less<> for ordered lookup by text; counts and last are keyed by category,
// earned and spent by currency.
struct AnalyticsState {
    std::vector<AnalyticsService::Record> records;
    std::map<std::string, long long, std::less<>> counts;
    std::map<std::string, std::string, std::less<>> last;
    std::map<std::string, double, std::less<>> earned;
    std::map<std::string, double, std::less<>> spent;
    std::filesystem::path folder;
    // Stays null until the first report after a folder is set, so a folder with no reports gets no
    // file.
    std::FILE* file = nullptr;
    bool writeFailed = false;  // reported once per data folder, then reports stay in memory
};

AnalyticsState& S() {
    static AnalyticsState state;
    return state;
}

void CloseFile() {
    if (S().file) std::fclose(S().file);
    S().file = nullptr;
}

// Picks the JSON type from the kind of value held, so an integer 3 is written as a number and a
// text "3" as a string.
nlohmann::json ValueJson(const AnalyticsParameter& p) {
    if (p.isText()) return std::get<std::string>(p.value());
    if (p.isInteger()) return std::get<std::int64_t>(p.value());
    const double real = std::get<double>(p.value());
    if (!std::isfinite(real)) return p.ValueText();  // JSON has no NaN or infinity
    return real;
}

/// Whole amounts (coins) are reported as integers, others as real numbers.
AnalyticsParameter Amount(double amount) {
    // The limit lies just under 2^53 (about 9.007e15), below which a double holds each whole
    // number exactly and the cast cannot overflow. So 250.0 is reported as the integer 250, while
    // 2.5 or NaN stays real.
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 9e15)
        return AnalyticsParameter("amount", static_cast<std::int64_t>(amount));
    return AnalyticsParameter("amount", amount);
}

// Must see the record before Keep moves it into the list. Ordered JSON keeps the keys in the order
// they are set here.
void WriteLine(const AnalyticsService::Record& record) {
    AnalyticsState& s = S();
    if (s.folder.empty() || s.writeFailed) return;
    nlohmann::ordered_json line;
    line["time"] = Clock::UtcNow().ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'");
    line["kind"] = AnalyticsService::KindName(record.kind);
    line["category"] = record.category;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& p : record.parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name();
        entry["value"] = ValueJson(p);
        params.push_back(std::move(entry));
    }
    line["parameters"] = std::move(params);
    // Text from the game may hold bytes that are not UTF-8: they are replaced, never thrown on.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    const std::filesystem::path path = s.folder / "analytics.jsonl";
    if (!s.file) {
        // Append mode keeps the lines of earlier runs.
        s.file = std::fopen(path.c_str(), "ab");
        if (!s.file) {
            s.writeFailed = true;
            Log::Error("Analytics: cannot write " + path.string() + ": " + std::strerror(errno) +
                       "; reports are kept in memory only");
            return;
        }
    }
    // Flushing after each line lets other programs read it at once, and shows a full disk here,
    // not at some later write.
    if (std::fputs(text.c_str(), s.file) < 0 || std::fflush(s.file) != 0) {
        // Copied first because closing the file may change errno before the message is built.
        const int error = errno;
        s.writeFailed = true;
        CloseFile();
        Log::Error("Analytics: cannot write " + path.string() + ": " + std::strerror(error) +
                   "; reports are kept in memory only");
    }
}

// Takes the record by value so it can be moved into the list at the end, after the tallies and the
// file have read it.
void Keep(AnalyticsService::Record record) {
    AnalyticsState& s = S();
    if (record.kind == AnalyticsService::Kind::Event || record.kind == AnalyticsService::Kind::PageView) {
        ++s.counts[record.category];
        s.last[record.category] = AnalyticsService::ParametersText(record.parameters);
    }
    WriteLine(record);
    s.records.push_back(std::move(record));
    // Drops the oldest tenth in one go: the 10001st record removes 1000 and leaves 9001, so the
    // costly shift of the vector happens once per 1000 reports. Counts and sums still include the
    // dropped records.
    if (s.records.size() > AnalyticsService::kMaxRecords)
        s.records.erase(s.records.begin(), s.records.begin() + AnalyticsService::kMaxRecords / 10);
}

template <class Map>
double SumOf(const Map& map, const std::string& key) {
    // find rather than operator[], so asking about an unknown currency adds no entry.
    auto it = map.find(key);
    return it == map.end() ? 0.0 : it->second;
}

}  // namespace

const char* AnalyticsService::KindName(Kind kind) {
    switch (kind) {
        case Kind::Event: return "event";
        case Kind::PageView: return "page";
        case Kind::Earn: return "earn";
        case Kind::Spend: return "spend";
    }
    // Reached only by a value outside the enum.
    return "event";
}

void AnalyticsService::LogEvent(const std::string& category, const std::string& parameterName,
                                const std::string& textValue) {
    LogEvent(category, std::vector<AnalyticsParameter>{AnalyticsParameter(parameterName, textValue)});
}

void AnalyticsService::LogEvent(const std::string& category, std::vector<AnalyticsParameter> parameters) {
    Keep({Kind::Event, category, std::move(parameters)});
}

// The raw amount goes into the sum; Amount affects only how the report shows it. A negative amount
// would lower the sum.
void AnalyticsService::LogEarnCurrency(const std::string& currency, double amount) {
    S().earned[currency] += amount;
    Keep({Kind::Earn, currency, {Amount(amount)}});
}

void AnalyticsService::LogSpendCurrency(const std::string& currency, double amount) {
    S().spent[currency] += amount;
    Keep({Kind::Spend, currency, {Amount(amount)}});
}

void AnalyticsService::LogSpendCurrency(const std::string& currency, double amount, const std::string& item) {
    S().spent[currency] += amount;
    Keep({Kind::Spend, currency, {Amount(amount), AnalyticsParameter("item", item)}});
}

void AnalyticsService::LogPageView(const std::string& page) {
    Keep({Kind::PageView, "page", {AnalyticsParameter("page", page)}});
}

// Closing the old file makes the next report open one in the new folder, and clearing the flag
// gives writing another try after a failure.
void AnalyticsService::SetDataFolder(const std::filesystem::path& folder) {
    CloseFile();
    S().folder = folder;
    S().writeFailed = false;
}

std::filesystem::path AnalyticsService::FilePath() {
    return S().folder.empty() ? std::filesystem::path() : S().folder / "analytics.jsonl";
}

const std::vector<AnalyticsService::Record>& AnalyticsService::Records() { return S().records; }

long long AnalyticsService::Count(const std::string& category) {
    auto it = S().counts.find(category);
    return it == S().counts.end() ? 0 : it->second;
}

std::string AnalyticsService::Last(const std::string& category) {
    auto it = S().last.find(category);
    return it == S().last.end() ? std::string() : it->second;
}

double AnalyticsService::Earned(const std::string& currency) { return SumOf(S().earned, currency); }
double AnalyticsService::Spent(const std::string& currency) { return SumOf(S().spent, currency); }

// The file is closed first, since replacing the state would lose its handle.
void AnalyticsService::Reset() {
    CloseFile();
    S() = AnalyticsState{};
}

std::string AnalyticsService::ParametersText(const std::vector<AnalyticsParameter>& parameters) {
    std::string text;
    for (const AnalyticsParameter& p : parameters) {
        // Each parameter adds at least "=", so the text is empty only before the first one: level
        // 3 and mode hard give "level=3;mode=hard".
        if (!text.empty()) text += ';';
        text += p.name() + "=" + p.ValueText();
    }
    return text;
}

}  // namespace platform
