#include "platform/prefs/Checkpointer.h"

#include <unistd.h>

#include <system_error>

namespace platform::prefs {

bool Checkpointer::Request(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    if (thread_ && (owner_ != ::getpid() || file != file_)) {
        lock.unlock();
        Stop();
        lock.lock();
    }
    if (!thread_) {
        sqlite3* db = nullptr;
        // One read opens the connection's view of the log, which its checkpoints then copy.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return false;
        }
        // Readers and the game's writes never wait on this connection; the one wait it could meet
        // is another checkpoint, and WaitIdle keeps the game's own from overlapping it.
        sqlite3_busy_timeout(db, 0);
        db_ = db;
        file_ = file;
        stopping_ = false;
        try {
            thread_ = std::make_unique<std::thread>([this] { Run(); });
        } catch (const std::system_error&) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return false;
        }
        owner_ = ::getpid();
    }
    asked_ = true;
    wake_.notify_one();
    return true;
}

void Checkpointer::WaitIdle() {
    std::unique_lock lock(mutex_);
    if (!thread_ || owner_ != ::getpid()) return;
    idle_.wait(lock, [this] { return !asked_ && !running_; });
}

void Checkpointer::Stop() {
    std::unique_lock lock(mutex_);
    if (!thread_) return;
    if (owner_ != ::getpid()) {
        // No thread of the parent's runs here: forget it without a call into it.
        static_cast<void>(thread_.release());
        db_ = nullptr;
        asked_ = running_ = false;
        return;
    }
    stopping_ = true;
    wake_.notify_one();
    lock.unlock();
    thread_->join();
    lock.lock();
    thread_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    asked_ = running_ = false;
}

long Checkpointer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void Checkpointer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return asked_ || stopping_; });
        if (stopping_) break;
        asked_ = false;
        running_ = true;
        lock.unlock();
        int frames = 0, copied = 0;
        // A failure leaves the log as it is: the next commit past the cap asks again.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        lock.lock();
        running_ = false;
        ++finished_;
        if (!asked_) idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

}  // namespace platform::prefs
