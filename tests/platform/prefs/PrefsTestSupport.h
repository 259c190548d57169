#pragma once
// Shared helpers of the preference store tests: files as bytes, child processes, a fresh store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

namespace torvalo::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Runs body in a forked child and returns its wait status. The child leaves with _exit, so
/// nothing of the test program's own shutdown runs twice.
inline int RunChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

/// A store open on a fresh temporary folder for the length of a test.
class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void TearDown() override {
        platform::Prefs::Close();
        platform::Prefs::SetCommitObserver({});
    }
    void Reopen() {
        platform::Prefs::Close();
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
    }
    const std::filesystem::path& Dir() const { return dir_.Path(); }
    std::filesystem::path File() const { return dir_.Path() / "prefs.sqlite3"; }

private:
    TempDir dir_;
};

}  // namespace torvalo::test
