// Values, types, deletion, batches and the commit observer of the preference store.
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

using platform::Prefs;
using namespace std::string_literals;

// Keys that break naive SQL, C strings or encodings.
const std::vector<std::string> kAwkwardKeys = {
    "",
    "plain",
    "it's \"quoted\"",
    "'); DROP TABLE prefs; --",
    "naïve ключ 車 🚗",
    "nul\0inside"s,
    "line\nbreak\ttab",
    std::string(5000, 'k'),
};

using PrefsValues = PrefsFixture;

// Eight keys meet five ints, six floats and seven texts through the remainder of the index, so
// each value is used at least once. Key 5, for example, gets ints[0], floats[5] and texts[5]. The
// prefixes are needed because a key holds one value of one type.
TEST_F(PrefsValues, EveryTypeRoundTripsWithAwkwardKeysAcrossReopen) {
    const std::vector<std::int32_t> ints = {0, -1, 7, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       3.4028235e38f,
                                       std::numeric_limits<float>::denorm_min(),
                                       -std::numeric_limits<float>::infinity(),
                                       1234.5678f};
    // The s suffix keeps the zero bytes: "a\0b\0"s has four characters, where a plain literal
    // would end after the first.
    const std::vector<std::string> texts = {
        "",          "True,False,False", "25/12/2023 00:00:00",   "'\"; --",
        "ünïcödé 🚗", "a\0b\0"s,          std::string(100000, 'x')};
    // Runs once on the values in memory and once on those read back from the file. The defaults 99
    // and "default" are not among the values written, so a lost key cannot pass unnoticed.
    auto check = [&](const char* when) {
        for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
            const std::string& key = kAwkwardKeys[i];
            SCOPED_TRACE(std::string(when) + " key #" + std::to_string(i));
            EXPECT_EQ(Prefs::GetInt("i/" + key, 99), ints[i % ints.size()]);
            const float f = Prefs::GetFloat("f/" + key, 99.f);
            const float want = floats[i % floats.size()];
            EXPECT_EQ(f, want);
            // -0.0f equals 0.0f in a comparison, so a lost sign shows only here.
            EXPECT_EQ(std::signbit(f), std::signbit(want));
            EXPECT_EQ(Prefs::GetString("s/" + key, "default"), texts[i % texts.size()]);
            // The bare key holds the next text in the list, so mixing it up with the prefixed key
            // would show.
            EXPECT_EQ(Prefs::GetString(key, "default"), texts[(i + 1) % texts.size()]);
            EXPECT_TRUE(Prefs::HasKey(key));
        }
    };
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        const std::string& key = kAwkwardKeys[i];
        Prefs::SetInt("i/" + key, ints[i % ints.size()]);
        Prefs::SetFloat("f/" + key, floats[i % floats.size()]);
        Prefs::SetString("s/" + key, texts[i % texts.size()]);
        Prefs::SetString(key, texts[(i + 1) % texts.size()]);
    }
    check("before reopen");
    Reopen();
    check("after reopen");
    EXPECT_EQ(Prefs::FilePath(), File());
}

// SQLite turns a NaN bound as a real into NULL, so it needs care on the way to the file and back.
// NaN is not equal to itself, hence isnan; the default 1 would show a value that was lost.
TEST_F(PrefsValues, NanFloatSurvivesReopen) {
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.f)));
    Reopen();
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.f)));
}

// A type mismatch is treated like a missing key: nothing is converted, so the text "12" does not
// read as the int 12.
TEST_F(PrefsValues, ReadOfAnotherTypeOrMissingKeyGivesTheDefault) {
    Prefs::SetInt("int", 5);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("text", "12");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "from the file");
        EXPECT_EQ(Prefs::GetFloat("int", -1.f), -1.f);
        EXPECT_EQ(Prefs::GetString("int", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("float", -1), -1);
        EXPECT_EQ(Prefs::GetString("float"), "");
        EXPECT_EQ(Prefs::GetInt("text", -1), -1);
        EXPECT_EQ(Prefs::GetFloat("text", -1.f), -1.f);
        EXPECT_EQ(Prefs::GetInt("missing"), 0);
        EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
        EXPECT_EQ(Prefs::GetFloat("missing"), 0.f);
        EXPECT_EQ(Prefs::GetString("missing", "fallback"), "fallback");
        EXPECT_FALSE(Prefs::HasKey("missing"));
        // The first pass reads what the writes left in memory, and this Reopen makes the second
        // pass read types and values loaded from the file.
        Reopen();
    }
    // A write of another type replaces the value and its type.
    Prefs::SetString("int", "now text");
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
    EXPECT_EQ(Prefs::GetString("int"), "now text");
}

TEST_F(PrefsValues, DeleteKeyAndDeleteAllReachTheFile) {
    for (const std::string& key : kAwkwardKeys) Prefs::SetInt(key, 1);
    // Key 3 is the one that looks like SQL. Deleting it must remove that row alone, and the loop
    // after Reopen finds all the other keys, the empty one included.
    Prefs::DeleteKey(kAwkwardKeys[3]);
    Prefs::DeleteKey("never written");
    Reopen();
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i)
        EXPECT_EQ(Prefs::HasKey(kAwkwardKeys[i]), i != 3) << i;
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("plain"));
    Reopen();
    for (const std::string& key : kAwkwardKeys) EXPECT_FALSE(Prefs::HasKey(key));
    // DeleteAll empties the store but leaves it open and ready for new writes.
    Prefs::SetInt("after", 3);
    EXPECT_EQ(Prefs::GetInt("after"), 3);
}

// While the store is closed, reads give the caller's default even for a key that is on disk, and
// writes are dropped rather than kept for the next Open.
TEST_F(PrefsValues, ClosedStoreReadsDefaultsAndDropsWritesWithALogLine) {
    Prefs::SetInt("kept", 1);
    Prefs::Close();
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::GetInt("kept", 9), 9);
    platform::LogCapture log;
    Prefs::SetInt("lost", 2);
    EXPECT_TRUE(log.Contains("not open")) << "no log line for a write to a closed store";
    EXPECT_TRUE(log.Contains("'lost'"));
    {
        // A batch may also begin and end while the store is closed. Its write must not turn up
        // after Reopen.
        Prefs::Batch batch;
        Prefs::SetInt("lost", 3);
    }
    Reopen();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    EXPECT_FALSE(Prefs::HasKey("lost"));
}

// The count rises once for each change that reaches the file. Four single changes make 4, and the
// outer batch with its three writes makes 5.
TEST_F(PrefsValues, ObserverSeesOneCommitPerWriteAndPerBatch) {
    int commits = 0;
    Prefs::SetCommitObserver([&] { ++commits; });
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 1.f);
    Prefs::SetString("c", "x");
    Prefs::DeleteKey("c");
    EXPECT_EQ(commits, 4);
    Prefs::DeleteKey("missing");  // changes nothing, so commits nothing
    EXPECT_EQ(commits, 4);
    {
        Prefs::Batch batch;
        Prefs::SetInt("a", 2);
        Prefs::SetInt("d", 3);
        {
            // The end of the inner batch commits nothing; its write waits for the outer one.
            Prefs::Batch inner;
            Prefs::SetInt("e", 4);
        }
        EXPECT_EQ(commits, 4) << "a write inside a batch committed on its own";
    }
    EXPECT_EQ(commits, 5);
    { Prefs::Batch empty; }
    {
        // Like the empty batch before it, a cancelled batch leaves nothing to commit, so the count
        // stays at 5.
        Prefs::Batch cancelled;
        Prefs::SetInt("a", 9);
        cancelled.Cancel();
    }
    EXPECT_EQ(commits, 5);
}

TEST_F(PrefsValues, BatchCommitsTogetherOrRollsBackFileAndMemory) {
    Prefs::SetInt("coins", 500);
    {
        Prefs::Batch purchase;
        Prefs::SetInt("coins", 200);
        Prefs::SetInt("owned", 1);
        EXPECT_EQ(Prefs::GetInt("coins"), 200) << "reads inside a batch see its writes";
        EXPECT_TRUE(purchase.Commit());
        // The first Commit ended the batch, so the second has nothing to do and says so with
        // false. The destructor must not commit again either.
        EXPECT_FALSE(purchase.Commit()) << "a batch ends once";
    }
    Reopen();
    EXPECT_EQ(Prefs::GetInt("coins"), 200);
    EXPECT_EQ(Prefs::GetInt("owned"), 1);

    {
        // The batch mixes a new value, a change of type, DeleteAll and a new key, so Cancel has to
        // restore values, types and deleted rows, and remove what was added.
        Prefs::Batch purchase;
        Prefs::SetInt("coins", 0);
        Prefs::SetString("owned", "changed type");
        Prefs::DeleteAll();
        Prefs::SetInt("new", 1);
        purchase.Cancel();
    }
    // Called after each undo while the store is open and once more after Reopen, so memory and
    // file must agree on the old state.
    auto unchanged = [] {
        EXPECT_EQ(Prefs::GetInt("coins"), 200);
        EXPECT_EQ(Prefs::GetInt("owned"), 1);
        EXPECT_FALSE(Prefs::HasKey("new"));
    };
    unchanged();
    try {
        Prefs::Batch purchase;
        Prefs::SetInt("coins", 0);
        // The batch is left by an exception without Cancel. A normal end of scope commits, but
        // unwinding must roll back, or half a purchase would be saved.
        throw std::runtime_error("advert failed");
    } catch (const std::runtime_error&) {
    }
    unchanged();
    Reopen();
    unchanged();
}

TEST_F(PrefsValues, NestedBatchesJoinTheOutermost) {
    int commits = 0;
    Prefs::SetCommitObserver([&] { ++commits; });
    {
        Prefs::Batch outer;
        Prefs::SetInt("outer", 1);
        {
            Prefs::Batch kept;
            Prefs::SetInt("kept", 1);
        }
        {
            Prefs::Batch undone;
            Prefs::SetInt("outer", 2);
            Prefs::SetInt("undone", 1);
            // Cancel goes back to the state at the start of this inner batch, not of the outer
            // one: "outer" returns to 1, which is itself not committed yet.
            undone.Cancel();
        }
        EXPECT_EQ(Prefs::GetInt("outer"), 1);
        EXPECT_FALSE(Prefs::HasKey("undone"));
        // The batch named kept has ended, but its write belonged to the outer one and is lost with
        // it. The outer object lives on past Reopen, and its destructor must not commit anything
        // to the reopened store; the count of 1 further down relies on that.
        Prefs::Close();  // nothing of the open batches may reach the file
        Reopen();
        EXPECT_FALSE(Prefs::HasKey("outer"));
        EXPECT_FALSE(Prefs::HasKey("kept"));
    }
    {
        Prefs::Batch outer;
        Prefs::SetInt("outer", 1);
        // Both batches share one scope, so the outer one can be ended while the inner one is open.
        // Its Commit takes both writes in one transaction, and the inner Commit then returns
        // false.
        Prefs::Batch inner;
        Prefs::SetInt("inner", 1);
        EXPECT_TRUE(outer.Commit()) << "ending the outer batch takes the open inner one with it";
        EXPECT_FALSE(inner.Commit());
    }
    EXPECT_EQ(commits, 1);
    {
        Prefs::Batch outer;
        Prefs::SetInt("inner", 2);
        Prefs::Batch inner;
        Prefs::SetInt("outer", 2);
        // The same order with Cancel: the writes made before and after the inner batch began are
        // both undone, so both keys keep the value 1.
        outer.Cancel();
    }
    Reopen();
    EXPECT_EQ(Prefs::GetInt("outer"), 1);
    EXPECT_EQ(Prefs::GetInt("inner"), 1);
}

TEST_F(PrefsValues, SaveEmptiesTheLogIntoTheFile) {
    Prefs::SetInt("a", 1);
    const std::filesystem::path wal = File().string() + "-wal";
    // file_size throws if the file is missing, so this also requires the log to exist.
    ASSERT_GT(std::filesystem::file_size(wal), 0u) << "writes should go to the write-ahead log";
    Prefs::Save();
    // The log is cut to zero length rather than only copied, which the next test of its size
    // inside a batch builds on.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    {
        platform::LogCapture log;
        Prefs::Batch batch;
        Prefs::SetInt("a", 2);
        Prefs::Save();  // focus lost in the middle of a purchase: saved once it is committed
        Prefs::SetInt("c", 3);
        EXPECT_TRUE(batch.Commit());
        // Commit carries out the Save that was asked for in the middle of the batch, so the log,
        // with the writes to a and c, is empty without another call.
        EXPECT_EQ(std::filesystem::file_size(wal), 0u);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    Prefs::SetInt("b", 2);
    Prefs::Close();
    // SQLite deletes the log when the last connection closes cleanly; a log that remains but is
    // empty serves as well.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
}

// Checkpoints wait for Save, but a session that never loses focus must not grow the log forever.
TEST_F(PrefsValues, LogOfALongSessionStaysBounded) {
    const std::filesystem::path wal = File().string() + "-wal";
    // Each write is a commit of its own and logs at least one page. Unbounded, 10,000 of them
    // would take about 40 MB, twice the limit of 20,971,520 bytes.
    for (int i = 0; i < 10000; ++i) Prefs::SetInt("distance", i);
    EXPECT_LT(std::filesystem::file_size(wal), 20u << 20) << "ten thousand writes of 4 KiB pages kept";
    EXPECT_EQ(Prefs::GetInt("distance"), 9999);
}

// Past a few thousand frames of log the copy into the file runs on the store's own thread: the
// log starts over once that copy has caught up, where it would otherwise keep growing, and a
// process killed while a copy runs finds every committed write at the next open.
TEST_F(PrefsValues, LongSessionLogIsCopiedInTheBackgroundAndSurvivesAKill) {
    const std::filesystem::path wal = File().string() + "-wal";
    // The counter may already have moved before this point, so only its growth is tested.
    const long before = Prefs::BackgroundCheckpoints();
    for (int i = 0; i < 2100; ++i) Prefs::SetInt("distance", i);
    // Without this wait the size read below could be taken while the copy is still running, and
    // the log would not yet be free to start over.
    Prefs::WaitForBackgroundCheckpoint();
    EXPECT_GT(Prefs::BackgroundCheckpoints(), before);
    const auto size = std::filesystem::file_size(wal);
    // Once all frames are copied, SQLite writes from the start of the log again without shortening
    // the file. These 1000 commits fit in the space of the 2100 before them, so the size stays
    // exactly the same.
    for (int i = 0; i < 1000; ++i) Prefs::SetInt("distance", 2100 + i);
    EXPECT_EQ(std::filesystem::file_size(wal), size) << "the log grew instead of starting over";
    Reopen();
    // The last value written is 2100 + 999.
    EXPECT_EQ(Prefs::GetInt("distance"), 3099);

    TempDir killed;
    const int status = RunChild([&] {
        std::string error;
        if (!Prefs::Open(killed.Path(), &error)) return 2;
        // Every commit has a key of its own here, so a lost one can be counted; writes to a single
        // key would show only the last.
        for (int i = 0; i < 2100; ++i) Prefs::SetInt("k" + std::to_string(i), i);
        std::raise(SIGKILL);
        return 3;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    Prefs::Close();
    std::string error;
    ASSERT_TRUE(Prefs::Open(killed.Path(), &error)) << error;
    int found = 0;
    // Each match adds 1. The default -1 equals no index, so a missing key adds nothing.
    for (int i = 0; i < 2100; ++i) found += Prefs::GetInt("k" + std::to_string(i), -1) == i;
    EXPECT_EQ(found, 2100);
}

// The layout other tools and later versions rely on (see docs/save-format.md).
TEST_F(PrefsValues, FileHoldsTypedRowsInWriteAheadMode) {
    Prefs::SetInt("i", -5);
    Prefs::SetFloat("f", 0.5f);
    Prefs::SetString("s", "x");
    // Close brings the rows out of the log and into the main file before another connection looks
    // at it.
    Prefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // sqlite3_exec takes a plain function pointer, so the lambda captures nothing and gets the
    // list through its first argument. A result other than 0 would stop the query. Values arrive
    // as text, with a null pointer for SQL NULL.
    auto collect = [](void* out, int n, char** values, char**) {
        std::string row;
        for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
    };
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode; PRAGMA user_version; PRAGMA application_id;"
                           "SELECT key, type, typeof(value), value FROM prefs ORDER BY key",
                           collect, &rows, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"wal", "1", "1414682192", "f|float|real|0.5",
                                              "i|int|integer|-5", "s|text|text|x"}));
}

// A second connection holding the write lock stands in for any failure of the file at run time.
TEST_F(PrefsValues, WriteThatTheFileRefusesIsKeptAndSavedWithTheNextOne) {
    Prefs::SetInt("coins", 10);
    std::vector<std::string> told;
    Prefs::SetFailureObserver([&](const std::string& reason) { told.push_back(reason); });
    int commits = 0;
    Prefs::SetCommitObserver([&] { ++commits; });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without a write of its own, and holds it until
    // the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        platform::LogCapture log;
        Prefs::SetInt("coins", 20);
        EXPECT_EQ(Prefs::GetInt("coins"), 20) << "the new value is kept in memory";
        EXPECT_TRUE(Prefs::HasUnsavedChanges());
        {
            Prefs::Batch purchase;
            Prefs::SetInt("coins", 5);
            Prefs::SetInt("owned", 1);
            // True here means that the batch was accepted, not that it is on disk;
            // HasUnsavedChanges tells the difference.
            EXPECT_TRUE(purchase.Commit()) << "the purchase stands, waiting for the file";
        }
        Prefs::SetInt("coins", 6);
        EXPECT_EQ(Prefs::GetInt("coins"), 6);
        EXPECT_EQ(Prefs::GetInt("owned"), 1);
        EXPECT_EQ(Prefs::SaveFailure(), "database is locked");
        // Three commits fail in this block: coins 20, the purchase and coins 6. Log and failure
        // observer report the first and stay silent while the failure lasts.
        ASSERT_EQ(log.Lines().size(), 1u) << "one line for the whole failure, not one per write";
        EXPECT_TRUE(log.Contains(File().string()) && log.Contains("locked"));
        EXPECT_EQ(told, std::vector<std::string>{"database is locked"});
        // The commit observer counts only what reached the file, so the accepted purchase does not
        // count yet.
        EXPECT_EQ(commits, 0);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No retry is asked for: the next ordinary write takes the waiting changes with it.
    Prefs::SetInt("later", 1);
    EXPECT_EQ(commits, 1) << "the kept changes and the new write are one transaction";
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    EXPECT_EQ(Prefs::SaveFailure(), "");
    Reopen();
    // The last value in memory wins; 20 and 5 were replaced while they waited.
    EXPECT_EQ(Prefs::GetInt("coins"), 6);
    EXPECT_EQ(Prefs::GetInt("owned"), 1);
    EXPECT_EQ(Prefs::GetInt("later"), 1);
}

/// Limits the size of every file this process writes while it lives: a failing disk as SQLite sees
/// it (a truly full one, with its own message, is played by the full-disk scenario).
class FullDisk {
public:
    // SIGXFSZ ends a process by default, so it is ignored before the limit is set; a write past
    // the limit then fails with an error instead. Only the soft limit is lowered, which lets the
    // destructor raise it again without special rights. 1024 bytes is less than one logged page of
    // 4096.
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        tiny.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // Undoes the constructor in reverse: the limit goes back up before the signal gets its old
    // handler again.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PrefsValues, FullDiskKeepsAPurchaseWholeUntilItCanBeSaved) {
    Prefs::SetInt("coins", 10);
    Prefs::Save();  // empties the log, so the next commit must write to it
    std::string reason;
    Prefs::SetFailureObserver([&](const std::string& r) { reason = r; });
    {
        FullDisk full;
        {
            Prefs::Batch purchase;
            Prefs::SetInt("coins", 0);
            Prefs::SetInt("owned", 1);
            EXPECT_TRUE(purchase.Commit());
        }
        // An explicit Save fails as well, and must leave the purchase waiting in memory rather
        // than drop it.
        Prefs::Save();
        EXPECT_EQ(Prefs::GetInt("coins"), 0);
        EXPECT_TRUE(Prefs::HasUnsavedChanges());
    }
    EXPECT_FALSE(reason.empty()) << "the failure observer was not told";
    // Save writes the waiting changes by itself; unlike in the locked case above, no new write is
    // needed.
    Prefs::Save();  // room again: the kept purchase goes in
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("coins"), 0);
    EXPECT_EQ(Prefs::GetInt("owned"), 1);

    // Still full at quit: the purchase is lost whole, and Close says so.
    Prefs::SetInt("coins", 10);
    // Puts coins = 10 safely in the main file and empties the log again, so that the next commit
    // has to grow it.
    Prefs::Save();
    bool saved = true;
    {
        FullDisk full;
        Prefs::Batch purchase;
        Prefs::SetInt("coins", 2);
        Prefs::SetInt("owned", 2);
        purchase.Commit();
        // The capture starts after Commit, so the line it finds comes from Close and not from the
        // first failure.
        platform::LogCapture log;
        // Close is the last chance to write. It closes the store even though the write fails, and
        // its false result is how the caller learns of the loss.
        saved = Prefs::Close();
        EXPECT_TRUE(log.Contains("could not be saved") && log.Contains("lost"));
    }
    EXPECT_FALSE(saved);
    Reopen();
    // Both values are those from before the purchase, 10 and 1. Finding a 2 in just one of them
    // would mean that half of it was saved.
    EXPECT_EQ(Prefs::GetInt("coins"), 10);
    EXPECT_EQ(Prefs::GetInt("owned"), 1);
}

}  // namespace
}  // namespace torvalo::test
