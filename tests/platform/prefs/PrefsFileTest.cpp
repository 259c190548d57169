// The store's file and folder: damaged files, unusable folders, a second process, crashes.
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

namespace fs = std::filesystem;
using platform::Prefs;

// Finds the stores that were moved aside. The log and shared-memory companions of a copy are
// skipped by their endings, so the result has one entry per damaged store, in whatever order the
// folder iterator gives them.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    return found;
}

// Runs SQL over a connection of its own, outside Prefs. sqlite3_open creates a missing file, so a
// case can also build a database from nothing. A failed ASSERT here ends only this helper, not the
// calling test.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

/// A real store with enough rows to span several pages, closed; or, with crashed, left by a
/// process killed after its last writes, so that they are still in the write-ahead log.
void WriteRealStore(const fs::path& dir, bool crashed) {
    // The store is written in a child because the crashed form needs a process that dies with the
    // store open. It also leaves the parent's Prefs untouched, ready for the Open under test.
    const int status = RunChild([&] {
        std::string error;
        if (!Prefs::Open(dir, &error)) return 2;
        {
            // The batch turns 400 writes into one commit, and its scope ends before Close or Save
            // is called, so the rows are committed by then. At more than 100 bytes a row they take
            // over 40,000 bytes, about ten pages of 4096.
            Prefs::Batch batch;
            for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
        if (!crashed) {
            Prefs::Close();
            return 0;
        }
        // Save first moves the 400 rows into the main file, so that only the five late values are
        // left in the log. Both files then hold something that matters.
        Prefs::Save();
        for (int i = 0; i < 5; ++i) Prefs::SetInt("late" + std::to_string(i), i);
        std::raise(SIGKILL);
        return 3;
    });
    // The whole && expression is the second branch of the conditional: a crashed child must have
    // died by a signal, any other must have exited with 0.
    ASSERT_TRUE(crashed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct DamageCase {
    const char* name;
    // Gets an empty folder and must leave a prefs.sqlite3 in it, since the test reads that file
    // before it opens the store.
    std::function<void(const fs::path& dir)> damage;
    const char* reason;  // a part of the log line's reason
};

/// A real store with one row that breaks the type rule, written past the table's own check.
std::function<void(const fs::path&)> BadRow(std::string row) {
    // The row is captured by value because the returned function runs after BadRow has ended and
    // its parameter is gone.
    return [row](const fs::path& dir) {
        WriteRealStore(dir, false);
        Exec(dir / "prefs.sqlite3",
             ("PRAGMA ignore_check_constraints = ON; INSERT INTO prefs VALUES " + row).c_str());
    };
}

// The cases go from files SQLite cannot read, through sound databases with the wrong content, to
// single rows whose value does not fit their type. The integer 9999999999 is a valid 64-bit SQLite
// integer but lies above 2147483647, so a check of the storage class alone would let it through.
const DamageCase kDamageCases[] = {
    {"garbage bytes",
     [](const fs::path& dir) {
         // The text is 40 bytes long, so the loop stops at exactly 6000 bytes. They do not begin
         // with SQLite's file header, which gives "not a database" rather than "malformed".
         std::string bytes;
         while (bytes.size() < 6000) bytes += "this is not a database, only some bytes\n";
         WriteBytes(dir / "prefs.sqlite3", bytes);
         // A log left behind under this name would sit beside the fresh store, so it has to move
         // together with the file it belongs to.
         WriteBytes(dir / "prefs.sqlite3-wal", "a stray log");
     },
     "not a database"},
    {"corrupt pages, recent writes still in the log",
     [](const fs::path& dir) {
         WriteRealStore(dir, true);
         // Guards the setup: with an empty log this case would no longer show that recent writes
         // are kept along with the damaged file.
         ASSERT_GT(fs::file_size(dir / "prefs.sqlite3-wal"), 0u);
         std::string bytes = ReadBytes(dir / "prefs.sqlite3");
         ASSERT_GT(bytes.size(), 4u * 4096);
         // The first page stays whole, so SQLite still accepts the header and fails only on the
         // pages behind it. Each later page starts at a multiple of 4096, where i * 37 ends in a
         // zero byte, and zero is not a valid b-tree page type.
         for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
         WriteBytes(dir / "prefs.sqlite3", bytes);
     },
     "malformed"},
    {"cut short",
     [](const fs::path& dir) {
         WriteRealStore(dir, false);
         const std::string bytes = ReadBytes(dir / "prefs.sqlite3");
         // The header in the first half still records the full page count, and the store was
         // closed, so no log can supply the missing pages.
         WriteBytes(dir / "prefs.sqlite3", bytes.substr(0, bytes.size() / 2));
     },
     "malformed"},
    {"another program's database",
     [](const fs::path& dir) {
         // This file is sound SQLite, so only a check of whose database it is can turn it away.
         Exec(dir / "prefs.sqlite3", "CREATE TABLE scores (name TEXT, points INTEGER)");
     },
     "not a Torvalo preference store"},
    {"an extra table",
     [](const fs::path& dir) {
         WriteRealStore(dir, false);
         Exec(dir / "prefs.sqlite3", "CREATE TABLE extra (x)");
     },
     "unexpected tables"},
    {"unknown layout version",
     [](const fs::path& dir) {
         WriteRealStore(dir, false);
         Exec(dir / "prefs.sqlite3", "PRAGMA user_version = 7");
     },
     "unknown layout version 7"},
    {"text under an int", BadRow("('Coins', 'int', 'lots')"), "key 'Coins' does not match its type 'int'"},
    {"int beyond 32 bits", BadRow("('Coins', 'int', 9999999999)"), "does not match its type 'int'"},
    {"text under a float", BadRow("('DistanceTravelled', 'float', 'far')"), "type 'float'"},
    {"a type of no kind", BadRow("('Coins', 'blob', x'00ff')"), "type 'blob'"},
};

// Each case goes through the full path: damage the file, open, write to the fresh store, find the
// copy, open again. A case gets its own folder, so the count of copies starts at zero.
TEST(PrefsFile, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir.Path());
        // The bytes must be read before Open, which moves the file away and puts a new one in its
        // place.
        const std::string original = ReadBytes(dir.Path() / "prefs.sqlite3");
        const bool hadWal = fs::exists(dir.Path() / "prefs.sqlite3-wal");
        const std::string originalWal = hadWal ? ReadBytes(dir.Path() / "prefs.sqlite3-wal") : "";

        platform::LogCapture log;
        std::string error;
        ASSERT_TRUE(Prefs::Open(dir.Path(), &error)) << error;
        EXPECT_TRUE(log.Contains("damaged") && log.Contains((dir.Path() / "prefs.sqlite3").string()))
            << "no log line names the damaged file";
        EXPECT_TRUE(log.Contains(c.reason)) << "the reason is missing: " << c.reason;
        EXPECT_NE(Prefs::DamageReason().find(c.reason), std::string::npos) << Prefs::DamageReason();
        // With a single line allowed, the file's path and the reason checked above must both stand
        // in that line.
        EXPECT_EQ(log.Lines().size(), 1u);
        // WriteRealStore wrote key1, so finding it here would mean that rows of the damaged file
        // had leaked into the fresh store.
        EXPECT_FALSE(Prefs::HasKey("key1"));
        Prefs::SetInt("fresh", 1);
        Prefs::Close();

        const auto copies = DamagedCopies(dir.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Prefs::MovedAside(), copies[0]) << "the move is not reported where the game looks";
        EXPECT_TRUE(ReadBytes(copies[0]) == original) << "the damaged copy lost its original bytes";
        if (hadWal) {
            // SQLite looks for a log under the database's name plus "-wal". The log keeps that
            // relation to the copy's new name, so the late writes stay with the file they belong
            // to.
            EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), originalWal);
        }
        // The second Open shows that the replacement passes the same checks and kept its value on
        // disk.
        ASSERT_TRUE(Prefs::Open(dir.Path(), &error)) << error;
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        Prefs::Close();
    }
}

// Each round overwrites the store made by the round before, so three damaged files are moved aside
// in quick succession and need three different names.
TEST(PrefsFile, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    std::vector<std::string> originals;
    for (int i = 0; i < 3; ++i) {
        originals.push_back("garbage number " + std::to_string(i) + std::string(200, '!'));
        WriteBytes(dir.Path() / "prefs.sqlite3", originals.back());
        std::string error;
        ASSERT_TRUE(Prefs::Open(dir.Path(), &error)) << error;
        Prefs::Close();
    }
    std::vector<std::string> kept;
    for (const fs::path& copy : DamagedCopies(dir.Path())) kept.push_back(ReadBytes(copy));
    // The folder iterator has no fixed order. The originals differ first in their digit, 0 to 2,
    // and so are already sorted.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, originals);
}

TEST(PrefsFile, UnusableFolderGivesOneClearError) {
    TempDir dir;
    WriteBytes(dir.Path() / "a-file", "x");
    // A folder in the place of the store file: the data folder itself is usable, but prefs.sqlite3
    // cannot be opened as a database.
    fs::create_directories(dir.Path() / "store-is-a-folder" / "prefs.sqlite3");
    struct Case {
        fs::path folder;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {dir.Path() / "a-file" / "data",
         {"data folder", (dir.Path() / "a-file" / "data").string(), "Not a directory"}},
        {dir.Path() / "a-file", {"data folder", (dir.Path() / "a-file").string()}},
        {dir.Path() / "store-is-a-folder", {(dir.Path() / "store-is-a-folder" / "prefs.sqlite3").string()}},
        {fs::path(), {"no data folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::string error;
        EXPECT_FALSE(Prefs::Open(c.folder, &error));
        EXPECT_FALSE(Prefs::IsOpen());
        for (const std::string& text : c.mentions) EXPECT_NE(error.find(text), std::string::npos) << error;
        // The error has to fit on one line, whatever the cause.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // An unusable path is not damage. Treating it as such would move the user's folder aside, so
    // it must still be there with no copy next to it.
    EXPECT_TRUE(fs::is_directory(dir.Path() / "store-is-a-folder" / "prefs.sqlite3"))
        << "a failure moved files";
    EXPECT_TRUE(DamagedCopies(dir.Path() / "store-is-a-folder").empty());
}

// SQLite would open a file it may not write read-only, and every later write would fail.
TEST(PrefsFile, ReadOnlyStoreIsRefusedAtOpen) {
    TempDir dir;
    WriteRealStore(dir.Path(), false);
    const fs::path file = dir.Path() / "prefs.sqlite3";
    const std::string before = ReadBytes(file);
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    // The child gives up its rights for good, which the test process must not do. It exits with 0
    // for a refusal, 1 for an opened store and 3 for a failed setup.
    const int status = RunChild([&] {
        // The superuser may write any file: give the folder to a plain user and become that user.
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            // Ownership is changed while the child is still root; after setuid it could no longer
            // give files away.
            for (const auto& entry : fs::directory_iterator(dir.Path()))
                if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) return 3;
            if (::chown(dir.Path().c_str(), kNobody, kNobody) != 0) return 3;
            // The group goes first, because a process that has given up root may no longer change
            // its group freely.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 3;
        }
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        std::string error;
        const bool opened = Prefs::Open(dir.Path(), &error);
        // An exit status has no room for text, so the error travels through the pipe. RunChild
        // waits for the child before the parent reads, so the message must fit into the pipe's
        // buffer.
        if (::write(pipes[1], error.data(), error.size()) < 0) return 3;
        return opened ? 1 : 0;
    });
    ::close(pipes[1]);
    std::string message;
    char buffer[256];
    // read returns 0 only when no write end is open: the child has exited and the parent has
    // closed its own.
    for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(pipes[0]);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not set up a read-only file";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a read-only store was opened";
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    // A store that cannot be written is still a good store, so it is neither moved aside nor
    // changed by a single byte.
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
    EXPECT_EQ(ReadBytes(file), before);
}

TEST(PrefsFile, SecondProcessOnTheSameFolderIsRefused) {
    TempDir dir;
    int ready[2], result[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(result), 0);
    // The child is forked before the parent opens, so it shares nothing of the parent's store.
    const pid_t child = ::fork();
    if (child == 0) {
        char go;
        // The child blocks here until the parent has opened the store and written one value, so
        // the order of the two opens does not depend on timing.
        if (::read(ready[0], &go, 1) != 1) ::_exit(2);
        std::string error;
        const bool opened = Prefs::Open(dir.Path(), &error);
        if (::write(result[1], error.data(), error.size()) < 0) ::_exit(2);
        ::_exit(opened ? 1 : 0);
    }
    ::close(result[1]);
    std::string error;
    ASSERT_TRUE(Prefs::Open(dir.Path(), &error)) << error;
    Prefs::SetInt("mine", 1);
    ASSERT_EQ(::write(ready[1], "g", 1), 1);
    std::string message;
    char buffer[256];
    // The loop ends when the child exits, which closes the last write end; the parent closed its
    // copy above and would otherwise wait here forever.
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(result[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second process opened the store";
    EXPECT_NE(message.find("another Torvalo is already running with data folder " + dir.Path().string()),
              std::string::npos)
        << message;
    EXPECT_EQ(Prefs::GetInt("mine"), 1) << "the refused process disturbed the running one";
    Prefs::Close();

    // A new process must both get the folder and read the value, which shows that Close gave up
    // the claim and that the write is on disk.
    const int after = RunChild([&] {
        std::string e;
        return Prefs::Open(dir.Path(), &e) && Prefs::GetInt("mine") == 1 ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(after) && WEXITSTATUS(after) == 0) << "Close did not release the folder";
}

// A child writes five single values (commits 1-5), a batch of three (commit 6) and one more
// value (commit 7), and is killed at a chosen moment; the parent must find exactly what was
// committed before it.
TEST(PrefsFile, KillAtAnyMomentKeepsExactlyTheCommittedWrites) {
    constexpr int kNoKill = 0;
    // The counter is at least 1 when it is compared, so neither 0 nor -1 ever matches it. In these
    // two runs the observer never kills.
    constexpr int kInsideBatch = -1;
    for (int killAt : {1, 2, 5, kInsideBatch, 6, 7, kNoKill}) {
        SCOPED_TRACE("kill at " + std::to_string(killAt));
        TempDir dir;
        const int status = RunChild([&] {
            std::string error;
            if (!Prefs::Open(dir.Path(), &error)) return 2;
            int commits = 0;
            Prefs::SetCommitObserver([&] {
                // The observer runs once the commit is done, so a kill at commit 2 leaves single0
                // and single1 but not single2.
                if (++commits == killAt) std::raise(SIGKILL);
            });
            for (int i = 0; i < 5; ++i) Prefs::SetInt("single" + std::to_string(i), i + 1);
            {
                Prefs::Batch batch;
                Prefs::SetInt("batch0", 1);
                Prefs::SetString("batch1", "owned");
                // Two of the three batch writes have been made but not committed; the parent must
                // find neither of them.
                if (killAt == kInsideBatch) std::raise(SIGKILL);
                Prefs::SetFloat("batch2", 1.5f);
            }
            Prefs::SetInt("last", 1);
            return 0;
        });
        if (killAt == kNoKill) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }

        // The number of commits that must survive. A kill inside the batch comes after the five
        // single values, hence 5; otherwise it is the number of the commit that killed the child.
        const int committed = killAt == kNoKill ? 7 : killAt == kInsideBatch ? 5 : killAt;
        std::string error;
        ASSERT_TRUE(Prefs::Open(dir.Path(), &error)) << error;
        for (int i = 0; i < 5; ++i) {
            const std::string key = "single" + std::to_string(i);
            // With committed = 2, keys 0 and 1 give 1 and 2, and keys 2 to 4 give the default -1.
            // From 5 upwards all five are there.
            EXPECT_EQ(Prefs::GetInt(key, -1), i < committed ? i + 1 : -1) << key;
        }
        // The batch is the sixth commit, so its three values are found together or not at all.
        const bool batchKept = committed >= 6;
        EXPECT_EQ(Prefs::GetInt("batch0", -1), batchKept ? 1 : -1);
        EXPECT_EQ(Prefs::GetString("batch1"), batchKept ? "owned" : "");
        EXPECT_EQ(Prefs::GetFloat("batch2", -1.f), batchKept ? 1.5f : -1.f);
        EXPECT_EQ(Prefs::HasKey("last"), committed >= 7);
        Prefs::Close();
    }
}

}  // namespace
}  // namespace torvalo::test
