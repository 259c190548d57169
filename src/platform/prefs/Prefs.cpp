#include "platform/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/Checkpointer.h"
#include "platform/prefs/WatchedFiles.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kLockName = "torvalo.lock";
constexpr std::int32_t kApplicationId = 0x54525650;  // "TRVP" in the file header
constexpr int kLayoutVersion = 1;                    // PRAGMA user_version
constexpr int kBusyTimeoutMs = 100;
// Checkpoints are left to Save() and Close() so that none stalls a frame; past this many frames a
// very long session that never loses focus checkpoints on the background thread (about 8 MiB of
// log at 4 KiB pages)...
constexpr int kBackgroundFrames = 2048;
// ... and only a log still this long (writes so fast that the background never catches up) is
// checkpointed on the caller's thread: about 16 MiB at most.
constexpr int kWalFrameCap = 4096;

// Stored verbatim in the file and compared on open: changing it needs a new kLayoutVersion and
// a migration, or every existing save is taken for damaged.
constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int', "
    "'float', 'text')), value ANY, CHECK (CASE type WHEN 'int' THEN typeof(value) = 'integer' AND "
    "value BETWEEN -2147483648 AND 2147483647 WHEN 'float' THEN typeof(value) IN ('real', 'null') "
    "ELSE typeof(value) = 'text' END)) STRICT, WITHOUT ROWID";

using Value = std::variant<std::int32_t, float, std::string>;
// The file's type names, indexed like Value's alternatives.
constexpr const char* kTypeNames[] = {"int", "float", "text"};

// Lets the map be searched with a string_view without building a std::string; the standard gives
// both the same hash for the same text.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

/// A prepared statement, finalized with its owner.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }

    bool Prepare(sqlite3* db, const char* sql) {
        Finalize();
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    sqlite3_stmt* Get() const { return stmt_; }
    void BindText(int index, std::string_view text) {
        // SQLITE_STATIC makes SQLite keep the pointer, not a copy, so the text must stay alive
        // until the step is done; Run() clears the bindings afterwards.
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    /// Steps once to the end and resets; the result code of the step.
    int Run() {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct Level {
    std::uint64_t serial;
    bool wrote;
    std::size_t journalStart;  // the first journal entry written inside this batch
};

/// One write or deletion: the new value, or none for a deletion.
using Change = std::optional<Value>;

/// A write made inside the open batches, with what the key held before (to undo it).
struct JournalEntry {
    bool all = false;  // DeleteAll: before holds the whole mirror
    std::string key;
    Change before;
    Change after;
    Mirror beforeAll;
};

/// Changes that reached memory but not the file: retried, in one transaction, at every later
/// write, at Save and at Close.
struct Unsaved {
    bool clearAll = false;
    std::map<std::string, Change, std::less<>> keys;
    bool Empty() const { return !clearAll && keys.empty(); }
    void Clear() {
        clearAll = false;
        keys.clear();
    }
};

struct Store {
    sqlite3* db = nullptr;
    int lockFd = -1;
    fs::path file;
    Mirror mirror;
    Statement upsert, remove, removeAll, selectAll;
    Statement begin, commit, rollback, savepoint, release, rollbackTo;
    std::vector<Level> batches;         // open batches, outermost first
    std::vector<JournalEntry> journal;  // writes of the open batches, in order
    bool detached = false;              // the open batches' transaction failed: they live in memory only
    bool saveAfterBatch = false;        // Save() was called inside a batch
    Unsaved unsaved;
    bool failing = false;               // the last attempt to write failed
    bool told = false;                  // the failure observer has been called this run
    std::string failure;                // why the last failed attempt failed
    bool checkpointFailing = false;
    std::uint64_t nextSerial = 1;
    int walFrames = 0;
    std::function<void()> observer;
    std::function<void(const std::string&)> failureObserver;
    fs::path movedAside;
    std::string damage;
    prefs::Checkpointer checkpointer;
};

Store& S() {
    static Store store;
    return store;
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// A full disk in the player's words: at start, and in the message shown during play.
constexpr const char* kDiskFull = "the disk is full";
constexpr const char* kDiskFullAtStart = "disk full, no room to write the save data";

std::string Errno(int err) {
    if (err == ENOSPC || err == EDQUOT) return kDiskFullAtStart;
    return std::generic_category().message(err);
}

/// Why the last call on db failed, in the player's words where the cause is known: a full disk
/// shows up as SQLITE_FULL or, when the shared-memory index cannot grow, as an I/O error.
std::string Reason(sqlite3* db, int rc) {
    const int err = db ? sqlite3_system_errno(db) : 0;
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT || err == EFBIG) return kDiskFull;
    if (primary == SQLITE_READONLY || err == EROFS) return "the file is read-only";
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779 = 3 *
// 256 + 11, and 11 is SQLITE_CORRUPT. Codes such as busy, full or no permission are not damage, so
// the file then stays where it is.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

/// Why an opened file cannot be used: damaged (to be moved aside) or failing for another reason.
struct OpenFailure {
    bool damaged;
    std::string reason;
};

OpenFailure FailureFrom(sqlite3* db, int rc) {
    if (IsDamage(rc)) return {true, sqlite3_errmsg(db)};
    return {false, Reason(db, rc)};
}

/// Runs one SQL text and collects the first column of every row as text.
std::optional<OpenFailure> Query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        OpenFailure failure = FailureFrom(db, rc);
        sqlite3_finalize(stmt);
        return failure;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // With rows null the statement still runs to its end, which is how PrepareFile() applies
        // settings whose answer it does not need.
        if (rows) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows->emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, 0)) : std::string());
        }
    }
    std::optional<OpenFailure> failure;
    if (rc != SQLITE_DONE) failure = FailureFrom(db, rc);
    sqlite3_finalize(stmt);
    return failure;
}

std::optional<OpenFailure> QueryInt(sqlite3* db, const char* sql, long long* value) {
    std::vector<std::string> rows;
    if (auto failure = Query(db, sql, &rows)) return failure;
    *value = rows.empty() ? 0 : std::atoll(rows.front().c_str());
    return std::nullopt;
}

/// Reads every row into mirror; a row that breaks the type rule counts as damage.
std::optional<OpenFailure> LoadRows(sqlite3* db, sqlite3_stmt* select, Mirror& mirror) {
    mirror.clear();
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", sqlite3_column_bytes(select, 0));
        // A copy: the text SQLite hands out is freed by the reset below, before the message uses it.
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const std::string type(typeText ? typeText : "", typeText ? sqlite3_column_bytes(select, 1) : 0);
        const int storage = sqlite3_column_type(select, 2);
        std::optional<Value> value;
        if (type == kTypeNames[0] && storage == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(select, 2);
            if (n >= std::numeric_limits<std::int32_t>::min() &&
                n <= std::numeric_limits<std::int32_t>::max())
                value = static_cast<std::int32_t>(n);
        } else if (type == kTypeNames[1] && storage == SQLITE_FLOAT) {
            value = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (type == kTypeNames[1] && storage == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
        } else if (type == kTypeNames[2] && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            value = std::string(text ? text : "", sqlite3_column_bytes(select, 2));
        }
        if (!value) {
            sqlite3_reset(select);
            mirror.clear();
            return OpenFailure{
                true, "the value of key " + Quoted(key) + " does not match its type " + Quoted(type)};
        }
        mirror.insert_or_assign(std::move(key), std::move(*value));
    }
    sqlite3_reset(select);
    if (rc != SQLITE_DONE) {
        mirror.clear();
        return FailureFrom(db, rc);
    }
    return std::nullopt;
}

/// Checks an opened file without writing to it; *empty tells a file with nothing in it yet.
std::optional<OpenFailure> CheckFile(sqlite3* db, bool* empty) {
    std::vector<std::string> check;
    // quick_check answers with a single row "ok" or with rows describing the problems, so success
    // of the query alone proves nothing.
    if (auto failure = Query(db, "PRAGMA quick_check", &check)) return failure;
    if (check.empty() || check.front() != "ok")
        return OpenFailure{
            true, "integrity check failed: " + (check.empty() ? std::string("no result") : check.front())};

    long long appId = 0, version = 0, objects = 0;
    if (auto f = QueryInt(db, "PRAGMA application_id", &appId)) return f;
    if (auto f = QueryInt(db, "PRAGMA user_version", &version)) return f;
    if (auto f = QueryInt(db, "SELECT count(*) FROM sqlite_schema", &objects)) return f;
    *empty = appId == 0 && version == 0 && objects == 0;
    // A file with nothing in it is not damage; PrepareFile() fills it in.
    if (*empty) return std::nullopt;
    if (appId != kApplicationId) return OpenFailure{true, "not a Torvalo preference store"};
    if (version != kLayoutVersion)
        return OpenFailure{true, "unknown layout version " + std::to_string(version)};
    std::vector<std::string> schema;
    if (auto f = Query(db, "SELECT sql FROM sqlite_schema", &schema)) return f;
    // SQLite keeps the CREATE text as given, so it can be compared exactly; an added index,
    // trigger or view shows as a second row and is refused as well.
    if (schema.size() != 1 || schema.front() != kSchema) return OpenFailure{true, "unexpected tables"};
    return std::nullopt;
}

/// Checks the file, then switches it to write-ahead logging and creates the table in an empty one.
std::optional<OpenFailure> PrepareFile(sqlite3* db) {
    bool empty = false;
    if (auto f = CheckFile(db, &empty)) return f;
    std::vector<std::string> mode;
    if (auto f = Query(db, "PRAGMA journal_mode=WAL", &mode)) return f;
    if (mode.empty() || mode.front() != "wal")
        return OpenFailure{false, "the file system does not support a write-ahead log"};
    if (auto f = Query(db, "PRAGMA synchronous=NORMAL", nullptr)) return f;
    if (auto f = Query(db, "PRAGMA wal_autocheckpoint=0", nullptr)) return f;
    if (empty) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kSchema +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kLayoutVersion) + "; COMMIT";
        char* message = nullptr;
        const int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            OpenFailure failure{IsDamage(rc), IsDamage(rc) ? (message ? message : sqlite3_errstr(rc)) : Reason(db, rc)};
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
    }
    return std::nullopt;
}

// SQLite calls this after a commit in write-ahead mode with the log's length in pages;
// AfterCommit() compares it with kWalFrameCap.
int OnWalCommit(void*, sqlite3*, const char*, int frames) {
    S().walFrames = frames;
    return SQLITE_OK;
}

std::optional<OpenFailure> Connect(const fs::path& file, int access, sqlite3** out) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &db, access | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                        prefs::WatchedFilesName());
    if (rc != SQLITE_OK) {
        OpenFailure failure{IsDamage(rc), IsDamage(rc) ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))
                                                       : Reason(db, rc)};
        sqlite3_close_v2(db);
        return failure;
    }
    // SQLite quietly falls back to reading a file it may not write: a game that then played on
    // would keep nothing.
    if ((access & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return OpenFailure{false, "the file is read-only"};
    }
    // The file comes from the player's disk: nothing in it may run more than plain SQL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    *out = db;
    return std::nullopt;
}

/// Looks for damage through a read-only connection first: a read-write one would fold the log
/// into a damaged file, or delete the log, when it closes, and the copy kept aside must be what
/// was on disk. Failures other than damage are left for the read-write open to report.
std::optional<OpenFailure> FindDamage(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0) return std::nullopt;  // nothing written yet, or not a file at all
    sqlite3* db = nullptr;
    if (Connect(file, SQLITE_OPEN_READONLY, &db)) return std::nullopt;
    bool empty = false;
    std::optional<OpenFailure> failure = CheckFile(db, &empty);
    if (!failure && !empty) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
            Mirror rows;
            failure = LoadRows(db, select, rows);
        } else {
            failure = FailureFrom(db, sqlite3_errcode(db));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close_v2(db);
    if (failure && !failure->damaged) return std::nullopt;
    return failure;
}

/// Opens, checks and readies the file; on failure nothing stays open.
std::optional<OpenFailure> OpenDatabase(Store& s) {
    if (auto damage = FindDamage(s.file)) return damage;
    sqlite3* db = nullptr;
    if (auto failure = Connect(s.file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db)) return failure;
    std::optional<OpenFailure> failure = PrepareFile(db);
    struct Sql {
        Statement* stmt;
        const char* text;
    };
    // One list drives both preparing and undoing, so a statement added here is also finalized on
    // failure; Close() has a list of its own that must name it too.
    const Sql statements[] = {
        {&s.upsert,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&s.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&s.removeAll, "DELETE FROM prefs"},
        {&s.selectAll, "SELECT key, type, value FROM prefs"},
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
        {&s.savepoint, "SAVEPOINT batch"},
        {&s.release, "RELEASE batch"},
        {&s.rollbackTo, "ROLLBACK TO batch"},
    };
    for (const Sql& sql : statements) {
        // Already set when PrepareFile() failed: without the table the statements on prefs could
        // not be compiled.
        if (failure) break;
        if (!sql.stmt->Prepare(db, sql.text)) failure = FailureFrom(db, sqlite3_errcode(db));
    }
    if (!failure) failure = LoadRows(db, s.selectAll.Get(), s.mirror);
    if (failure) {
        for (const Sql& sql : statements) sql.stmt->Finalize();
        sqlite3_close_v2(db);
        return failure;
    }
    sqlite3_wal_hook(db, OnWalCommit, nullptr);
    s.walFrames = 0;
    s.db = db;
    return std::nullopt;
}

// Makes new or renamed entries in the folder survive a power cut, which syncing the files alone
// does not promise. A folder that cannot be opened is skipped without an error.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Local time to the second, so two calls can give the same text; MoveAside() adds a number in that
// case.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

/// Renames the damaged file and its log files to a dated name no file has yet.
bool MoveAside(const fs::path& file, fs::path* moved, std::string* error) {
    const std::string stamp = file.string() + ".damaged-" + TimeStamp();
    // The logs go first: stopped half-way, the file left in place still reads as damaged.
    constexpr const char* kCompanions[] = {"-wal", "-shm", ""};
    fs::path target;
    // Tries the plain stamp, then -2, -3 up to -1000, and takes the first base for which none of
    // the three names exists, because a rename would replace an existing file without a word.
    for (int n = 1; n <= 1000 && target.empty(); ++n) {
        const std::string base = n == 1 ? stamp : stamp + "-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : kCompanions) {
            std::error_code ec;
            taken = taken || fs::symlink_status(base + suffix, ec).type() != fs::file_type::not_found;
        }
        if (!taken) target = base;
    }
    if (target.empty()) {
        *error = "cannot find a free name to move the damaged preference store " + file.string() + " aside";
        return false;
    }
    for (const char* suffix : kCompanions) {
        const fs::path from = file.string() + suffix;
        std::error_code ec;
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
        fs::rename(from, target.string() + suffix, ec);
        if (ec) {
            *error = "cannot move the damaged preference store " + from.string() + " aside: " + ec.message();
            return false;
        }
    }
    SyncFolder(file.parent_path());
    *moved = target;
    return true;
}

void ReleaseLock(Store& s) {
    if (s.lockFd < 0) return;
    ::flock(s.lockFd, LOCK_UN);
    ::close(s.lockFd);
    s.lockFd = -1;
}

/// Takes the data folder for this process: an exclusive lock on a file in it, holding our pid.
bool TakeLock(Store& s, const fs::path& dir, std::string* error) {
    const fs::path lockPath = dir / kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        // A folder on a read-only file system (a read-only mount) holds a store that can only be
        // read: refused as a read-only store is, naming it.
        if (err == EROFS)
            *error = "cannot open the preference store " + (dir / kFileName).string() + ": the data folder " +
                     dir.string() + " is read-only";
        else
            *error = "cannot write to data folder " + dir.string() + ": " + Errno(err);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            char pid[32] = {};
            const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
            const long owner = n > 0 ? std::atol(pid) : 0;
            *error = "another Torvalo is already running with data folder " + dir.string();
            if (owner > 0) *error += " (process " + std::to_string(owner) + ")";
        } else {
            *error = "cannot lock data folder " + dir.string() + ": " + Errno(err);
        }
        ::close(fd);
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        *error = "cannot write to data folder " + dir.string() + ": " + Errno(errno);
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return false;
    }
    s.lockFd = fd;
    return true;
}

bool OpenStore(const fs::path& dataDir, std::string* error) {
    Store& s = S();
    s.movedAside.clear();
    s.damage.clear();
    if (dataDir.empty()) {
        *error = "no data folder given";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot create data folder " + dataDir.string() + ": " + ec.message();
        return false;
    }
    if (!fs::is_directory(dataDir, ec)) {
        *error = "data folder " + dataDir.string() + " is not a folder";
        return false;
    }
    if (!TakeLock(s, dataDir, error)) return false;

    s.file = dataDir / kFileName;
    std::optional<OpenFailure> failure = OpenDatabase(s);
    if (failure && failure->damaged) {
        fs::path moved;
        if (!MoveAside(s.file, &moved, error)) {
            s.file.clear();
            ReleaseLock(s);
            return false;
        }
        Log::Error("prefs: " + s.file.string() + " is damaged (" + failure->reason + "); moved it to " +
                   moved.string() + " and started an empty store");
        s.movedAside = moved;
        s.damage = failure->reason;
        failure = OpenDatabase(s);
    }
    if (failure) {
        if (failure->reason == kDiskFull) failure->reason = kDiskFullAtStart;
        *error = "cannot open the preference store " + s.file.string() + ": " + failure->reason;
        s.file.clear();
        ReleaseLock(s);
        return false;
    }
    SyncFolder(dataDir);
    return true;
}

/// Steps a statement once; its result code.
int Step(Statement& stmt) {
    return stmt.Run();
}

bool Exec(Statement& stmt) {
    return Step(stmt) == SQLITE_DONE;
}

void AfterCommit(Store& s) {
    if (s.observer) s.observer();
    if (s.walFrames < kBackgroundFrames || !s.db) return;
    if (s.walFrames < kWalFrameCap && s.checkpointer.Request(s.file)) return;
    s.checkpointer.WaitIdle();
    int frames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) == SQLITE_OK)
        s.walFrames = 0;
}

/// A write did not reach the file: one log line when saving starts failing, and the failure
/// observer once a run. Later failures of the same kind stay quiet.
void Failed(Store& s, const std::string& reason) {
    if (!s.failing) {
        Log::Error("prefs: cannot save to " + s.file.string() + ": " + reason +
                   "; the changes are kept and saving is tried again at the next change and at quit");
    }
    s.failing = true;
    s.failure = reason;
    if (!s.told && s.failureObserver) {
        s.told = true;
        s.failureObserver(reason);
    }
}

/// Every change kept in memory has reached the file.
void Recovered(Store& s) {
    s.unsaved.Clear();
    if (!s.failing) return;
    s.failing = false;
    Log::Info("prefs: saving to " + s.file.string() + " works again; the changes kept meanwhile are saved");
}

/// Runs a bound upsert or delete; the result code.
int Apply(Store& s, const std::string& key, const Change& change) {
    if (!change) {
        s.remove.BindText(1, key);
        return Step(s.remove);
    }
    s.upsert.BindText(1, key);
    s.upsert.BindText(2, kTypeNames[change->index()]);
    if (const auto* i = std::get_if<std::int32_t>(&*change)) {
        sqlite3_bind_int(s.upsert.Get(), 3, *i);
    } else if (const auto* f = std::get_if<float>(&*change)) {
        // SQLite has no NaN; a float NaN is stored as NULL.
        if (std::isnan(*f))
            sqlite3_bind_null(s.upsert.Get(), 3);
        else
            sqlite3_bind_double(s.upsert.Get(), 3, *f);
    } else {
        s.upsert.BindText(3, std::get<std::string>(*change));
    }
    return Step(s.upsert);
}

/// Writes the unsaved changes inside the transaction already begun; the result code of the
/// first failure, or SQLITE_DONE.
int ApplyUnsaved(Store& s) {
    if (s.unsaved.clearAll) {
        if (const int rc = Step(s.removeAll); rc != SQLITE_DONE) return rc;
    }
    for (const auto& [key, change] : s.unsaved.keys)
        if (const int rc = Apply(s, key, change); rc != SQLITE_DONE) return rc;
    return SQLITE_DONE;
}

void RollbackOpen(Store& s) {
    if (s.db && !sqlite3_get_autocommit(s.db)) Exec(s.rollback);
}

/// Retries the unsaved changes in one transaction (outside any batch). True when none are left.
bool SaveUnsaved(Store& s) {
    if (s.unsaved.Empty()) return true;
    int rc = Step(s.begin);
    if (rc == SQLITE_DONE) rc = ApplyUnsaved(s);
    if (rc == SQLITE_DONE) rc = Step(s.commit);
    if (rc != SQLITE_DONE) {
        const std::string reason = Reason(s.db, rc);
        RollbackOpen(s);
        Failed(s, reason);
        return false;
    }
    Recovered(s);
    AfterCommit(s);
    return true;
}

void Keep(Unsaved& unsaved, const std::string& key, Change change) {
    unsaved.keys.insert_or_assign(key, std::move(change));
}

void KeepAll(Unsaved& unsaved) {
    unsaved.keys.clear();
    unsaved.clearAll = true;
}

/// Moves the open batches' writes, in order, into the unsaved changes.
void KeepJournal(Store& s) {
    for (JournalEntry& entry : s.journal) {
        if (entry.all)
            KeepAll(s.unsaved);
        else
            Keep(s.unsaved, entry.key, std::move(entry.after));
    }
    s.journal.clear();
}

/// Undoes in memory the journal entries from index on, newest first, and drops them.
void UndoJournal(Store& s, std::size_t from) {
    while (s.journal.size() > from) {
        JournalEntry& entry = s.journal.back();
        if (entry.all) {
            s.mirror = std::move(entry.beforeAll);
        } else if (entry.before) {
            s.mirror.insert_or_assign(entry.key, std::move(*entry.before));
        } else if (auto it = s.mirror.find(entry.key); it != s.mirror.end()) {
            s.mirror.erase(it);
        }
        s.journal.pop_back();
    }
}

/// The open batches' transaction failed: roll it back in the file; their writes so far and from
/// now on live in memory and are saved together later.
void Detach(Store& s, int rc) {
    const std::string reason = Reason(s.db, rc);
    RollbackOpen(s);
    s.detached = true;
    Failed(s, reason);
}

void SetMirror(Store& s, const std::string& key, const Change& change) {
    if (change) {
        s.mirror.insert_or_assign(key, *change);
    } else if (auto it = s.mirror.find(key); it != s.mirror.end()) {
        s.mirror.erase(it);
    }
}

/// The subject of a log line about a write: "store int 'coins'", "delete all keys".
std::string Describe(std::string_view action, const std::string_view* key) {
    std::string text(action);
    if (key) text += " " + Quoted(*key);
    return text;
}

/// One write or deletion (key empty and all set: every key). Inside a batch it joins the batch's
/// transaction; outside, it is its own, together with any unsaved changes. A write the file
/// refuses is kept in memory and tried again later.
void Write(std::string_view action, std::string_view keyView, Change change, bool all = false) {
    Store& s = S();
    if (!s.db) {
        Log::Warning("prefs: the store is not open; " + Describe(action, all ? nullptr : &keyView) + " dropped");
        return;
    }
    const std::string key(keyView);
    if (!s.batches.empty()) {
        JournalEntry entry;
        entry.all = all;
        entry.key = key;
        entry.after = change;
        if (all) {
            entry.beforeAll = s.mirror;
        } else if (auto it = s.mirror.find(key); it != s.mirror.end()) {
            entry.before = it->second;
        }
        s.journal.push_back(std::move(entry));
        if (!s.detached) {
            const int rc = all ? Step(s.removeAll) : Apply(s, key, change);
            if (rc != SQLITE_DONE) Detach(s, rc);
            else if (sqlite3_changes(s.db) > 0) s.batches.back().wrote = true;
        } else {
            s.batches.back().wrote = true;
        }
        if (all) s.mirror.clear();
        else SetMirror(s, key, change);
        return;
    }

    if (all) {
        s.mirror.clear();
        KeepAll(s.unsaved);
    } else {
        SetMirror(s, key, change);
        if (!s.unsaved.Empty()) Keep(s.unsaved, key, change);
    }
    if (!s.unsaved.Empty()) {
        SaveUnsaved(s);
        return;
    }
    const int rc = Apply(s, key, change);
    if (rc != SQLITE_DONE) {
        Keep(s.unsaved, key, std::move(change));
        Failed(s, Reason(s.db, rc));
        return;
    }
    if (sqlite3_changes(s.db) > 0) AfterCommit(s);
}

void Checkpoint(Store& s, const char* when) {
    s.checkpointer.WaitIdle();
    int frames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied);
    if (rc != SQLITE_OK) {
        // Nothing is lost: the committed writes wait in the log for the next checkpoint.
        if (!s.checkpointFailing)
            Log::Error("prefs: cannot write " + s.file.string() + " to disk " + when + ": " + Reason(s.db, rc));
        s.checkpointFailing = true;
    } else {
        s.walFrames = 0;
        s.checkpointFailing = false;
    }
}

/// Ends the outermost batch: commits its transaction, or keeps its writes for later when the
/// file refused them; or undoes them.
bool EndOutermost(Store& s, bool keep, bool wrote) {
    if (!keep) {
        if (!s.detached) RollbackOpen(s);
        UndoJournal(s, 0);
        s.detached = false;
        return false;
    }
    if (!s.detached) {
        const int rc = Step(s.commit);
        if (rc == SQLITE_DONE) {
            s.journal.clear();
            Recovered(s);
            if (wrote) AfterCommit(s);
            return true;
        }
        Detach(s, rc);
    }
    KeepJournal(s);
    s.detached = false;
    return true;
}

/// Ends the batch with this serial (and any opened inside it), keeping or undoing its writes.
bool EndLevels(std::uint64_t serial, bool keep) {
    Store& s = S();
    const auto it =
        std::find_if(s.batches.begin(), s.batches.end(), [&](const Level& l) { return l.serial == serial; });
    if (serial == 0 || it == s.batches.end()) return false;
    const std::size_t index = static_cast<std::size_t>(it - s.batches.begin());
    // Batches still open inside this one joined it: fold them in.
    bool wrote = false;
    while (s.batches.size() > index + 1) {
        wrote = wrote || s.batches.back().wrote;
        s.batches.pop_back();
        if (!s.detached) {
            if (const int rc = Step(s.release); rc != SQLITE_DONE) Detach(s, rc);
        }
    }
    const Level level = s.batches.back();
    wrote = wrote || level.wrote;
    s.batches.pop_back();
    if (index == 0) return EndOutermost(s, keep, wrote);
    if (keep) {
        if (!s.detached) {
            if (const int rc = Step(s.release); rc != SQLITE_DONE) Detach(s, rc);
        }
        s.batches.back().wrote = s.batches.back().wrote || wrote;
        return true;
    }
    UndoJournal(s, level.journalStart);
    if (!s.detached) {
        int rc = Step(s.rollbackTo);
        if (rc == SQLITE_DONE) rc = Step(s.release);
        if (rc != SQLITE_DONE) Detach(s, rc);
    }
    return false;
}

bool EndBatch(std::uint64_t serial, bool keep) {
    Store& s = S();
    const bool kept = EndLevels(serial, keep);
    // A checkpoint cannot run inside the connection's own transaction: a Save() asked for during a
    // batch runs once the outermost one has ended.
    if (s.batches.empty() && s.saveAfterBatch && s.db) {
        s.saveAfterBatch = false;
        SaveUnsaved(s);
        Checkpoint(s, "on save");
    }
    return kept;
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& dataDir, std::string* error) {
    // Closing first means a failed Open() leaves no store open, not the previous one.
    Close();
    std::string message;
    const bool ok = OpenStore(dataDir, &message);
    if (!ok) {
        if (error)
            *error = message;
        else
            Log::Error("prefs: " + message);
    }
    return ok;
}

bool Prefs::Close() {
    Store& s = S();
    if (!s.db) {
        ReleaseLock(s);
        return true;
    }
    if (!s.batches.empty()) {
        Log::Warning("prefs: closing with a batch open; its writes are rolled back");
        if (!s.detached) RollbackOpen(s);
        UndoJournal(s, 0);
        s.batches.clear();
    }
    s.detached = false;
    s.saveAfterBatch = false;
    const bool saved = SaveUnsaved(s);
    if (!saved)
        Log::Error("prefs: " + std::to_string(s.unsaved.keys.size() + (s.unsaved.clearAll ? 1 : 0)) +
                   " changes could not be saved to " + s.file.string() + " and are lost: " + s.failure);
    s.checkpointer.Stop();
    Checkpoint(s, "on close");
    for (Statement* stmt : {&s.upsert, &s.remove, &s.removeAll, &s.selectAll, &s.begin, &s.commit,
                            &s.rollback, &s.savepoint, &s.release, &s.rollbackTo})
        stmt->Finalize();
    if (sqlite3_close(s.db) != SQLITE_OK) {
        Log::Error("prefs: cannot close " + s.file.string() + ": " + sqlite3_errmsg(s.db));
        sqlite3_close_v2(s.db);
    }
    s.db = nullptr;
    s.mirror.clear();
    s.unsaved.Clear();
    s.failing = false;
    s.checkpointFailing = false;
    s.failure.clear();
    s.file.clear();
    ReleaseLock(s);
    return saved;
}

bool Prefs::IsOpen() {
    return S().db != nullptr;
}

std::filesystem::path Prefs::FilePath() {
    return S().file;
}

std::filesystem::path Prefs::MovedAside() {
    return S().movedAside;
}

std::string Prefs::DamageReason() {
    return S().damage;
}

template <class T>
const T* Find(std::string_view key) {
    Store& s = S();
    if (!s.db) return nullptr;
    const auto it = s.mirror.find(key);
    // A key stored with another type gives null, so GetInt() on a float returns its default and
    // converts nothing.
    return it == s.mirror.end() ? nullptr : std::get_if<T>(&it->second);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
    const auto* value = Find<float>(key);
    return value ? *value : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string(def);
}

bool Prefs::HasKey(std::string_view key) {
    Store& s = S();
    return s.db && s.mirror.find(key) != s.mirror.end();
}

std::vector<std::string> Prefs::Keys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : S().mirror) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string Prefs::TypeOf(std::string_view key) {
    Store& s = S();
    if (!s.db) return {};
    const auto it = s.mirror.find(key);
    return it == s.mirror.end() ? std::string() : kTypeNames[it->second.index()];
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Write("store int", key, Value(value));
}

void Prefs::SetFloat(std::string_view key, float value) {
    Write("store float", key, Value(value));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Write("store text", key, Value(std::string(value)));
}

void Prefs::DeleteKey(std::string_view key) {
    Write("delete", key, std::nullopt);
}

void Prefs::DeleteAll() {
    Write("delete all keys", {}, std::nullopt, true);
}

void Prefs::Save() {
    Store& s = S();
    if (!s.db) return;
    if (!s.batches.empty()) {
        s.saveAfterBatch = true;
        return;
    }
    SaveUnsaved(s);
    Checkpoint(s, "on save");
}

void Prefs::WaitForBackgroundCheckpoint() {
    S().checkpointer.WaitIdle();
}

long Prefs::BackgroundCheckpoints() {
    return S().checkpointer.finished();
}

bool Prefs::HasUnsavedChanges() {
    return !S().unsaved.Empty();
}

std::string Prefs::SaveFailure() {
    Store& s = S();
    return s.failing ? s.failure : std::string();
}

void Prefs::SetCommitObserver(std::function<void()> observer) {
    // Close() leaves the observer set, so it also serves the next store opened.
    S().observer = std::move(observer);
}

void Prefs::SetWriteObserver(std::function<void()> observer) {
    prefs::SetWriteObserver(std::move(observer));
}

void Prefs::SetFailureObserver(std::function<void(const std::string& reason)> observer) {
    Store& s = S();
    s.failureObserver = std::move(observer);
    s.told = false;
}

Prefs::Batch::Batch() : uncaught_(std::uncaught_exceptions()) {
    Store& s = S();
    if (!s.db) return;
    serial_ = s.nextSerial++;
    const bool outermost = s.batches.empty();
    s.batches.push_back({serial_, false, s.journal.size()});
    if (s.detached) return;  // joins a batch whose transaction has already failed
    int rc = Step(outermost ? s.begin : s.savepoint);
    // Changes an earlier failure left unsaved go into the same transaction.
    if (rc == SQLITE_DONE && outermost) {
        rc = ApplyUnsaved(s);
        if (rc == SQLITE_DONE && !s.unsaved.Empty()) s.batches.back().wrote = true;
    }
    if (rc != SQLITE_DONE) Detach(s, rc);
}

Prefs::Batch::~Batch() {
    // Leaving the scope normally commits; leaving it through an exception thrown since
    // construction undoes the writes. Comparing counts, not testing for any exception, lets a
    // batch made by a destructor during unwinding still commit.
    EndBatch(serial_, std::uncaught_exceptions() <= uncaught_);
}

bool Prefs::Batch::Commit() {
    // Zeroing serial_ makes the destructor and repeated calls find no level to end. The result is
    // true only when the writes were kept, which for an inner batch still depends on the outer
    // ones.
    return EndBatch(std::exchange(serial_, 0), true);
}

void Prefs::Batch::Cancel() {
    EndBatch(std::exchange(serial_, 0), false);
}

}  // namespace platform
