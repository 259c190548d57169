#pragma once
// The game's save data: a crash-safe key-value store (32-bit integers, floats and texts) in one
// SQLite file in the data folder. Every write is its own committed transaction unless a Batch is
// open; reads come from an in-memory copy loaded when the store opens. A write the file refuses
// (a full disk, a file made read-only) stays in that copy and is tried again, together with every
// later change, at the next write, at Save and at Close.
// Main thread only (a long session's log is checkpointed on a thread of the store's own).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The one open preference store of the program.
struct Prefs {
    /// Creates dataDir when missing and opens (or creates) prefs.sqlite3 in it. A damaged file is
    /// moved aside and replaced by an empty store. False, with the reason in *error, when the folder
    /// cannot be created or written, the file is read-only, another process holds it, or SQLite
    /// fails. Closes any store already open first.
    static bool Open(const std::filesystem::path& dataDir, std::string* error);
    /// Saves what is still unsaved, checkpoints the log into the file with a full sync, closes it
    /// and releases the folder. False when changes could not be saved and are lost (logged).
    /// Safe when nothing is open.
    static bool Close();
    /// True between a successful Open and Close.
    static bool IsOpen();
    /// The open store's file; empty when none is open.
    static std::filesystem::path FilePath();
    /// Where the last Open moved a damaged file, or empty when it found none.
    static std::filesystem::path MovedAside();
    /// Why the file moved aside by the last Open was taken for damaged; empty when none was.
    static std::string DamageReason();

    /// The stored integer, or def when the key is missing, holds another type or nothing is open.
    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    /// The stored float, or def (same rule as GetInt).
    static float GetFloat(std::string_view key, float def = 0.f);
    /// The stored text, or def (same rule as GetInt).
    static std::string GetString(std::string_view key, std::string_view def = {});
    /// True when the key holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Every key that holds a value, in byte order.
    static std::vector<std::string> Keys();
    /// "int", "float" or "text" for a key that holds a value; empty otherwise.
    static std::string TypeOf(std::string_view key);

    /// Stores the value (replacing one of any type) and commits it, unless a Batch is open.
    static void SetInt(std::string_view key, std::int32_t value);
    /// Stores a float (NaN included) like SetInt.
    static void SetFloat(std::string_view key, float value);
    /// Stores a text (any bytes) like SetInt.
    static void SetString(std::string_view key, std::string_view value);
    /// Removes the key's value, whatever its type.
    static void DeleteKey(std::string_view key);
    /// Removes every key.
    static void DeleteAll();

    /// Copies the write-ahead log into the file and syncs it (when the game loses focus); inside a
    /// Batch, once the outermost one has ended.
    static void Save();

    /// A long session's log is copied into the file on a background thread, so that no write
    /// waits for the copy's sync. This waits until that thread has nothing to do.
    static void WaitForBackgroundCheckpoint();
    /// The checkpoints the background thread has finished since the program started.
    static long BackgroundCheckpoints();

    /// True while changes are kept in memory only, because the file refused them.
    static bool HasUnsavedChanges();
    /// Why the last attempt to write failed ("the disk is full"), while saving fails; else empty.
    static std::string SaveFailure();
    /// Called with the reason the first time in a run that a change cannot be saved (after
    /// setting the observer). Empty: none.
    static void SetFailureObserver(std::function<void(const std::string& reason)> observer);

    /// Called right after each transaction that changed something is committed: once per single
    /// write, once per outermost Batch. It must not write to the store. Empty: none.
    static void SetCommitObserver(std::function<void()> observer);
    /// Called before each write to the store's files reaches the disk (a page of the file or its
    /// log, a truncation, a sync, a deletion), inside whatever commit or checkpoint is writing;
    /// for crash tests. It must not touch the store. Empty: none.
    static void SetWriteObserver(std::function<void()> observer);

    /// Writes made while a Batch lives are committed together when the outermost one ends, or
    /// rolled back (in the file and in the in-memory copy) on Cancel or when an exception unwinds
    /// through it. When the file refuses them they are kept in memory, all of them, and saved
    /// together later, never one without the others. A nested Batch joins the outer one's transaction; cancelling it undoes only the
    /// writes made since it began. Ending a batch ends every batch opened inside it that is still open.
    class Batch {
    public:
        /// Begins a batch; inside another one it joins that one's transaction.
        Batch();
        /// Commits, or rolls back when an exception is unwinding through the scope.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        /// Ends the batch keeping its writes (outermost: commits to the file, or keeps them for a
        /// later save when the file refuses them). False when the batch had already ended.
        bool Commit();
        /// Ends the batch, undoing its writes.
        void Cancel();

    private:
        std::uint64_t serial_ = 0;
        int uncaught_ = 0;
    };
};

}  // namespace platform
