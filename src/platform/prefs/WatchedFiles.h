#pragma once
// A thin SQLite file layer over the platform's own that tells an observer before every write to
// the store's files reaches the disk (a write of data, a truncation, a sync), then passes the call
// on unchanged. Crash tests use it to stop the game inside a commit, between the pages it writes.
#include <functional>

namespace platform::prefs {

/// The layer's name for sqlite3_open_v2, registered on first use over the default layer; null when
/// SQLite has no default layer (then the store opens on SQLite's own default).
const char* WatchedFilesName();

/// Called before each write to a file opened through the layer. Empty: none.
void SetWriteObserver(std::function<void()> observer);

}  // namespace platform::prefs
