// Damaged, read-only and full save folders met by the whole game: each case's exit code, the
// line it writes and what the player is shown.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "CrashCheck.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

constexpr uid_t kNobody = 65534;

void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

/// A real save of this game with a few values in it, closed.
void RealSave(const fs::path& data) {
    std::string error;
    ASSERT_TRUE(platform::Prefs::Open(data, &error)) << error;
    platform::Prefs::SetInt("Coins", 900);
    platform::Prefs::SetFloat("DistanceTravelled", 12.5f);
    platform::Prefs::Close();
}

/// Runs the game on the folder (as the plain user nobody when asUser), with stdout and stderr
/// kept; the exit code, or -1 when it did not exit.
int Play(const fs::path& script, const fs::path& data, const fs::path& output, bool asUser) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        if (asUser && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
        ::execl(TORVALO_GAME, TORVALO_GAME, "--headless", "--memory-mb", "4096", "--script", script.c_str(),
                "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the player is shown when the save was damaged: a fresh game, and one message at the
// first menu naming the copy kept aside.
constexpr const char* kToldOfTheCopy =
    "wait-until ZBMsgBox.showing == true 20\n"
    "expect ZBMsgBox.message ~ The damaged save is kept as\n"
    "expect ZBMsgBox.message ~ prefs.sqlite3.damaged-\n"
    "expect SaveData.Coins == 0\n"
    "quit\n";

struct StoreCase {
    const char* name;
    std::function<void(const fs::path& data)> prepare;
    bool asUser;       // played as a plain user (the superuser may write a read-only file)
    int exitCode;
    const char* says;  // in the game's output (and, for a damaged store, in torvalo.log)
};

const StoreCase kCases[] = {
    {"not a database",
     [](const fs::path& data) {
         fs::create_directories(data);
         std::ofstream(data / "prefs.sqlite3") << std::string(5000, 'x');
     },
     false, 0, "is damaged (file is not a database); moved it to"},
    {"a row that breaks the type rule",
     [](const fs::path& data) {
         RealSave(data);
         Sql(data / "prefs.sqlite3",
             "PRAGMA ignore_check_constraints = ON; INSERT INTO prefs VALUES ('Gems', 'int', 'many')");
     },
     false, 0, "the value of key 'Gems' does not match its type 'int'"},
    {"another program's database",
     [](const fs::path& data) {
         fs::create_directories(data);
         Sql(data / "prefs.sqlite3", "CREATE TABLE scores (name TEXT)");
     },
     false, 0, "is damaged (not a Torvalo preference store)"},
    {"a newer layout",
     [](const fs::path& data) {
         RealSave(data);
         Sql(data / "prefs.sqlite3", "PRAGMA user_version = 2");
     },
     false, 0, "is damaged (unknown layout version 2)"},
    {"a read-only save",
     [](const fs::path& data) {
         RealSave(data);
         for (const auto& entry : fs::directory_iterator(data)) ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0);
         fs::permissions(data / "prefs.sqlite3", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     true, 3, "prefs.sqlite3: the file is read-only"},
};

TEST(HostileStores, EachEndsAsDocumentedAndLosesNothingKept) {
    for (const StoreCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
        const fs::path data = dir.Path() / "data";
        c.prepare(data);
        if (HasFailure()) return;
        const std::string before = ReadText(data / "prefs.sqlite3");
        const fs::path script = dir.Path() / "check.scn";
        std::ofstream(script) << kToldOfTheCopy;
        ASSERT_EQ(::chmod(script.c_str(), 0644), 0);
        const fs::path output = dir.Path() / "output.txt";
        EXPECT_EQ(Play(script, data, output, c.asUser), c.exitCode) << ReadText(output);
        EXPECT_NE(ReadText(output).find(c.says), std::string::npos) << ReadText(output);
        if (c.exitCode == 0) {
            EXPECT_NE(ReadText(data / "torvalo.log").find(c.says), std::string::npos)
                << "the damaged store is not reported in torvalo.log";
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(data))
                kept = kept || (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-") &&
                                entry.path().extension() != ".txt" && ReadText(entry.path()) == before);
            EXPECT_TRUE(kept) << "the damaged file was not kept as it was";
        } else {
            EXPECT_EQ(ReadText(data / "prefs.sqlite3"), before) << "a refused store was changed";
            EXPECT_FALSE(HasDamagedCopy(data));
        }
    }
}

/// Plays the script on the data folder in a mount namespace of its own, after the shell lines of
/// setup ran there; the exit code, or 77 when this machine cannot make one (no user namespaces).
int PlayInOwnMounts(const std::string& setup, const fs::path& data, const fs::path& script, const fs::path& output) {
    const std::string command = setup + "; exec '" + TORVALO_GAME + "' --headless --memory-mb 4096 --script '" +
                                script.string() + "' --data-dir '" + data.string() + "' >'" + output.string() +
                                "' 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("unshare", "unshare", "--map-root-user", "--mount", "sh", "-c", command.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(77);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Plays the script with the data folder on a fresh 1 MiB disk of its own that has only freeKb
/// left.
int PlayOnSmallDisk(const fs::path& mount, int freeKb, const fs::path& script, const fs::path& output) {
    return PlayInOwnMounts("mount -t tmpfs -o size=1m tmpfs '" + mount.string() + "' || exit 77; dd if=/dev/zero of='" +
                               (mount / "filler").string() + "' bs=1k count=" + std::to_string(1024 - freeKb) +
                               " 2>/dev/null",
                           mount / "data", script, output);
}

int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A full disk: no start at all when nothing fits, and when it fills during play the game plays
// on with the new values, tells the player once, and says at quit that progress was lost.
TEST(HostileStores, AFullDiskIsSaidAndNeverTakenForSaved) {
    TempDir dir;
    const fs::path script = dir.Path() / "play.scn";
    std::ofstream(script) << "wait-until ZBMsgBox.showing == true 20\n"
                             "expect ZBMsgBox.message == Progress could not be saved: the disk is full\n"
                             "set SaveData.Coins 400\n"
                             "expect SaveData.Coins == 400\n"
                             "quit\n";
    const fs::path output = dir.Path() / "output.txt";
    const fs::path full = dir.Path() / "full";
    fs::create_directories(full);
    const int atStart = PlayOnSmallDisk(full, 0, script, output);
    if (atStart == 77) GTEST_SKIP() << "cannot mount a small disk here: " << ReadText(output);
    EXPECT_EQ(atStart, 3) << ReadText(output);
    EXPECT_NE(ReadText(output).find("disk full"), std::string::npos) << ReadText(output);
    EXPECT_EQ(ReadText(output).find("disk I/O error"), std::string::npos) << ReadText(output);

    const fs::path filling = dir.Path() / "filling";
    fs::create_directories(filling);
    EXPECT_EQ(PlayOnSmallDisk(filling, 64, script, output), 5) << ReadText(output);
    const std::string said = ReadText(output);
    EXPECT_EQ(CountLines(said, "cannot save to"), 1) << "one line for the failure, not one per write:\n" << said;
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
}

// A save folder mounted read-only is refused like a read-only save: exit 3 and one line naming
// the store and why, with the save left as it was.
TEST(HostileStores, AReadOnlyMountIsRefusedNamingTheStore) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    RealSave(data);
    const std::string before = ReadText(data / "prefs.sqlite3");
    const fs::path script = dir.Path() / "play.scn";
    std::ofstream(script) << "set SaveData.Coins 400\nquit\n";
    const fs::path output = dir.Path() / "output.txt";
    const int code = PlayInOwnMounts("mount --bind '" + data.string() + "' '" + data.string() + "' && mount -o remount,bind,ro '" +
                                         data.string() + "' '" + data.string() + "' || exit 77",
                                     data, script, output);
    if (code == 77) GTEST_SKIP() << "cannot mount a read-only folder here: " << ReadText(output);
    EXPECT_EQ(code, 3) << ReadText(output);
    const std::string said = ReadText(output);
    const std::string line = "cannot open the preference store " + (data / "prefs.sqlite3").string() +
                             ": the data folder " + data.string() + " is read-only";
    EXPECT_EQ(CountLines(said, line), 1) << said;
    EXPECT_EQ(CountLines(said, "\n"), 1) << "one line:\n" << said;
    EXPECT_EQ(ReadText(data / "prefs.sqlite3"), before);
}

}  // namespace
}  // namespace torvalo::test
