#pragma once
// Plain log lines for the game and the engine, with sinks that tests and scripts can hook.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// The engine's log: every line goes to each sink, and to standard error unless muted.
struct Log {
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Adds a sink; returns the id that removes it.
    static std::uint64_t AddSink(Sink sink);
    static void RemoveSink(std::uint64_t id);
    /// Whether lines are echoed to standard error (on by default).
    static void SetEchoToStderr(bool echo);
    /// Appends every line to this file as well (empty path: stop). The first file set also gets
    /// the lines written before it, so that nothing of the start-up is missing from it.
    static bool SetFile(const std::string& path);
};

/// Collects every log line written while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    /// True when some line contains the text.
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::uint64_t sinkId_ = 0;
};

}  // namespace platform
