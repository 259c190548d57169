#pragma once
// What the crash tests share: playing a script in the game and checking the store a killed run
// left behind against the report the game wrote just before it died, and against the rule that
// every coin, gem and car in the save was paid for exactly once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Values.h"
#include "platform/prefs/Prefs.h"

namespace torvalo::test {

namespace fs = std::filesystem;

/// Coins per pick-up and per free-coins advert at the default money multiplier, and the price
/// of the car the scripts buy.
constexpr int kCoinAward = 25;
constexpr int kGemAward = 1;
constexpr int kStartGems = 10;
constexpr int kFreeCoins = 125;
constexpr int kCarPrice = 4250;
constexpr const char* kBoughtCar = "AldiQ7";

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Plays the script headless on the data folder; the wait status.
inline int PlayScript(const fs::path& script, const fs::path& dataDir, unsigned seed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string seedText = std::to_string(seed);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, STDOUT_FILENO);
            ::dup2(devnull, STDERR_FILENO);
        }
        ::execl(TORVALO_GAME, TORVALO_GAME, "--headless", "--memory-mb", "4096", "--seed", seedText.c_str(),
                "--script", script.c_str(), "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

/// A store's content: key → (type, value as text).
using StoreContent = std::map<std::string, std::pair<std::string, std::string>>;

inline std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

/// The report the game wrote before it killed itself (crash-report); false when there is none
/// or it says that changes were still unsaved. A kill inside a write also reports, after an
/// "in-flight" line, the values as the commit under way would have left them (*inFlight, when
/// given; otherwise such a report is refused).
inline bool ReadReport(const fs::path& path, StoreContent& content, std::optional<StoreContent>* inFlight = nullptr) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != "unsaved 0") return false;
    StoreContent* into = &content;
    while (std::getline(in, line)) {
        if (line == "in-flight") {
            if (!inFlight || *inFlight) return false;
            inFlight->emplace();
            into = &**inFlight;
            continue;
        }
        // TYPE HEXKEY HEXVALUE; an empty value leaves no hex at all.
        std::istringstream fields(line);
        std::string type, key, value;
        if (!(fields >> type >> key)) return false;
        fields >> value;
        (*into)[FromHex(key)] = {type, FromHex(value)};
    }
    return true;
}

/// What the open store holds, in the report's form.
inline StoreContent OpenStoreContent() {
    StoreContent content;
    for (const std::string& key : platform::Prefs::Keys()) {
        const std::string type = platform::Prefs::TypeOf(key);
        std::string value;
        if (type == "int") value = std::to_string(platform::Prefs::GetInt(key));
        else if (type == "float") value = platform::Values::Text(platform::Prefs::GetFloat(key));
        else value = platform::Prefs::GetString(key);
        content[key] = {type, value};
    }
    return content;
}

inline int CountFlags(const StoreContent& content, const std::string& prefix) {
    int n = 0;
    for (const auto& [key, entry] : content)
        if (key.starts_with(prefix) && entry == std::make_pair(std::string("int"), std::string("1"))) ++n;
    return n;
}

inline std::string Text(const StoreContent& content, const std::string& key, const std::string& def) {
    const auto it = content.find(key);
    return it == content.end() ? def : it->second.second;
}

/// Every coin and gem was paid once and the bought car was paid for: the balances are what the
/// flags in the save paid, starting from startCoins.
inline void ExpectPaidOnce(const StoreContent& store, int startCoins, int otherCoins) {
    const int coins = CountFlags(store, "CoinCollected_");
    const int gems = CountFlags(store, "GemCollected_");
    const bool bought = Text(store, std::string("Car") + kBoughtCar + "Purchased", "0") == "1";
    const int adverts = std::stoi(Text(store, "RewardedVideosWatched", "0"));
    const int expected =
        startCoins + otherCoins + kCoinAward * coins + kFreeCoins * adverts - (bought ? kCarPrice : 0);
    EXPECT_EQ(Text(store, "Coins", "0"), std::to_string(expected))
        << coins << " coins, " << adverts << " adverts, car bought " << bought;
    EXPECT_EQ(Text(store, "Gems", std::to_string(kStartGems)), std::to_string(kStartGems + kGemAward * gems));
    EXPECT_EQ(Text(store, "CurrentVehicle", "DadgeChallenger") == kBoughtCar, bought)
        << "the bought car and the current car were saved apart";
    for (const auto& [key, entry] : store) {
        if (key.starts_with("GemCollected_") && entry.second == "1") {
            EXPECT_TRUE(store.count("TimeCollected_" + key.substr(13))) << key << " has no pick-up time";
        }
    }
    if (coins > 0) {
        EXPECT_TRUE(store.count("CoinCollectedTime")) << "coins taken but no respawn clock";
    }
}

/// How many kills inside a write landed while a commit that changed something was under way
/// (not in a checkpoint, which changes no value): a sweep with none proved nothing about commits.
inline int& KillsInsideACommit() {
    static int found = 0;
    return found;
}

inline bool HasDamagedCopy(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-")) return true;
    return false;
}

inline std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

/// Opens what a killed run left in dataDir as the next start would, and checks it: no damage,
/// every value the run had committed, and every balance paid for once. The store it reads.
inline StoreContent CheckAfterCrash(const fs::path& dataDir, const fs::path& report, int startCoins,
                                    const std::function<int(const StoreContent&)>& paidBy = {}) {
    StoreContent store;
    std::string error;
    if (!platform::Prefs::Open(dataDir, &error)) {
        ADD_FAILURE() << "the store does not open after the crash: " << error;
        return store;
    }
    EXPECT_EQ(platform::Prefs::MovedAside(), fs::path()) << "the crash left a damaged store";
    store = OpenStoreContent();
    platform::Prefs::Close();
    EXPECT_FALSE(HasDamagedCopy(dataDir));
    EXPECT_EQ(IntegrityCheck(dataDir / "prefs.sqlite3"), "ok");
    StoreContent committed;
    std::optional<StoreContent> inFlight;
    if (!ReadReport(report, committed, &inFlight)) {
        ADD_FAILURE() << "the game left no report of what it had committed";
        return store;
    }
    // Killed inside a commit, the store holds all of it or none of it: exactly the last finished
    // commit's values, or exactly the ones under way.
    if (inFlight && *inFlight != committed) ++KillsInsideACommit();
    if (inFlight && store != committed) {
        if (store != *inFlight)
            ADD_FAILURE() << "the store holds neither the last commit nor the one under way; against the latter:";
        committed = *inFlight;
    }
    for (const auto& [key, entry] : committed) {
        const auto it = store.find(key);
        if (it == store.end())
            ADD_FAILURE() << "committed " << key << " = " << entry.second << " is missing";
        else
            EXPECT_EQ(it->second, entry) << key;
    }
    for (const auto& [key, entry] : store)
        EXPECT_TRUE(committed.count(key)) << key << " = " << entry.second << " was never committed";
    ExpectPaidOnce(store, startCoins, paidBy ? paidBy(store) : 0);
    return store;
}

}  // namespace torvalo::test
