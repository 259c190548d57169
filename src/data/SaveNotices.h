#pragma once
// What the save layer has to tell the player (a damaged save moved aside, progress that cannot
// be written), kept until the interface can show it in the message box.
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>

namespace torvalo {

struct SaveNotices {
    struct Notice {
        std::string title;
        std::string message;
    };

    /// Queues a notice for the message box.
    static void Post(std::string title, std::string message);
    /// The oldest notice not yet shown, removed from the queue; none when the queue is empty.
    static std::optional<Notice> Take();
    /// True when a notice waits.
    static bool HasPending();
    /// Drops every queued notice (tests).
    static void Clear();

    /// Queues the notice for a damaged save the store moved aside (nothing when path is empty).
    static void ReportMovedAside(const std::filesystem::path& path);
    /// Tells the player, once a run, when the store starts refusing writes.
    static void WatchStore();
};

}  // namespace torvalo
