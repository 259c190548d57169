#pragma once
// Shared helpers of the game-data tests: a fresh store per test, the store file read directly,
// child processes, and a catalogue built from the shipped data files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/CatalogueFiles.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "data/ZBRemoteConfigData.h"
#include "platform/assets/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Services.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {

/// One row of the store file, as SQLite holds it: its type column and its value as text.
struct StoredRow {
    std::string type;
    std::string value;
    friend bool operator==(const StoredRow&, const StoredRow&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const StoredRow& row) {
    return out << row.type << " \"" << row.value << "\"";
}

/// Reads a key straight from the SQLite file (what a later run or a save tool would see).
inline std::optional<StoredRow> ReadStored(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<StoredRow> row;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                auto text = [&](int column) {
                    const unsigned char* value = sqlite3_column_text(statement, column);
                    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
                };
                row = StoredRow{text(0), text(1)};
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return row;
}

/// Runs body in a forked child and returns its wait status (the child leaves with _exit).
inline int RunChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

/// Clears every class-wide piece of game data so that each test starts from a fresh run.
inline void ResetGameData() {
    SaveData::ResetAllCaches();
    TempData::Reset();
    ZBRemoteConfigData::ResetRunCaches();
    platform::ServicesReset();
}

/// The analytics reports sent since the services were last reset, by kind.
inline std::vector<platform::AnalyticsService::Record> AnalyticsReports(platform::AnalyticsService::Kind kind) {
    std::vector<platform::AnalyticsService::Record> reports;
    for (const auto& record : platform::AnalyticsService::Records())
        if (record.kind == kind) reports.push_back(record);
    return reports;
}

/// A store open on a fresh folder for the length of a test, with fresh game data.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void TearDown() override {
        platform::Prefs::Close();
        platform::Prefs::SetCommitObserver({});
        ResetGameData();
    }
    /// Closes and reopens the store, as a new run would; every cache forgets.
    void Reopen() {
        platform::Prefs::Close();
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        ResetGameData();
    }
    const std::filesystem::path& Dir() const { return dir_.Path(); }
    std::filesystem::path File() const { return dir_.Path() / "prefs.sqlite3"; }
    std::optional<StoredRow> Stored(const std::string& key) const { return ReadStored(File(), key); }

private:
    TempDir dir_;
};

/// A store and a headless runtime, with the shipped catalogue and rim list in the core scene.
class CatalogueFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        ResetGameData();
        platform::Assets::SetRoot(TORVALO_ASSET_DIR);
    }
    void TearDown() override {
        Frames(1);  // let deferred destruction run while the store is still open
        platform::Prefs::Close();
        ResetGameData();
    }

    /// A catalogue behaviour made of these records, awake.
    VehicleData& MakeCatalogue(std::vector<VehicleData::Data> records) {
        platform::SceneObject* object = platform::SceneObject::Create("VehicleData");
        return *object->AddComponent<VehicleData>(std::move(records));
    }
    VehicleData& ShippedCatalogue() { return MakeCatalogue(CatalogueFiles::LoadVehicles().records); }

    std::filesystem::path File() const { return dir_.Path() / "prefs.sqlite3"; }

private:
    TempDir dir_;
};

}  // namespace torvalo::test
