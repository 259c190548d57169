/*
 * Passes log lines to standard error, an append-mode file and registered sinks, all held in one
 * shared state behind a mutex. Write does the output under that lock, then calls copies of the
 * sinks once it is released. Until a first file opens, lines are also buffered for it. LogCapture
 * is built on top as a sink that stores messages under its own mutex.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, Log::Sink>> sinks;
    std::uint64_t nextId = 1;
    bool echo = true;
    std::unique_ptr<std::ofstream> file;
    // Lines written before the first log file was set (the start-up, which finds the data folder
    // the file lives in), written to it when it opens.
    std::vector<std::string> early;
    bool hadFile = false;
};

constexpr std::size_t kEarlyLines = 200;

// Built on first use, so logging works even from another static object's constructor.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The precision bounds the read, since a string_view need not end in a null.
        if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
        if (s.file) {
            *s.file << Prefix(level) << message << '\n';
            // Flushed per line so that a crash does not lose what was just logged.
            s.file->flush();
        } else if (!s.hadFile && s.early.size() < kEarlyLines) {
            s.early.push_back(std::string(Prefix(level)).append(message));
        }
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& sink : sinks) sink(level, message);
}

std::uint64_t Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::uint64_t id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(std::uint64_t id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file closes first, so a failed open leaves no file at all. If none had opened
    // before, buffering goes on and a later call can still write those lines.
    s.file.reset();
    if (path.empty()) return true;
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) return false;
    for (const std::string& line : s.early) *file << line << '\n';
    file->flush();
    s.early.clear();
    s.hadFile = true;
    s.file = std::move(file);
    return true;
}

LogCapture::LogCapture() {
    // The level is dropped, so stored lines lack the "warning: " or "error: " prefix.
    sinkId_ = Log::AddSink([this](LogLevel, std::string_view message) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(message);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
