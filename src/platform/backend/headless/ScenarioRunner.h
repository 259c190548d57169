#pragma once
// Plays a scenario script: a line-based language that drives the whole game with waits, keys,
// taps and pointers, reads and writes named values, calls actions and checks results.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Runtime;
class LogCapture;

/// How a script run ended, as the program's exit code.
enum class ScenarioResult : int { Passed = 0, CheckFailed = 1, BadScript = 2 };

struct ScenarioLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;  ///< tokens; quoted tokens arrive unquoted
    std::string rest;               ///< the text after the command, for free-text arguments
};

class ScenarioRunner {
public:
    /// frameLimit: stop with a failure after this many frames (0: none).
    ScenarioRunner(Runtime& runtime, std::ostream& out, std::ostream& err, std::int64_t frameLimit = 0);
    ~ScenarioRunner();

    /// Reads and checks the whole script, then plays it.
    ScenarioResult RunFile(const std::filesystem::path& file);
    /// Plays script text (file names messages after `name`).
    ScenarioResult RunText(const std::string& text, const std::string& name);

    /// Splits a script into lines; false with the message written to err on a syntax error.
    bool Parse(const std::string& text, std::vector<ScenarioLine>& lines);

private:
    using Outcome = std::optional<ScenarioResult>;  ///< set: the run stops with this result
    Outcome Execute(const ScenarioLine& line);
    /// Runs one frame; false when the frame limit or a quit request ends the run.
    bool Frame();
    bool RunSeconds(double seconds);
    /// Kills the process (SIGKILL), first writing the store's committed values to report (when set).
    [[noreturn]] static void Crash(const std::string& report);
    /// Every stored key with its type and value, one a line, for a test to compare after a crash.
    static void WriteStoreReport(const std::string& path);
    /// The store's keys as WriteStoreReport writes them.
    static std::string StoreLines();
    Outcome Bad(const ScenarioLine& line, const std::string& what);
    Outcome Fail(const ScenarioLine& line, const std::string& what, bool stop);
    Outcome Stopped(const ScenarioLine& line);
    std::string Where(const ScenarioLine& line) const;
    /// nullopt: the comparison itself is malformed (reason set).
    static std::optional<bool> Compare(const std::string& actual, const std::string& op, const std::string& expected,
                                       std::string& reason);

    Runtime& runtime_;
    std::ostream& out_;
    std::ostream& err_;
    std::int64_t frameLimit_;
    std::int64_t framesRun_ = 0;
    std::int64_t framesToCrash_ = 0;  ///< frames left before crash-after-frames kills the game
    std::string crashReport_;         ///< where a crash first writes the store's values
    std::string name_;
    bool failed_ = false;
    std::unique_ptr<LogCapture> log_;
};

}  // namespace platform
