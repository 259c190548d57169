#pragma once
// Copies the store's write-ahead log into its file on a thread of its own, so that the sync a
// checkpoint ends with never stalls a frame. It has its own connection to the file; a checkpoint
// only copies pages already committed to the log, so a process killed during one loses nothing
// (the log is replayed at the next open). Started by the first request; owned by the main thread.
#include <sqlite3.h>
#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::prefs {

class Checkpointer {
public:
    Checkpointer() = default;
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    ~Checkpointer() { Stop(); }

    /// Asks for a passive checkpoint of file's log, started at once on the thread (made when
    /// needed); a request while one runs asks for one more after it. False when the thread or its
    /// connection cannot be made (the caller then checkpoints itself).
    bool Request(const std::filesystem::path& file);
    /// Waits until no checkpoint runs or is asked for. The caller's own checkpoints wait here
    /// first, so that the two connections never contend for the log.
    void WaitIdle();
    /// Ends the thread and closes its connection (after the checkpoint under way, if any). In a
    /// forked child the parent's thread does not exist: the child only lets go of it.
    void Stop();
    /// Checkpoints the thread has finished since it started.
    long finished() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::unique_ptr<std::thread> thread_;
    pid_t owner_ = 0;
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    bool asked_ = false, running_ = false, stopping_ = false;
    long finished_ = 0;
};

}  // namespace platform::prefs
